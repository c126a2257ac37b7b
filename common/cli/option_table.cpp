#include "common/cli/command_line.h"

namespace {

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
     "with --check, fail on warnings too"},
    {'\0', "diagnostics-format", "FORMAT", Mode::Convert,
     [](CommandLine& line, std::string_view format) { line.diagnostics_format = std::string(format); },
     "with --check, write text (default), json, sarif or github"},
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
