// A file system that passes every call to another one: the base of those
// that change what a few calls do and leave the rest alone.
#pragma once

#include "common/files/file_system.h"

namespace tabs {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  int Open(const char* path, int flags, mode_t mode) override { return inner_.Open(path, flags, mode); }
  ssize_t Read(int fd, void* buffer, std::size_t size) override { return inner_.Read(fd, buffer, size); }
  ssize_t Write(int fd, const void* data, std::size_t size) override { return inner_.Write(fd, data, size); }
  int Close(int fd) override { return inner_.Close(fd); }
  int FileStatus(int fd, struct stat* status) override { return inner_.FileStatus(fd, status); }
  int PathStatus(const char* path, struct stat* status) override { return inner_.PathStatus(path, status); }
  int Rename(const char* from, const char* to) override { return inner_.Rename(from, to); }
  int Remove(const char* path) override { return inner_.Remove(path); }
  void* MapFile(int fd, std::size_t size) override { return inner_.MapFile(fd, size); }
  bool LendsMappedFiles() const override { return inner_.LendsMappedFiles(); }

 protected:
  FileSystem& inner() { return inner_; }

 private:
  FileSystem& inner_;
};

}  // namespace tabs
