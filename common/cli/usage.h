// The texts a program prints about its own use: the help and the version
// on standard output, a usage error on standard error. They are English
// and follow the GNU conventions; the report of a failed run is another
// matter (common/report/report.h).
#pragma once

#include <string>
#include <string_view>

#include "common/program/program.h"

namespace tabs {

inline constexpr int kUsageErrorExit = 2;

std::string HelpText(const ProgramInfo& program);
// "NAME (PACKAGE) VERSION", the version being the project's.
std::string VersionText(const ProgramInfo& program);
// "NAME: PROBLEM" and the line that points to --help.
std::string UsageErrorText(const ProgramInfo& program, std::string_view problem);

// Prints `text` on standard output: exit code 0, or 1 after a line on
// standard error when it cannot be written.
int PrintInformation(const ProgramInfo& program, std::string_view text);
// Prints the usage error on standard error: exit code 2.
int ReportUsageError(const ProgramInfo& program, std::string_view problem);

}  // namespace tabs
