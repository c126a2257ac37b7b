// Both programs under faults of the disk, the permissions and the memory:
// each run must end in the report with exit code 1 and leave the output as
// the failure table says, never in a signal or a silent success.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/run_program.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temp_dir.h"

namespace {

struct Program {
  const char* path;
  bool creates_output_first;  // else it lists the input before the create
  const char* module;
  const char* input;
  const char* output;
  std::size_t record_size;
  const char* two_records;  // an input that gives exactly two records
};

const Program kWaretab{WARETAB_PATH, true, "waretab", "items.txt", "items.dat", 66,
                       "[Default]\n[A]\n0001=one,0102030405\n0002=two,0A0B0C0D0E\n"};
const Program kReltab{RELTAB_PATH, false, "reltab", "versions.ini", "versions.dat", 1064,
                      "[1.0]\nbuild=1\nVcrAdress=1\n[2.0]\nbuild=2\nVcrAdress=2\n"};

std::string InOutReport(const Program& program, const std::string& message) {
  return ExpectedReport("EInOutError", program.module, message);
}

class FaultTest : public testing::TestWithParam<Program> {
 protected:
  FaultTest() {
    // Open to the unprivileged child too.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  }

  RunResult Run(const RunOptions& options = {}) {
    return RunProgram(GetParam().path, dir_.path(), options);
  }
  std::string Input() const { return dir_ / GetParam().input; }
  std::string Output() const { return dir_ / GetParam().output; }

  // A run under an address-space limit of `bytes` ends in the report of
  // memory running out.
  void ExpectOutOfMemoryUnder(rlim_t bytes) {
    RunOptions options;
    options.address_space_limit = bytes;
    const RunResult result = Run(options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(MaskAddress(result.stderr_text),
              ExpectedReport("EOutOfMemory", GetParam().module, "Zu wenig Arbeitsspeicher"));
  }

  // The output of a complete run over the two-record input.
  std::string CompleteOutput() {
    WriteFile(Input(), GetParam().two_records);
    EXPECT_EQ(Run().exit_code, 0);
    return ReadFile(Output());
  }

  TempDir dir_;
};

TEST_P(FaultTest, MissingInputIsNoErrorAndGivesAnEmptyFile) {
  WriteFile(Output(), std::string(5000, 'x'));
  const RunResult result = Run();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stderr_text, "");
  EXPECT_EQ(ReadFile(Output()), "");
}

TEST_P(FaultTest, FullDiskIsIoError112) {
  WriteFile(Input(), GetParam().two_records);
  ASSERT_EQ(symlink("/dev/full", Output().c_str()), 0);
  const RunResult result = Run();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), InOutReport(GetParam(), "E/A-Fehler 112"));
  EXPECT_EQ(result.stdout_text, "");
}

TEST_P(FaultTest, PartialWriteKeepsTheFirstRecordAndWhatFitOfTheSecond) {
  const std::string complete = CompleteOutput();
  const std::size_t limit = GetParam().record_size + 30;
  RunOptions options;
  options.file_size_limit = limit;
  const RunResult result = Run(options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), InOutReport(GetParam(), "Zu wenig Speicherplatz"));
  EXPECT_EQ(ReadFile(Output()), complete.substr(0, limit));
}

TEST_P(FaultTest, FileSizeLimitAtARecordBoundaryIsIoError223NotASignal) {
  const std::string complete = CompleteOutput();
  RunOptions options;
  options.file_size_limit = GetParam().record_size;
  const RunResult result = Run(options);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), InOutReport(GetParam(), "E/A-Fehler 223"));
  EXPECT_EQ(ReadFile(Output()), complete.substr(0, GetParam().record_size));
}

TEST_P(FaultTest, UnwritableOutputIsDeniedAndLeftUntouched) {
  WriteFile(Input(), GetParam().two_records);
  WriteFile(Output(), "precious");
  ASSERT_EQ(chmod(Output().c_str(), 0444), 0);
  RunOptions options;
  options.unprivileged = true;
  const RunResult result = Run(options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), InOutReport(GetParam(), "Dateizugriff verweigert"));
  EXPECT_EQ(ReadFile(Output()), "precious");
}

TEST_P(FaultTest, OutputInAnUnwritableDirectoryIsDenied) {
  WriteFile(Input(), GetParam().two_records);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
  RunOptions options;
  options.unprivileged = true;
  const RunResult result = Run(options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), InOutReport(GetParam(), "Dateizugriff verweigert"));
  EXPECT_FALSE(FileExists(Output()));
}

TEST_P(FaultTest, OutputThatIsADirectoryIsDeniedAndLeftUntouched) {
  WriteFile(Input(), GetParam().two_records);
  std::filesystem::create_directory(Output());
  WriteFile(Output() + "/inside", "kept");
  const RunResult result = Run();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), InOutReport(GetParam(), "Dateizugriff verweigert"));
  EXPECT_EQ(ReadFile(Output() + "/inside"), "kept");
}

TEST_P(FaultTest, UnreadableInputIsDenied) {
  WriteFile(Input(), GetParam().two_records);
  ASSERT_EQ(chmod(Input().c_str(), 0), 0);
  RunOptions options;
  options.unprivileged = true;
  const RunResult result = Run(options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), InOutReport(GetParam(), "Dateizugriff verweigert"));
}

TEST_P(FaultTest, InputThatIsADirectoryIsDenied) {
  WriteFile(Output(), "old");
  std::filesystem::create_directory(Input());
  const RunResult result = Run();
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(MaskAddress(result.stderr_text), InOutReport(GetParam(), "Dateizugriff verweigert"));
  // waretab has truncated its output before it reads; reltab never got there.
  EXPECT_EQ(ReadFile(Output()), GetParam().creates_output_first ? "" : "old");
}

TEST_P(FaultTest, ExhaustedMemoryIsReportedAsOutOfMemory) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  {
    const int fd = open(Input().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);  // 1 GiB, sparse
    close(fd);
  }
  ExpectOutOfMemoryUnder(rlim_t{256} << 20);
}

// The input fits, but indexing its keys does not: 16 million one-letter
// keys take far more memory than their 32 MB of text. The keys are indexed
// on a second thread while the program goes on; the failure must still end
// the run in the report, at the first look-up.
TEST_P(FaultTest, MemoryRunningOutWhileIndexingIsReported) {
  if (kUnderAddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  std::string input = "[A]\n";
  input.reserve(input.size() + (std::size_t{32} << 20));
  while (input.size() < (std::size_t{32} << 20)) input += "k\n";
  WriteFile(Input(), input);
  WriteFile(Output(), "old");
  ExpectOutOfMemoryUnder(rlim_t{192} << 20);
  EXPECT_EQ(ReadFile(Output()), "");  // created, no record written
}

// `program 2>&1 | true` after an error: the reader of standard error is
// gone before the report is written. The write fails; the run still ends
// with exit code 1, not by SIGPIPE.
TEST_P(FaultTest, AReportNobodyReadsStillEndsWithExitCode1) {
  WriteFile(Input(), std::string(GetParam().two_records) + (GetParam().creates_output_first
                                                                 ? "0G01=bad\n"
                                                                 : "[bad]\nVcrAdress=x\n"));
  int err_pipe[2];
  ASSERT_EQ(pipe(err_pipe), 0);
  close(err_pipe[0]);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(err_pipe[1], STDERR_FILENO);
    if (chdir(dir_.path().c_str()) != 0) _exit(120);
    execl(GetParam().path, GetParam().path, static_cast<char*>(nullptr));
    _exit(124);
  }
  close(err_pipe[1]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 1);
  }
  EXPECT_EQ(ReadFile(Output()).size(), 2 * GetParam().record_size);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, FaultTest, testing::Values(kWaretab, kReltab),
                         [](const testing::TestParamInfo<Program>& param_info) {
                           return std::string(param_info.param.module);
                         });

}  // namespace
