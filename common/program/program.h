// A program as a whole: what its help says of it, and its parts: its
// conversion, its check and its decompiler. Both programs are described so
// (waretab/waretab.h, reltab/reltab.h); the command line
// (common/cli/) and the library (core/) run either over its description.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/decompile/decompiler.h"
#include "common/files/record_file.h"

namespace tabs {

// A program's check as a run asks for it: the diagnostics its check finds,
// less the warnings that -W options hide, handed on as they are found, and
// the counts of those shown, which decide whether the check fails.

// The check of a program's input: every problem of the text, handed to
// `sink` in line order as it is found.
using CheckRun = void (*)(std::string_view file_bytes, DiagnosticSink& sink);

// A program's check, and every kind of problem it finds.
struct ProgramCheck {
  CheckRun run;
  std::span<const DiagnosticKind* const> kinds;
};

// How many diagnostics a check showed.
struct CheckCounts {
  std::size_t errors = 0;
  std::size_t warnings = 0;  // those shown: a hidden warning is not counted

  // Whether the check fails: on an error, or with `strict` on a warning.
  bool Fail(bool strict) const { return errors > 0 || (strict && warnings > 0); }
};

// Runs `check` over `file_bytes`, hands the diagnostics that `shown` lets
// through on to `sink` in line order as they are found, and counts them.
inline CheckCounts RunProgramCheck(CheckRun check, std::string_view file_bytes, const WarningSwitches& shown,
                                   DiagnosticSink& sink) {
  class Shown final : public DiagnosticSink {
   public:
    Shown(const WarningSwitches& switches, DiagnosticSink& next) : switches_(switches), next_(next) {}
    bool TakesRelated() const override { return next_.TakesRelated(); }
    void Add(Diagnostic&& diagnostic) override {
      if (!switches_.Shows(*diagnostic.kind)) return;
      ++(diagnostic.severity() == Severity::kError ? counts.errors : counts.warnings);
      next_.Add(std::move(diagnostic));
    }
    CheckCounts counts;

   private:
    const WarningSwitches& switches_;
    DiagnosticSink& next_;
  };
  Shown filter(shown, sink);
  check(file_bytes, filter);
  return filter.counts;
}

// What the help says of one program, and the names and size its files have.
struct ProgramInfo {
  std::string_view name;            // the program's name, as messages give it
  std::string_view purpose;         // one line: what the program does
  std::string_view default_input;   // read when no INPUT is named
  std::string_view default_output;  // written when no -o is given
  std::size_t record_size;          // bytes per record of the output
};

// What an editor shows of a program's records and of the lines they come
// from.

// One field of a record, named as the decompiler's CSV and JSON views name
// its column, its value as they give it (a number in decimal, a text as its
// stored bytes).
struct RecordField {
  std::string_view name;
  std::size_t offset = 0;
  std::size_t size = 0;
  std::string value;
};

// The fields of one record (record_size bytes), in the order they lie.
using RecordFieldsOf = std::vector<RecordField> (*)(std::string_view record);

// The indexes of the records a complete run writes for line `line` (1-based)
// of the table `file_bytes`: a section's line gives those the section
// writes, an entry's line those that read it; any other line none.
using RecordsOfLineOf = std::vector<std::size_t> (*)(std::string_view file_bytes, std::size_t line);

struct ProgramParts {
  ProgramInfo info;
  // The plain run: input path, output path, every read and write of a file
  // through the file system given.
  Conversion convert;
  ProgramCheck check;
  Decompiler decompile;
  // The same decompiler writing in pieces, for the command line.
  DecompileWriter write_decompiled;
  // The plain run's record writes are made on a thread of their own, behind
  // the conversion (common/files/write_behind.h). Only where the records
  // are long enough for it to earn: a second thread makes every write(2) of
  // the process dearer, as the kernel then locks the file's position for
  // each, and short records gain less from the overlap than that costs
  // (bench/README.md).
  bool writes_behind = false;
  // For an editor: the fields of a record, and the records of a line.
  RecordFieldsOf record_fields = nullptr;
  RecordsOfLineOf records_of_line = nullptr;
};

}  // namespace tabs
