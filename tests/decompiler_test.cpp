#include "common/decompile/decompiler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/check/check_output.h"
#include "common/files/read_file.h"
#include "common/report/exceptions.h"
#include "tests/support/round_trip.h"
#include "waretab/waretab.h"

using namespace tabs;

namespace {

// The message of the check of `text` against `records`, or "".
std::string CheckMessage(const std::string& text, const std::string& records) {
  try {
    CheckCompilesBack(ConvertItems, text, records, 66, "name.dat");
  } catch (const DecompileError& error) {
    return error.what();
  }
  return "";
}

TEST(CompileCheckTest, NamesTheFirstRecordThatDiffers) {
  const std::string three = "[A]\n0001=a,0000000001\n0002=b,0000000002\n0003=c,0000000003\n";
  const std::string records = Compile(ConvertItems, three).records;
  ASSERT_EQ(records.size(), 3u * 66);
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {three, ""},
      {"[A]\n0001=a,0000000001\n0002=b,0000000002\n0003=d,0000000003\n",
       "name.dat: record 2 (offset 132): the decompiled text compiles to other bytes here, from byte 1 of the "
       "record on (a fault of the decompiler)"},
      {"[A]\n0001=a,0000000001\n0002=b,0000000002\n",
       "name.dat: record 2 (offset 132): the decompiled text compiles to fewer records, none from this one on (a "
       "fault of the decompiler)"},
      {three + "0004=d,0000000004\n",
       "name.dat: record 3 (offset 198): the decompiled text compiles to more records, from this one on (a fault "
       "of the decompiler)"},
      {"[A]\n0001=a,0000000001\n0002=b,000000000G\n",
       "name.dat: record 1 (offset 66): the decompiled text stops compiling at this record: '$0G' ist kein "
       "gültiger Integerwert (a fault of the decompiler)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CheckMessage(c.text, records), c.message);
  }
}

// Memory running out while the text compiles is no fault of the text: it
// goes on up as EOutOfMemory, for the mode to tell as such.
TEST(CompileCheckTest, MemoryRunningOutIsNoFaultOfTheDecompiler) {
  const Conversion runs_out = [](const std::string&, const std::string&, FileSystem&) -> ConversionSummary {
    RaiseOutOfMemory();
  };
  EXPECT_THROW(CheckCompilesBack(runs_out, "", "", 66, "name.dat"), EOutOfMemory);
}

// The reader of the text is lent the text itself, not a copy: a copy would
// add the whole text again to what the check of a large file holds.
TEST(CompileCheckTest, TheReaderIsLentTheTextItself) {
  static const char* read_at = nullptr;
  const Conversion reads = [](const std::string& input, const std::string&, FileSystem& file_system) {
    const std::optional<FileContents> contents = ReadWholeFile(file_system, input.c_str());
    read_at = contents ? contents->AsText().data() : nullptr;
    return ConversionSummary{};
  };
  const std::string text = "[A]\n0001=a,0000000001\n";
  CheckCompilesBack(reads, text, "", 66, "name.dat");
  EXPECT_EQ(read_at, text.data());
  EXPECT_EQ(text, "[A]\n0001=a,0000000001\n");  // left as it was
}

TEST(CompileCheckTest, ReadsInputsOfAnySize) {
  // The in-memory file is lent to the reader whole, and a text of more than
  // 1 MiB has many sections' worth of lines: the check must see all of it.
  std::string text = "[A]\n";
  for (int i = 0; i < 40000; ++i) text += "0001=" + std::string(30, 'n') + ",0000000001\n";
  const std::string records = Compile(ConvertItems, text).records;
  ASSERT_EQ(records.size(), 40000u * 66);
  EXPECT_EQ(CheckMessage(text, records), "");
}

// The shared way of decompiling writes the program's text and checks that it
// compiles back whatever the format: a table is made only of records that
// the text has shown to be sound, and a file is refused alike in each format.
TEST(DecompileWithTest, ChecksTheTextInEveryFormatBeforeAnyTable) {
  static std::string text;  // what the program's text gives
  static int tables = 0;    // how many tables were made
  const DecompilerParts parts{
      ConvertItems, 66, [](std::string_view, std::string_view) { return text; },
      [](std::string_view, std::string_view, TableFormat format, OutputPieces& out) {
        ++tables;
        out.text() += format == TableFormat::kJson ? "a JSON table" : "a CSV table";
      }};
  const std::string sound = "[A]\n0001=a,0000000001\n";
  const std::string records = Compile(ConvertItems, sound).records;
  struct Case {
    std::string text;
    DecompileFormat format;
    std::string result;  // the decompiled text, or the refusal's message
    int tables;
  };
  const std::string refusal =
      "name.dat: record 0 (offset 0): the decompiled text compiles to other bytes here, from byte 1 of the record "
      "on (a fault of the decompiler)";
  const Case cases[] = {
      {sound, DecompileFormat::kIni, sound, 0},
      {sound, DecompileFormat::kCsv, "a CSV table", 1},
      {sound, DecompileFormat::kJson, "a JSON table", 1},
      {"[A]\n0001=b,0000000001\n", DecompileFormat::kIni, refusal, 0},
      {"[A]\n0001=b,0000000001\n", DecompileFormat::kCsv, refusal, 0},
      {"[A]\n0001=b,0000000001\n", DecompileFormat::kJson, refusal, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(kDecompileFormatNames[static_cast<std::size_t>(c.format)]));
    text = c.text;
    tables = 0;
    std::string result;
    try {
      result = DecompileWith(parts, records, "name.dat", c.format);
    } catch (const DecompileError& error) {
      result = error.what();
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(tables, c.tables);

    // Written in pieces: the same bytes, and not one of a refused file.
    tables = 0;
    std::string written;
    OutputPieces pieces([&written](std::string_view piece) { written += piece; });
    try {
      WriteDecompiledWith(parts, records, "name.dat", c.format, pieces);
      pieces.Finish();
      EXPECT_EQ(written, c.result);
    } catch (const DecompileError& error) {
      EXPECT_EQ(error.what(), c.result);
      EXPECT_EQ(written, "");
    }
    EXPECT_EQ(tables, c.tables);
  }
}

}  // namespace
