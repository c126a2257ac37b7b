// Compiling texts with the real conversions, and decompiling what they
// leave, for the decompilers' tests.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/decompile/decompiler.h"

using namespace tabs;

struct Compiled {
  std::string records;  // the output file's bytes, whole or as a failed run left them
  std::string error;    // the message of the exception that ended the run, if any
};

// Runs `convert` on `text` as its input file in a fresh directory, on the
// real file system.
Compiled Compile(Conversion convert, const std::string& text);

// The message of the DecompileError that `decompile` raises on `records`
// (named "name.dat"), or "" with `*text` set when it gives a text.
// A program's decompiler to its INI text.
using IniDecompiler = std::string (*)(std::string_view records, std::string_view file_name);
std::string Refusal(IniDecompiler decompile, const std::string& records, std::string* text = nullptr);

// A record file that no run leaves: a valid one with `bytes` put at
// `offset` of record `record`, and the refusal's message.
struct ImpossibleCase {
  std::size_t record;
  std::size_t offset;  // in the record
  std::string bytes;   // put there
  const char* message;
};

// Expects `decompile` to refuse each case's file with its message and to
// hand out no text.
void ExpectRefusals(IniDecompiler decompile, std::size_t record_size, const std::string& valid,
                    std::span<const ImpossibleCase> cases);

// The check of a program's input text (CheckItems, CheckVersions).
using Checker = std::vector<Diagnostic> (*)(std::string_view file_bytes);

// What `check` finds in `text`, one "text:LINE: ..." line each: empty for a
// text that checks clean.
std::string Findings(Checker check, std::string_view text);

// A table whose compiled file must come back from its decompiled text.
struct RoundTripCase {
  const char* what;
  std::string input;
  std::size_t records;  // that the input compiles to
  bool fails;           // the run stops at an error, leaving those records
};

// Compiles the case, decompiles the file, compiles the text again, and
// expects the same bytes, the same text from a second decompile, and a text
// that `check` finds nothing in, not even a warning.
void ExpectRoundTrip(Conversion convert, IniDecompiler decompile, Checker check, std::size_t record_size,
                     const RoundTripCase& round_trip);
