// The check's report in the format chosen, written in pieces as it is
// formatted (output_pieces.h), so that what is held beside the diagnostics
// stays one piece whatever their number.
//
//   text    FILE:LINE:COL: warning: TEXT [-WNAME], as gcc writes it
//   json    one document: the file, every diagnostic and the counts
//   sarif   a SARIF 2.1.0 log, for code scanning services
//   github  GitHub Actions workflow commands, one line per diagnostic
//
// Each format's Write... function writes it in pieces; the one named after
// the format gives it whole, for tests and small inputs.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/check/check_report.h"
#include "common/check/diagnostics_format.h"
#include "common/check/output_pieces.h"

namespace tabs {

// --- JSON
//
// The check's findings as one JSON document, for scripts:
//
//   {
//     "file": "items.txt",
//     "diagnostics": [
//       {"line": 5, "column": 1, "length": 4, "severity": "warning", "name": "repeated-key", "message": "..."}
//     ],
//     "errors": 0,
//     "warnings": 1
//   }
//
// "file" is the input's path as named, "-" for standard input. Line and
// column are those of the text format (the column and the length
// count bytes); "name" is the kind's, for errors too. Texts are written as
// common/text/json_writing.h writes them.
void WriteJsonDiagnostics(const CheckedFile& report, OutputPieces& out);
std::string JsonDiagnostics(const CheckedFile& report);

// --- SARIF
//
// The check's findings as a SARIF 2.1.0 log, for code scanning services:
// one run of the program, each kind of problem a rule (its name the rule's
// id, its description the rule's), each diagnostic a result at a region of
// the input. The run declares the kind of column it counts, UTF-16 code
// units (check_report.h), which is also the kind a reader assumes where a
// log names none, and the line ends the programs read (LF, CR LF and a
// lone CR), so that a line number means the same line to a reader. A
// region that points at no bytes is empty (endColumn == startColumn). The
// tool's informationUri is its manual page, as a man: URI.
//
// The input is named by a URI reference relative to the working directory,
// which the log names as %SRCROOT%; an input outside it by a file: URI.
// Standard input is an artifact without a URI.
struct SarifTool {
  std::string_view name;     // the program's
  std::string_view version;  // the project's
  std::span<const DiagnosticKind* const> kinds;  // every kind the program's check finds
};

// `working_directory` is absolute.
void WriteSarifLog(const CheckedFile& report, const SarifTool& tool, std::string_view working_directory,
                   OutputPieces& out);
std::string SarifLog(const CheckedFile& report, const SarifTool& tool, std::string_view working_directory);

// The URI of a file `path` for a log written in `working_directory`: a
// relative reference where the path is relative or within the directory,
// else a file: URI. Every byte but the unreserved ones and '/' is
// percent-encoded. Sets `relative` accordingly.
std::string ArtifactUri(std::string_view path, std::string_view working_directory, bool& relative);

// --- GitHub workflow commands
//
// The check's findings as GitHub Actions workflow commands, which the
// runner shows as annotations on the lines they name:
//
//   ::warning file=items.txt,line=5,col=1,title=repeated-key::key '0001' repeats ...
//   ::error file=items.txt,line=4,col=17,title=invalid-value::key '0A1F': value ...
//
// In the message, '%', CR and LF are written %25, %0D and %0A; in the
// properties ',' and ':' too (%2C, %3A), as the runner reads them. A byte
// that is no part of a UTF-8 character is written as the six characters
// \udcNN, as the JSON formats escape it, so that the commands are UTF-8.
// The column counts UTF-16 code units, as SARIF's does (check_report.h).
// Standard input is named by no file.
void WriteGithubCommands(const CheckedFile& report, OutputPieces& out);
std::string GithubCommands(const CheckedFile& report);

// --- Every format

// The text form, for people: each diagnostic as FormatDiagnostic writes it
// (the input shown as `shown`), with `caret` the source and caret lines
// under it (source_excerpt.h), then the summary line.
void WriteTextDiagnostics(const CheckedFile& report, std::string_view shown, bool caret, OutputPieces& out);

// A machine format: json, sarif or github (nothing for text). `tool` and
// `working_directory` are the SARIF log's.
void WriteMachineDiagnostics(const CheckedFile& report, ReportFormat format, const SarifTool& tool,
                             std::string_view working_directory, OutputPieces& out);

}  // namespace tabs
