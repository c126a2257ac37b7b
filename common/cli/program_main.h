// The whole of a program's main: the process set up, the command line
// read, and the mode it asks for run with the program's own parts. Both
// programs are this one routine over their own conversion, check and
// decompiler.
#pragma once

#include "common/files/file_system.h"
#include "common/program/program.h"

namespace tabs {

// The program's exit code: 0 after a complete run, 1 after a failure of
// any mode (never a signal or an abort), 2 after a usage error. Files are
// opened, read, written and renamed through `file_system`, so that tests can
// make any of those fail; `-C` (chdir), the SARIF log's working directory
// (getcwd) and the checks that tell an output from its input (stat) are the
// process's own and go to the system directly.
int RunProgram(int argc, const char* const* argv, const ProgramParts& program, FileSystem& file_system);

}  // namespace tabs
