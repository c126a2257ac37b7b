// The refusal of a decompiler: one line, printed as it is, that names the
// file and, where a record is at fault, the record's number, its byte offset
// and the field.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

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

// "FILE: WHAT", for what concerns the file as a whole.
[[noreturn]] void RefuseFile(std::string_view file_name, std::string_view what);
