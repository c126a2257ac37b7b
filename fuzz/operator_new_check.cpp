// Checks that the fuzz targets' operator new and delete (operator_new.cpp)
// still stop a run at every misuse of a block that the sanitizer's own
// operators stop at, large blocks kept for reuse included, and that they
// hand out and take back blocks without a report otherwise. Each misuse
// runs in a child process, which must die with the report named.
// fuzz/run.sh runs it before any target; it prints what fails and exits 1.
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr std::size_t kSmall = 24;
constexpr std::size_t kLarge = std::size_t{1} << 20;

// Kept out of the optimiser's sight, so that no access is left out.
char* volatile kept_pointer;
volatile char sink;

char* Keep(void* block) {
  kept_pointer = static_cast<char*>(block);
  return kept_pointer;
}

void Read(const char* at) { sink = *static_cast<const volatile char*>(at); }

struct Case {
  const char* name;
  void (*misuse)();
  const char* report;  // a part of what the child must print, or nullptr: no report
};

const Case kCases[] = {
    {"large blocks reused", [] {
       for (int i = 0; i < 300; ++i) {
         char* const block = Keep(::operator new[](kLarge));
         block[0] = block[kLarge - 1] = 1;
         ::operator delete[](block);
         ::operator delete(Keep(::operator new(kSmall)));
       }
     }, nullptr},
    {"delete of an array", [] { ::operator delete(Keep(::operator new[](kSmall))); }, "alloc-dealloc-mismatch"},
    {"delete[] of an object", [] { ::operator delete[](Keep(::operator new(kSmall))); }, "alloc-dealloc-mismatch"},
    {"delete of a large array", [] { ::operator delete(Keep(::operator new[](kLarge))); },
     "alloc-dealloc-mismatch"},
    {"free of an object", [] { std::free(Keep(::operator new(kSmall))); }, "not malloc()-ed"},
    {"delete of a malloc block", [] { ::operator delete(Keep(std::malloc(kSmall))); }, "bad-free"},
    {"delete of the stack", [] {
       char local[kSmall];
       ::operator delete(Keep(local));
     }, "bad-free"},
    {"double delete", [] {
       char* const block = Keep(::operator new(kSmall));
       ::operator delete(block);
       ::operator delete(block);
     }, "bad-free"},
    {"double delete of a large block", [] {
       char* const block = Keep(::operator new[](kLarge));
       ::operator delete[](block);
       ::operator delete[](block);
     }, "use-after-poison"},
    {"use after delete", [] {
       char* const block = Keep(::operator new(kSmall));
       ::operator delete(block);
       Read(block);
     }, "heap-use-after-free"},
    {"use of a large block after delete", [] {
       char* const block = Keep(::operator new[](kLarge));
       ::operator delete[](block);
       for (int i = 0; i < 40; ++i) ::operator delete[](Keep(::operator new[](kLarge)));
       Read(block + 100);
     }, "use-after-poison"},
    {"read past a large block", [] { Read(Keep(::operator new[](kLarge)) + kLarge); }, "heap-buffer-overflow"},
    {"read past a block", [] { Read(Keep(::operator new(kSmall)) + kSmall); }, "heap-buffer-overflow"},
    {"read before a block", [] { Read(Keep(::operator new(kSmall)) - 1); }, "use-after-poison"},
};

// Runs the case in a child; whether it ended as it should.
bool Passes(const Case& check) {
  int output[2];
  if (pipe(output) != 0) return false;
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    dup2(output[1], STDERR_FILENO);
    close(output[0]);
    close(output[1]);
    check.misuse();
    _exit(0);
  }
  close(output[1]);
  std::string printed;
  char buffer[4096];
  ssize_t got;
  while ((got = read(output[0], buffer, sizeof buffer)) > 0) printed.append(buffer, static_cast<std::size_t>(got));
  close(output[0]);
  int status = 0;
  waitpid(child, &status, 0);
  const bool clean_exit = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (check.report == nullptr) return clean_exit && printed.empty();
  return !clean_exit && printed.find(check.report) != std::string::npos;
}

}  // namespace

int main() {
  int failed = 0;
  for (const Case& check : kCases) {
    if (Passes(check)) continue;
    std::printf("operator new check: %s: %s\n", check.name,
                check.report != nullptr ? "no report, or not the expected one" : "a report where none is due");
    ++failed;
  }
  return failed == 0 ? 0 : 1;
}
