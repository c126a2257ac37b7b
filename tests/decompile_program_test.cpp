// The decompile mode of both programs, run as a user runs it: the text on
// standard output or in -o FILE, a refusal as one line on standard error
// with nothing written, and the text compiling back to the same bytes and
// checking clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

class DecompileProgramTest : public testing::TestWithParam<ProgramUnderTest> {
 protected:
  RunResult Run(std::vector<std::string> arguments, RunOptions options = {}) {
    options.arguments = std::move(arguments);
    return RunProgram(GetParam().path, dir_.path(), options);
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

TEST_P(DecompileProgramTest, AFileNoRunCanLeaveIsRefusedWithOneLine) {
  const std::string size = std::to_string(GetParam().record_size);
  struct Case {
    std::string bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {Compiled() + "xyz", std::string(GetParam().name) + ": in.dat: record 2 (offset " + std::to_string(2 * GetParam().record_size) +
                               "): the file ends 3 bytes into this record, a compiled file holds whole " +
                               size + "-byte records\n"},
  };
  for (const Case& test : cases) {
    WriteFile(dir_ / "in.dat", test.bytes);
    WriteFile(dir_ / "text.ini", "old text");
    const RunResult result = Run({"--decompile", "in.dat", "-o", "text.ini"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.stderr_text, test.message);
    EXPECT_EQ(result.stdout_text, "");
    EXPECT_EQ(ReadFile(dir_ / "text.ini"), "old text");
  }
  const RunResult missing = Run({"--decompile", "none.dat"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.stderr_text, std::string(GetParam().name) + ": none.dat: No such file or directory\n");
  EXPECT_EQ(missing.stdout_text, "");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, DecompileProgramTest,
                         testing::Values(kWaretabUnderTest, kReltabUnderTest), NameOfProgram());

}  // namespace
