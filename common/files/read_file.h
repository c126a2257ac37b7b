// Reads a whole file into memory at once, so that every question of a run
// is answered from one reading of its input.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "common/files/file_system.h"
#include "common/text/text.h"

namespace tabs {

// A file's bytes in memory: a regular file's own pages, mapped read-only
// and private, which costs neither a copy nor fresh pages; anything else
// read into anonymous pages, mapped and filled in up front (cheaper than
// faulting them in one by one as a read fills them) and grown with mremap,
// which moves the pages rather than copying them.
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
  friend FileContents ReadOpenFile(FileSystem&, int);
  // Raises EOutOfMemory when the memory cannot be had; the old buffer then
  // stays as it was.
  void Reserve(std::size_t capacity);
  void Release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool file_mapped_ = false;  // the file's pages, watched for faults (mapping_faults.h)
  bool lent_ = false;         // the file system's own memory: neither unmapped nor watched
};

// The file's bytes, or nothing when it does not exist (ENOENT). Any other
// failure raises EInOutError with the system's code (a directory reads as
// access denied); a buffer that cannot be had raises EOutOfMemory.
//
// A regular file is mapped, as large as it is when opened. Should another
// process change it in place meanwhile, the run may see some of the change;
// should it cut the file short, the run ends with the report of a failed
// read (mapping_faults.h). Other files are read to their end. A file system
// that lends its files' memory (FileSystem::LendsMappedFiles) gives the
// contents that memory, which must outlive them.
std::optional<FileContents> ReadWholeFile(FileSystem& file_system, const char* path);

// The same from `fd`, open for reading, which is left open: for a reader
// that opens its file itself (a missing file is then its own error) and
// asks about it again afterwards.
FileContents ReadOpenFile(FileSystem& file_system, int fd);

}  // namespace tabs
