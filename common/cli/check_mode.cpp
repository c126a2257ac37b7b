#include "common/cli/check_mode.h"

#include <unistd.h>

#include <string>

#include "common/cli/failure_line.h"
#include "common/cli/whole_input.h"

int RunCheck(const ProgramInfo& program, const ChosenFiles& files, bool strict, const ProgramCheck& check,
             FileSystem& file_system) {
  const std::string shown = InputName(files.input);
  std::size_t errors = 0;
  std::size_t warnings = 0;
  try {
    const FileContents input = ReadWholeInput(file_system, files.input);
    const std::vector<Diagnostic> diagnostics = check.run(input.AsText());
    std::string out;
    for (const Diagnostic& diagnostic : diagnostics) {
      out += FormatDiagnostic(shown, diagnostic) + "\n";
      ++(diagnostic.severity() == Severity::kError ? errors : warnings);
    }
    out += FormatSummary(shown, errors, warnings) + "\n";
    WriteText(STDERR_FILENO, out);
  } catch (...) {
    return EndWithFailureLine(program.name, shown);
  }
  return errors > 0 || (strict && warnings > 0) ? 1 : 0;
}
