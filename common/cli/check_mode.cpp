#include "common/cli/check_mode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "common/cli/usage.h"
#include "common/files/read_file.h"
#include "common/files/standard_streams.h"
#include "common/report/exceptions.h"

namespace {

// Why the input cannot be read, in the system's words, or nothing when it
// opens as a file that can be.
std::optional<std::string> UnreadableBecause(const std::string& path) {
  if (path == kStandardStreamPath) return std::nullopt;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  const bool directory = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
  close(fd);
  if (directory) return std::strerror(EISDIR);
  return std::nullopt;
}

}  // namespace

int RunCheck(const ChosenFiles& files, bool strict, Checker check, FileSystem& file_system) {
  const std::string shown = files.input == kStandardStreamPath ? "<stdin>" : files.input;
  std::vector<Diagnostic> diagnostics;
  std::optional<std::string> unreadable = UnreadableBecause(files.input);
  if (!unreadable) {
    try {
      if (const std::optional<FileContents> contents = ReadWholeFile(file_system, files.input.c_str())) {
        diagnostics = check(contents->AsText());
      } else {
        unreadable = std::strerror(ENOENT);
      }
    } catch (const Exception& exception) {
      unreadable = "cannot be read (" + std::string(exception.Message()) + ")";
    }
  }

  std::string out;
  std::size_t errors = 0;
  std::size_t warnings = 0;
  if (unreadable) {
    out += shown + ": error: " + *unreadable + "\n";
    ++errors;
  }
  for (const Diagnostic& diagnostic : diagnostics) {
    out += FormatDiagnostic(shown, diagnostic) + "\n";
    ++(diagnostic.severity == Diagnostic::Severity::kError ? errors : warnings);
  }
  out += FormatSummary(shown, errors, warnings) + "\n";
  WriteText(STDERR_FILENO, out);
  return errors > 0 || (strict && warnings > 0) ? 1 : 0;
}
