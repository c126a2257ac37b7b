// The path "-" as the process's standard streams, so that a conversion
// reads standard input or writes standard output without knowing it.
#pragma once

#include <string_view>

#include "common/files/file_system.h"

inline constexpr std::string_view kStandardStreamPath = "-";

// Passes every call to `inner`, except that opening "-" gives a copy of
// standard input when opened for reading only, else a copy of standard
// output (never truncated: the shell's redirection decides that). Closing
// the copy leaves the stream itself open.
//
// Standard input is read from where it stands: a regular file that the
// caller has partly read already is read to its end rather than mapped
// from its start.
class StandardStreams final : public FileSystem {
 public:
  explicit StandardStreams(FileSystem& inner) : inner_(inner) {}

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    return inner_.Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    return inner_.Write(fd, data, size);
  }
  int Close(int fd) override;
  int FileStatus(int fd, struct stat* status) override { return inner_.FileStatus(fd, status); }
  void* MapFile(int fd, std::size_t size) override;

 private:
  FileSystem& inner_;
  int input_copy_ = -1;  // the open copy of standard input, or -1
};
