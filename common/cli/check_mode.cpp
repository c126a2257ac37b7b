#include "common/cli/check_mode.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/check/check_report.h"
#include "common/check/github_commands.h"
#include "common/check/json_diagnostics.h"
#include "common/check/sarif_log.h"
#include "common/check/source_excerpt.h"
#include "common/cli/failure_line.h"
#include "common/cli/whole_input.h"
#include "common/files/text_file.h"
#include "common/report/exceptions.h"

namespace {

// The text form goes to standard error in pieces of about this size, so
// that the text of many diagnostics is never held whole beside them.
constexpr std::size_t kTextPiece = 64 * 1024;

void WriteTextDiagnostics(const CheckReport& report, std::string_view shown, bool caret) {
  const std::vector<Text> lines = caret ? SourceLines(report) : std::vector<Text>();
  std::string out;
  out.reserve(kTextPiece);
  for (std::size_t i = 0; i < report.diagnostics.size(); ++i) {
    out += FormatDiagnostic(shown, report.diagnostics[i]);
    out += '\n';
    if (caret) out += SourceExcerpt(lines[i], report.diagnostics[i].place);
    if (out.size() >= kTextPiece) {
      WriteText(STDERR_FILENO, out);
      out.clear();
    }
  }
  out += FormatSummary(shown, report.errors, report.warnings);
  out += '\n';
  WriteText(STDERR_FILENO, out);
}

// What the text form says, before the summary, of a missing default input.
constexpr std::string_view kMissingDefaultNote = "no such file; it reads as an empty table";

// The directory that relative paths start from, for the SARIF log.
std::string WorkingDirectory() {
  std::string directory(256, '\0');
  while (getcwd(directory.data(), directory.size()) == nullptr) {
    if (errno != ERANGE) RaiseSystemError(errno);
    directory.resize(directory.size() * 2);
  }
  directory.resize(directory.find('\0'));
  return directory;
}

std::string MachineText(const ProgramInfo& program, const ProgramCheck& check, DiagnosticsFormat format,
                        const CheckReport& report) {
  switch (format) {
    case DiagnosticsFormat::kJson: return JsonDiagnostics(report);
    case DiagnosticsFormat::kSarif:
      return SarifLog(report, SarifTool{program.name, TABS_VERSION, check.kinds}, WorkingDirectory());
    case DiagnosticsFormat::kGithub: return GithubCommands(report);
    case DiagnosticsFormat::kText: break;
  }
  return {};
}

}  // namespace

int RunCheck(const ProgramInfo& program, const ChosenFiles& files, const CheckOptions& options,
             const ProgramCheck& check, FileSystem& file_system) {
  const std::string shown = InputName(files.input);
  CheckReport report{files.input, {}, {}, 0, 0};
  std::string out;
  try {
    // A missing default input is the empty table the plain run reads.
    const WholeInput input(file_system, files.input,
                           files.input_named ? WholeInput::Missing::kError : WholeInput::Missing::kEmpty);
    std::vector<Diagnostic> diagnostics = check.run(input.AsText());
    // A file cut inside its last page reads as zeros there, which the
    // check would blame on the table.
    if (input.CutShort()) {
      WriteFailureLine(program.name, shown, kCutShortWhat);
      return 1;
    }
    std::erase_if(diagnostics, [&options](const Diagnostic& d) { return !options.warnings.Shows(*d.kind); });
    for (const Diagnostic& diagnostic : diagnostics) {
      ++(diagnostic.severity() == Severity::kError ? report.errors : report.warnings);
    }
    report.file_bytes = input.AsText();
    report.diagnostics = diagnostics;
    if (options.format == DiagnosticsFormat::kText) {
      if (input.WasMissing()) {
        WriteText(STDERR_FILENO,
                  std::string(program.name) + ": " + shown + ": note: " + std::string(kMissingDefaultNote) + "\n");
      }
      WriteTextDiagnostics(report, LocationInputName(files.input), options.caret);
    } else {
      out = MachineText(program, check, options.format, report);
    }
  } catch (...) {
    return EndWithFailureLine(program.name, shown);
  }
  if (options.format != DiagnosticsFormat::kText) {
    try {
      WriteTextFile(file_system, files.output, out);
    } catch (...) {
      return EndWithFailureLine(program.name, OutputName(files.output));
    }
  }
  return report.errors > 0 || (options.strict && report.warnings > 0) ? 1 : 0;
}
