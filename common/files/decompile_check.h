// What the decompilers share: the refusal of a record file that no complete
// run can leave, and the check a decompiler makes before it hands out its
// text: the text, compiled in memory by the program's own conversion, must
// give back the record file it came from, byte for byte.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "common/files/conversion.h"

// The refusal of a decompiler: one line that names the file and, where a
// record is at fault, the record's number, its byte offset and the field.
class DecompileError : public std::exception {
 public:
  explicit DecompileError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// "FILE: record N (offset O): WHAT", records and offsets counted from 0 and
// the offset that of the record's first byte.
[[noreturn]] void RefuseRecord(std::string_view file_name, std::size_t record,
                               std::size_t record_size, std::string_view what);

// Refuses a file whose size is not a whole number of `record_size`-byte
// records, naming the record it ends in.
void RequireWholeRecords(std::string_view records, std::size_t record_size, std::string_view file_name);

// Compiles `text` with `convert` over a MemoryFileSystem and compares the
// output with `records`, a file of `record_size`-byte records. Raises
// DecompileError naming `file_name` and the first record that differs, or
// the first one missing when the conversion raised. Memory running out
// while it compiles is no fault of the text: EOutOfMemory goes on up.
void CheckCompilesBack(Conversion convert, std::string_view text, std::string_view records,
                       std::size_t record_size, std::string_view file_name);
