// Both programs with standard streams and special files: a FIFO output
// whose reader comes late gets every byte, a FIFO is never both input and
// output, a "-" that names a closed stream is an error that names it, and
// no mode writes into its own input through standard output.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

namespace {

// Opens the FIFO `path` for reading once `delay` has passed, and reads it
// until its writer closes it. A FIFO that no writer holds by then, or that
// gives nothing within the time limit, reads as what came so far.
std::string ReadFifoLate(const std::string& path, std::chrono::milliseconds delay) {
  std::this_thread::sleep_for(delay);
  // Without waiting for a writer; poll then reports input, or the hang-up
  // of a writer that came and went, not the absence of one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "(not opened)";
  std::string bytes;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 10'000) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  return bytes;
}

class StreamsTest : public testing::TestWithParam<ProgramUnderTest> {
 protected:
  RunResult Run(std::vector<std::string> arguments, RunOptions options = {}) {
    options.arguments = std::move(arguments);
    options.time_limit_seconds = 30;  // a run that hangs fails instead
    return RunBuiltProgram(GetParam().path, dir_.path(), options);
  }
  std::string Input() const { return dir_ / GetParam().input; }
  std::string Output() const { return dir_ / GetParam().output; }
  std::string Name() const { return GetParam().name; }
  std::string UsageError(const std::string& problem) const {
    return Name() + ": " + problem + "\nTry '" + Name() + " --help' for more information.\n";
  }
  // The records and the text of the two-record input.
  void Compile(std::string& records, std::string& text) {
    WriteFile(Input(), GetParam().two_records);
    ASSERT_EQ(Run({}).exit_code, 0);
    records = ReadFile(Output());
    const RunResult decompiled = Run({"--decompile"});
    ASSERT_EQ(decompiled.exit_code, 0);
    text = decompiled.stdout_text;
  }

  TempDir dir_;
};

TEST_P(StreamsTest, AFifoOutputWaitsForALateReaderWhoGetsEveryByte) {
  std::string records;
  std::string text;
  Compile(records, text);
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string expected;
  };
  const std::vector<Case> cases = {{{"-o", "fifo"}, records}, {{"--decompile", "-o", "fifo"}, text}};
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.arguments));
    auto reader = std::async(std::launch::async, ReadFifoLate, dir_ / "fifo", std::chrono::milliseconds(300));
    const RunResult result = Run(test.arguments);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.stderr_text, "");
    EXPECT_EQ(reader.get(), test.expected);
  }
}

TEST_P(StreamsTest, OneFifoIsNeverBothInputAndOutput) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("fifo", (dir_ / "link").c_str()), 0);
  const std::vector<std::vector<std::string>> cases = {
      {"fifo", "-o", "fifo"}, {"fifo", "-o", "link"}, {"--decompile", "link", "-o", "fifo"}};
  for (const auto& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.stderr_text, UsageError("input '" + arguments[arguments.size() - 3] + "' and output '" +
                                             arguments.back() + "' are the same file"));
  }
}

TEST_P(StreamsTest, ADashForAClosedStreamIsAnErrorThatNamesIt) {
  std::string records;
  std::string text;
  Compile(records, text);
  struct Case {
    std::vector<std::string> arguments;
    bool close_stdin;
    std::string message;  // empty: the run completes
  };
  const std::string bad_input = Name() + ": standard input: Bad file descriptor\n";
  const std::string bad_output = Name() + ": standard output: Bad file descriptor\n";
  const std::vector<Case> cases = {
      {{"-", "-o", "out.dat"}, true, bad_input},
      {{"--check", "-"}, true, bad_input},
      {{"--decompile", "-", "-o", "out.ini"}, true, bad_input},
      {{"-o", "-"}, false, bad_output},
      {{"--decompile"}, false, bad_output},
      // Files named on the command line never land on the closed streams.
      {{"-o", "out.dat"}, true, ""},
      {{"-o", "out.dat"}, false, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.arguments) + (test.close_stdin ? " <&-" : " >&-"));
    std::filesystem::remove(dir_ / "out.dat");
    RunOptions options;
    options.close_stdin = test.close_stdin;
    options.close_stdout = !test.close_stdin;
    const RunResult result = Run(test.arguments, options);
    EXPECT_EQ(result.exit_code, test.message.empty() ? 0 : 1);
    EXPECT_EQ(result.stderr_text, test.message);
    if (test.message.empty()) {
      EXPECT_EQ(ReadFile(dir_ / "out.dat"), records);
    } else {
      EXPECT_FALSE(FileExists(dir_ / "out.dat"));
      EXPECT_FALSE(FileExists(dir_ / "out.ini"));
    }
  }
}

TEST_P(StreamsTest, NoModeWritesIntoItsInputThroughStandardOutput) {
  std::string records;
  std::string text;
  Compile(records, text);
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
  };
  const std::vector<Case> cases = {
      {{"--decompile"}, GetParam().output},
      {{"--decompile", "-o", "-", GetParam().output}, GetParam().output},
      {{"-o", "-"}, GetParam().input},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.arguments));
    RunOptions options;
    options.stdout_file = dir_ / test.input;
    const std::string before = ReadFile(dir_ / test.input);
    const RunResult result = Run(test.arguments, options);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.stderr_text, UsageError("input '" + test.input + "' and standard output are the same file"));
    EXPECT_EQ(ReadFile(dir_ / test.input), before);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, StreamsTest, testing::Values(kWaretabUnderTest, kReltabUnderTest),
                         NameOfProgram());

}  // namespace
