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
// with the source and caret lines (common/check/source_excerpt.h) unless
// --no-caret leaves them out. In a machine format (diagnostics_format.h),
// on standard output or to the FILE that -o names, and nothing on standard
// error. In every format, a warning that a -Wno-NAME option hides is
// neither written nor counted. A missing default input is the
// empty table the plain run reads: in text a note before the summary says
// so. An input that cannot be read (a named one that is missing among them:
// there is nothing to check), or one cut short while it was read, ends the
// check with one line, as any other failure does (failure_line.h).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/check/diagnostics_format.h"
#include "common/check/warning_switches.h"
#include "common/cli/chosen_files.h"
#include "common/cli/usage.h"
#include "common/files/file_system.h"

using Checker = std::vector<Diagnostic> (*)(std::string_view file_bytes);

// A program's check, and every kind of problem it finds.
struct ProgramCheck {
  Checker run;
  std::span<const DiagnosticKind* const> kinds;
};

struct CheckOptions {
  bool strict = false;  // a warning fails the check too
  DiagnosticsFormat format = DiagnosticsFormat::kText;
  bool caret = true;         // the text shows source and caret lines
  WarningSwitches warnings;  // the warnings shown
};

// Exit code 1 when there is an error, or with `strict` a warning that is
// shown, or when the check fails; else 0. A machine format is written as
// it is formatted (common/check/check_output.h); a regular output file is
// replaced only once the whole is written, and left as it was on failure.
int RunCheck(const ProgramInfo& program, const ChosenFiles& files, const CheckOptions& options,
             const ProgramCheck& check, FileSystem& file_system);
