/*
 * Implements FileSystem with the POSIX calls and defines wrappers that change a few of them.
 * PreopenedFile gives a descriptor opened earlier to the first read-only open of its path.
 * StandardStreams turns "-" into copies of standard input or output. OpenForReading refuses
 * directories. The name helpers spell "-" as the stream it stands for.
 */
#include "common/files/file_system.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/text/quote.h"

namespace tabs {

namespace {

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    return ::open(path, flags, mode);
  }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    return ::read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return ::write(fd, data, size);
  }
  int Close(int fd) override { return ::close(fd); }
  int FileStatus(int fd, struct stat* status) override { return ::fstat(fd, status); }
  int PathStatus(const char* path, struct stat* status) override { return ::stat(path, status); }
  int Rename(const char* from, const char* to) override { return ::rename(from, to); }
  int Remove(const char* path) override { return ::unlink(path); }
  void* MapFile(int fd, std::size_t size) override {
    // MAP_POPULATE fills in the pages when the file is mapped rather than at first touch.
    return ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem file_system;
  return file_system;
}

PreopenedFile::~PreopenedFile() {
  if (fd_ >= 0) inner().Close(fd_);
}

int PreopenedFile::Open(const char* path, int flags, mode_t mode) {
  // The descriptor is handed out only once. fd_ becomes -1, so later opens of the path and the
  // destructor leave it alone. An open for writing never takes it.
  if (fd_ >= 0 && path == path_ && (flags & O_ACCMODE) == O_RDONLY) {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  return inner().Open(path, flags, mode);
}

int OpenForReading(FileSystem& file_system, const std::string& path) {
  const int fd = file_system.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return -1;
  struct stat status {};
  // A failing fstat does not refuse the file; only a directory is closed and reported.
  if (file_system.FileStatus(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    file_system.Close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

int StandardStreams::Open(const char* path, int flags, mode_t mode) {
  if (path != kStandardStreamPath) return inner().Open(path, flags, mode);
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  // This is a duplicate with close-on-exec set, so closing it leaves the stream's own descriptor
  // open.
  const int copy = fcntl(reading ? STDIN_FILENO : STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (copy >= 0 && reading) input_copy_ = copy;
  return copy;
}

int StandardStreams::Close(int fd) {
  // Forgets the copy, so a later descriptor that reuses the number is not taken for standard
  // input.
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

std::string InputName(std::string_view path) {
  return path == kStandardStreamPath ? "standard input" : QuoteName(path);
}

std::string OutputName(std::string_view path) {
  return path == kStandardStreamPath ? "standard output" : QuoteName(path);
}

std::string LocationInputName(std::string_view path) {
  return path == kStandardStreamPath ? "standard input" : LocationName(path);
}

}  // namespace tabs
