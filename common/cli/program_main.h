// The whole of a program's main: the command line read, and the mode it
// asks for run with the program's own parts. Both programs are this one
// routine over their own conversion, check and decompiler.
#pragma once

#include <string>

#include "common/cli/check_mode.h"
#include "common/cli/decompile_mode.h"
#include "common/cli/usage.h"
#include "common/files/conversion_summary.h"
#include "common/files/file_system.h"

struct ProgramParts {
  ProgramInfo info;
  // The plain run: input path, output path, every file operation through
  // the file system given.
  ConversionSummary (*convert)(const std::string& input, const std::string& output,
                               FileSystem& file_system);
  Checker check;
  Decompiler decompile;
};

// The program's exit code.
int RunProgram(int argc, const char* const* argv, const ProgramParts& program);
