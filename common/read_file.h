// Reads a whole file into one private buffer, so that a run answers every
// question from one consistent version of its input.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "common/file_system.h"
#include "common/text.h"

// A byte buffer of anonymous pages, mapped and filled in up front: for a
// large input that costs less than faulting the pages in one by one as a
// read fills them. It grows with mremap, which moves the pages rather than
// copying them.
class FileContents {
 public:
  FileContents() = default;
  FileContents(FileContents&& other) noexcept { *this = std::move(other); }
  FileContents& operator=(FileContents&& other) noexcept;
  FileContents(const FileContents&) = delete;
  FileContents& operator=(const FileContents&) = delete;
  ~FileContents();

  Text AsText() const { return Text(data_, size_); }

 private:
  friend std::optional<FileContents> ReadWholeFile(FileSystem&, const char*);
  // Raises EOutOfMemory when the memory cannot be had; the old buffer then
  // stays as it was.
  void Reserve(std::size_t capacity);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The file's bytes, or nothing when it does not exist (ENOENT). Any other
// failure raises EInOutError with the system's code (a directory reads as
// access denied); a buffer that cannot be had raises EOutOfMemory.
std::optional<FileContents> ReadWholeFile(FileSystem& file_system, const char* path);
