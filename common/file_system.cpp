#include "common/file_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const char* path, int flags, mode_t mode) override {
    return ::open(path, flags, mode);
  }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    return ::read(fd, buffer, size);
  }
  // Straight to the kernel: once a process has a second thread (the INI
  // reader may start one), glibc's write() brackets every call with thread
  // cancellation bookkeeping, which nothing here uses and which adds
  // measurably to one write per record. The result and errno are the same.
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return ::syscall(SYS_write, fd, data, size);
  }
  int Close(int fd) override { return ::close(fd); }
  int FileStatus(int fd, struct stat* status) override { return ::fstat(fd, status); }
  void* MapFile(int fd, std::size_t size) override {
    return ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem file_system;
  return file_system;
}
