// The decompile mode of both programs, run as a user runs it: the text on
// standard output or in -o FILE, a refusal as one line on standard error
// with nothing written, and the text compiling back to the same bytes and
// checking clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

class DecompileProgramTest : public testing::TestWithParam<ProgramUnderTest> {
 protected:
  RunResult Run(std::vector<std::string> arguments, RunOptions options = {}) {
    options.arguments = std::move(arguments);
    return RunBuiltProgram(GetParam().path, dir_.path(), options);
  }
  std::string Compiled() {
    WriteFile(dir_ / GetParam().input, GetParam().two_records);
    EXPECT_EQ(Run({}).exit_code, 0);
    return ReadFile(dir_ / GetParam().output);
  }

  TempDir dir_;
};

TEST_P(DecompileProgramTest, TheTextCompilesBackToTheSameBytes) {
  const std::string records = Compiled();
  const RunResult text = Run({"--decompile"});  // the default record file
  EXPECT_EQ(text.exit_code, 0);
  EXPECT_EQ(text.stderr_text, "");
  ASSERT_FALSE(text.stdout_text.empty());

  // The same text through -o, and from standard input.
  EXPECT_EQ(Run({"--decompile", GetParam().output, "-o", "text.ini"}).exit_code, 0);
  EXPECT_EQ(ReadFile(dir_ / "text.ini"), text.stdout_text);
  RunOptions piped;
  piped.stdin_data = records;
  EXPECT_EQ(Run({"--decompile", "-"}, piped).stdout_text, text.stdout_text);

  EXPECT_EQ(Run({"text.ini", "-o", "again.dat"}).exit_code, 0);
  EXPECT_EQ(ReadFile(dir_ / "again.dat"), records);

  // The check finds nothing in the decompiler's text, not even a warning.
  const RunResult checked = Run({"--check", "--strict", "text.ini"});
  EXPECT_EQ(checked.exit_code, 0);
  EXPECT_EQ(checked.stdout_text, "");
  EXPECT_EQ(checked.stderr_text, "text.ini: 0 errors, 0 warnings\n");
}

// The CSV and JSON views of the same records, exactly, with the lines that
// -v counts.
TEST_P(DecompileProgramTest, CsvAndJsonShowEachRecordsFields) {
  const bool waretab = GetParam().name == std::string("waretab");
  const std::string csv =
      waretab ? "Record,Section,Key,Name,Flag,Data\r\n"
                "0,0,0001,one,0,0102030405\r\n"
                "1,0,0002,two,0,0A0B0C0D0E\r\n"
              : "Record,SectionName,Build,Version,VcrString,VcrAdress,Unicode,Soad,Moad\r\n"
                "0,1.0,1,,,$00000001,1,0,0\r\n"
                "1,2.0,2,,,$00000002,1,0,0\r\n";
  const std::string json =
      waretab ? "[\n"
                "{\"Record\": 0, \"Section\": 0, \"Key\": \"0001\", \"Name\": \"one\", \"Flag\": 0, "
                "\"Data\": \"0102030405\"},\n"
                "{\"Record\": 1, \"Section\": 0, \"Key\": \"0002\", \"Name\": \"two\", \"Flag\": 0, "
                "\"Data\": \"0A0B0C0D0E\"}\n"
                "]\n"
              : "[\n"
                "{\"Record\": 0, \"SectionName\": \"1.0\", \"Build\": \"1\", \"Version\": \"\", "
                "\"VcrString\": \"\", \"VcrAdress\": \"$00000001\", "
                "\"Unicode\": 1, \"Soad\": 0, \"Moad\": 0},\n"
                "{\"Record\": 1, \"SectionName\": \"2.0\", \"Build\": \"2\", \"Version\": \"\", "
                "\"VcrString\": \"\", \"VcrAdress\": \"$00000002\", "
                "\"Unicode\": 1, \"Soad\": 0, \"Moad\": 0}\n"
                "]\n";
  const std::string records = Compiled();
  struct Case {
    std::vector<std::string> arguments;
    std::string text;
    int lines;
  };
  const std::vector<Case> cases = {
      {{"--format=csv"}, csv, 3},
      {{"--format", "csv"}, csv, 3},
      {{"--format=json"}, json, 4},
      {{"--format=ini"}, Run({"--decompile"}).stdout_text, -1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.arguments));
    std::vector<std::string> arguments = test.arguments;
    arguments.emplace_back("--decompile");
    const RunResult shown = Run(arguments);
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.stderr_text, "");
    EXPECT_EQ(shown.stdout_text, test.text);

    arguments.insert(arguments.end(), {"-v", "-o", "view.txt"});
    const RunResult written = Run(arguments);
    EXPECT_EQ(written.exit_code, 0);
    EXPECT_EQ(written.stdout_text, "");
    EXPECT_EQ(ReadFile(dir_ / "view.txt"), test.text);
    if (test.lines >= 0) {
      EXPECT_EQ(written.stderr_text, std::string(GetParam().output) + ": 2 records -> view.txt (" +
                                         std::to_string(test.lines) + " lines)\n");
    }
  }
  // The views are no input: the record file stays as it was.
  EXPECT_EQ(ReadFile(dir_ / GetParam().output), records);
}

TEST_P(DecompileProgramTest, AFileNoRunCanLeaveIsRefusedWithOneLine) {
  const std::string size = std::to_string(GetParam().record_size);
  struct Case {
    std::string bytes;
    std::string message;
  };
  // A byte no run writes in the second record: waretab's Reserved, reltab's Unicode.
  const bool waretab = GetParam().name == std::string("waretab");
  std::string damaged = Compiled();
  damaged[GetParam().record_size + (waretab ? 59 : 1056)] = 7;
  const std::vector<Case> cases = {
      {Compiled() + "xyz", std::string(GetParam().name) + ": in.dat: record 2 (offset " + std::to_string(2 * GetParam().record_size) +
                               "): the file ends 3 bytes into this record, a compiled file holds whole " +
                               size + "-byte records\n"},
      {damaged, std::string(GetParam().name) + ": in.dat: record 1 (offset " +
                    std::to_string(GetParam().record_size) +
                    (waretab ? "): Reserved is 7, a compiled file always has 0\n"
                             : "): Unicode is 7, a compiled file has 0 or 1\n")},
  };
  for (const char* format : {"--format=ini", "--format=csv", "--format=json"}) {
    SCOPED_TRACE(format);
    for (const Case& test : cases) {
      WriteFile(dir_ / "in.dat", test.bytes);
      WriteFile(dir_ / "text.ini", "old text");
      const RunResult result = Run({"--decompile", format, "in.dat", "-o", "text.ini"});
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.stderr_text, test.message);
      EXPECT_EQ(result.stdout_text, "");
      EXPECT_EQ(ReadFile(dir_ / "text.ini"), "old text");

      const RunResult shown = Run({"--decompile", format, "in.dat"});
      EXPECT_EQ(shown.exit_code, 1);
      EXPECT_EQ(shown.stderr_text, test.message);
      EXPECT_EQ(shown.stdout_text, "");
    }
    const RunResult missing = Run({"--decompile", format, "none.dat"});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.stderr_text, std::string(GetParam().name) + ": none.dat: No such file or directory\n");
    EXPECT_EQ(missing.stdout_text, "");
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DecompileProgramTest,
                         testing::Values(kWaretabUnderTest, kReltabUnderTest), NameOfProgram());

}  // namespace
