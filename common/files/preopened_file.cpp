/*
 * Hands a descriptor opened ahead of time to the first read-only open of its path; other opens go
 * to the inner file system.
 */
#include "common/files/preopened_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace tabs {

PreopenedFile::~PreopenedFile() {
  if (fd_ >= 0) inner().Close(fd_);
}

int PreopenedFile::Open(const char* path, int flags, mode_t mode) {
  if (fd_ >= 0 && path == path_ && (flags & O_ACCMODE) == O_RDONLY) {
    const int fd = fd_;
    // Cleared so the destructor leaves the caller's descriptor open and a later open goes to the
    // inner file system.
    fd_ = -1;
    return fd;
  }
  return inner().Open(path, flags, mode);
}

int OpenForReading(FileSystem& file_system, const std::string& path) {
  const int fd = file_system.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return -1;
  struct stat status {};
  if (file_system.FileStatus(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    file_system.Close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

}  // namespace tabs
