// What a program's command line asks for, and the table of its options.
//
//   PROGRAM [OPTION]... [INPUT]
//
// Both programs take the same options; each option is one row of the table
// (option_table.cpp), and the parser (parse_command_line.h) and the help
// (usage.h) are driven by it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/check/diagnostics_format.h"

// What a run does. An option that selects one is a row whose `mode` is set.
enum class Mode {
  Convert,    // read INPUT, write the record file
  Help,       // print the help, touch no file
  Version,    // print the version, touch no file
  Check,      // read INPUT and list its problems, write no output
  Decompile,  // read a record file (INPUT), write it as text
};

struct CommandLine {
  Mode mode = Mode::Convert;
  std::optional<std::string> input;      // the operand; none: the program's default
  std::optional<std::string> output;     // -o; none: the mode's default
  std::vector<std::string> directories;  // -C, in order, each relative to the one before
  bool verbose = false;
  bool strict = false;                   // --strict and -Werror; -Wno-error clears it
  std::optional<std::string> diagnostics_format;  // --diagnostics-format as given; none: text
  std::optional<std::string> format;              // --format's argument as given; none: INI text
  bool caret = true;                     // --no-caret clears it
  std::vector<std::string> warnings;     // the arguments of -W, in order
};

// The check's format that the command line names; text where it names none
// (or, before the parser has refused it, an unknown one).
inline DiagnosticsFormat DiagnosticsFormatOf(const CommandLine& line) {
  if (!line.diagnostics_format) return DiagnosticsFormat::kText;
  return DiagnosticsFormatNamed(*line.diagnostics_format).value_or(DiagnosticsFormat::kText);
}

struct Option {
  char short_name;             // '\0': long form only
  std::string_view long_name;  // without the leading "--"; empty: short form only
  std::string_view argument;   // the argument's name in the help; empty: takes none
  Mode mode;                   // the mode it selects; Convert for an option that selects none
  // Stores the option's effect; nullptr for an option that only selects a mode.
  void (*apply)(CommandLine& line, std::string_view argument);
  std::string_view help;  // its line in the help; empty: accepted, not listed
};

// Every option the programs accept, in the order of the help.
std::span<const Option> OptionTable();
