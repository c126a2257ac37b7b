// reltab's parts: its conversion (convert_versions.cpp), its check
// (check_versions.cpp), its decompiler (decompile_versions.cpp) and the
// program as a whole (reltab_program.cpp), which its main and the library
// run. The record and the keys they all go by are in version_record.h.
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
// The diagnostics come in line order.
std::vector<Diagnostic> CheckVersions(std::string_view file_bytes);

// The kinds of problem the check of a version list finds (besides those
// that both programs share, common/check/warnings.h), and the list of them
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

// reltab as a whole: its names, its conversion, check and decompiler.
const ProgramParts& ReltabProgram();

}  // namespace tabs
