// The modes of a run besides the plain conversion: the check, and the
// decompiler.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/check/check_output.h"
#include "common/cli/chosen_files.h"
#include "common/cli/command_line.h"
#include "common/decompile/decompiler.h"
#include "common/files/file_system.h"
#include "common/program/program.h"

namespace tabs {

// The check mode: read the input and list every problem the check of the
// program finds, in line order. In text, on standard error:
//
//   FILE:LINE:COL: error: TEXT
//       LINE | SOURCE LINE
//            |      ^~~~
//   FILE:LINE:COL: warning: TEXT [-WNAME]
//       ...
//   FILE: N errors, M warnings
//
// with the source and caret lines (SourceExcerpt, common/check/check_output.h)
// unless --no-caret leaves them out. In a machine format (ReportFormat),
// on standard output or to the FILE that -o names, and nothing on standard
// error. In every format, a warning that a -Wno-NAME option hides is
// neither written nor counted. A missing default input is the
// empty table the plain run reads: in text a note before the summary says
// so. An input that cannot be read (a named one that is missing among them:
// there is nothing to check), or one cut short while it was read, ends the
// check with one line, as any other failure does (program_main.h).

struct CheckModeOptions {
  ReportFormat format = ReportFormat::kText;
  bool caret = true;         // the text shows source and caret lines
  WarningSwitches warnings;  // the warnings shown, and whether one fails the check
};

// The options of a check as the command line gives them. The names of the
// -W options are judged here, where the program and so its kinds of
// problem are known: the parser serves both programs alike.
struct ParsedCheckOptions {
  CheckModeOptions options;
  std::optional<std::string> problem;  // set: a usage error with a -W option
};
ParsedCheckOptions CheckOptionsOf(const CommandLine& line, std::span<const DiagnosticKind* const> kinds);

// Exit code 1 when there is an error, or a warning that is shown when the
// switches are strict, or when the check fails; else 0. A machine format is written as
// it is formatted (common/check/check_output.h); a regular output file is
// replaced only once the whole is written, and left as it was on failure.
int RunCheck(const ProgramInfo& program, const ChosenFiles& files, const CheckModeOptions& options,
             const ProgramCheck& check, FileSystem& file_system);

// The decompile mode: read a record file and write the text that the same
// program compiles back to it, or a view of its records as CSV or JSON, on
// standard output or to -o FILE. A file that no complete run can leave is
// refused with one line on standard error, and nothing is written; a FILE
// is replaced only by a whole text.

// Exit code 0 when the text was written, else 1. With `verbose`, a line on
// standard error then tells what was read and the lines written.
int RunDecompile(const ProgramInfo& program, const ChosenFiles& files, bool verbose, DecompileFormat format,
                 DecompileWriter decompile, FileSystem& file_system);

}  // namespace tabs
