// How the check and the decompiler end a failure: one line on standard
// error, in English, and exit code 1:
//
//   waretab: items.dat: Permission denied
//   waretab: memory exhausted
//   waretab: items.dat: record 12 (offset 792): Reserved is 7, ...
#pragma once

#include <string_view>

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
