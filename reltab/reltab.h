// reltab's one header: its record, one of "versions.dat" (its size is the
// one the static_assert below states); the keys of a version list that fill
// it, their names and how a run reads each; and its parts, which all go by
// these: the conversion (convert_versions.cpp), the check
// (check_versions.cpp), the decompiler (decompile_versions.cpp) and the
// program as a whole (reltab_program.cpp), which its main and the library
// run.
//
// Integers are little-endian two's complement; the reserved bytes and gaps
// are never written and stay 0.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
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

namespace tabs {

inline constexpr std::size_t kVersionTextCapacity = 255;

struct VersionRecord {
  CountedString<kVersionTextCapacity> Build;
  CountedString<kVersionTextCapacity> Version;
  CountedString<kVersionTextCapacity> SectionName;
  std::int64_t Soad;
  std::int64_t Moad;
  std::uint8_t Reserved[4];
  CountedString<kVersionTextCapacity> VcrString;
  std::uint8_t Gap1[4];
  std::int64_t VcrAdress;
  std::uint8_t Unicode;  // 1 true, 0 false
  std::uint8_t Gap2[7];
};

// The record is written as it lies in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(VersionRecord) == 1064);
static_assert(std::has_unique_object_representations_v<VersionRecord>, "no padding");
static_assert(offsetof(VersionRecord, Build) == 0);
static_assert(offsetof(VersionRecord, Version) == 256);
static_assert(offsetof(VersionRecord, SectionName) == 512);
static_assert(offsetof(VersionRecord, Soad) == 768);
static_assert(offsetof(VersionRecord, Moad) == 776);
static_assert(offsetof(VersionRecord, Reserved) == 784);
static_assert(offsetof(VersionRecord, VcrString) == 788);
static_assert(offsetof(VersionRecord, Gap1) == 1044);
static_assert(offsetof(VersionRecord, VcrAdress) == 1048);
static_assert(offsetof(VersionRecord, Unicode) == 1056);
static_assert(offsetof(VersionRecord, Gap2) == 1057);

// The keys a run reads in each section, found with ASCII case ignored, in
// the order the conversion reads them and the decompiler writes them.
enum VersionKey : std::size_t { kBuild, kVersion, kVcrString, kVcrAdress, kUnicode, kSoad, kMoad, kVersionKeys };
inline constexpr std::array<Text, kVersionKeys> kVersionKeyNames = {"build",   "version", "VcrString", "VcrAdress",
                                                                    "unicode", "soad",    "moad"};

// How a run reads a key's value.
enum class KeyReading : unsigned char {
  kText,     // a text, whose first 255 characters are stored; "" when missing
  kAddress,  // an integer text, which every section needs: a missing key or
             // any other text stops the run
  kFlag,     // an integer text, stored as 1 when it is not 0; kUnicodeDefault
             // when missing or no integer text
  kNumber,   // an integer text; kNumberDefault when missing or no integer text
};

constexpr KeyReading ReadingOf(VersionKey key) {
  switch (key) {
    case kBuild:
    case kVersion:
    case kVcrString:
      return KeyReading::kText;
    case kVcrAdress:
      return KeyReading::kAddress;
    case kUnicode:
      return KeyReading::kFlag;
    case kSoad:
    case kMoad:
      return KeyReading::kNumber;
    case kVersionKeys:  // the count, no key
      break;
  }
  return KeyReading::kNumber;
}

// What a run stores for unicode, and for soad and moad, when the key is
// missing or holds no integer text.
inline constexpr bool kUnicodeDefault = true;
inline constexpr std::int32_t kNumberDefault = 0;

// The mark of the "~2", "~3", ... that the decompiler writes after the 255
// stored characters of a section name, to keep apart sections whose stored
// names are the same (common/text/names.h). Only the stored
// characters reach the record, and the check knows the mark.
inline constexpr char kCutNameMark = '~';

// Compiles the version list at `input` into the version record file at
// `output`: one record per section. The sections are listed before the
// output is created. Raises the first error it meets; the records written
// before it stay in the file.
// Every file operation goes through `file_system`. Returns the summary of a
// complete run: the number of records and that of sections, which are the
// same, and the record's size.
ConversionSummary ConvertVersions(const std::string& input, const std::string& output,
                                  FileSystem& file_system);

// Checks a version list (the bytes of "versions.ini") without converting
// it. Errors are what would stop a run, each at its line, and the check goes
// on past them; warnings are what a run accepts but is likely a mistake. A
// section is judged as a run reads it: a repeated section reads the keys of
// the first one of its name, and a repeated key the first one's value.
// The diagnostics are handed to `sink` in line order as they are found
// (DiagnosticSink); the second form collects them.
void CheckVersions(std::string_view file_bytes, DiagnosticSink& sink);
std::vector<Diagnostic> CheckVersions(std::string_view file_bytes);

// The kinds of problem the check of a version list finds (besides those
// that both programs share, common/check/section_walk.h), and the list of them
// all.
extern const DiagnosticKind kMissingVcrAdress;
extern const DiagnosticKind kInvalidVcrAdress;
extern const DiagnosticKind kUnknownKey;
extern const DiagnosticKind kNotInteger;

// Every kind CheckVersions gives, errors first, then warnings by name.
std::span<const DiagnosticKind* const> VersionsDiagnosticKinds();

// The text of a version list that reltab compiles back to exactly
// `records`, the bytes of a version record file (see
// decompile_versions.cpp for its form). Before it returns, the text is
// compiled in memory by ConvertVersions and compared with `records`.
//
// Raises DecompileError, whose one-line message names `file_name`, for a
// file that no run of reltab can leave: a size that is no whole number of
// records, or a record that no input explains (the record number, its byte
// offset and the field). It raises the same when the check fails, naming
// the first record that differs: a fault of the decompiler.
std::string DecompileVersions(std::string_view records, std::string_view file_name);

// The same file in `format`: the text above, or its records as a CSV or JSON
// table (decompile_versions.cpp gives the columns). A file is refused
// exactly as above, whatever the format.
std::string DecompileVersionsAs(std::string_view records, std::string_view file_name,
                                DecompileFormat format);

// The same, written into `out` in pieces as it is made (DecompileWriter,
// common/decompile/decompiler.h), for the command line: nothing is written
// before the file has passed every check.
void WriteDecompiledVersions(std::string_view records, std::string_view file_name, DecompileFormat format,
                       OutputPieces& out);

// VcrAdress as the decompiler writes it: "$" and eight upper-case hex
// digits, the 32-bit value in two's complement ("$FFFFFFFF" for -1).
std::string AddressText(std::int64_t value);

// What an editor shows (reltab_editing.cpp): the fields of one record
// (sizeof(VersionRecord) bytes; RecordFieldsOf, common/program/program.h), and
// the records a complete run writes for a line of a table (RecordsOfLineOf).
std::vector<RecordField> VersionsRecordFields(std::string_view record);
std::vector<std::size_t> VersionsRecordsOfLine(std::string_view file_bytes, std::size_t line);

// reltab as a whole: its names, its conversion, check and decompiler.
const ProgramParts& ReltabProgram();

}  // namespace tabs
