// A program as RunProgram runs it: what its help says of it, and its parts,
// which its main names. Both programs are the one routine (program_main.h)
// over their own parts.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/decompile/decompiler.h"
#include "common/files/conversion.h"

// What the help says of one program, and the names and size its files have.
struct ProgramInfo {
  std::string_view name;            // the executable's file name
  std::string_view purpose;         // one line: what the program does
  std::string_view default_input;   // read when no INPUT is named
  std::string_view default_output;  // written when no -o is given
  std::size_t record_size;          // bytes per record of the output
};

// The check of a program's input: every problem of the text, in line order.
using Checker = std::vector<Diagnostic> (*)(std::string_view file_bytes);

// A program's check, and every kind of problem it finds.
struct ProgramCheck {
  Checker run;
  std::span<const DiagnosticKind* const> kinds;
};

struct ProgramParts {
  ProgramInfo info;
  // The plain run: input path, output path, every read and write of a file
  // through the file system given.
  Conversion convert;
  ProgramCheck check;
  Decompiler decompile;
};
