// waretab's parts: its conversion (convert_items.cpp), its check
// (check_items.cpp), its decompiler (decompile_items.cpp) and the program as
// a whole (waretab_program.cpp), which its main and the library run. The
// record they all go by is in item_record.h.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/decompile/decompiler.h"
#include "common/files/conversion.h"
#include "common/files/file_system.h"
#include "common/program/program.h"

namespace tabs {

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
// The diagnostics come in line order.
std::vector<Diagnostic> CheckItems(std::string_view file_bytes);

// The kinds of problem the check of an item list finds (besides those that
// both programs share, common/check/warnings.h), and the list of them all.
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

// waretab as a whole: its names, its conversion, check and decompiler.
const ProgramParts& WaretabProgram();

}  // namespace tabs
