// Reads a whole file into memory at once, so that every question of a run
// is answered from one reading of its input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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
  bool file_mapped_ = false;  // the file's pages, watched for faults (WatchMapping)
  bool lent_ = false;         // the file system's own memory: neither unmapped nor watched
};

// The file's bytes, or nothing when it does not exist (ENOENT). Any other
// failure raises EInOutError with the system's code (a directory reads as
// access denied); a buffer that cannot be had raises EOutOfMemory.
//
// A regular file is mapped, as large as it is when opened. Should another
// process change it in place meanwhile, the run may see some of the change;
// should it cut the file short, the run ends with the report of a failed
// read (WatchMapping, below). Other files are read to their end. A file
// system that lends its files' memory (FileSystem::LendsMappedFiles) gives
// the contents that memory, which must outlive them.
std::optional<FileContents> ReadWholeFile(FileSystem& file_system, const char* path);

// The same from `fd`, open for reading, which is left open: for a reader
// that opens its file itself (a missing file is then its own error) and
// asks about it again afterwards.
FileContents ReadOpenFile(FileSystem& file_system, int fd);

// A file mapped into memory raises SIGBUS where a page is touched that the
// file no longer covers, because another process cut it short after it was
// mapped. For a run's input that is a read that failed, and it ends the run
// as one does: with the EInOutError report of an I/O error (code 1117) and
// exit code 1. A fault anywhere else keeps the action it had.
//
// The handler is the program's to install (ReportMappedInputFaults, from its
// entry); the reader only says which ranges are its input's.

// Installs the SIGBUS handler that reports a fault in a watched mapping.
// Without it, such a fault ends the process by the signal.
void ReportMappedInputFaults();

// Makes `line` what a fault in a watched mapping writes, in place of the
// report: for the modes that end a failure with a line of their own. Call
// it before the first mapping is watched; `line` is copied (up to the
// report's capacity).
void SetMappedInputFaultMessage(std::string_view line);

// Watches [start, start + size) until UnwatchMapping(start). Up to eight
// mappings are watched at a time; a fault in any further one ends the
// process by the signal, as it would without this.
void WatchMapping(const void* start, std::size_t size);
void UnwatchMapping(const void* start);

// The input of the check and of the decompiler: opened once, read whole,
// and kept open while the run uses it, so that a run that found fault with
// what it read can ask whether another process cut the file short under
// it. A cut that ends inside the last page of a mapped file raises no bus
// error (WatchMapping, above): the rest of that page reads as zeros.

class WholeInput {
 public:
  // What a missing file is: an error (there is nothing to read), or an
  // empty input, as the plain run reads a missing default input.
  enum class Missing { kError, kEmpty };

  // Reads `path` ("-": standard input, through `file_system`, which must
  // outlive this). A directory is an error. Raises EInOutError with the
  // failed call's errno, or EOutOfMemory.
  WholeInput(FileSystem& file_system, const std::string& path, Missing missing = Missing::kError);
  ~WholeInput();
  WholeInput(const WholeInput&) = delete;
  WholeInput& operator=(const WholeInput&) = delete;

  Text AsText() const { return contents_.AsText(); }
  // True when the file was missing and read as empty.
  bool WasMissing() const { return missing_; }
  // True when the file is now shorter than what was read: another process
  // cut it short while the run read it, so what was read is not the file.
  bool CutShort() const;

 private:
  FileSystem& file_system_;
  int fd_ = -1;
  bool missing_ = false;
  FileContents contents_;
};

}  // namespace tabs
