/*
 * Serves one conversion from memory. Opening the output path or the input path returns a fixed
 * descriptor, and any other path gives ENOENT. Read copies from the lent input at a running
 * position, while MapFile lends the input's bytes themselves. Writes are appended to the kept
 * string or compared with the expected output, where matching_size_ counts the matching prefix.
 */
#include "common/files/memory_file_system.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tabs {

namespace {

// Descriptors no real file of the process has.
constexpr int kInputFd = 1'000'001;
constexpr int kOutputFd = 1'000'002;

int Fail(int error_number) {
  errno = error_number;
  return -1;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem(std::string input_path, std::string_view input,
                                   std::string output_path, std::string_view expected_output)
    : input_path_(std::move(input_path)),
      input_(input),
      output_path_(std::move(output_path)),
      expected_output_(expected_output) {}

MemoryFileSystem::MemoryFileSystem(std::string input_path, std::string_view input, std::string output_path,
                                   std::string& output)
    : input_path_(std::move(input_path)),
      input_(input),
      output_path_(std::move(output_path)),
      kept_output_(&output) {}

int MemoryFileSystem::Open(const char* path, int flags, mode_t /*mode*/) {
  // The output path is checked first, so it wins if both paths are the same.
  if (path == output_path_) {
    if ((flags & O_TRUNC) != 0) {
      // Truncating starts the output over; an open without O_TRUNC goes on counting after what was
      // written.
      output_size_ = matching_size_ = 0;
      if (kept_output_ != nullptr) kept_output_->clear();
    }
    return kOutputFd;
  }
  if (path == input_path_) {
    // Each open of the input reads it again from its first byte.
    read_position_ = 0;
    return kInputFd;
  }
  return Fail(ENOENT);
}

ssize_t MemoryFileSystem::Read(int fd, void* buffer, std::size_t size) {
  if (fd != kInputFd) return Fail(EBADF);
  // At the end of the input, count is 0, which read(2) callers take as end of file.
  const std::size_t count = std::min(size, input_.size() - read_position_);
  if (count > 0) std::memcpy(buffer, input_.data() + read_position_, count);
  read_position_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t MemoryFileSystem::Write(int fd, const void* data, std::size_t size) {
  if (fd != kOutputFd) return Fail(EBADF);
  if (kept_output_ != nullptr) kept_output_->append(static_cast<const char*>(data), size);
  // Once a byte has differed, matching_size_ stays behind output_size_ and no later write is
  // compared. With expected "abcdef", writing "abc" makes both 3. Writing "dXf" then stops the
  // walk at X, leaving matching_size_ at 4 and output_size_ at 6.
  if (matching_size_ == output_size_ && output_size_ <= expected_output_.size()) {
    // Still matching: how far the new bytes go on doing so.
    const std::string_view written(static_cast<const char*>(data), size);
    const std::string_view expected = expected_output_.substr(output_size_, size);
    std::size_t same = expected.size();
    // The prefixes differ, so the byte walk below stops at the first differing byte, within
    // expected's length.
    if (written.substr(0, same) != expected) {
      same = 0;
      while (written[same] == expected[same]) ++same;
    }
    matching_size_ += same;
  }
  output_size_ += size;
  return static_cast<ssize_t>(size);
}

int MemoryFileSystem::Close(int fd) { return fd == kInputFd || fd == kOutputFd ? 0 : Fail(EBADF); }

int MemoryFileSystem::FileStatus(int fd, struct stat* status) {
  if (fd != kInputFd && fd != kOutputFd) return Fail(EBADF);
  *status = {};
  status->st_mode = S_IFREG | 0644;
  status->st_size = static_cast<off_t>(fd == kInputFd ? input_.size() : output_size_);
  return 0;
}

int MemoryFileSystem::PathStatus(const char* /*path*/, struct stat* /*status*/) { return Fail(ENOENT); }

int MemoryFileSystem::Rename(const char* /*from*/, const char* /*to*/) { return Fail(EROFS); }

int MemoryFileSystem::Remove(const char* /*path*/) { return Fail(EROFS); }

void* MemoryFileSystem::MapFile(int fd, std::size_t size) {
  // Only the input can be mapped, and only up to its own size.
  if (fd != kInputFd || size > input_.size()) {
    errno = ENODEV;
    return MAP_FAILED;
  }
  // Read only, as a mapping of the file would be: the reader never writes it.
  return const_cast<char*>(input_.data());
}

}  // namespace tabs
