#include "common/files/read_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "common/files/file_system.h"
#include "tests/support/sanitizers.h"
#include "tests/support/scripted_file_system.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

constexpr std::size_t kPage = 4096;

// Mapped or read, a file comes back byte for byte: empty, one byte, a page
// and a byte, bytes of every value.
TEST(ReadWholeFileTest, GivesTheFileMappedOrRead) {
  std::string every_byte;
  for (int i = 0; i < 256; ++i) every_byte += static_cast<char>(i);
  const std::string files[] = {"", "x", std::string(kPage + 1, 'p'), every_byte};
  for (const bool map_files : {true, false}) {
    for (const std::string& file : files) {
      TempDir dir;
      WriteFile(dir / "in", file);
      ScriptedFileSystem file_system;
      file_system.map_files = map_files;
      const auto contents = ReadWholeFile(file_system, (dir / "in").c_str());
      ASSERT_TRUE(contents.has_value());
      EXPECT_EQ(contents->AsText(), file) << "mapped: " << map_files << ", size " << file.size();
    }
  }
}

// Another process cutting the input short leaves pages of the mapping
// without a file behind them; touching one must end the run with the report
// of a failed read, not with a bus error.
TEST(ReadWholeFileTest, AnInputCutShortWhileMappedEndsInTheReport) {
  TempDir dir;
  const std::string path = dir / "in";
  WriteFile(path, std::string(3 * kPage, 'x'));
  EXPECT_EXIT(
      {
        ReportMappedInputFaults();
        const auto contents = ReadWholeFile(RealFileSystem(), path.c_str());
        if (truncate(path.c_str(), 0) != 0) _exit(2);
        const volatile char* last = contents->AsText().data() + 3 * kPage - 1;
        (void)*last;
        _exit(0);
      },
      testing::ExitedWithCode(1),
      "^Anwendungsfehler\nException EInOutError in Modul [^ ]+ bei [0-9A-F]{8}\\.\nE/A-Fehler 1117\\.\n$");
}

// The handler claims only faults in the input's own pages: a bus error in
// any other mapping, or one sent by a process, takes the action it had: the
// signal, or AddressSanitizer's report (which exits or aborts, as its
// options say) when built with it.
TEST(ReadWholeFileTest, OtherBusErrorsKeepTheirAction) {
  TempDir dir;
  WriteFile(dir / "in", "[S]\n");
  WriteFile(dir / "other", std::string(kPage, 'o'));
  const std::string input = dir / "in";
  const std::string other = dir / "other";
  const auto ended = [](int status) {
    if (kUnderAddressSanitizer) return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    return testing::KilledBySignal(SIGBUS)(status);
  };
  const char* const report = kUnderAddressSanitizer ? "AddressSanitizer" : "^$";
  EXPECT_EXIT(
      {
        ReportMappedInputFaults();
        const auto contents = ReadWholeFile(RealFileSystem(), input.c_str());
        const int fd = open(other.c_str(), O_RDWR);
        void* const mapped = mmap(nullptr, kPage, PROT_READ, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED || ftruncate(fd, 0) != 0) _exit(2);
        (void)*static_cast<const volatile char*>(mapped);
        _exit(0);
      },
      ended, report);
  EXPECT_EXIT(
      {
        ReportMappedInputFaults();
        const auto contents = ReadWholeFile(RealFileSystem(), input.c_str());
        kill(getpid(), SIGBUS);
        _exit(0);
      },
      ended, report);
}

}  // namespace
