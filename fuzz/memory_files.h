// Files in memory for the fuzz targets: a FileSystem whose files are byte
// strings, so that a conversion runs on an input without a system call.
// Opening, reading, writing at the end, truncating and closing behave as
// they do on a disk; a path never put and never created does not exist.
// It maps nothing: the reader reads the bytes instead, as it does a pipe.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/files/file_system.h"

using namespace tabs;

class MemoryFiles final : public FileSystem {
 public:
  // Makes the file at `path` hold `bytes`.
  void Put(const std::string& path, std::string_view bytes);
  // The bytes of the file at `path`, or nothing when it does not exist.
  std::optional<std::string_view> Get(const std::string& path) const;
  // Removes every file; descriptors still open are forgotten.
  void Clear();

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, std::size_t size) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Close(int fd) override;
  int FileStatus(int fd, struct stat* status) override;
  int PathStatus(const char* path, struct stat* status) override;
  int Rename(const char* from, const char* to) override;
  int Remove(const char* path) override;
  void* MapFile(int fd, std::size_t size) override;

 private:
  struct Descriptor {
    std::string* file;
    std::size_t position;
    bool readable;
    bool writable;
  };
  Descriptor* Find(int fd);

  std::map<std::string, std::string, std::less<>> files_;
  std::map<int, Descriptor> open_;
  int next_fd_ = 1'000'000;  // no real descriptor of the process
};
