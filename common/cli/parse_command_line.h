// Reads a command line by the conventions of GNU getopt_long:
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

#include "common/cli/command_line.h"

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
