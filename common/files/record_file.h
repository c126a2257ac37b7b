// A file of fixed-size records, written with one unbuffered write per
// record so that each record is in the file when its write returns.
//
// Create, Write and Close each raise EInOutError with the I/O error code
// when they fail: the system's code of the failed call, or 101 for a write
// the system accepted only in part (never retried). A file left open by a
// failed run is closed when the object goes, as the system would at exit.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include "common/files/file_system.h"

namespace tabs {

class RecordFileCore {
 public:
  RecordFileCore(std::string name, std::size_t record_size, FileSystem& file_system);
  ~RecordFileCore();
  RecordFileCore(const RecordFileCore&) = delete;
  RecordFileCore& operator=(const RecordFileCore&) = delete;

  // Creates the file anew (truncating an existing one) for reading and
  // writing, mode 0666 less the umask; a FIFO or a device is opened for
  // writing only. A failed create leaves an existing file as it was.
  void Create();
  void WriteRecord(const void* record);
  void Close();

 private:
  std::string name_;
  std::size_t record_size_;
  FileSystem& file_system_;
  int fd_ = -1;
};

template <typename Record>
class RecordFile {
  static_assert(std::is_trivially_copyable_v<Record>, "records are written byte for byte");

 public:
  explicit RecordFile(std::string name, FileSystem& file_system)
      : core_(std::move(name), sizeof(Record), file_system) {}

  void Create() { core_.Create(); }
  void Write(const Record& record) { core_.WriteRecord(&record); }
  void Close() { core_.Close(); }

 private:
  RecordFileCore core_;
};

// A whole conversion run, as each program's routine is one: it reads the
// input named `input`, writes the record file named `output`, makes every
// file operation through the file system given, and tells what it wrote.

// What a complete conversion wrote, for the program to tell when asked.
struct ConversionSummary {
  std::size_t records = 0;
  std::size_t sections = 0;     // those that records come from
  std::size_t record_size = 0;  // bytes per record
};

using Conversion = ConversionSummary (*)(const std::string& input, const std::string& output,
                                         FileSystem& file_system);

}  // namespace tabs
