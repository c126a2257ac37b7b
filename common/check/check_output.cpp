#include "common/check/check_output.h"

#include "common/check/github_commands.h"
#include "common/check/json_diagnostics.h"
#include "common/check/source_excerpt.h"

void WriteTextDiagnostics(const CheckReport& report, std::string_view shown, bool caret, OutputPieces& pieces) {
  std::string& out = pieces.text();
  SourceLineCursor lines(report.file_bytes);
  for (const Diagnostic& diagnostic : report.diagnostics) {
    out += FormatDiagnostic(shown, diagnostic);
    out += '\n';
    if (caret) out += SourceExcerpt(lines.Line(diagnostic.place.line), diagnostic.place);
    pieces.Done();
  }
  out += FormatSummary(shown, report.errors, report.warnings);
  out += '\n';
}

void WriteMachineDiagnostics(const CheckReport& report, DiagnosticsFormat format, const SarifTool& tool,
                             std::string_view working_directory, OutputPieces& out) {
  switch (format) {
    case DiagnosticsFormat::kJson: WriteJsonDiagnostics(report, out); break;
    case DiagnosticsFormat::kSarif: WriteSarifLog(report, tool, working_directory, out); break;
    case DiagnosticsFormat::kGithub: WriteGithubCommands(report, out); break;
    case DiagnosticsFormat::kText: break;
  }
}
