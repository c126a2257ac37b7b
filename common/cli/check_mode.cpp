#include "common/cli/check_mode.h"

#include <unistd.h>

#include <string>

#include "common/cli/input_bytes.h"
#include "common/cli/usage.h"

int RunCheck(const ChosenFiles& files, bool strict, Checker check, FileSystem& file_system) {
  const std::string shown = ShownName(files.input);
  const InputBytes input = ReadInputBytes(files.input, file_system);
  std::vector<Diagnostic> diagnostics;
  if (input.contents) diagnostics = check(input.contents->AsText());

  std::string out;
  std::size_t errors = 0;
  std::size_t warnings = 0;
  if (!input.contents) {
    out += shown + ": error: " + input.problem + "\n";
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
