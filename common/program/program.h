// A program as a whole: what its help says of it, and its parts. Both
// programs are described so (waretab/waretab_program.h,
// reltab/reltab_program.h); the command line (common/cli/) and the library
// (core/) run either over its description.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/check/check_run.h"
#include "common/decompile/decompiler.h"
#include "common/files/conversion.h"

namespace tabs {

// What the help says of one program, and the names and size its files have.
struct ProgramInfo {
  std::string_view name;            // the program's name, as messages give it
  std::string_view purpose;         // one line: what the program does
  std::string_view default_input;   // read when no INPUT is named
  std::string_view default_output;  // written when no -o is given
  std::size_t record_size;          // bytes per record of the output
};

struct ProgramParts {
  ProgramInfo info;
  // The plain run: input path, output path, every read and write of a file
  // through the file system given.
  Conversion convert;
  ProgramCheck check;
  Decompiler decompile;
  // The plain run's record writes are made on a thread of their own, behind
  // the conversion (common/files/write_behind.h). Only where the records
  // are long enough for it to earn: a second thread makes every write(2) of
  // the process dearer, as the kernel then locks the file's position for
  // each, and short records gain less from the overlap than that costs
  // (bench/README.md).
  bool writes_behind = false;
};

}  // namespace tabs
