#include "common/check/github_commands.h"

namespace {

// Appends `text` with the escapes of a command's message, and with
// `in_property` those of a property's value too.
void AppendEscaped(std::string& out, Text text, bool in_property) {
  for (const char c : text) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      case ':': out += in_property ? "%3A" : ":"; break;
      case ',': out += in_property ? "%2C" : ","; break;
      default: out += c;
    }
  }
}

}  // namespace

std::string GithubCommands(const CheckReport& report) {
  const std::vector<Text> lines = SourceLines(report);
  std::string out;
  for (std::size_t i = 0; i < report.diagnostics.size(); ++i) {
    const Diagnostic& diagnostic = report.diagnostics[i];
    out += diagnostic.severity() == Severity::kError ? "::error " : "::warning ";
    if (report.path != "-") {
      out += "file=";
      AppendEscaped(out, report.path, true);
      out += ",";
    }
    out += "line=" + std::to_string(diagnostic.place.line);
    out += ",col=" + std::to_string(CharacterColumn(lines[i], diagnostic.place.column));
    out += ",title=";
    AppendEscaped(out, diagnostic.kind->name, true);
    out += "::";
    AppendEscaped(out, diagnostic.text, false);
    out += "\n";
  }
  return out;
}
