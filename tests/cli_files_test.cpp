// Where both programs read and write when told: -C, INPUT, -o and "-" must
// give what a plain run in the input's directory gives, byte for byte and
// report for report; a named input must exist before any file is touched;
// and no run may write over its own input.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

class CliFilesTest : public testing::TestWithParam<ProgramUnderTest> {
 protected:
  RunResult Run(const std::string& working_dir, std::vector<std::string> arguments,
                RunOptions options = {}) {
    options.arguments = std::move(arguments);
    return RunBuiltProgram(GetParam().path, working_dir, options);
  }
  std::string UsageError(const std::string& problem) const {
    const std::string name = GetParam().name;
    return name + ": " + problem + "\nTry '" + name + " --help' for more information.\n";
  }

  TempDir dir_;
};

// What a run leaves: its exit code, its report and the output's bytes.
struct Outcome {
  int exit_code;
  std::string stderr_text;
  std::string output;
  bool operator==(const Outcome&) const = default;
};
void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "exit " << outcome.exit_code << ", " << outcome.output.size() << " bytes, stderr "
       << testing::PrintToString(outcome.stderr_text);
}

TEST_P(CliFilesTest, NamedFilesAndStreamsGiveWhatAPlainRunGives) {
  const ProgramUnderTest& program = GetParam();
  // The cases below run with other as their working directory, so data is reached only through -C,
  // a path or a redirected standard input, never by accident.
  const std::string other = dir_ / "other";
  const std::string data = dir_ / "data";
  std::filesystem::create_directories(other);
  std::filesystem::create_directories(data + "/sub");
  // Each run uses two inputs, one that succeeds and one that fails after its first record, so even
  // a failing run's partial output and its report must come out the same under every way of naming
  // files.
  for (const std::string input : {program.two_records, program.fails_after_one}) {
    SCOPED_TRACE(input);
    WriteFile(data + "/" + program.input, input);
    WriteFile(data + "/table.in", input);
    // offset.in holds the input behind a 10-byte prefix, which the from_offset case skips by
    // positioning standard input instead of naming the file.
    WriteFile(data + "/offset.in", "[skipped]\n" + input);
    // A file whose name starts with a dash can be named only after "--"; without it, "-t.in" would
    // parse as the -t option.
    WriteFile(data + "/-t.in", input);
    // The old output is removed so that the plain run's bytes come from this input alone and not
    // from the previous loop pass.
    std::filesystem::remove(data + "/" + program.output);
    RunResult result = Run(data, {});
    const Outcome plain{result.exit_code, result.stderr_text, ReadFile(data + "/" + program.output)};
    // This guards the reference itself: a successful run must give two records and a failing one
    // exactly one, e.g. 2 * record_size versus 1 * record_size bytes.
    ASSERT_EQ(plain.output.size(), (plain.exit_code == 0 ? 2 : 1) * program.record_size);

    struct Case {
      std::vector<std::string> arguments;
      std::string output;  // empty: standard output
      RunOptions options;
    };
    // piped feeds the input through a pipe, from_file makes standard input a regular file, and
    // from_offset makes it a file whose read position is already past the prefix.
    RunOptions piped;
    piped.stdin_data = input;
    RunOptions from_file;
    from_file.stdin_file = data + "/table.in";
    RunOptions from_offset;
    from_offset.stdin_file = data + "/offset.in";
    from_offset.stdin_offset = 10;  // past "[skipped]\n", which a mapping would see
    // Each case names the file its output must land in. Chained -C resolve one after another (dir_
    // then "data"), -o and --output resolve against the last directory, "-o-" is the bundled short
    // form, and the last case reaches the dash-named file only after "--".
    const std::vector<Case> cases = {
        {{"-C", data}, data + "/" + program.output, {}},
        {{"-C", dir_.path(), "-C", "data", "-o", "o1.dat"}, data + "/o1.dat", {}},
        {{data + "/table.in", "-o", other + "/o2.dat"}, other + "/o2.dat", {}},
        {{"-C", data + "/sub", "--output=../o3.dat", "../table.in"}, data + "/o3.dat", {}},
        {{"-", "-o", "-"}, "", piped},
        {{"-o-", "-"}, "", from_file},
        {{"-", "--output", other + "/o4.dat"}, other + "/o4.dat", from_offset},
        {{"-C", data, "-o", "-", "--", "-t.in"}, "", {}},
    };
    for (const Case& test : cases) {
      SCOPED_TRACE(testing::PrintToString(test.arguments));
      result = Run(other, test.arguments, test.options);
      // An empty expected path means the output went to standard output, so the captured stdout
      // stands in for the file's bytes.
      const std::string output = test.output.empty() ? result.stdout_text : ReadFile(test.output);
      // The whole Outcome is compared, so exit code, report text and output bytes must all equal
      // the plain run's.
      EXPECT_EQ((Outcome{result.exit_code, result.stderr_text, output}), plain);
    }
  }
}

TEST_P(CliFilesTest, NamedInputThatIsMissingFailsBeforeAnyFileIsTouched) {
  const ProgramUnderTest& program = GetParam();
  // The report is compared after MaskAddress, and the expected text holds XXXXXXXX where the run's
  // address stands.
  const std::string report = "Anwendungsfehler\nException EInOutError in Modul " +
                             std::string(program.name) +
                             " bei XXXXXXXX.\nDatei nicht gefunden.\n";
  // A sentinel output file shows that none of the cases below creates or truncates it.
  WriteFile(dir_ / program.output, "old output");
  const std::vector<std::vector<std::string>> cases = {
      {program.input}, {"missing.in"}, {"missing.in", "-o", "new.dat"}, {"-o", "-", "nowhere/x.in"}};
  for (const auto& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const RunResult result = Run(dir_.path(), arguments);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(MaskAddress(result.stderr_text), report);
    EXPECT_EQ(result.stdout_text, "");
    EXPECT_EQ(ReadFile(dir_ / program.output), "old output");
    EXPECT_FALSE(FileExists(dir_ / "new.dat"));
  }
}

// An input that exists but cannot be read fails as a missing one does:
// before the output is created or truncated. (A plain run, which names no
// input, keeps its order: waretab creates its output first.)
TEST_P(CliFilesTest, NamedInputThatCannotBeReadFailsBeforeAnyFileIsTouched) {
  const ProgramUnderTest& program = GetParam();
  // The directory is opened fully so that the test itself can create and rewrite files in it.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  // A directory named like an input exists but cannot be read as a file.
  std::filesystem::create_directory(dir_ / "folder.in");
  WriteFile(dir_ / "secret.in", program.two_records);
  std::filesystem::permissions(dir_ / "secret.in", std::filesystem::perms::none);
  const std::string report = "Anwendungsfehler\nException EInOutError in Modul " + std::string(program.name) +
                             " bei XXXXXXXX.\nDateizugriff verweigert.\n";
  const std::vector<std::vector<std::string>> cases = {
      {"folder.in"}, {"folder.in", "-o", "new.dat"}, {"secret.in"}, {"secret.in", "-o", "new.dat"}};
  for (const auto& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    // The sentinel is rewritten before each case so that one case's damage cannot mask another's.
    WriteFile(dir_ / program.output, "old output");
    // Mode 0666 lets the unprivileged run write the output, so an unchanged file shows that the
    // run never opened it, not that it was denied.
    std::filesystem::permissions(dir_ / program.output, std::filesystem::perms(0666));
    RunOptions options;
    options.unprivileged = true;
    const RunResult result = Run(dir_.path(), arguments, options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(MaskAddress(result.stderr_text), report);
    EXPECT_EQ(ReadFile(dir_ / program.output), "old output");
    EXPECT_FALSE(FileExists(dir_ / "new.dat"));
  }
}

TEST_P(CliFilesTest, OutputThatIsTheInputIsAUsageError) {
  const ProgramUnderTest& program = GetParam();
  WriteFile(dir_ / "table.in", program.two_records);
  // A hard link and a symlink make three names for one file, so sameness must be judged by the
  // file, not by the name.
  ASSERT_EQ(link((dir_ / "table.in").c_str(), (dir_ / "hard.in").c_str()), 0);
  ASSERT_EQ(symlink("table.in", (dir_ / "soft.in").c_str()), 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string problem;
    bool stdout_on_input = false;
  };
  // The message quotes each name as the user gave it, e.g. "./table.in" stays as written, and
  // absolute paths with -C .. still resolve to the same file.
  const std::vector<Case> cases = {
      {{"table.in", "-o", "table.in"}, "input 'table.in' and output 'table.in' are the same file"},
      {{"./table.in", "-otable.in"}, "input './table.in' and output 'table.in' are the same file"},
      {{"table.in", "-o", "hard.in"}, "input 'table.in' and output 'hard.in' are the same file"},
      {{"-o", "soft.in", "table.in"}, "input 'table.in' and output 'soft.in' are the same file"},
      {{"soft.in", "-o", "table.in"}, "input 'soft.in' and output 'table.in' are the same file"},
      {{"-C", "..", "-o", dir_ / "hard.in", dir_ / "soft.in"},
       "input '" + dir_ / "soft.in" + "' and output '" + dir_ / "hard.in" + "' are the same file"},
      {{"table.in", "-o", "-"}, "input 'table.in' and standard output are the same file", true},
      {{"-o", "hard.in", "-"}, "standard input and output 'hard.in' are the same file", true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.arguments));
    RunOptions options;
    // Standard input and output are both redirected onto table.in, so "-" as input or output
    // refers to the input file itself.
    if (test.stdout_on_input) {
      options.stdout_file = dir_ / "table.in";
      options.stdin_file = dir_ / "table.in";
    }
    const RunResult result = Run(dir_.path(), test.arguments, options);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.stderr_text, UsageError(test.problem));
    // Whatever the case, table.in must keep its bytes; a truncating open would empty it.
    EXPECT_EQ(ReadFile(dir_ / "table.in"), program.two_records);
  }

  // A device is no file to lose: /dev/null may be read and written at once.
  const RunResult result = Run(dir_.path(), {"/dev/null", "-o", "/dev/null"});
  // Both sides are the same device here, yet the run must succeed without a report.
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stderr_text, "");
}

// NameOfProgram names each instance after its program, so a failure shows which program it came
// from.
INSTANTIATE_TEST_SUITE_P(BothPrograms, CliFilesTest,
                         testing::Values(kWaretabUnderTest, kReltabUnderTest), NameOfProgram());

}  // namespace
