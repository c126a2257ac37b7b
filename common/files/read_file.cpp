#include "common/files/read_file.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "common/files/mapping_faults.h"
#include "common/report/exceptions.h"

namespace tabs {

namespace {

// Closes the descriptor on every way out of ReadWholeFile.
class Descriptor {
 public:
  Descriptor(FileSystem& file_system, int fd) : file_system_(file_system), fd_(fd) {}
  ~Descriptor() { file_system_.Close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

 private:
  FileSystem& file_system_;
  int fd_;
};

constexpr std::size_t kFirstChunk = 64 * 1024;
// Linux moves at most this much in one read call.
constexpr std::size_t kLargestRead = 0x7ffff000;

}  // namespace

FileContents& FileContents::operator=(FileContents&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    file_mapped_ = std::exchange(other.file_mapped_, false);
    lent_ = std::exchange(other.lent_, false);
  }
  return *this;
}

FileContents::~FileContents() { Release(); }

void FileContents::Release() {
  if (data_ == nullptr || lent_) return;
  // Unwatched first: once unmapped, the addresses may go to another mapping.
  if (file_mapped_) UnwatchMapping(data_);
  munmap(data_, capacity_);
}

void FileContents::Reserve(std::size_t capacity) {
  void* const block =
      data_ == nullptr
          ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0)
          : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
  if (block == MAP_FAILED) RaiseOutOfMemory();
  data_ = static_cast<char*>(block);
  capacity_ = capacity;
}

std::optional<FileContents> ReadWholeFile(FileSystem& file_system, const char* path) {
  const int fd = file_system.Open(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    RaiseSystemError(errno);
  }
  Descriptor descriptor(file_system, fd);
  return ReadOpenFile(file_system, fd);
}

FileContents ReadOpenFile(FileSystem& file_system, int fd) {
  FileContents contents;
  struct stat status {};
  if (file_system.FileStatus(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uintmax_t>(status.st_size) < SIZE_MAX) {
    const auto size = static_cast<std::size_t>(status.st_size);
    // Some regular files (those of /proc) claim a size of 0 and cannot be
    // mapped; they, and any other file the system will not map, are read.
    if (size > 0) {
      void* const mapped = file_system.MapFile(fd, size);
      if (mapped != MAP_FAILED) {
        contents.data_ = static_cast<char*>(mapped);
        contents.size_ = contents.capacity_ = size;
        if (file_system.LendsMappedFiles()) {
          contents.lent_ = true;
        } else {
          contents.file_mapped_ = true;
          WatchMapping(mapped, size);
        }
        return contents;
      }
    }
    // A buffer of the file's size plus one byte, so that the read that
    // finds the end returns 0 without the buffer growing. Anything else (a
    // pipe, a device), or a file that grows meanwhile, doubles it as needed.
    contents.Reserve(size + 1);
  } else {
    contents.Reserve(kFirstChunk);
  }
  for (;;) {
    if (contents.size_ == contents.capacity_) {
      if (contents.capacity_ > SIZE_MAX / 2) RaiseOutOfMemory();
      contents.Reserve(contents.capacity_ * 2);
    }
    const std::size_t room = std::min(contents.capacity_ - contents.size_, kLargestRead);
    const ssize_t got = file_system.Read(fd, contents.data_ + contents.size_, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseSystemError(errno);
    }
    if (got == 0) return contents;
    contents.size_ += static_cast<std::size_t>(got);
  }
}

}  // namespace tabs
