// How a failed run ends, in every mode: exit code 1, and one text on
// standard error. The plain run ends with the default exception report
// (RunReported); the check and the decompiler end with one line in
// English (EndWithFailureLine):
//
//   waretab: items.dat: Permission denied
//   waretab: memory exhausted
//   waretab: items.dat: record 12 (offset 792): Reserved is 7, ...
#pragma once

#include <functional>
#include <string_view>

// --- The plain run

namespace tabs {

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

}  // namespace tabs
