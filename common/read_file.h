// Reads a whole file into one private buffer, so that a run answers every
// question from one consistent version of its input.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>

#include "common/file_system.h"
#include "common/text.h"

// A malloc'ed byte buffer that can grow in place (realloc may move a large
// block without copying it).
class FileContents {
 public:
  Text AsText() const { return Text(data_.get(), size_); }

 private:
  friend std::optional<FileContents> ReadWholeFile(FileSystem&, const char*);
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  // Raises EOutOfMemory when the memory cannot be had.
  void Reserve(std::size_t capacity);

  std::unique_ptr<char, Free> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The file's bytes, or nothing when it does not exist (ENOENT). Any other
// failure raises EInOutError with the system's code (a directory reads as
// access denied); a buffer that cannot be had raises EOutOfMemory.
std::optional<FileContents> ReadWholeFile(FileSystem& file_system, const char* path);
