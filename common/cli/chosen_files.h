// The files a run reads and writes, as the command line and the program's
// defaults choose them, and the checks made before any of them is opened.
// (How messages name them, the library's too: InputName and OutputName in
// file_system.h.)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/cli/command_line.h"
#include "common/program/program.h"

namespace tabs {

// Which standard streams were closed when the program started (RunProgram
// opens /dev/null on them, so that no file of the run lands there).
struct ClosedStreams {
  bool input = false;   // standard input was closed at the start
  bool output = false;  // standard output was closed at the start
};

struct ChosenFiles {
  std::string input;          // a path, or "-" for standard input
  std::string output;         // a path, or "-" for standard output; empty: the run writes none
  bool input_named = false;   // named on the command line, not the default
  bool output_named = false;  // named by -o, not the default
  Mode mode = Mode::kConvert;
};

// The decompiler reads the record file by default and writes standard output;
// so does the check in a machine format, which in text writes no output.
ChosenFiles ChooseFiles(const CommandLine& line, const ProgramInfo& program);

// The usage problem of the chosen files, or none: a record file for a
// terminal, or an output that is the input: the same path, or by device and
// inode the same regular file, FIFO or block device, standard streams
// counting by what they are open on. A terminal, /dev/null or a socket may
// be read and written at once and is no problem. Opens no file. A plain
// compile whose command line names no file is left as it always was.
std::optional<std::string> FilesProblem(const ChosenFiles& files);

// The problem of a "-" that names a standard stream that was closed when
// the program started, or none.
std::optional<std::string> ClosedStreamProblem(const ChosenFiles& files, const ClosedStreams& closed);

// The usage problem of a directory that -C cannot change to, by errno.
std::string DirectoryProblem(std::string_view directory, int error);

}  // namespace tabs
