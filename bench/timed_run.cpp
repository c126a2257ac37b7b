// Runs one program and reports what that run alone cost:
//
//     timed_run PROGRAM [ARG...]
//
// prints "wall_ns user_us sys_us peak_rss_kib exit_code" on standard output.
// The program's standard output and error go to "messages.txt" in the
// working directory.
//
// Why not spawn from the benchmark script itself: the kernel takes a
// process's peak RSS over its whole life, including the memory of the
// process it was forked from up to the exec. Forked from this small program,
// the figure is the child's own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

long long Nanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

long long Microseconds(const timeval& time) { return time.tv_sec * 1'000'000LL + time.tv_usec; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: timed_run PROGRAM [ARG...]\n");
    return 2;
  }
  const long long start = Nanoseconds();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return 2;
  }
  if (pid == 0) {
    const int messages = open("messages.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (messages < 0 || dup2(messages, 1) < 0 || dup2(messages, 2) < 0) _exit(127);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) {
    std::perror("wait4");
    return 2;
  }
  const long long wall = Nanoseconds() - start;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%lld %lld %lld %ld %d\n", wall, Microseconds(usage.ru_utime),
              Microseconds(usage.ru_stime), usage.ru_maxrss, code);
  return 0;
}
