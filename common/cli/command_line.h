// What a program's command line asks for, the table of its options, the
// parser that reads it, and the texts about the program's use that the
// table drives.
//
//   PROGRAM [OPTION]... [INPUT]
//
// Both programs take the same options; each option is one row of the table,
// and the parser and the help (HelpText, below) are driven by it. The parser
// reads by the conventions of GNU getopt_long:
//
// - options and operands in any order; "--" ends the options, and "-" is an
//   operand (standard input);
// - "--output=FILE" or "--output FILE"; a long name may be shortened to any
//   prefix that no other option shares;
// - "-oFILE" or "-o FILE"; short options bundled ("-vC dir", "-voFILE");
// - --help and --version win over every other option and problem; the
//   first of them counts.
//
// A problem is told by the one line that names it, as GNU getopt words it
// (without the program's name): the first problem met.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/check/check_output.h"
#include "common/decompile/decompiler.h"
#include "common/program/program.h"

namespace tabs {

// What a run does. An option that selects one is a row whose `mode` is set.
enum class Mode {
  kConvert,    // read INPUT, write the record file
  kHelp,       // print the help, touch no file
  kVersion,    // print the version, touch no file
  kCheck,      // read INPUT and list its problems, write no output
  kDecompile,  // read a record file (INPUT), write it as text
};

struct CommandLine {
  Mode mode = Mode::kConvert;
  std::optional<std::string> input;      // the operand; none: the program's default
  std::optional<std::string> output;     // -o; none: the mode's default
  std::vector<std::string> directories;  // -C, in order, each relative to the one before
  bool verbose = false;
  ReportFormat diagnostics_format = ReportFormat::kText;
  DecompileFormat format = DecompileFormat::kIni;
  bool caret = true;                  // --no-caret clears it
  std::vector<std::string> warnings;  // the arguments of -W, in order; --strict is "error"
};

struct Option {
  char short_name;             // '\0': long form only
  std::string_view long_name;  // without the leading "--"; empty: short form only
  std::string_view argument;   // the argument's name in the help; empty: takes none
  std::optional<Mode> mode;    // the mode it selects; none for an option that selects none
  std::optional<Mode> needs;   // the mode it only works in; none for an option of every mode
  // The arguments it takes, where it names them all; empty: any.
  std::span<const std::string_view> choices;
  // Stores the option's effect, given the argument and, for an option of
  // choices, its number among them; nullptr for an option that only
  // selects a mode.
  void (*apply)(CommandLine& line, std::string_view argument, std::size_t choice);
  // Its line in the help, after "with --MODE, " where it needs one; empty:
  // accepted, not listed.
  std::string_view help;
};

// Every option the programs accept, in the order of the help.
std::span<const Option> OptionTable();

// The option that selects `mode`, for the help and the usage errors.
const Option& OptionSelecting(Mode mode);

struct ParsedCommandLine {
  CommandLine line;
  std::optional<std::string> problem;  // set: a usage error, and `line` is incomplete
};

// `arguments` are those after the program's name.
ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments,
                                   std::span<const Option> options = OptionTable());
// The command line as main receives it, the program's name first (or
// nothing at all, which a caller of execve may pass).
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The texts a program prints about its own use: the help and the version
// on standard output, a usage error on standard error. They are English
// and follow the GNU conventions; the report of a failed run is another
// matter (common/report/report.h).

inline constexpr int kUsageErrorExit = 2;

std::string HelpText(const ProgramInfo& program);
// "NAME (PACKAGE) VERSION", the version being the project's.
std::string VersionText(const ProgramInfo& program);
// "NAME: PROBLEM" and the line that points to --help.
std::string UsageErrorText(const ProgramInfo& program, std::string_view problem);

// Prints `text` on standard output: exit code 0, or 1 after a line on
// standard error when it cannot be written.
int PrintInformation(const ProgramInfo& program, std::string_view text);
// Prints the usage error on standard error: exit code 2.
int ReportUsageError(const ProgramInfo& program, std::string_view problem);

}  // namespace tabs
