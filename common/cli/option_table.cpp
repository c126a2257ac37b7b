#include "common/cli/command_line.h"

#include "common/check/warning_switches.h"

namespace {

// -W: "error" and "no-error" set and clear --strict where they stand, so
// that the later of them and --strict wins; every argument is kept for the
// check, which knows the names of its warnings.
void AddWarningSwitch(CommandLine& line, std::string_view argument) {
  // The switches are applied in argument order, so "-Werror -Wno-error" leaves strict false and
  // "-Wno-error --strict" leaves it true.
  if (const std::optional<bool> strict = StrictnessSwitch(argument)) line.strict = *strict;
  line.warnings.emplace_back(argument);
}

// An empty long name (as for -W) makes an entry short-only, and LongOption skips it; a '\0' letter
// makes it long-only. The order here is the order in which the candidates of an ambiguous prefix
// are listed.
constexpr Option kOptions[] = {
    {'o', "output", "FILE", Mode::Convert,
     [](CommandLine& line, std::string_view file) { line.output = std::string(file); },
     "write the output to FILE; - writes standard output"},
    {'C', "directory", "DIR", Mode::Convert,
     [](CommandLine& line, std::string_view dir) { line.directories.emplace_back(dir); },
     "change to directory DIR before anything else"},
    {'v', "verbose", {}, Mode::Convert,
     [](CommandLine& line, std::string_view) { line.verbose = true; },
     "after a complete run, tell what was written"},
    {'\0', "check", {}, Mode::Check, nullptr,
     "list every problem of INPUT with its line; write no file"},
    {'\0', "strict", {}, Mode::Convert,
     [](CommandLine& line, std::string_view) { line.strict = true; },
     "with --check, fail on warnings too (also -Werror)"},
    {'W', {}, "NAME", Mode::Convert, AddWarningSwitch,
     "with --check, -WNAME shows, -Wno-NAME hides a warning"},
    {'\0', "diagnostics-format", "FORMAT", Mode::Convert,
     [](CommandLine& line, std::string_view format) { line.diagnostics_format = std::string(format); },
     "with --check, write text (default), json, sarif or github"},
    {'\0', "no-caret", {}, Mode::Convert,
     [](CommandLine& line, std::string_view) { line.caret = false; },
     "with --check, show no source line under a problem"},
    {'\0', "decompile", {}, Mode::Decompile, nullptr,
     "write record file INPUT as text that compiles back to it"},
    {'\0', "format", "FMT", Mode::Convert,
     [](CommandLine& line, std::string_view format) { line.format = std::string(format); },
     "with --decompile, write ini (the default), csv or json"},
    {'h', "help", {}, Mode::Help, nullptr, "display this help and exit"},
    {'V', "version", {}, Mode::Version, nullptr, "output version information and exit"},

};

}  // namespace

std::span<const Option> OptionTable() { return kOptions; }
