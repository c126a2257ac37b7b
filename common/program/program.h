// A program as a whole: what its help says of it, and its parts: its
// conversion, its check and its decompiler. Both programs are described so
// (waretab/waretab.h, reltab/reltab.h); the command line
// (common/cli/) and the library (core/) run either over its description.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/decompile/decompiler.h"
#include "common/files/record_file.h"

namespace tabs {

// A program's check as a run asks for it: the diagnostics its check finds,
// less the warnings that -W options hide, and the counts of those shown,
// which decide whether the check fails.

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
inline CheckFindings RunProgramCheck(Checker check, std::string_view file_bytes, const WarningSwitches& shown) {
  CheckFindings findings{check(file_bytes)};
  std::erase_if(findings.diagnostics, [&shown](const Diagnostic& d) { return !shown.Shows(*d.kind); });
  for (const Diagnostic& diagnostic : findings.diagnostics) {
    ++(diagnostic.severity() == Severity::kError ? findings.errors : findings.warnings);
  }
  return findings;
}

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
