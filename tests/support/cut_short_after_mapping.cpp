// Loaded into a program with LD_PRELOAD: the first file the program maps
// is cut to length 0 right after the mapping is made, as another process
// could cut it short while a run reads it. The run's next touch of the
// mapping then faults. With CUT_SHORT_TO=N in the environment the file is
// cut to N bytes instead: a cut inside the last page, which raises no
// fault, the rest of the page reading as zeros.
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  using Mmap = void* (*)(void*, size_t, int, int, int, off_t);
  static const auto real = reinterpret_cast<Mmap>(dlsym(RTLD_NEXT, "mmap"));
  static std::atomic<bool> cut{false};
  void* const mapped = real(address, length, protection, flags, fd, offset);
  if (mapped != MAP_FAILED && fd >= 0 && !cut.exchange(true)) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    const char* to = std::getenv("CUT_SHORT_TO");
    const off_t cut_to = to != nullptr ? static_cast<off_t>(std::strtoll(to, nullptr, 10)) : 0;
    if (truncate(path, cut_to) != 0) std::perror("cut_short_after_mapping");
  }
  return mapped;
}
