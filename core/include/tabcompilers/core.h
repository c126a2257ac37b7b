// tabcompilers: the compilers of INI tables into fixed-size binary records,
// as a library. It does on bytes in memory what the programs do on files:
//
//   Compile    a table's text into the bytes of its record file, or the
//              failure a run ends with and the records written before it;
//   Check      a table's text: every problem found, with the warnings that
//              -W options hide left out, and the counts; CheckReport gives
//              them in the text, JSON, SARIF or GitHub format (and
//              WriteCheckReport in pieces);
//   Decompile  a record file into the text that compiles back to it, or a
//              CSV or JSON view of its records, or the refusal of a file
//              that no run can leave;
//   OutlineOf, RecordsOfLine, RecordFields  what an editor shows of a table:
//              its sections and entries, and the records and fields each
//              line compiles to (with Check's related places and fixes).
//
// The library keeps no state between calls and touches no file, signal,
// stream or working directory: independent calls may run on different
// threads at once. Its results are values; a wrong argument (an unknown
// warning name, say) raises std::invalid_argument, and memory running out
// std::bad_alloc.
//
//   #include <tabcompilers/core.h>
//
//   const tabcompilers::CompileResult compiled =
//       tabcompilers::Compile(tabcompilers::Program::kWaretab, text);
//   if (compiled.failure) std::cerr << compiled.failure->report;
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabcompilers {

// The project's version, "MAJOR.MINOR.PATCH".
std::string_view Version();

// --- The programs

enum class Program { kWaretab, kReltab };

// What sets a program apart: its name, the files a plain run reads and
// writes, and the size of its records.
struct ProgramFacts {
  std::string_view name;            // "waretab", "reltab"
  std::string_view default_input;   // "items.txt", "versions.ini"
  std::string_view default_output;  // "items.dat", "versions.dat"
  std::size_t record_size;          // 66, 1064
};
ProgramFacts Facts(Program program);

// The program of that name ("waretab" or "reltab"), or none.
std::optional<Program> ProgramNamed(std::string_view name);

// --- Compiling

// How a run ended that did not complete.
struct CompileFailure {
  std::string class_name;  // the exception's: "EConvertError", "EInOutError", "EOutOfMemory"
  std::string message;     // its message, as the report gives it
  // The whole report the program writes on standard error:
  // "Anwendungsfehler\nException CLASS in Modul PROGRAM bei ADDRESS.\nMESSAGE.\n",
  // the address that of the raising code within the library's image.
  std::string report;
};

struct CompileResult {
  // The bytes of the record file: the whole file, or after a failure the
  // records a run writes before it fails, as it leaves them in its output.
  std::string records;
  std::size_t record_count = 0;  // records.size() / record size
  std::size_t section_count = 0;  // sections that records come from (0 after a failure)
  std::optional<CompileFailure> failure;
};

// Compiles `text`, the bytes of the program's input table, as a plain run
// does.
CompileResult Compile(Program program, std::string_view text);

// --- Checking

enum class Severity { kError, kWarning };

// "error" or "warning".
std::string_view SeverityName(Severity severity);

// A kind of problem the check finds. Its name is the one -W options and the
// machine formats use; it never changes.
struct DiagnosticKind {
  std::string_view name;  // e.g. "repeated-key"
  Severity severity;
  std::string_view description;  // one sentence
};

// Every kind the program's check finds, errors first, then warnings by name.
std::vector<DiagnosticKind> DiagnosticKinds(Program program);

// Bytes of a table's text: `length` bytes from column `column` of line
// `line` (both 1-based, columns in bytes of the line). Only a fix's bytes
// run on past a line's end.
struct TextRange {
  std::size_t line = 0;
  std::size_t column = 0;
  std::size_t length = 0;
};

// Another place of the text that a diagnostic is about: the first key or
// section that a repeated one repeats, or the entry whose error a repeated
// section meets.
struct RelatedPlace {
  TextRange range;
  std::string message;  // what is there, e.g. "the first 'VcrAdress' of the section"
};

// A mend the check can state exactly: `range` replaced by `replacement`.
// It changes what its title says and nothing else. The fixes: reltab's
// unknown key replaced by the key name it is closest to (which changes
// what a run reads, as its title says); reltab's not-integer value and
// waretab's flag character (in a section numbered 6 or more, which no
// later section reads in another form) replaced by the value stored; and
// the removal of lines a run never reads: an entry before the first
// section, reltab's repeated key, the own entry lines of a repeated
// section (the lines from its first entry to its last). All but the first
// keep the record file's bytes. waretab warns of a repeated section with
// or without lines of its own: after its fix the warning stays, without a
// fix.
struct Fix {
  std::string title;  // e.g. "Replace 'bulid' with 'build'"
  TextRange range;    // may run on past the line's end, over whole lines
  std::string replacement;
};

struct Diagnostic {
  std::string_view kind;  // the kind's name
  Severity severity;
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in bytes of the line
  std::size_t length = 0;  // bytes the diagnostic points at; 0 between two bytes
  std::string message;     // English, without "error:" or the kind's name
  std::optional<RelatedPlace> related{};  // none where the check knows no other place
  std::optional<Fix> fix{};               // none where the check knows no exact mend
};

struct CheckOptions {
  // The arguments of -W options, without "-W", in order: "NAME" shows the
  // warnings of kind NAME, "no-NAME" hides them, "error" fails the check
  // on a warning as `strict` does, "no-error" undoes both.
  std::vector<std::string> warnings;
  // A warning that is shown fails the check too, as --strict does placed
  // before the -W options: a "no-error" among `warnings` undoes it.
  bool strict = false;
};

struct CheckResult {
  std::vector<Diagnostic> diagnostics;  // those shown, in line order
  std::size_t errors = 0;
  std::size_t warnings = 0;  // those shown
  // Whether the check fails (exit code 1 of --check): an error, or a
  // warning with strict or -Werror.
  bool failed = false;
};

// Checks `text`, the bytes of the program's input table. Raises
// std::invalid_argument, with the message --check gives, for a -W argument
// that names no warning kind of the program.
CheckResult Check(Program program, std::string_view text, const CheckOptions& options = {});

enum class ReportFormat { kText, kJson, kSarif, kGithub };

// The format of that name ("text", "json", "sarif", "github"), or none.
std::optional<ReportFormat> ReportFormatNamed(std::string_view name);

struct ReportOptions {
  ReportFormat format = ReportFormat::kText;
  // The input's name in the report, bytes as a path holds them; empty: the
  // program's default input; "-": standard input, as a run reading it names
  // it.
  std::string file_name;
  bool caret = true;  // text: the source line and a caret under each diagnostic
  // SARIF: the absolute directory that a relative file name starts from.
  std::string working_directory = "/";
};

// The check's report as --check writes it: in text what it writes on
// standard error, in the other formats what it writes on standard output.
// Raises std::invalid_argument as Check does.
std::string CheckReport(Program program, std::string_view text, const CheckOptions& options = {},
                        const ReportOptions& report = {});

// CheckReport's report handed to `write` in pieces as it is written, of
// about 64 KiB (the last one shorter), each ending after a whole diagnostic
// or the report's end, so never within a UTF-8 character; a long report
// then need not be held whole: for a caller that writes it out or
// builds a string of its own. The check's diagnostics are not held either:
// each is written as it is found. Raises as CheckReport does; what `write`
// raises goes on up to the caller, and no piece comes after it.
void WriteCheckReport(Program program, std::string_view text, const CheckOptions& options,
                      const ReportOptions& report, const std::function<void(std::string_view piece)>& write);

// CheckReport's report of a check already made: `result` is what Check gave for
// `text`, so that a caller who wants both checks once. Raises
// std::invalid_argument for a diagnostic whose kind the program lacks.
std::string FormatCheckReport(Program program, std::string_view text, const CheckResult& result,
                              const ReportOptions& report = {});

// --- Decompiling

enum class DecompileFormat { kIni, kCsv, kJson };

// The format of that name ("ini", "csv", "json"), or none.
std::optional<DecompileFormat> DecompileFormatNamed(std::string_view name);

struct DecompileResult {
  std::string text;  // the text, empty when refused
  // The refusal of a record file that no complete run can leave, as the
  // program's line gives it without "PROGRAM: ":
  // "FILE: record N (offset O): WHAT".
  std::optional<std::string> refusal;
};

// Decompiles `records`, the bytes of a record file, into `format`. The
// refusal names the file `file_name` as the program names the file it reads,
// quoted where it must be: empty is the program's default output, "-"
// standard input.
DecompileResult Decompile(Program program, std::string_view records, DecompileFormat format = DecompileFormat::kIni,
                          std::string_view file_name = {});

// --- Reading a table as an editor shows it

// The lines of a table as a run reads them: its sections, each with its
// entries, and the entries before the first section, which no run reads.
// The same for both programs.
struct OutlineEntry {
  std::size_t line = 0;
  TextRange key;    // the key's bytes, as a run reads them
  TextRange value;  // the value's bytes (length 0 for an empty value)
};
struct OutlineSection {
  std::size_t line = 0;
  TextRange name;              // the name's bytes, within the brackets
  std::size_t last_line = 0;   // the section's last line: the one before the next section, or the text's last
  std::vector<OutlineEntry> entries;
};
struct Outline {
  std::vector<OutlineEntry> preamble;  // before the first section
  std::vector<OutlineSection> sections;
};
Outline OutlineOf(std::string_view text);

// The key names a run of the program reads in every section, as the table
// spells them (reltab's seven), or none where every key is the table's own
// (waretab).
std::vector<std::string_view> KeyNames(Program program);

// The records a complete run writes for line `line` of `text`, as indexes
// into Compile's records in order: for a section's line, those the section
// writes; for an entry's line, each record that reads it (a repeated
// section reads the entries of the first one of its name). In waretab
// every entry of a section makes a record, a repeated key too (with the
// first one's value); in reltab only the first entry of each of the seven
// key names is read. None for any other line: comments, blank lines, the
// entries before the first section, a repeated section's own entries, the
// line of waretab's first "Default", which is left out. A run that stops early writes fewer records than indexes
// given: compare them with Compile's record_count.
std::vector<std::size_t> RecordsOfLine(Program program, std::string_view text, std::size_t line);

// One field of a record, as the CSV and JSON views of the decompiler name it.
struct RecordField {
  std::string_view name;  // e.g. "Name", "VcrAdress"
  std::size_t offset = 0;  // in the record
  std::size_t size = 0;    // bytes it takes
  std::string value;       // a number in decimal, a text as its bytes
};

// The fields of `record`, one record's bytes (Facts(program).record_size of
// them), in the order they lie, each value as the JSON view gives it. For
// waretab: Name (the stored bytes: the bare form's zero name too), Key
// (KeyByte1 and KeyByte2 as four upper-case hex digits), Flag, Reserved,
// SectionNo (the section number modulo 256: the views' Section is the
// number itself) and Data (ten upper-case hex digits). For reltab: Build,
// Version, SectionName, Soad, Moad, VcrString, VcrAdress ("$" and eight
// upper-case hex digits) and Unicode. Raises std::invalid_argument for any
// other size.
std::vector<RecordField> RecordFields(Program program, std::string_view record);

}  // namespace tabcompilers
