// The whole of a program's main: the process set up, the command line
// read, and the mode it asks for run with the program's own parts. Both
// programs are this one routine over their own conversion, check and
// decompiler. With it: how a failed run ends, in every mode, and the lines
// --verbose prints after a complete one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/cli/chosen_files.h"
#include "common/files/record_file.h"
#include "common/files/file_system.h"
#include "common/program/program.h"

namespace tabs {

// The program's exit code: 0 after a complete run, 1 after a failure of
// any mode (never a signal or an abort), 2 after a usage error. Files are
// opened, read, written and renamed through `file_system`, so that tests can
// make any of those fail; `-C` (chdir), the SARIF log's working directory
// (getcwd) and the checks that tell an output from its input (stat) are the
// process's own and go to the system directly.
int RunProgram(int argc, const char* const* argv, const ProgramParts& program, FileSystem& file_system);

// How a failed run ends, in every mode: exit code 1, and one text on
// standard error. The plain run ends with the default exception report
// (RunReported); the check and the decompiler end with one line in
// English (EndWithFailureLine):
//
//   waretab: items.dat: Permission denied
//   waretab: memory exhausted
//   waretab: items.dat: record 12 (offset 792): Reserved is 7, ...

// --- The plain run

// Runs a conversion as the program's whole run: a complete run gives exit
// code 0 and prints nothing; any exception, running out of memory included,
// ends it with the report and exit code 1. The process is set up already
// (RunProgram, program_main.h).
int RunReported(const std::function<void()>& conversion);

// --- The check and the decompiler

// Called while an exception is handled: writes the line that says what
// happened to `subject` (the file named in messages) and returns 1. A
// decompiler's refusal names its file itself; memory running out names none.
// Allocates nothing, so that it works when memory has run out.
int EndWithFailureLine(std::string_view program, std::string_view subject);

// Writes "PROGRAM: SUBJECT: WHAT" (or "PROGRAM: WHAT" for an empty subject)
// and a line feed to standard error as one write. Allocates nothing.
void WriteFailureLine(std::string_view program, std::string_view subject, std::string_view what);

// What the line says of an input cut short while the run read it:
// "PROGRAM: FILE: the file was cut short while it was read".
inline constexpr std::string_view kCutShortWhat = "the file was cut short while it was read";

// The lines --verbose prints after a complete run:
//
//   items.txt: 1,234 records in 19 sections -> items.dat (81,444 bytes)
//   items.dat: 1,234 records -> standard output (1,300 lines)

// `number` in decimal with a comma between groups of three digits.
std::string GroupThousands(std::uintmax_t number);

// The line of a compile, with its line feed.
std::string SummaryLine(const ChosenFiles& files, const ConversionSummary& summary);

// The line of a decompile: the records read and the lines written.
std::string DecompileSummaryLine(const ChosenFiles& files, std::size_t records, std::size_t lines);

}  // namespace tabs
