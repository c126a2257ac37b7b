// The check mode: read the input, list every problem the check of the
// program finds, and write no output file.
//
//   FILE:LINE: error: TEXT
//   FILE:LINE: warning: TEXT
//   FILE: N errors, M warnings
//
// all on standard error, in line order. An input that cannot be read (a
// missing file among them: there is nothing to check) ends the check with
// one line, as any other failure does (failure_line.h).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/cli/chosen_files.h"
#include "common/cli/usage.h"
#include "common/files/file_system.h"

using Checker = std::vector<Diagnostic> (*)(std::string_view file_bytes);

// A program's check, and every kind of problem it finds.
struct ProgramCheck {
  Checker run;
  std::span<const DiagnosticKind* const> kinds;
};

// Exit code 1 when there is an error, or with `strict` a warning, or when
// the check fails; else 0.
int RunCheck(const ProgramInfo& program, const ChosenFiles& files, bool strict, const ProgramCheck& check,
             FileSystem& file_system);
