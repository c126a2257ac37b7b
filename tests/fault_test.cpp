// Both programs under faults of the disk, the permissions and the memory:
// each run must end in the report with exit code 1 and leave the output as
// the failure table says, never in a signal or a silent success.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/programs.h"
#include "tests/support/sanitizers.h"
#include "tests/support/temp_dir.h"

namespace {

using Program = ProgramUnderTest;

std::string InOutReport(const Program& program, const std::string& message) {
  return ExpectedReport("EInOutError", program.name, message);
}

class FaultTest : public testing::TestWithParam<Program> {
 protected:
  FaultTest() {
    // Open to the unprivileged child too.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  }

  RunResult Run(const RunOptions& options = {}) {
    return RunBuiltProgram(GetParam().path, dir_.path(), options);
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
              ExpectedReport("EOutOfMemory", GetParam().name, "Zu wenig Arbeitsspeicher"));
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
  if (kSanitizerWithoutAddressLimit) GTEST_SKIP() << "the sanitizer cannot run under an address-space limit";
  {
    const int fd = open(Input().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);  // 1 GiB, sparse
    close(fd);
  }
  ExpectOutOfMemoryUnder(rlim_t{256} << 20);
}

// The input fits, but indexing its keys does not: 16 million one-letter
// keys take far more memory than their 32 MB of text. The keys of a section
// are read at its first look-up, after the output was created; running out
// of memory there must still end the run in the report, with no record.
TEST_P(FaultTest, MemoryRunningOutWhileIndexingIsReported) {
  if (kSanitizerWithoutAddressLimit) GTEST_SKIP() << "the sanitizer cannot run under an address-space limit";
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

// Every mode under the same faults: the plain run ends in its report, the
// check and the decompiler in one line of their own; none ends by a signal,
// and none leaves a file that is not whole.
// kInputCutInLastPage: the input of two records cut to one, inside the
// page that holds both: no bus error, the second record reads as zeros.
enum class Fault { kInputCutShort, kInputCutInLastPage, kFileSizeLimit, kMemoryLimit, kFullDisk };
enum class Mode { kCompile, kCheck, kDecompile };

struct ModeFault {
  const char* name;
  Mode mode;
  Fault fault;
  std::vector<std::string> arguments;  // "%in" and "%out" stand for the default files
  // Standard error: a line ("%p" for the program, "%in" and "%out" for its
  // default files), or else the message of the plain run's report.
  std::string expected;
  bool output_kept;      // the output file is as it was before the run
};

std::string Filled(std::string text, const Program& program) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"%p", program.name},
                                    {"%in", program.input}, {"%out", program.output}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

class ModeFaultTest : public FaultTest {
 protected:
  // The decompiler's input: the records of a complete run.
  void WriteRecordFile() {
    const std::string records = CompleteOutput();
    std::filesystem::remove(Input());
    WriteFile(Output(), records);
  }
  // A file of 1 GiB, sparse: more than a 256 MiB address space can hold.
  void WriteHugeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{1} << 30), 0);
    close(fd);
  }
  // The names in the directory, but for the program's own files.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (name != GetParam().input && name != GetParam().output && name != "text.ini") names.push_back(name);
    }
    return names;
  }
};

TEST_P(ModeFaultTest, EveryModeEndsAFaultWithItsMessageAndNoSignal) {
  const Program& program = GetParam();
  const std::string cut_short = "%p: %in: the file was cut short while it was read\n";
  const std::vector<ModeFault> cases = {
      {"compile, input cut short", Mode::kCompile, Fault::kInputCutShort, {}, "E/A-Fehler 1117", false},
      {"check, input cut short", Mode::kCheck, Fault::kInputCutShort, {"--check"}, cut_short, true},
      {"decompile, input cut short", Mode::kDecompile, Fault::kInputCutShort,
       {"--decompile", "-o", "text.ini"}, "%p: %out: the file was cut short while it was read\n", true},
      {"compile, file-size limit", Mode::kCompile, Fault::kFileSizeLimit, {}, "E/A-Fehler 223", false},
      {"decompile, file-size limit", Mode::kDecompile, Fault::kFileSizeLimit,
       {"--decompile", "-o", "text.ini"}, "%p: text.ini: File too large\n", true},
      {"compile, memory limit", Mode::kCompile, Fault::kMemoryLimit, {}, "Zu wenig Arbeitsspeicher", false},
      {"check, memory limit", Mode::kCheck, Fault::kMemoryLimit, {"--check"}, "%p: memory exhausted\n", true},
      {"decompile, memory limit", Mode::kDecompile, Fault::kMemoryLimit, {"--decompile", "-o", "text.ini"},
       "%p: memory exhausted\n", true},
      {"compile, full disk", Mode::kCompile, Fault::kFullDisk, {"-o", "/dev/full"}, "E/A-Fehler 112", true},
      {"decompile, full disk", Mode::kDecompile, Fault::kFullDisk, {"--decompile", "-o", "/dev/full"},
       "%p: /dev/full: No space left on device\n", true},
      {"decompile, full disk on standard output", Mode::kDecompile, Fault::kFullDisk, {"--decompile"},
       "%p: standard output: No space left on device\n", true},
      // The formats for programs write through the same paths.
      {"check in JSON, input cut short", Mode::kCheck, Fault::kInputCutShort,
       {"--check", "--diagnostics-format=json", "-o", "text.ini"}, cut_short, true},
      {"check in JSON, file-size limit", Mode::kCheck, Fault::kFileSizeLimit,
       {"--check", "--diagnostics-format=json", "-o", "text.ini"}, "%p: text.ini: File too large\n", true},
      {"check in SARIF, full disk on standard output", Mode::kCheck, Fault::kFullDisk,
       {"--check", "--diagnostics-format=sarif"}, "%p: standard output: No space left on device\n", true},
      {"decompile to CSV, file-size limit", Mode::kDecompile, Fault::kFileSizeLimit,
       {"--decompile", "--format=csv", "-o", "text.ini"}, "%p: text.ini: File too large\n", true},
      {"decompile to JSON, full disk on standard output", Mode::kDecompile, Fault::kFullDisk,
       {"--decompile", "--format=json"}, "%p: standard output: No space left on device\n", true},
      // What was read after the cut is not the file: no refusal of a record,
      // no diagnostic and no text of it, but the line of the cut.
      {"decompile, input cut in its last page", Mode::kDecompile, Fault::kInputCutInLastPage,
       {"--decompile", "-o", "text.ini"}, "%p: %out: the file was cut short while it was read\n", true},
      {"decompile to JSON, input cut in its last page", Mode::kDecompile, Fault::kInputCutInLastPage,
       {"--decompile", "--format=json", "-o", "text.ini"}, "%p: %out: the file was cut short while it was read\n",
       true},
      {"check, input cut in its last page", Mode::kCheck, Fault::kInputCutInLastPage, {"--check"}, cut_short,
       true},
      {"check in JSON, input cut in its last page", Mode::kCheck, Fault::kInputCutInLastPage,
       {"--check", "--diagnostics-format=json", "-o", "text.ini"}, cut_short, true},
  };
  for (const ModeFault& test : cases) {
    SCOPED_TRACE(test.name);
    if (test.fault == Fault::kMemoryLimit && kSanitizerWithoutAddressLimit) continue;  // no address-space limit
    // Under ThreadSanitizer, the bus error of an input cut short ends the
    // process in the sanitizer's own report, not in the program's.
    if ((test.fault == Fault::kInputCutShort || test.fault == Fault::kInputCutInLastPage) && kUnderThreadSanitizer) {
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(entry);
    const auto names = [&test](const char* argument) {
      return std::find(test.arguments.begin(), test.arguments.end(), argument) != test.arguments.end();
    };
    const bool writes_text = names("text.ini");  // else the record file, or standard output
    if (test.mode == Mode::kDecompile) {
      WriteRecordFile();
    } else {
      WriteFile(Input(), program.two_records);
      if (test.mode == Mode::kCheck) WriteFile(Output(), "old output");
    }
    if (writes_text || test.mode == Mode::kDecompile) WriteFile(dir_ / "text.ini", "old text");
    RunOptions options;
    for (const std::string& argument : test.arguments) options.arguments.push_back(Filled(argument, program));
    std::string kept = writes_text || test.mode == Mode::kDecompile ? dir_ / "text.ini" : Output();
    switch (test.fault) {
      case Fault::kInputCutShort:
      case Fault::kInputCutInLastPage: {
        if (test.fault == Fault::kInputCutInLastPage) {
          const std::size_t half =
              test.mode == Mode::kDecompile ? program.record_size : std::string(program.two_records).size() / 2;
          options.environment.push_back("CUT_SHORT_TO=" + std::to_string(half));
        }
        options.environment.push_back(std::string("LD_PRELOAD=") + CUT_SHORT_PATH);
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.environment.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                                      ":verify_asan_link_order=0");
        break;
      }
      case Fault::kFileSizeLimit:  // one record, or the first few bytes of a text
        options.file_size_limit = writes_text ? 16 : program.record_size;
        break;
      case Fault::kMemoryLimit:
        WriteHugeFile(test.mode == Mode::kDecompile ? Output() : Input());
        options.address_space_limit = rlim_t{256} << 20;
        break;
      case Fault::kFullDisk:
        if (!names("-o")) options.stdout_file = "/dev/full";
        break;
    }
    const std::string before = FileExists(kept) ? ReadFile(kept) : "(none)";
    const RunResult result = Run(options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_code, 1);
    const std::string expected = Filled(test.expected, program);
    if (expected.ends_with("\n")) {
      EXPECT_EQ(result.stderr_text, expected);
    } else {
      const std::string exception = test.fault == Fault::kMemoryLimit ? "EOutOfMemory" : "EInOutError";
      EXPECT_EQ(MaskAddress(result.stderr_text), ExpectedReport(exception, program.name, expected));
    }
    if (test.output_kept) {
      EXPECT_EQ(FileExists(kept) ? ReadFile(kept) : "(none)", before);
    }
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// A run ended by a signal while it writes a text to -o FILE removes the
// temporary file beside FILE, leaves FILE as it was, and still ends by that
// signal. The temporary file's writes never return (stall_temporary_writes),
// so the signal comes while it exists, however fast the disk.
struct EndingSignal {
  const char* name;
  std::vector<std::string> arguments;
  int signal;
};

TEST_P(ModeFaultTest, ASignalThatEndsAWriteRemovesTheTemporaryFile) {
  // ThreadSanitizer holds a signal back until the program next calls into
  // the runtime, which a write stalled in pause() never does.
  if (kUnderThreadSanitizer) GTEST_SKIP() << "ThreadSanitizer defers the signal past the stalled write";
  const Program& program = GetParam();
  const std::vector<std::string> decompile = {"--decompile", "-o", "text.ini"};
  const std::vector<std::string> json = {"--decompile", "--format=json", "-o", "text.ini"};
  const std::vector<std::string> check = {"--check", "--diagnostics-format=json", "-o", "text.ini"};
  const std::vector<EndingSignal> cases = {
      {"decompile to JSON, SIGTERM", json, SIGTERM},   {"decompile to JSON, SIGHUP", json, SIGHUP},
      {"decompile, SIGINT", decompile, SIGINT},        {"decompile, SIGPIPE", decompile, SIGPIPE},
      {"decompile, SIGQUIT", decompile, SIGQUIT},      {"check in JSON, SIGTERM", check, SIGTERM},
      {"check in JSON, SIGHUP", check, SIGHUP},
  };
  for (const EndingSignal& test : cases) {
    SCOPED_TRACE(test.name);
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) std::filesystem::remove(entry);
    WriteRecordFile();
    WriteFile(Input(), program.two_records);
    WriteFile(dir_ / "text.ini", "old text");

    std::vector<std::string> strings = {program.path};
    strings.insert(strings.end(), test.arguments.begin(), test.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : strings) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> variables = {
        std::string("LD_PRELOAD=") + STALL_WRITES_PATH,
        std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (!std::string_view(*variable).starts_with("LD_PRELOAD=") &&
          !std::string_view(*variable).starts_with("ASAN_OPTIONS=")) {
        envp.push_back(*variable);
      }
    }
    envp.push_back(nullptr);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The program starts with the signal's default action, whatever the test's.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      std::signal(test.signal, SIG_DFL);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      if (chdir(dir_.path().c_str()) != 0) _exit(120);
      execve(argv[0], argv.data(), envp.data());
      _exit(124);
    }
    // Bounded: a run that never makes its temporary file fails the test.
    bool made = false;
    for (int wait = 0; wait < 1000 && !made; ++wait) {
      for (const std::string& name : Leftovers()) made = made || name.starts_with(".text.ini.");
      if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(made);
    kill(pid, made ? test.signal : SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), test.signal);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(dir_ / "text.ini"), "old text");
  }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ModeFaultTest, testing::Values(kWaretabUnderTest, kReltabUnderTest),
                         NameOfProgram());

INSTANTIATE_TEST_SUITE_P(BothPrograms, FaultTest, testing::Values(kWaretabUnderTest, kReltabUnderTest),
                         NameOfProgram());

}  // namespace
