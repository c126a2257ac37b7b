// The few system calls the programs make, behind one narrow interface so
// that tests can substitute failures a real disk rarely produces (an
// interrupted write, a failing close or read, a file that cannot be mapped,
// a file cut short once mapped).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace tabs {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Each behaves as the POSIX call of the same name: -1 and errno on failure.
  virtual int Open(const char* path, int flags, mode_t mode) = 0;
  virtual ssize_t Read(int fd, void* buffer, std::size_t size) = 0;
  virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
  virtual int Close(int fd) = 0;
  virtual int FileStatus(int fd, struct stat* status) = 0;
  // stat(2): what `path` names, links followed.
  virtual int PathStatus(const char* path, struct stat* status) = 0;
  virtual int Rename(const char* from, const char* to) = 0;
  virtual int Remove(const char* path) = 0;  // unlink(2)
  // The first `size` bytes of the file mapped private and read-only, its
  // pages filled in up front: mmap's result, MAP_FAILED and errno on failure.
  virtual void* MapFile(int fd, std::size_t size) = 0;
  // True when what MapFile returns is memory the file system keeps (a file
  // it holds in memory already): the caller reads it while the file system
  // lives, and neither unmaps nor watches it. False for a real mapping.
  virtual bool LendsMappedFiles() const { return false; }
};

// The operating system itself.
FileSystem& RealFileSystem();

}  // namespace tabs
