#include "tests/support/round_trip.h"

#include <gtest/gtest.h>

#include "common/decompile/decompiler.h"
#include "common/report/exceptions.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

Compiled Compile(Conversion convert, const std::string& text) {
  TempDir dir;
  WriteFile(dir / "input", text);
  Compiled compiled;
  try {
    convert(dir / "input", dir / "output", RealFileSystem());
  } catch (const Exception& error) {
    // A failing conversion is not rethrown; its message is kept, and the partial output is still
    // read below.
    compiled.error = error.Message();
  }
  compiled.records = ReadFile(dir / "output");
  return compiled;
}

std::string Refusal(IniDecompiler decompile, const std::string& records, std::string* text) {
  try {
    std::string decompiled = decompile(records, "name.dat");
    if (text != nullptr) *text = std::move(decompiled);
  } catch (const DecompileError& error) {
    return error.what();
  }
  return "";
}

std::string Findings(Checker check, std::string_view text) {
  std::string findings;
  for (const Diagnostic& diagnostic : check(text)) findings += FormatDiagnostic("text", diagnostic) + "\n";
  return findings;
}

void ExpectRoundTrip(Conversion convert, IniDecompiler decompile, Checker check, std::size_t record_size,
                     const RoundTripCase& round_trip) {
  SCOPED_TRACE(round_trip.what);
  const Compiled original = Compile(convert, round_trip.input);
  // The file size must match the expected record count; two records of 66 bytes, for example, give
  // 132 bytes.
  ASSERT_EQ(original.records.size(), round_trip.records * record_size);
  ASSERT_EQ(original.error.empty(), !round_trip.fails) << original.error;

  std::string text;
  ASSERT_EQ(Refusal(decompile, original.records, &text), "");
  const Compiled again = Compile(convert, text);
  EXPECT_EQ(again.error, "");
  EXPECT_TRUE(again.records == original.records) << text;
  EXPECT_EQ(Findings(check, text), "") << text;

  std::string second;
  Refusal(decompile, original.records, &second);
  EXPECT_EQ(second, text) << "the same file gives the same text";
}

void ExpectRefusals(IniDecompiler decompile, std::size_t record_size, const std::string& valid,
                    std::span<const ImpossibleCase> cases) {
  for (const ImpossibleCase& c : cases) {
    SCOPED_TRACE(c.message);
    std::string records = valid;
    // The patch starts at record * record_size + offset: record 1 at offset 3 with 66-byte records
    // starts at byte 69.
    records.replace(c.record * record_size + c.offset, c.bytes.size(), c.bytes);
    std::string text = "untouched";
    EXPECT_EQ(Refusal(decompile, records, &text), c.message);
    EXPECT_EQ(text, "untouched");
  }
}
