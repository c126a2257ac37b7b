// waretab's one header: its record, one of "items.dat" (all single bytes,
// no gaps; its size is the one the static_assert below states); how it
// reads a key and a value into the record: the value form that a section's
// number selects, the hex pairs and the name before a form's field; and its
// parts, which all go by these: the conversion (convert_items.cpp), the
// check (check_items.cpp), the decompiler (decompile_items.cpp) and the
// program as a whole (waretab_program.cpp), which its main and the library
// run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/decompile/decompiler.h"
#include "common/files/record_file.h"
#include "common/files/file_system.h"
#include "common/program/program.h"
#include "common/text/text.h"
#include "common/text/parse_integer.h"

namespace tabs {

inline constexpr std::size_t kItemNameCapacity = 55;

struct ItemRecord {
  CountedString<kItemNameCapacity> Name;
  std::uint8_t KeyByte1;   // key name characters 1 and 2, read as hex
  std::uint8_t KeyByte2;   // key name characters 3 and 4, read as hex
  std::uint8_t Flag;       // 0 or 1
  std::uint8_t Reserved;   // never set: 0 in every record
  std::uint8_t SectionNo;  // section number modulo 256
  std::uint8_t Data[5];
};

static_assert(sizeof(ItemRecord) == 66);
static_assert(std::has_unique_object_representations_v<ItemRecord>, "no padding");
static_assert(offsetof(ItemRecord, Name) == 0);
static_assert(offsetof(ItemRecord, KeyByte1) == 56);
static_assert(offsetof(ItemRecord, KeyByte2) == 57);
static_assert(offsetof(ItemRecord, Flag) == 58);
static_assert(offsetof(ItemRecord, Reserved) == 59);
static_assert(offsetof(ItemRecord, SectionNo) == 60);
static_assert(offsetof(ItemRecord, Data) == 61);

// The position of a section among the kept ones selects how its values
// are read.
enum class ValueForm { kFiveByte, kFlag, kTwoByte, kBare };

constexpr ValueForm FormOfSection(std::size_t section_number) {
  if (section_number <= 2) return ValueForm::kFiveByte;
  if (section_number == 5) return ValueForm::kTwoByte;
  if (section_number <= 17) return ValueForm::kFlag;
  return ValueForm::kBare;
}

// The form's name: "five-byte", "flag", "two-byte" or "bare".
constexpr std::string_view FormName(ValueForm form) {
  switch (form) {
    case ValueForm::kFiveByte: return "five-byte";
    case ValueForm::kFlag: return "flag";
    case ValueForm::kTwoByte: return "two-byte";
    case ValueForm::kBare: return "bare";
  }
  return "";
}

// The name the decompiler gives section number `number`, with its form:
// "0 five-byte", "261 bare". The check knows it.
inline std::string NumberedSectionName(std::size_t number) {
  return std::to_string(number) + " " + std::string(FormName(FormOfSection(number)));
}

// The mark of the "_2", "_3", ... that the decompiler writes after the four
// characters of a key that the records repeat within a section
// (common/text/names.h). The conversion reads only the four, and
// the check knows the mark.
inline constexpr char kRepeatedKeyMark = '_';

// The Flag that the five-byte form sets: 0 in section 0, 1 in 1 and 2.
constexpr std::uint8_t FiveByteFlag(std::size_t section_number) { return section_number == 0 ? 0 : 1; }

// The characters of the field that a form reads at the end of a value:
// ten hex digits, one flag character, four hex digits, or none.
constexpr std::size_t FieldWidth(ValueForm form) {
  switch (form) {
    case ValueForm::kFiveByte: return 10;
    case ValueForm::kFlag: return 1;
    case ValueForm::kTwoByte: return 4;
    case ValueForm::kBare: return 0;
  }
  return 0;
}

// The pair at 1-based `position`: at most two characters, fewer where the
// text ends, none when it is empty or ends before `position`.
inline Text PairAt(Text text, std::ptrdiff_t position) { return Slice(text, position, 2); }

// A pair read as ParseInteger reads "$" followed by it: one or two hex
// digits make the byte; any other pair, the empty one included, makes none
// (and ParseInteger raises EConvertError naming "$" and the pair).
inline std::optional<std::uint8_t> HexPairByte(Text pair) {
  const int high = pair.size() == 2 ? HexDigitValue(pair.front()) : 0;
  const int low = pair.empty() ? -1 : HexDigitValue(pair.back());
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<std::uint8_t>(high * 16 + low);
}

// The value less its last `field` characters and the one separator before
// them, or the whole value when it is too short to hold the field. This is
// what deleting `field` + 2 characters from position length - `field` leaves:
// such a cut always runs to the end, and from a position below 1 it cuts
// nothing.
inline Text NameBefore(Text value, std::size_t field) {
  return value.size() > field ? value.substr(0, value.size() - field - 1) : value;
}

// Compiles the item list at `input` into the item record file at `output`:
// one record per key of every section but the first one named "Default".
// The output is created before the input is read. Raises the first error it
// meets; the records written before it stay in the file.
// Every file operation goes through `file_system`. Returns the summary of a
// complete run: the number of records, that of numbered sections ("Default"
// not counted) and the record's size.
ConversionSummary ConvertItems(const std::string& input, const std::string& output,
                               FileSystem& file_system);

// Checks an item list (the bytes of "items.txt") without converting it.
// Errors are what would stop a run, each at its line, and the check goes on
// past them; warnings are what a run accepts but is likely a mistake. A
// section is judged as a run reads it: a repeated section converts the keys
// of the first one of its name, and a repeated key the first one's value.
// The diagnostics are handed to `sink` in line order as they are found
// (DiagnosticSink); the second form collects them.
void CheckItems(std::string_view file_bytes, DiagnosticSink& sink);
std::vector<Diagnostic> CheckItems(std::string_view file_bytes);

// The kinds of problem the check of an item list finds (besides those that
// both programs share, common/check/section_walk.h), and the list of them all.
extern const DiagnosticKind kInvalidKey;
extern const DiagnosticKind kInvalidValue;
extern const DiagnosticKind kRepeatedDefault;
extern const DiagnosticKind kSectionNumberWrap;
extern const DiagnosticKind kLongKey;
extern const DiagnosticKind kShortKey;
extern const DiagnosticKind kShortValue;
extern const DiagnosticKind kFlagValue;

// Every kind CheckItems gives, errors first, then warnings by name.
std::span<const DiagnosticKind* const> ItemsDiagnosticKinds();

// The text of an item list that waretab compiles back to exactly
// `records`, the bytes of an item record file (see decompile_items.cpp for
// its form). Before it returns, the text is compiled in memory by
// ConvertItems and compared with `records`.
//
// Raises DecompileError, whose one-line message names `file_name`, for a
// file that no run of waretab can leave: a size that is no whole number of
// records, or a record that no input explains (the record number, its byte
// offset and the field). It raises the same when the check fails, naming
// the first record that differs: a fault of the decompiler.
std::string DecompileItems(std::string_view records, std::string_view file_name);

// The same file in `format`: the text above, or its records as a CSV or JSON
// table (decompile_items.cpp gives the columns). A file is refused exactly
// as above, whatever the format.
std::string DecompileItemsAs(std::string_view records, std::string_view file_name, DecompileFormat format);

// The same, written into `out` in pieces as it is made (DecompileWriter,
// common/decompile/decompiler.h), for the command line: nothing is written
// before the file has passed every check.
void WriteDecompiledItems(std::string_view records, std::string_view file_name, DecompileFormat format,
                       OutputPieces& out);

// What an editor shows (waretab_editing.cpp): the fields of one record
// (sizeof(ItemRecord) bytes; RecordFieldsOf, common/program/program.h), and
// the records a complete run writes for a line of a table (RecordsOfLineOf).
std::vector<RecordField> ItemsRecordFields(std::string_view record);
std::vector<std::size_t> ItemsRecordsOfLine(std::string_view file_bytes, std::size_t line);

// waretab as a whole: its names, its conversion, check and decompiler.
const ProgramParts& WaretabProgram();

}  // namespace tabs
