#include "common/cli/program_main.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/report/exceptions.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

// The plain run's ending: a complete run is silent, and any exception ends
// it in the report with exit code 1, never in an abort.

// Runs RunReported in a child and returns its exit code and standard error.
std::pair<int, std::string> RunInChild(void (*conversion)()) {
  TempDir dir;
  const std::string err_path = dir / "stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    _exit(RunReported(conversion));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(err_path)};
}

std::string MessageLine(const std::string& report) {
  const std::size_t second_line = report.find('\n', report.find('\n') + 1);
  return report.substr(second_line + 1);
}

TEST(RunReportedTest, CompleteRunIsSilentWithExitCode0) {
  EXPECT_EQ(RunInChild([] {}), std::make_pair(0, std::string()));
}

TEST(RunReportedTest, ExceptionsEndInTheReportWithExitCode1) {
  const auto [code, report] = RunInChild([] { RaiseInOutError(112); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(report.rfind("Anwendungsfehler\nException EInOutError in Modul ", 0), 0u) << report;
  EXPECT_EQ(MessageLine(report), "E/A-Fehler 112.\n");
}

TEST(RunReportedTest, AnyAllocationFailureIsReportedAsOutOfMemory) {
  const auto [code, report] = RunInChild([] { throw std::bad_alloc(); });
  EXPECT_EQ(code, 1);
  EXPECT_NE(report.find("Exception EOutOfMemory in Modul "), std::string::npos) << report;
  EXPECT_EQ(MessageLine(report), "Zu wenig Arbeitsspeicher.\n");
}

// An exception that is none of the run's own still ends in the report,
// with its class and message as far as they are known, never in an abort.
TEST(RunReportedTest, AnyOtherExceptionIsReportedByItsClass) {
  const auto [code, report] = RunInChild([] { throw std::runtime_error("kaputt"); });
  EXPECT_EQ(code, 1);
  EXPECT_NE(report.find("Exception std::runtime_error in Modul "), std::string::npos) << report;
  EXPECT_EQ(MessageLine(report), "kaputt.\n");
  const auto [other_code, other_report] = RunInChild([] { throw 42; });
  EXPECT_EQ(other_code, 1);
  EXPECT_NE(other_report.find("Exception int in Modul "), std::string::npos) << other_report;
  EXPECT_EQ(MessageLine(other_report), "\n");
}

// The --verbose lines.

TEST(SummaryLineTest, GroupsThousandsAndCountsInTheSingularForOne) {
  const std::vector<std::pair<std::uintmax_t, const char*>> numbers = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {81444, "81,444"}, {1234567, "1,234,567"},
      {18446744073709551615u, "18,446,744,073,709,551,615"}};
  for (const auto& [number, text] : numbers) EXPECT_EQ(GroupThousands(number), text);

  const ChosenFiles files{"items.txt", "-", true, true, Mode::kConvert};
  EXPECT_EQ(SummaryLine(files, {1, 1, 66}), "items.txt: 1 record in 1 section -> standard output (66 bytes)\n");
  EXPECT_EQ(SummaryLine({"-", "out.dat"}, {1234, 19, 66}),
            "standard input: 1,234 records in 19 sections -> out.dat (81,444 bytes)\n");
  // The decompiler's line, and a name a shell would take apart.
  EXPECT_EQ(DecompileSummaryLine({"my items.dat", "-", true, false, Mode::kDecompile}, 1, 12),
            "'my items.dat': 1 record -> standard output (12 lines)\n");
}

}  // namespace
