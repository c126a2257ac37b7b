// The texts a program prints about its own use: the help and the version
// on standard output, a usage error on standard error. They are English
// and follow the GNU conventions; the report of a failed run is another
// matter (common/report/report.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the help says of one program.
struct ProgramInfo {
  std::string_view name;            // the executable's file name
  std::string_view purpose;         // one line: what the program does
  std::string_view default_input;   // read when no INPUT is named
  std::string_view default_output;  // written when no -o is given
  std::size_t record_size;          // bytes per record of the output
};

inline constexpr int kUsageErrorExit = 2;

std::string HelpText(const ProgramInfo& program);
// "NAME (PACKAGE) VERSION", the version being the project's.
std::string VersionText(const ProgramInfo& program);
// "NAME: PROBLEM" and the line that points to --help.
std::string UsageErrorText(const ProgramInfo& program, std::string_view problem);

// Writes all of `text` to `fd`; false, with errno set, when that fails.
bool WriteText(int fd, std::string_view text);

// Prints `text` on standard output: exit code 0, or 1 after a line on
// standard error when it cannot be written.
int PrintInformation(const ProgramInfo& program, std::string_view text);
// Prints the usage error on standard error: exit code 2.
int ReportUsageError(const ProgramInfo& program, std::string_view problem);
