#include "common/files/standard_streams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace tabs {

int StandardStreams::Open(const char* path, int flags, mode_t mode) {
  if (path != kStandardStreamPath) return inner().Open(path, flags, mode);
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  const int copy = fcntl(reading ? STDIN_FILENO : STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (copy >= 0 && reading) input_copy_ = copy;
  return copy;
}

int StandardStreams::Close(int fd) {
  if (fd == input_copy_) input_copy_ = -1;
  return inner().Close(fd);
}

void* StandardStreams::MapFile(int fd, std::size_t size) {
  // A mapping starts at the file's first byte; the stream may stand past it.
  if (fd == input_copy_ && lseek(fd, 0, SEEK_CUR) != 0) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  return inner().MapFile(fd, size);
}

}  // namespace tabs
