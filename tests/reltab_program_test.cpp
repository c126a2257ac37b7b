// reltab run as a user runs it, in a fresh directory.
#include <gtest/gtest.h>

#include "tests/support/built_program.h"
#include "tests/support/counted_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

class ReltabProgramTest : public testing::Test {
 protected:
  RunResult Run(const std::string& input) {
    WriteFile(dir_ / "versions.ini", input);
    return RunBuiltProgram(RELTAB_PATH, dir_.path());
  }
  std::string Output() { return ReadFile(dir_ / "versions.dat"); }
  static std::string ConvertErrorReport(const std::string& text) {
    return ExpectedReport("EConvertError", "reltab", "'" + text + "' ist kein gültiger Integerwert");
  }

  TempDir dir_;
};

TEST_F(ReltabProgramTest, CompleteRunWritesOneRecordPerSection) {
  const RunResult result = Run(
      "; releases\n[1.0]\nBUILD = 100\nversion='1.0.0'\nVcrString=\"first\"\nvcradress=$10\n"
      "soad=-5\nmoad=7\nUnicode=0\n[1.1]\nvcradress=x20\n[1.2]\nVcrAdress=0X30\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stderr_text, "");
  EXPECT_EQ(result.stdout_text, "");
  const std::string output = Output();
  ASSERT_EQ(output.size(), 3u * 1064);
  std::string first = CountedBytes("100", 255) + CountedBytes("1.0.0", 255) + CountedBytes("1.0", 255) +
                      "\xFB\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + std::string("\x07\0\0\0\0\0\0\0", 8) +
                      std::string(4, '\0') + CountedBytes("first", 255) + std::string(4, '\0') +
                      std::string("\x10\0\0\0\0\0\0\0", 8) + std::string(8, '\0');
  EXPECT_EQ(output.substr(0, 1064), first);
  // The second record starts at 1064, keeps the first's text tails and
  // defaults every missing key.
  EXPECT_EQ(output.substr(1064, 256), std::string("\0" "100", 4) + std::string(252, '\0'));
  EXPECT_EQ(output.substr(1064 + 768, 16), std::string(16, '\0'));
  EXPECT_EQ(output.substr(1064 + 1048, 9), std::string("\x20\0\0\0\0\0\0\0\x01", 9));
  EXPECT_EQ(output.substr(2128 + 512, 4), "\x03" "1.2");
}

TEST_F(ReltabProgramTest, BadVcrAdressStopsTheRunAfterTheEarlierRecords) {
  const RunResult result = Run("[a]\nVcrAdress=1\n[b]\nVcrAdress=12ab\n[c]\nVcrAdress=3\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), ConvertErrorReport("12ab"));
  EXPECT_EQ(Output().size(), 1064u);
}

// An error in the first section of a large input ends the run before any
// record is written, whatever of the input is still unread: a reader that
// read ahead must not let a later section's record or error through.
TEST_F(ReltabProgramTest, ErrorWhileALargeInputIsStillBeingIndexed) {
  std::string input = "[first]\nVcrAdress=bad\n";
  for (int i = 0; i < 200000; ++i) {
    input += "[s" + std::to_string(i) + "]\nVcrAdress=" + std::to_string(i) + "\n";
  }
  const RunResult result = Run(input);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), ConvertErrorReport("bad"));
  EXPECT_EQ(Output(), "");
}

TEST_F(ReltabProgramTest, MissingVcrAdressQuotesTheEmptyText) {
  const RunResult result = Run("[only]\nbuild=1\n");
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), ConvertErrorReport(""));
  EXPECT_EQ(Output(), "");
}

TEST_F(ReltabProgramTest, ReportCutsALongInvalidTextAt1023Bytes) {
  const std::string text(3000, '9');
  const RunResult result = Run("[v]\nVcrAdress=" + text + "\n");
  EXPECT_EQ(result.exit_code, 1);
  const std::string head = "Exception EConvertError in Modul reltab bei XXXXXXXX.\n'";
  EXPECT_EQ(MaskAddress(result.stderr_text),
            "Anwendungsfehler\n" + (head + text).substr(0, 1023) + "\n");
}

TEST_F(ReltabProgramTest, MalformedTextIsReadByTheRules) {
  const std::string input = std::string("\xEF\xBB\xBF[a\r")     // byte-order mark; no "]"; lone CR
      + "build=\"x\r"                                          // one quote stays
      + "VcrAdress=1\r\n"
      + "  \t\v \n"                                            // blanks only
      + "[b]c]\n"                                              // the name ends at the first "]"
      + "VcrString=nul" + '\0' + "byte\n"                       // NUL is a character
      + "VcrAdress = '2'";                                     // quotes go; no final line end
  const RunResult result = Run(input);
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
  const std::string output = Output();
  ASSERT_EQ(output.size(), 2u * 1064);
  EXPECT_EQ(output.substr(0, 3), "\x02\"x");
  EXPECT_EQ(output.substr(512, 2), "\x01" "a");
  EXPECT_EQ(output.substr(1064 + 512, 2), "\x01" "b");
  EXPECT_EQ(output.substr(1064 + 788, 9), std::string("\x08nul\0byte", 9));
  EXPECT_EQ(output.substr(1064 + 1048, 1), "\x02");
}

TEST_F(ReltabProgramTest, ConvertsHugeValuesAndManySections) {
  std::string input = "[big]\nbuild=" + std::string(20 << 20, 'b') + "\nVcrAdress=1\n";
  for (int i = 0; i < 20000; ++i) input += "[s" + std::to_string(i) + "]\nVcrAdress=" + std::to_string(i) + "\n";
  const RunResult result = Run(input);
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
  const std::string output = Output();
  ASSERT_EQ(output.size(), 1064u * 20001);
  EXPECT_EQ(output.substr(0, 256), "\xFF" + std::string(255, 'b'));
  EXPECT_EQ(output.substr(1064 * 20000 + 1048, 4), std::string("\x1F\x4E\0\0", 4));
}

}  // namespace
