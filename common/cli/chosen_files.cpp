#include "common/cli/chosen_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/files/file_system.h"
#include "common/text/quote.h"

namespace tabs {

namespace {

bool IsStream(const std::string& path) { return path == kStandardStreamPath; }

// What `path` names, or what the stream `stream` is open on for "-".
std::optional<struct stat> Identity(const std::string& path, int stream) {
  struct stat status {};
  const int result = IsStream(path) ? fstat(stream, &status) : stat(path.c_str(), &status);
  if (result != 0) return std::nullopt;
  return status;
}

// Whether writing one while reading the other can lose data or loop: the
// same regular file, FIFO or block device. A character device (a terminal,
// /dev/null) or a socket is a channel each way, read and written at once
// without harm.
bool SameData(const struct stat& input, const struct stat& output) {
  return input.st_dev == output.st_dev && input.st_ino == output.st_ino && !S_ISCHR(input.st_mode) &&
         !S_ISSOCK(input.st_mode);
}

}  // namespace

ChosenFiles ChooseFiles(const CommandLine& line, const ProgramInfo& program) {
  ChosenFiles files;
  files.mode = line.mode;
  files.input_named = line.input.has_value();
  files.output_named = line.output.has_value();
  const bool decompile = line.mode == Mode::kDecompile;
  files.input = line.input.value_or(std::string(decompile ? program.default_output : program.default_input));
  files.output = line.output.value_or(std::string(decompile ? kStandardStreamPath : program.default_output));
  if (line.mode == Mode::kCheck) {
    const bool text = line.diagnostics_format == ReportFormat::kText;
    files.output = text ? std::string() : line.output.value_or(std::string(kStandardStreamPath));
  }
  return files;
}

std::optional<std::string> FilesProblem(const ChosenFiles& files) {
  if (files.output.empty()) return std::nullopt;
  if (files.mode == Mode::kConvert && IsStream(files.output) && isatty(STDOUT_FILENO) == 1) {
    return "binary output not written to a terminal; redirect it or name a FILE";
  }
  if (files.mode == Mode::kConvert && !files.input_named && !files.output_named) return std::nullopt;
  const std::optional<struct stat> input = Identity(files.input, STDIN_FILENO);
  const std::optional<struct stat> output = Identity(files.output, STDOUT_FILENO);
  // A path that names nothing yet is compared as written.
  const bool same = input && output ? SameData(*input, *output)
                                    : !IsStream(files.input) && files.input == files.output;
  if (!same) return std::nullopt;
  const std::string input_side = IsStream(files.input) ? "standard input" : "input " + QuoteAlways(files.input);
  const std::string output_side =
      IsStream(files.output) ? "standard output" : "output " + QuoteAlways(files.output);
  return input_side + " and " + output_side + " are the same file";
}

std::optional<std::string> ClosedStreamProblem(const ChosenFiles& files, const ClosedStreams& closed) {
  if (IsStream(files.input) && closed.input) return "standard input: " + std::string(std::strerror(EBADF));
  if (IsStream(files.output) && closed.output) {
    return "standard output: " + std::string(std::strerror(EBADF));
  }
  return std::nullopt;
}

std::string DirectoryProblem(std::string_view directory, int error) {
  return "cannot change to directory " + QuoteAlways(directory) + ": " + std::strerror(error);
}

}  // namespace tabs
