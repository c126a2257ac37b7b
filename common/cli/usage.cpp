/*
 * Builds the help, version and usage-error texts from ProgramInfo and the option table, and writes
 * them out. HelpText passes over OptionTable twice: the first pass picks the column where the help
 * texts start, and the second writes a line per option. PrintInformation and ReportUsageError
 * write through WriteText and return the exit code.
 */
#include "common/cli/usage.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/cli/command_line.h"
#include "common/files/text_file.h"

#ifndef TABS_PACKAGE
#error "TABS_PACKAGE and TABS_VERSION come from the build"
#endif

namespace tabs {

namespace {

// "  -o, --output=FILE", or "      --check" for a long form alone, or
// "  -W NAME" for a short form alone.
std::string Synopsis(const Option& option) {
  // With a short form alone, the argument follows after a space: 'W' with "NAME" gives "  -W
  // NAME".
  if (option.long_name.empty()) {
    std::string text = std::string("  -") + option.short_name;
    if (!option.argument.empty()) text.append(" ").append(option.argument);
    return text;
  }
  // Six spaces take the place of "  -x, ", so long names line up whether or not a short form comes
  // first.
  std::string text = option.short_name != '\0' ? std::string("  -") + option.short_name + ", "
                                               : std::string(6, ' ');
  text += "--";
  text += option.long_name;
  if (!option.argument.empty()) {
    text += '=';
    text += option.argument;
  }
  return text;
}

}  // namespace

std::string HelpText(const ProgramInfo& program) {
  const std::string in(program.default_input);
  const std::string out(program.default_output);
  std::string text = "Usage: " + std::string(program.name) + " [OPTION]... [INPUT]\n" +
                     std::string(program.purpose) + "\n\n" +
                     "Without INPUT, " + in + " is read; if it is missing, the table is empty.\n"
                     "A named INPUT must exist and be readable. The output is " + out + "\n"
                     "unless -o names another.\n"
                     "With --decompile, INPUT is a record file (default " + out +
                     ") and the text\n"
                     "goes to standard output unless -o names a FILE.\n"
                     "An INPUT or FILE of - is standard input or output.\n\n"
                     "Options:\n";
  // The texts start in one column, after the synopses that leave room for
  // them; a longer synopsis has its text on the next line, as GNU help does.
  constexpr std::size_t kLongestInline = 24;
  std::size_t column = 0;
  for (const Option& option : OptionTable()) {
    const std::size_t width = Synopsis(option).size();
    // The column is two past the widest synopsis of at most 24 characters among options with help.
    // If the widest such synopsis is 19, the column is 21. Options without help, and longer
    // synopses, leave it unchanged.
    if (!option.help.empty() && width <= kLongestInline) column = std::max(column, width + 2);
  }
  for (const Option& option : OptionTable()) {
    if (option.help.empty()) continue;
    std::string line = Synopsis(option);
    // A synopsis that does not leave two spaces before the column gets its own line. Its help text
    // then starts on the next line, padded from empty to the column.
    if (line.size() + 2 > column) {
      text += line + "\n";
      line.clear();
    }
    line.resize(column, ' ');
    // An option that needs another names that option's long form before its text, e.g. "with
    // --check, ".
    if (option.needs) line += "with --" + std::string(OptionSelecting(*option.needs).long_name) + ", ";
    text += line + std::string(option.help) + "\n";
  }
  text +=
      "\nExit status: 0 after a complete run, 1 when the run fails (a report on\n"
      "standard error says why), when --check finds an error or --decompile\n"
      "refuses the file, 2 on a usage error.\n";
  return text;
}

std::string VersionText(const ProgramInfo& program) {
  return std::string(program.name) + " (" TABS_PACKAGE ") " TABS_VERSION "\n";
}

std::string UsageErrorText(const ProgramInfo& program, std::string_view problem) {
  const std::string name(program.name);
  return name + ": " + std::string(problem) + "\nTry '" + name +
         " --help' for more information.\n";
}

int PrintInformation(const ProgramInfo& program, std::string_view text) {
  // On a failed write, errno is read at once, before any other call can change it.
  if (WriteText(STDOUT_FILENO, text)) return 0;
  const std::string problem =
      std::string(program.name) + ": write error: " + std::strerror(errno) + "\n";
  WriteText(STDERR_FILENO, problem);
  return 1;
}

int ReportUsageError(const ProgramInfo& program, std::string_view problem) {
  WriteText(STDERR_FILENO, UsageErrorText(program, problem));
  return kUsageErrorExit;
}

}  // namespace tabs
