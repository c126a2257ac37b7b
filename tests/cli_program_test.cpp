// The options of both programs, run as a user runs them: what each option
// does, and each usage error, which must end the run with exit code 2 and
// leave every file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

// Collects every path under dir recursively; as a set, the result compares independently of
// iteration order and changes when any file or directory is created or removed, though not when
// only contents change.
std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    names.insert(entry.path().string());
  }
  return names;
}

class CliProgramTest : public testing::TestWithParam<ProgramUnderTest> {
 protected:
  RunResult Run(std::vector<std::string> arguments, RunOptions options = {}) {
    options.arguments = std::move(arguments);
    // Every run's working directory is dir_, so relative names in arguments resolve there.
    return RunBuiltProgram(GetParam().path, dir_.path(), options);
  }
  std::string Input() const { return dir_ / GetParam().input; }
  std::string Output() const { return dir_ / GetParam().output; }
  std::string UsageError(const std::string& problem) const {
    const std::string name = GetParam().name;
    return name + ": " + problem + "\nTry '" + name + " --help' for more information.\n";
  }

  TempDir dir_;
};

TEST_P(CliProgramTest, UsageErrorsNameTheProblemAndTouchNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
  };
  // "-C sub -C sub" fails on the second one, which resolves inside the first; "--ver" is a prefix
  // of two options; -o with --check is rejected under the default text diagnostics format.
  const std::vector<Case> cases = {
      {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
      {{"--output-file=x"}, "unrecognized option '--output-file=x'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-vx", "-o", "out.dat"}, "invalid option -- 'x'"},
      {{"-o"}, "option requires an argument -- 'o'"},
      {{"-v", "--output"}, "option '--output' requires an argument"},
      {{"--directory"}, "option '--directory' requires an argument"},
      {{"--verbose=yes"}, "option '--verbose' doesn't allow an argument"},
      {{"--ver"}, "option '--ver' is ambiguous; possibilities: '--verbose' '--version'"},
      {{"one", "-o", "out.dat", "two"}, "extra operand 'two'"},
      {{"-C", "nowhere"}, "cannot change to directory 'nowhere': No such file or directory"},
      {{"-C", "sub", "-C", "sub"}, "cannot change to directory 'sub': No such file or directory"},
      {{"--strict"}, "option '--strict' needs '--check'"},
      {{"-Werror"}, "option '-W' needs '--check'"},
      {{"--no-caret"}, "option '--no-caret' needs '--check'"},
      {{"--check", "-o", "out.dat"},
       "option '--output' with '--check' needs a '--diagnostics-format' other than 'text'"},
      {{"--check", "--decompile"}, "options '--check' and '--decompile' cannot be used together"},
      {{"--format=csv"}, "option '--format' needs '--decompile'"},
      {{"--check", "--format", "json"}, "option '--format' needs '--decompile'"},
      {{"--decompile", "--format=xml", "-o", "out.dat"},
       "invalid argument 'xml' for '--format'; valid arguments are 'ini', 'csv' and 'json'"},
  };
  // sub must exist so that the first -C of the chained case succeeds and only the second one
  // fails.
  std::filesystem::create_directory(dir_ / "sub");
  WriteFile(Input(), GetParam().two_records);
  WriteFile(Output(), "old output");
  // The listing is taken once; each case must leave it identical and keep the output's sentinel
  // content.
  const std::set<std::string> before = Listing(dir_.path());
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.arguments));
    const RunResult result = Run(test.arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.stderr_text, UsageError(test.problem));
    EXPECT_EQ(result.stdout_text, "");
    EXPECT_EQ(ReadFile(Output()), "old output");
    EXPECT_EQ(Listing(dir_.path()), before);
  }
}

TEST_P(CliProgramTest, BinaryOutputIsNotWrittenToATerminal) {
  WriteFile(Input(), GetParam().two_records);
  RunOptions options;
  options.stdout_terminal = true;
  // Asking for standard output with a terminal there is refused with exit 2, and the default
  // output file must not be created either.
  const RunResult result = Run({"-o", "-"}, options);
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.stderr_text,
            UsageError("binary output not written to a terminal; redirect it or name a FILE"));
  EXPECT_EQ(result.stdout_text, "");
  EXPECT_FALSE(FileExists(Output()));

  // A plain run does not look at its standard output.
  EXPECT_EQ(Run({}, options).exit_code, 0);
}

TEST_P(CliProgramTest, HelpAndVersionGoToStandardOutputAndTouchNoFile) {
  const std::string name = GetParam().name;
  // TABS_VERSION is a string literal macro, concatenated here with the adjacent literals at
  // compile time.
  const std::string version = name + " (tabcompilers) " TABS_VERSION "\n";
  const std::vector<std::vector<std::string>> helps = {
      {"--help"}, {"-h"}, {"--he"}, {"-vh"}, {"in", "out", "--help", "--frobnicate"}};
  for (const auto& arguments : helps) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.stderr_text, "");
    EXPECT_TRUE(result.stdout_text.starts_with("Usage: " + name + " [OPTION]... [INPUT]\n"));
  }
  for (const auto& arguments : std::vector<std::vector<std::string>>{{"--version"}, {"-V"}}) {
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.stderr_text, "");
    EXPECT_EQ(result.stdout_text, version);
  }
  // No input was written and no case may write, so dir_ must still be empty.
  EXPECT_TRUE(Listing(dir_.path()).empty());
}

TEST_P(CliProgramTest, HelpListsTheBuiltOptionsOnLinesOfAtMost80Columns) {
  const std::string help = Run({"--help"}).stdout_text;
  // Each built option's spelling and both programs' default file names must appear somewhere in
  // the help text.
  for (const char* shown : {"-o, --output=FILE", "-C, --directory=DIR", "-v, --verbose", "--check",
                            "--strict", "-W NAME", "--no-caret", "--decompile", "--format=FMT", "-h, --help",
                            "-V, --version",
                            GetParam().input, GetParam().output}) {
    EXPECT_NE(help.find(shown), std::string::npos) << shown;
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST_P(CliProgramTest, HelpThatCannotBeWrittenIsAnError) {
  RunOptions options;
  // Writes to /dev/full fail with ENOSPC, so help must detect the failed write and exit 1 instead
  // of 0.
  options.stdout_file = "/dev/full";
  const RunResult result = Run({"--help"}, options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.stderr_text, std::string(GetParam().name) + ": write error: No space left on device\n");
}

TEST_P(CliProgramTest, VerboseTellsWhatACompleteRunWrote) {
  // The expected figures differ per program: two records make one section of 132 bytes for waretab
  // and two sections of 2,128 bytes for reltab.
  const std::string sections = GetParam().name == std::string("waretab") ? "1 section" : "2 sections";
  const std::string bytes = GetParam().name == std::string("waretab") ? "132 bytes" : "2,128 bytes";
  WriteFile(Input(), GetParam().two_records);
  RunResult result = Run({"-v"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stderr_text, std::string(GetParam().input) + ": 2 records in " + sections +
                                    " -> " + GetParam().output + " (" + bytes + ")\n");

  RunOptions streams;
  // An empty standard input yields zero records, zero sections and zero bytes, and the report
  // names both streams instead of files.
  streams.stdin_data = "";
  result = Run({"--verbose", "-", "-o", "-"}, streams);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stderr_text,
            "standard input: 0 records in 0 sections -> standard output (0 bytes)\n");

  // The decompiler tells the records read and the lines written.
  WriteFile(Input(), GetParam().two_records);
  ASSERT_EQ(Run({}).exit_code, 0);
  result = Run({"--decompile", "-v", "-o", "text.ini"});
  EXPECT_EQ(result.exit_code, 0);
  const std::string text = ReadFile(dir_ / "text.ini");
  // The expected line count is taken from the written file rather than fixed, so only the report's
  // agreement with the file is checked.
  const auto lines = std::count(text.begin(), text.end(), '\n');
  EXPECT_EQ(result.stderr_text, std::string(GetParam().output) + ": 2 records -> text.ini (" +
                                    std::to_string(lines) + " lines)\n");

  // A failed run ends in the report alone.
  WriteFile(Input(), GetParam().fails_after_one);
  result = Run({"-v"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_TRUE(result.stderr_text.starts_with("Anwendungsfehler\n")) << result.stderr_text;
  // A failed verbose run must not print the " -> " summary line after its report.
  EXPECT_EQ(result.stderr_text.find(" -> "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CliProgramTest,
                         testing::Values(kWaretabUnderTest, kReltabUnderTest), NameOfProgram());

}  // namespace
