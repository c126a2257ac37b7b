// What a decompiler is, and what the two programs' decompilers share.
//
// A decompiler reads a record file and writes either the program's own INI
// text, which compiles back to the record file, or a view of the records'
// fields as a table in CSV or JSON (table_writing.h), which no program
// reads. It refuses a record file that no complete run can leave, and
// before it hands out its text it checks it: the text, compiled in memory
// by the program's own conversion, must give back the record file it came
// from, byte for byte.
#pragma once

#include <cstddef>
#include <exception>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "common/decompile/table_writing.h"
#include "common/files/record_file.h"

namespace tabs {

enum class DecompileFormat { kIni, kCsv, kJson };

// The names --format takes, in the order of the enum.
inline constexpr std::string_view kDecompileFormatNames[] = {"ini", "csv", "json"};

// The table format of a view: CSV or JSON (not for kIni).
constexpr TableFormat TableFormatOf(DecompileFormat format) {
  return format == DecompileFormat::kJson ? TableFormat::kJson : TableFormat::kCsv;
}

// A program's decompiler: the text of `records` in `format`, or
// DecompileError naming `file_name`.
using Decompiler = std::string (*)(std::string_view records, std::string_view file_name, DecompileFormat format);

class OutputPieces;

// The same, written into `out` in pieces as it is made
// (common/check/check_output.h): nothing is written before the file has
// passed every check, and what is still held after goes on with out's
// Finish().
using DecompileWriter = void (*)(std::string_view records, std::string_view file_name, DecompileFormat format,
                                 OutputPieces& out);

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

// What a program gives the shared way of decompiling: its conversion, the
// size of its record, and its two ways of writing a record file.
struct DecompilerParts {
  Conversion convert;
  std::size_t record_size;
  // The program's INI text of `records`. Raises DecompileError naming
  // `file_name` for a file that no run of the program can leave.
  std::string (*text)(std::string_view records, std::string_view file_name);
  // The same records as a table in `format`, written into `out` as it is
  // made (TableWriter): a view of records that the text has already shown
  // to be sound.
  void (*table)(std::string_view records, std::string_view file_name, TableFormat format, OutputPieces& out);
};

// A program's decompiler: `records` in `format`. Whatever the format, the
// program's text is written first and checked to compile back to `records`
// (CheckCompilesBack), so that a file is refused the same way in each; then
// the text is given, or the table of the records.
std::string DecompileWith(const DecompilerParts& program, std::string_view records, std::string_view file_name,
                          DecompileFormat format);

// The same, written into `out` (DecompileWriter): the first byte goes to
// out only once the text has been checked, and a table is never held whole.
void WriteDecompiledWith(const DecompilerParts& program, std::string_view records, std::string_view file_name,
                         DecompileFormat format, OutputPieces& out);

}  // namespace tabs
