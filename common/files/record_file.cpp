#include "common/files/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "common/report/exceptions.h"

namespace tabs {

RecordFileCore::RecordFileCore(std::string name, std::size_t record_size,
                               FileSystem& file_system)
    : name_(std::move(name)), record_size_(record_size), file_system_(file_system) {}

RecordFileCore::~RecordFileCore() {
  if (fd_ >= 0) file_system_.Close(fd_);
}

void RecordFileCore::Create() {
  // A FIFO or a device is opened for writing only: a FIFO then waits for
  // its reader, who gets every record, instead of being read by the run
  // itself. Anything else is made anew, or truncated, for reading and
  // writing.
  struct stat status {};
  const bool special = file_system_.PathStatus(name_.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
  const int flags = special ? O_WRONLY | O_CLOEXEC : O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
  const int fd = file_system_.Open(name_.c_str(), flags, 0666);
  if (fd < 0) RaiseSystemError(errno);
  fd_ = fd;
}

void RecordFileCore::WriteRecord(const void* record) {
  ssize_t written;
  do {
    written = file_system_.Write(fd_, record, record_size_);
  } while (written < 0 && errno == EINTR);
  if (written < 0) RaiseSystemError(errno);
  if (static_cast<std::size_t>(written) != record_size_) RaiseInOutError(kPartialWriteCode);
}

void RecordFileCore::Close() {
  const int fd = fd_;
  fd_ = -1;  // the descriptor is gone whether or not close reports an error
  if (file_system_.Close(fd) != 0) RaiseSystemError(errno);
}

}  // namespace tabs
