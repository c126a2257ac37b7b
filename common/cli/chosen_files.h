// The files a run reads and writes, as the command line and the program's
// defaults choose them, and the checks made before any of them is opened.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/cli/command_line.h"
#include "common/cli/usage.h"

struct ChosenFiles {
  std::string input;          // a path, or "-" for standard input
  std::string output;         // a path, or "-" for standard output
  bool input_named = false;   // named on the command line, not the default
  bool output_named = false;  // named by -o, not the default
  bool text_output = false;   // the output is text, which a terminal may show
};

// The decompiler reads the record file by default and writes standard output.
ChosenFiles ChooseFiles(const CommandLine& line, const ProgramInfo& program);

// The usage problem of the chosen files, or none: an output of "-" while
// standard output is a terminal, or an output that is the input (the same
// path, or the same regular file by another name or link; standard streams
// count by what they are open on). Opens no file. Files that the command
// line does not name are those of a plain run, which is left as it was.
std::optional<std::string> FilesProblem(const ChosenFiles& files);

// A named input that cannot be found raises EInOutError by the system's
// code (2 for a missing file), so that a mistyped name fails before the
// output is created or truncated. The default input may be missing: it
// reads as an empty table.
void RequireNamedInput(const ChosenFiles& files);

// The usage problem of a directory that -C cannot change to, by errno.
std::string DirectoryProblem(std::string_view directory, int error);
