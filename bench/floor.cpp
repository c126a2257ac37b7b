// The least a correct run can cost: create a file and write COUNT records of
// SIZE bytes to it, each with one write(2), as the record file does, and
// nothing else. With --read, first map INPUT with its pages filled in, as
// the programs' reader does, and find every line end with memchr: on inputs
// heavy with text per record, reading them is work that every faithful
// build must do too. The benchmark times the programs against both floors.
//
//     floor [--read INPUT] PATH SIZE COUNT
//
// Prints nothing when all goes well; the number of lines found is kept
// from the optimiser by the exit code's dependence on it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The lines of [data, data + size): every LF found by memchr.
unsigned long long CountLines(const char* data, std::size_t size) {
  unsigned long long lines = 0;
  const char* const end = data + size;
  for (const char* at = data; at < end; ++lines) {
    const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    at = static_cast<const char*>(found) + 1;
  }
  return lines;
}

// Maps `path` with its pages filled in and counts its lines; false after
// saying why where it cannot.
bool ReadInput(const char* path, unsigned long long& lines) {
  const int input = open(path, O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (input < 0 || fstat(input, &status) != 0) {
    std::perror(path);
    return false;
  }
  const auto input_size = static_cast<std::size_t>(status.st_size);
  if (input_size > 0) {
    void* mapped = mmap(nullptr, input_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, input, 0);
    if (mapped == MAP_FAILED) {
      std::perror("mmap");
      return false;
    }
    // Left mapped until the end, as a run leaves its input.
    lines = CountLines(static_cast<const char*>(mapped), input_size);
  }
  close(input);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long lines = 0;
  if (argc == 6 && std::strcmp(argv[1], "--read") == 0) {
    if (!ReadInput(argv[2], lines)) return 1;
    argv += 2;
    argc -= 2;
  }
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor [--read INPUT] PATH SIZE COUNT\n");
    return 2;
  }
  const auto size = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  const unsigned long long count = std::strtoull(argv[3], nullptr, 10);
  const std::vector<char> record(size, 0);

  const int fd = open(argv[1], O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    std::perror("open");
    return 1;
  }
  for (unsigned long long i = 0; i < count; ++i) {
    if (write(fd, record.data(), size) != static_cast<ssize_t>(size)) {
      std::perror("write");
      return 1;
    }
  }
  if (close(fd) != 0) {
    std::perror("close");
    return 1;
  }
  // Never true of a file that the address space could map, but the
  // compiler cannot know: the line search is not optimised away.
  return lines == ~0ULL ? 3 : 0;
}
