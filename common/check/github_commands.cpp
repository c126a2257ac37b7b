/*
 * Writes each diagnostic as one GitHub Actions workflow command line. The file, title and message
 * are escaped, and the column is given in UTF-16 code units, read from the diagnostic's source
 * line. One SourceLineCursor walks the file once, as the diagnostics come in line order.
 */
#include "common/check/github_commands.h"

#include "common/files/standard_streams.h"
#include "common/text/hex_digits.h"
#include "common/text/utf8.h"

namespace {

// Appends `text` with the escapes of a command's message, and with
// `in_property` those of a property's value too.
void AppendEscaped(std::string& out, Text text, bool in_property) {
  while (!text.empty()) {
    const char c = text.front();
    std::size_t taken = 1;
    switch (c) {
      case '%': out += "%25"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      case ':': out += in_property ? "%3A" : ":"; break;
      case ',': out += in_property ? "%2C" : ","; break;
      default:
        if (static_cast<unsigned char>(c) < 0x80) {
          out += c;
        } else if (const std::size_t length = Utf8SequenceLength(text); length > 0) {
          out += text.substr(0, length);
          taken = length;
        } else {
          const auto byte = static_cast<unsigned char>(c);
          AppendHexByte(out.append("\\udc"), byte, kLowerHexDigits);
        }
    }
    text.remove_prefix(taken);
  }
}

}  // namespace

void WriteGithubCommands(const CheckReport& report, OutputPieces& pieces) {
  std::string& out = pieces.text();
  SourceLineCursor lines(report.file_bytes);
  for (const Diagnostic& diagnostic : report.diagnostics) {
    out.append("::").append(SeverityName(diagnostic.severity())).append(" ");
    if (report.path != kStandardStreamPath) {
      out += "file=";
      AppendEscaped(out, report.path, true);
      out += ",";
    }
    out += "line=" + std::to_string(diagnostic.place.line);
    // Converts the byte column: on the line "é=1", byte column 3 (the '=') follows the two-byte é,
    // which counts as one unit, so col is 2.
    out += ",col=" + std::to_string(CharacterColumn(lines.Line(diagnostic.place.line), diagnostic.place.column));
    out += ",title=";
    AppendEscaped(out, diagnostic.kind->name, true);
    out += "::";
    AppendEscaped(out, diagnostic.text, false);
    out += "\n";
    // Each command is one item, so a piece may be written here; the caller's Finish writes the
    // rest.
    pieces.Done();
  }
}

std::string GithubCommands(const CheckReport& report) {
  return FormattedWhole([&report](OutputPieces& out) { WriteGithubCommands(report, out); });
}
