#include "common/cli/chosen_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/files/standard_streams.h"
#include "common/report/error_codes.h"
#include "common/report/exceptions.h"

namespace {

bool IsStream(const std::string& path) { return path == kStandardStreamPath; }

// What `path` names, or what the stream `stream` is open on for "-".
std::optional<struct stat> Identity(const std::string& path, int stream) {
  struct stat status {};
  const int result = IsStream(path) ? fstat(stream, &status) : stat(path.c_str(), &status);
  if (result != 0) return std::nullopt;
  return status;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

ChosenFiles ChooseFiles(const CommandLine& line, const ProgramInfo& program) {
  ChosenFiles files;
  files.input_named = line.input.has_value();
  files.output_named = line.output.has_value();
  const bool decompile = line.mode == Mode::Decompile;
  files.text_output = decompile;
  files.input = line.input.value_or(std::string(decompile ? program.default_output : program.default_input));
  files.output = line.output.value_or(std::string(decompile ? kStandardStreamPath : program.default_output));
  return files;
}

std::optional<std::string> FilesProblem(const ChosenFiles& files) {
  if (!files.text_output && IsStream(files.output) && isatty(STDOUT_FILENO) == 1) {
    return "binary output not written to a terminal; redirect it or name a FILE";
  }
  if (!files.input_named && !files.output_named) return std::nullopt;
  const std::optional<struct stat> input = Identity(files.input, STDIN_FILENO);
  const std::optional<struct stat> output = Identity(files.output, STDOUT_FILENO);
  // Only a regular file is lost by truncating it; a device such as
  // /dev/null may well be both. A path that names nothing yet is compared
  // as written.
  const bool same =
      input && output
          ? S_ISREG(input->st_mode) && input->st_dev == output->st_dev &&
                input->st_ino == output->st_ino
          : !IsStream(files.input) && files.input == files.output;
  if (same) {
    return "input " + Quoted(files.input) + " and output " + Quoted(files.output) +
           " are the same file";
  }
  return std::nullopt;
}

void RequireNamedInput(const ChosenFiles& files) {
  if (!files.input_named || IsStream(files.input)) return;
  struct stat status {};
  if (stat(files.input.c_str(), &status) != 0) RaiseInOutError(SystemErrorCode(errno));
}

std::string DirectoryProblem(std::string_view directory, int error) {
  return "cannot change to directory " + Quoted(directory) + ": " + std::strerror(error);
}
