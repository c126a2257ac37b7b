// The decompile mode: read a record file and write the text that the same
// program compiles back to it, or a view of its records as CSV or JSON, on
// standard output or to -o FILE. A file that no complete run can leave is
// refused with one line on standard error, and nothing is written; a FILE
// is replaced only by a whole text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/cli/chosen_files.h"
#include "common/decompile/decompiler.h"
#include "common/files/file_system.h"
#include "common/program/program.h"

namespace tabs {

// Exit code 0 when the text was written, else 1. With `verbose`, a line on
// standard error then tells what was read and the lines written.
int RunDecompile(const ProgramInfo& program, const ChosenFiles& files, bool verbose, DecompileFormat format,
                 Decompiler decompile, FileSystem& file_system);

}  // namespace tabs
