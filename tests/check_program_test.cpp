// The check mode of both programs, run as a user runs it: every problem on
// standard error with its file and line, one summary line, no file written,
// and an exit code a build can gate on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/programs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

struct CheckCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* input;  // written as the default input; nullptr: none
  int exit_code;
  const char* diagnostics;  // standard error, exactly
};

class CheckProgramTest : public testing::Test {
 protected:
  void Expect(const char* program, const char* input_name, const char* output_name,
              const CheckCase& test) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    if (test.input != nullptr) WriteFile(dir / input_name, test.input);
    RunOptions options;
    options.arguments = test.arguments;
    const RunResult result = RunProgram(program, dir.path(), options);
    EXPECT_EQ(result.exit_code, test.exit_code);
    EXPECT_EQ(result.stderr_text, test.diagnostics);
    EXPECT_EQ(result.stdout_text, "");
    EXPECT_FALSE(FileExists(dir / output_name));
  }
};

TEST_F(CheckProgramTest, WaretabListsEveryProblemAndWritesNothing) {
  const char* const flawed =
      "[Default]\n0000=x\n[Tools]\n0A1F=Hammer,01020X0405\r\n0A1F=Hammer,0102030405\n"
      "[More]\n0B01=Saw,0102030405\n";
  const CheckCase cases[] = {
      {"errors and warnings", {"--check"}, flawed, 1,
       "items.txt:4:17: error: key '0A1F': value 'Hammer,01020X0405' is not valid for the five-byte form "
       "(name, separator, ten hex digits): '$0X' is not a hex pair\n"
       "items.txt:5:1: warning: key '0A1F' repeats the one at line 4: its record takes that line's "
       "value, and this line's value is never read [-Wrepeated-key]\n"
       "items.txt: 1 error, 1 warning\n"},
      {"a clean table", {"--check"}, "[A]\n0001=x,0102030405\n", 0, "items.txt: 0 errors, 0 warnings\n"},
      {"warnings pass", {"--check"}, "[A]\n0001=x,0102030405\n0001=y,0102030405\n", 0,
       "items.txt:3:1: warning: key '0001' repeats the one at line 2: its record takes that line's "
       "value, and this line's value is never read [-Wrepeated-key]\nitems.txt: 0 errors, 1 warning\n"},
      {"warnings fail with --strict", {"--check", "--strict"},
       "[A]\n0001=x,0102030405\n0001=y,0102030405\n", 1,
       "items.txt:3:1: warning: key '0001' repeats the one at line 2: its record takes that line's "
       "value, and this line's value is never read [-Wrepeated-key]\nitems.txt: 0 errors, 1 warning\n"},
      {"a missing default input", {"--check"}, nullptr, 1,
       "waretab: items.txt: No such file or directory\n"},
      {"a named input", {"--check", "other.txt"}, nullptr, 1,
       "waretab: other.txt: No such file or directory\n"},
  };
  for (const CheckCase& test : cases) Expect(WARETAB_PATH, "items.txt", "items.dat", test);
}

TEST_F(CheckProgramTest, ReltabListsEveryProblemAndWritesNothing) {
  const CheckCase cases[] = {
      {"errors and warnings", {"--check"},
       "[1.0]\nVcrAddress=1\nsoad=x\n[2.0]\nVcrAdress=12ab\n[3.0]\nVcrAdress=3\n", 1,
       "versions.ini:1:2: error: section '1.0' has no VcrAdress, which every section needs (an integer text)\n"
       "versions.ini:2:1: warning: key 'VcrAddress' is not one that reltab reads; did you mean 'VcrAdress'? "
       "[-Wunknown-key]\n"
       "versions.ini:3:6: warning: soad 'x' is not an integer text: 0 is stored [-Wnot-integer]\n"
       "versions.ini:5:11: error: VcrAdress '12ab' is not an integer text\n"
       "versions.ini: 2 errors, 2 warnings\n"},
      {"a directory", {"--check", "."}, nullptr, 1,
       "reltab: .: Is a directory\n"},
  };
  for (const CheckCase& test : cases) Expect(RELTAB_PATH, "versions.ini", "versions.dat", test);
}

// Line numbers count LF, CR LF and a lone CR alike, and a byte-order mark
// is no line of its own; the input may come through a pipe.
TEST_F(CheckProgramTest, LinesAreCountedAlikeWhateverTheLineEnds) {
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
      SCOPED_TRACE(testing::PrintToString(bom + end));
      TempDir dir;
      RunOptions options;
      options.arguments = {"--check", "-"};
      options.stdin_data = bom + "; items" + end + "[A]" + end + end + "0G01=x" + end;
      const RunResult result = RunProgram(WARETAB_PATH, dir.path(), options);
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.stderr_text.substr(0, result.stderr_text.find('\n')),
                "standard input:4:1: error: key '0G01' is not valid (its characters 1-2 and 3-4 are hex "
                "pairs): '$0G' is not a hex pair");
    }
  }
}

// The machine formats go to standard output or, whole, to -o FILE; the
// exit code is the text's, and a failure leaves one line on standard error
// and the FILE as it was.
TEST_F(CheckProgramTest, MachineFormatsGoToStandardOutputOrAWholeFile) {
  const std::string warning_only = "[A]\n0001=x,0102030405\n0001=y,0102030405\n";
  const std::string command =
      "::warning file=items.txt,line=3,col=1,title=repeated-key::key '0001' repeats the one at line 2: its record "
      "takes that line's value, and this line's value is never read\n";
  struct MachineCase {
    const char* name;
    std::vector<std::string> arguments;
    bool has_input;
    bool stdout_full;  // standard output on /dev/full
    int exit_code;
    std::string stdout_text;
    std::string stderr_text;
    std::string report;  // what report.txt holds afterwards; it starts as "old"
  };
  const MachineCase cases[] = {
      {"github on standard output", {"--check", "--diagnostics-format=github"}, true, false, 0, command, "", "old"},
      {"to a FILE", {"--check", "--diagnostics-format=github", "-o", "report.txt"}, true, false, 0, "", "", command},
      {"--strict fails on the warning", {"--check", "--strict", "--diagnostics-format=github"}, true, false, 1,
       command, "", "old"},
      {"a missing input", {"--check", "--diagnostics-format=json", "-o", "report.txt"}, false, false, 1, "",
       "waretab: items.txt: No such file or directory\n", "old"},
      {"a full standard output", {"--check", "--diagnostics-format=sarif"}, true, true, 1, "",
       "waretab: standard output: No space left on device\n", "old"},
      {"the input as output", {"--check", "--diagnostics-format=json", "-o", "items.txt"}, true, false, 2, "",
       "waretab: input 'items.txt' and output 'items.txt' are the same file\n"
       "Try 'waretab --help' for more information.\n",
       "old"},
  };
  for (const MachineCase& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    if (test.has_input) WriteFile(dir / "items.txt", warning_only);
    WriteFile(dir / "report.txt", "old");
    RunOptions options;
    options.arguments = test.arguments;
    if (test.stdout_full) options.stdout_file = "/dev/full";
    const RunResult result = RunProgram(WARETAB_PATH, dir.path(), options);
    EXPECT_EQ(result.exit_code, test.exit_code);
    EXPECT_EQ(result.stdout_text, test.stdout_text);
    EXPECT_EQ(result.stderr_text, test.stderr_text);
    EXPECT_EQ(ReadFile(dir / "report.txt"), test.report);
    EXPECT_FALSE(FileExists(dir / "items.dat"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), test.has_input ? 2 : 1);
  }
}

}  // namespace
