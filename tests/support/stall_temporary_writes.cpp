// Loaded into a program with LD_PRELOAD: a write to a file whose name
// starts with a dot (the temporary file beside a text being written) never
// returns, as on a disk that stopped answering, so that a test can end the
// run by a signal while the temporary file exists. Signals are still taken.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  if (fd > STDERR_FILENO) {
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length > 0) {
      path[length] = '\0';
      const char* slash = std::strrchr(path, '/');
      if (slash != nullptr && slash[1] == '.') {
        for (;;) pause();
      }
    }
  }
  return real(fd, data, size);
}
