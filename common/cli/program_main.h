// The whole of a program's main: the process set up, the command line
// read, and the mode it asks for run with the program's own parts. Both
// programs are this one routine over their own conversion, check and
// decompiler.
#pragma once

#include "common/cli/check_mode.h"
#include "common/cli/decompile_mode.h"
#include "common/cli/usage.h"
#include "common/files/conversion.h"
#include "common/files/file_system.h"

struct ProgramParts {
  ProgramInfo info;
  // The plain run: input path, output path, every read and write of a file
  // through the file system given.
  Conversion convert;
  ProgramCheck check;
  Decompiler decompile;
};

// The program's exit code: 0 after a complete run, 1 after a failure of
// any mode (never a signal or an abort), 2 after a usage error. Files are
// opened, read, written and renamed through `file_system`, so that tests can
// make any of those fail; `-C` (chdir), the SARIF log's working directory
// (getcwd) and the checks that tell an output from its input (stat) are the
// process's own and go to the system directly.
int RunProgram(int argc, const char* const* argv, const ProgramParts& program, FileSystem& file_system);
