// A program's check as a run asks for it: the diagnostics its check finds,
// less the warnings that -W options hide, and the counts of those shown,
// which decide whether the check fails.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/check/warning_switches.h"

namespace tabs {

// The check of a program's input: every problem of the text, in line order.
using Checker = std::vector<Diagnostic> (*)(std::string_view file_bytes);

// A program's check, and every kind of problem it finds.
struct ProgramCheck {
  Checker run;
  std::span<const DiagnosticKind* const> kinds;
};

// What a check shows.
struct CheckFindings {
  std::vector<Diagnostic> diagnostics;  // those shown, in line order
  std::size_t errors = 0;
  std::size_t warnings = 0;  // those shown: a hidden warning is not counted

  // Whether the check fails: on an error, or with `strict` on a warning.
  bool Fail(bool strict) const { return errors > 0 || (strict && warnings > 0); }
};

// Runs `check` over `file_bytes` and keeps the diagnostics that `shown`
// lets through.
CheckFindings RunProgramCheck(Checker check, std::string_view file_bytes, const WarningSwitches& shown);

}  // namespace tabs
