// The check's report in the format chosen, written as the check hands on
// its diagnostics (ReportWriter, below) and in pieces as it is formatted
// (OutputPieces), so that what is held stays one piece whatever the number
// of diagnostics: none is kept once it is written.
//
//   text    FILE:LINE:COL: warning: TEXT [-WNAME], as gcc writes it
//   json    one document: the file, every diagnostic and the counts
//   sarif   a SARIF 2.1.0 log, for code scanning services
//   github  GitHub Actions workflow commands, one line per diagnostic
//
// A ReportWriter writes any format as the diagnostics come; each format's
// Write... function writes the report of diagnostics already found, and
// the one named after the format gives it whole, for tests and small
// inputs.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/ini/rules.h"
#include "common/text/text.h"
#include "common/text/utf8.h"

namespace tabs {

// How the check writes what it finds: text for people, on standard error;
// the others for programs, on standard output or to a FILE.
//
//   text    FILE:LINE:COL: warning: TEXT [-WNAME], as gcc writes it
//   json    one document: the file, every diagnostic and the counts
//   sarif   a SARIF 2.1.0 log, for code scanning services
//   github  GitHub Actions workflow commands, one line per diagnostic

enum class ReportFormat { kText, kJson, kSarif, kGithub };

// The names --diagnostics-format takes, in the order of the enumeration.
inline constexpr std::string_view kReportFormatNames[] = {"text", "json", "sarif", "github"};

// Output written in pieces as it is formatted, so that the text of many
// diagnostics is never held whole beside them: a formatter appends to
// text() and calls Done() after each item; once the text held reaches
// about kPieceSize bytes it goes to the writer. Finish() hands on the rest.

class OutputPieces {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;

  using Writer = std::function<void(std::string_view piece)>;
  explicit OutputPieces(Writer writer) : writer_(std::move(writer)) { text_.reserve(kPieceSize); }

  std::string& text() { return text_; }

  // After an item: writes what is held when it is a piece's worth.
  void Done() {
    if (text_.size() >= kPieceSize) Flush();
  }

  // Writes what is held.
  void Finish() { Flush(); }

 private:
  void Flush() {
    if (text_.empty()) return;
    writer_(text_);
    text_.clear();
  }

  Writer writer_;
  std::string text_;
};

// Formats with `format(OutputPieces&)` into one string: for tests and short
// outputs.
template <typename Format>
std::string FormattedWhole(Format format) {
  std::string whole;
  OutputPieces pieces([&whole](std::string_view piece) { whole.append(piece); });
  format(pieces);
  pieces.Finish();
  return whole;
}

// What the check of one file found, as the formats write it: for the
// Write... functions, which write diagnostics already found.

struct CheckedFile {
  std::string_view path;                    // the input's path as named, "-" for standard input
  Text file_bytes;                          // the whole input, for the source lines
  std::span<const Diagnostic> diagnostics;  // those written, in line order
  std::size_t errors = 0;
  std::size_t warnings = 0;
};

// The source lines of a file, by line number, each without its line end.
// Asked for in ascending order (a number may be asked for again), as the
// diagnostics come, the file is walked once; a smaller number than the last
// starts the walk again.
class SourceLineCursor {
 public:
  explicit SourceLineCursor(Text file_bytes);

  // Line `number` (1-based); empty past the last line.
  Text Line(std::size_t number);

 private:
  const char* begin_;
  const char* end_;
  LineSplitter splitter_;
  const char* line_;
  std::size_t number_ = 1;
};

// The source line of each diagnostic, in the same order, without its line
// end; found in one pass over the file, since the diagnostics come in line
// order.
std::vector<Text> SourceLines(const CheckedFile& report);

// The UTF-16 columns (Utf16Columns, utf8.h) of the bytes `place` points at.
inline ColumnSpan Utf16Columns(Text line, const Place& place) {
  return Utf16Columns(line, place.column, place.length);
}

// The source line and caret line that the text form of the check prints
// under each diagnostic, laid out as gcc 12 lays out its own:
//
//   items.txt:4:17: error: key '0A1F': value 'Hammer,01020X0405' is not ...
//       4 | 0A1F=Hammer,01020X0405
//         |                 ^~
//
// The line number stands right-aligned in five columns (more for a longer
// number) before " | ", so that neither line reads as a diagnostic of the
// form "FILE:LINE:COL: error: TEXT". A "^" stands under the first byte the
// diagnostic is about and a "~" under every further one; a length of 0
// gives the "^" alone, under the byte after the gap.
//
// The source line is shown so that no byte of it can steer a terminal, and
// the caret line stays aligned with it:
//  - a tab is expanded to spaces, up to the next multiple of 8 columns;
//  - a control character (C0, DEL, C1), a bidirectional formatting
//    character, the line and paragraph separators and the zero-width and
//    other invisible characters are shown as "<U+XXXX>", and a byte that is
//    not part of a valid UTF-8 character as "<xx>", as gcc shows them; the
//    "^~" spans the whole of such a text;
//  - every other UTF-8 character is shown as it is, in the columns a
//    terminal gives it: two for a wide one (CJK, Hangul, kana, fullwidth
//    forms, most emoji), none for a combining mark, one for the rest
//    (DisplayColumns in utf8.h).
// A long line is shown whole, as gcc shows it.

// The two lines shown under a diagnostic at `place`, which lies in `line`
// (the text of line number place.line without its line end, as
// SourceLines above finds it), each ending in "\n". A column
// past the end of the line points just after it.
std::string SourceExcerpt(Text line, const Place& place);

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
// AppendJsonString (common/text/quote.h) writes them.
void WriteJsonDiagnostics(const CheckedFile& report, OutputPieces& out);
std::string JsonDiagnostics(const CheckedFile& report);

// --- SARIF
//
// The check's findings as a SARIF 2.1.0 log, for code scanning services:
// one run of the program, each kind of problem a rule (its name the rule's
// id, its description the rule's), each diagnostic a result at a region of
// the input. The run declares the kind of column it counts, UTF-16 code
// units (Utf16Columns, utf8.h), which is also the kind a reader assumes where a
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
// The column counts UTF-16 code units, as SARIF's does (Utf16Column, utf8.h).
// Standard input is named by no file.
void WriteGithubCommands(const CheckedFile& report, OutputPieces& out);
std::string GithubCommands(const CheckedFile& report);

// --- Every format

// The text form, for people: each diagnostic as FormatDiagnostic writes it
// (the input shown as `shown`), with `caret` the source and caret lines
// under it (SourceExcerpt, above), then the summary line.
void WriteTextDiagnostics(const CheckedFile& report, std::string_view shown, bool caret, OutputPieces& out);

// A machine format: json, sarif or github (nothing for text). `tool` and
// `working_directory` are the SARIF log's.
void WriteMachineDiagnostics(const CheckedFile& report, ReportFormat format, const SarifTool& tool,
                             std::string_view working_directory, OutputPieces& out);

// What a report is of, and how it is written.
struct ReportSetting {
  ReportFormat format = ReportFormat::kText;
  std::string_view path;  // the input's path as named, "-" for standard input
  Text file_bytes;        // the whole input, for the source lines and columns
  std::string_view shown;  // text: the input as "FILE:LINE:COL:" names it
  bool caret = true;       // text: the source and caret lines
  SarifTool tool;          // sarif: the program's
  std::string_view working_directory;  // sarif: absolute
};

// A report written as the check goes: what comes before the first
// diagnostic when it is made, each diagnostic as it is handed on (in line
// order; as a DiagnosticSink), the rest with the counts by End(). No format
// needs to know before its diagnostics what they will be: the counts come
// at the end (text, json), the rules are every kind of the program (sarif).
// `setting` and `out` must outlive the writer.
class ReportWriter final : public DiagnosticSink {
 public:
  ReportWriter(const ReportSetting& setting, OutputPieces& out);

  void Add(Diagnostic&& diagnostic) override { Write(diagnostic); }
  void Write(const Diagnostic& diagnostic);
  // After the last diagnostic: the counts of those written.
  void End(std::size_t errors, std::size_t warnings);

 private:
  const ReportSetting& setting_;
  OutputPieces& pieces_;
  SourceLineCursor lines_;
  std::size_t written_ = 0;
  std::string artifact_;  // sarif: the artifactLocation's members
};

}  // namespace tabs
