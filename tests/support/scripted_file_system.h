// A file system that passes every call to the real one except the failures
// a test scripts for it: failures a real disk rarely produces on demand.
#pragma once

#include <sys/mman.h>

#include <cerrno>
#include <functional>

#include "common/files/file_system.h"
#include "common/report/exceptions.h"

using namespace tabs;

class ScriptedFileSystem final : public ForwardingFileSystem {
 public:
  ScriptedFileSystem() : ForwardingFileSystem(RealFileSystem()) {}

  int Open(const char* path, int flags, mode_t mode) override {
    ++opens;
    if (open_error != 0) return Fail(open_error);
    return inner().Open(path, flags, mode);
  }
  ssize_t Read(int fd, void* buffer, std::size_t size) override {
    if (interrupted_reads > 0) return --interrupted_reads, Fail(EINTR);
    if (read_error != 0) return Fail(read_error);
    return inner().Read(fd, buffer, size);
  }
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    ++write_calls;
    if (interrupted_writes > 0) return --interrupted_writes, Fail(EINTR);
    if (write_error != 0) return Fail(write_error);
    return inner().Write(fd, data, short_write ? size / 2 : size);
  }
  int Close(int fd) override {
    const int result = inner().Close(fd);
    return close_error != 0 ? Fail(close_error) : result;
  }
  int Rename(const char* from, const char* to) override {
    if (rename_error != 0) return Fail(rename_error);
    return inner().Rename(from, to);
  }
  // Unless a test asks for mapping, files are read, so that the scripted
  // read failures apply.
  void* MapFile(int fd, std::size_t size) override {
    if (!map_files) {
      errno = ENODEV;
      return MAP_FAILED;
    }
    return inner().MapFile(fd, size);
  }

  int open_error = 0;
  int read_error = 0;
  int write_error = 0;
  int close_error = 0;
  int rename_error = 0;
  int interrupted_reads = 0;
  int interrupted_writes = 0;
  bool short_write = false;  // the system takes half of each write
  bool map_files = false;

  int opens = 0;
  int write_calls = 0;

 private:
  static int Fail(int error_number) {
    errno = error_number;
    return -1;
  }
};

// The code of the EInOutError that `operation` raises, or 0 for none.
inline int InOutErrorCode(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const EInOutError& error) {
    return error.Code();
  }
  return 0;
}
