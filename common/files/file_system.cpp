#include "common/files/file_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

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
    return ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem file_system;
  return file_system;
}

}  // namespace tabs
