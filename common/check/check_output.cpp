/*
 * Writes one checked file's diagnostics in four formats through a single ReportWriter: its
 * constructor writes the format's opening, each Write adds one item, and End closes the report
 * with the counts. Each Write... function builds a ReportSetting with SettingOf and replays the
 * diagnostics already found through a writer; the functions named after a format gather the pieces
 * into one string with FormattedWhole. A SourceLineCursor held by the writer finds each
 * diagnostic's source line, for the text excerpt and the UTF-16 columns of SARIF and GitHub.
 * SourceExcerpt lays the line out piece by piece, so that the caret line counts columns the same
 * way.
 */
#include "common/check/check_output.h"

#include <algorithm>
#include <vector>

#include "common/files/file_system.h"
#include "common/text/text.h"
#include "common/text/quote.h"
#include "common/text/utf8.h"

namespace tabs {

namespace {

// The report of diagnostics already found.
void WriteFound(const CheckedFile& report, const ReportSetting& setting, OutputPieces& out) {
  // The writer writes its format's opening when it is made, so the opening comes before the first
  // diagnostic; End writes the counts the report holds rather than counting again.
  ReportWriter writer(setting, out);
  for (const Diagnostic& diagnostic : report.diagnostics) writer.Write(diagnostic);
  writer.End(report.errors, report.warnings);
}

// The members every format needs; each caller then sets its own: shown and caret for text, tool
// and working directory for SARIF.
ReportSetting SettingOf(const CheckedFile& report, ReportFormat format) {
  ReportSetting setting;
  setting.format = format;
  setting.path = report.path;
  setting.file_bytes = report.file_bytes;
  return setting;
}

}  // namespace

void WriteTextDiagnostics(const CheckedFile& report, std::string_view shown, bool caret, OutputPieces& pieces) {
  ReportSetting setting = SettingOf(report, ReportFormat::kText);
  setting.shown = shown;
  setting.caret = caret;
  WriteFound(report, setting, pieces);
}

void WriteMachineDiagnostics(const CheckedFile& report, ReportFormat format, const SarifTool& tool,
                             std::string_view working_directory, OutputPieces& out) {
  // Text goes through WriteTextDiagnostics alone, so asking for it here writes nothing, not even
  // the summary line.
  if (format == ReportFormat::kText) return;
  ReportSetting setting = SettingOf(report, format);
  setting.tool = tool;
  setting.working_directory = working_directory;
  WriteFound(report, setting, out);
}

// --- JSON

namespace {

// A member with no comma or layout around it: callers add those, so one helper serves both the
// multi-line opening and the one-line diagnostic objects. A number is written bare; the Text
// overload escapes its value with AppendJsonString.
void AppendMember(std::string& out, std::string_view name, std::size_t number) {
  out.append("\"").append(name).append("\": ").append(std::to_string(number));
}

void AppendMember(std::string& out, std::string_view name, Text text) {
  out.append("\"").append(name).append("\": ");
  AppendJsonString(out, text);
}

}  // namespace

void WriteJsonDiagnostics(const CheckedFile& report, OutputPieces& pieces) {
  WriteFound(report, SettingOf(report, ReportFormat::kJson), pieces);
}

std::string JsonDiagnostics(const CheckedFile& report) {
  return FormattedWhole([&report](OutputPieces& out) { WriteJsonDiagnostics(report, out); });
}

// --- SARIF

namespace {

// The uriBaseId that relative artifact URIs name; originalUriBaseIds in the run maps it to the
// working directory as a file: URI.
constexpr std::string_view kRootId = "%SRCROOT%";

// Keeps ASCII letters, digits, '-', '.', '_', '~' and '/', and writes every other byte as '%' and
// its hex byte. A multibyte UTF-8 character is therefore encoded one byte at a time.
std::string PercentEncoded(std::string_view path) {
  std::string uri;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (unreserved) {
      uri += c;
    } else {
      AppendHexByte(uri.append(1, '%'), byte);
    }
  }
  return uri;
}

// A JSON string member, "name": "text", for the log's expressions.
std::string Member(std::string_view name, Text text) {
  std::string out;
  AppendMember(out, name, text);
  return out;
}

std::string Level(Severity severity) { return std::string(SeverityName(severity)); }

// One rule object per kind, in the order of tool.kinds. A result's ruleIndex counts positions in
// that same order.
std::string Rules(const SarifTool& tool) {
  std::string out;
  for (const DiagnosticKind* kind : tool.kinds) {
    if (!out.empty()) out += ",";
    out += "\n            {" + Member("id", kind->name) + ", \"shortDescription\": {" +
           Member("text", kind->description) + "}, \"defaultConfiguration\": {\"level\": \"" +
           Level(kind->severity) + "\"}}";
  }
  return out;
}

// Matches by pointer, not by name; a kind that is not in tool.kinds gets index 0.
std::size_t RuleIndex(const SarifTool& tool, const DiagnosticKind* kind) {
  for (std::size_t i = 0; i < tool.kinds.size(); ++i) {
    if (tool.kinds[i] == kind) return i;
  }
  return 0;
}

}  // namespace

std::string ArtifactUri(std::string_view path, std::string_view working_directory, bool& relative) {
  relative = !path.starts_with('/');
  // Made relative only when the working directory is a prefix that ends at a path boundary. With
  // /w, the path /w/x/a.txt gives x/a.txt, but /wx/a.txt stays absolute because the byte after the
  // prefix is 'x'. The size test keeps path[size] in range and leaves the directory itself
  // absolute.
  if (!relative && path.size() > working_directory.size() && path.starts_with(working_directory) &&
      (working_directory.ends_with('/') || path[working_directory.size()] == '/')) {
    path.remove_prefix(working_directory.size());
    while (path.starts_with('/')) path.remove_prefix(1);
    relative = true;
  }
  return relative ? PercentEncoded(path) : "file://" + PercentEncoded(path);
}

void WriteSarifLog(const CheckedFile& report, const SarifTool& tool, std::string_view working_directory,
                   OutputPieces& pieces) {
  ReportSetting setting = SettingOf(report, ReportFormat::kSarif);
  setting.tool = tool;
  setting.working_directory = working_directory;
  WriteFound(report, setting, pieces);
}

std::string SarifLog(const CheckedFile& report, const SarifTool& tool, std::string_view working_directory) {
  return FormattedWhole(
      [&](OutputPieces& out) { WriteSarifLog(report, tool, working_directory, out); });
}

// --- GitHub workflow commands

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
      // Inside a property, ':' and ',' separate property from value and one property from the
      // next, so they are escaped there; in the message they stay as they are.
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

void WriteGithubCommands(const CheckedFile& report, OutputPieces& pieces) {
  WriteFound(report, SettingOf(report, ReportFormat::kGithub), pieces);
}

std::string GithubCommands(const CheckedFile& report) {
  return FormattedWhole([&report](OutputPieces& out) { WriteGithubCommands(report, out); });
}

// --- The writer

ReportWriter::ReportWriter(const ReportSetting& setting, OutputPieces& pieces)
    : setting_(setting), pieces_(pieces), lines_(setting.file_bytes) {
  // Text and GitHub have no opening. For SARIF, the artifact location is built once into artifact_
  // and repeated in every result.
  std::string& out = pieces_.text();
  switch (setting_.format) {
    case ReportFormat::kText:
    case ReportFormat::kGithub:
      break;
    case ReportFormat::kJson:
      out += "{\n  ";
      AppendMember(out, "file", setting_.path);
      out += ",\n  \"diagnostics\": [";
      break;
    case ReportFormat::kSarif: {
      const SarifTool& tool = setting_.tool;
      std::string bases;
      // Standard input gets a description instead of a URI, and the run gets no
      // originalUriBaseIds.
      if (setting_.path == kStandardStreamPath) {
        artifact_ = "\"description\": {\"text\": \"standard input\"}";
      } else {
        bool relative = false;
        artifact_ = Member("uri", ArtifactUri(setting_.path, setting_.working_directory, relative));
        if (relative) {
          artifact_ += ", " + Member("uriBaseId", kRootId);
          std::string root = PercentEncoded(setting_.working_directory);
          if (!root.ends_with('/')) root += '/';
          bases = ",\n      \"originalUriBaseIds\": {\"" + std::string(kRootId) + "\": {" +
                  Member("uri", "file://" + root) + "}}";
        }
      }
      out += "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n";
      out += "  \"version\": \"2.1.0\",\n  \"runs\": [\n    {\n";
      // The manual page is where the program is described, and a man: URI
      // needs no network.
      out += "      \"tool\": {\n        \"driver\": {\n          " + Member("name", tool.name) + ",\n          " +
             Member("version", tool.version) + ",\n          " +
             Member("informationUri", "man:" + std::string(tool.name) + "(1)") + ",\n          \"rules\": [" +
             Rules(tool) + "\n          ]\n        }\n      }";
      out += bases;
      // Columns count what editors count (Utf16Column, utf8.h); lines end as
      // the programs read them, a lone CR too.
      out += ",\n      \"columnKind\": \"utf16CodeUnits\"";
      out += ",\n      \"newlineSequences\": [\"\\r\\n\", \"\\n\", \"\\r\"]";
      out += ",\n      \"results\": [";
      break;
    }
  }
}

void ReportWriter::Write(const Diagnostic& diagnostic) {
  std::string& out = pieces_.text();
  const Place& place = diagnostic.place;
  // written_ tells JSON and SARIF to put a comma before every item but the first. End also reads
  // it to lay out the closing bracket.
  const bool first = written_++ == 0;
  switch (setting_.format) {
    case ReportFormat::kText:
      out += FormatDiagnostic(setting_.shown, diagnostic);
      out += '\n';
      // The cursor only walks forward while line numbers rise, which the diagnostics' line order
      // ensures.
      if (setting_.caret) out += SourceExcerpt(lines_.Line(place.line), place);
      break;
    case ReportFormat::kJson:
      out.append(first ? "\n    " : ",\n    ").append("{");
      AppendMember(out, "line", place.line);
      out += ", ";
      AppendMember(out, "column", place.column);
      out += ", ";
      AppendMember(out, "length", place.length);
      out += ", ";
      AppendMember(out, "severity", SeverityName(diagnostic.severity()));
      out += ", ";
      AppendMember(out, "name", diagnostic.kind->name);
      out += ", ";
      AppendMember(out, "message", diagnostic.message);
      out += "}";
      break;
    case ReportFormat::kSarif: {
      // Place counts bytes; SARIF wants UTF-16 code units, so the byte column and length are
      // converted against the line's bytes.
      const ColumnSpan columns = Utf16Columns(lines_.Line(place.line), place);
      out += first ? "\n        {" : ",\n        {";
      out += Member("ruleId", diagnostic.kind->name) + ", \"ruleIndex\": " +
             std::to_string(RuleIndex(setting_.tool, diagnostic.kind)) + ", \"level\": \"" +
             Level(diagnostic.severity()) + "\", \"message\": {";
      AppendJsonString(out.append("\"text\": "), diagnostic.message);
      out += "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {" + artifact_ +
             "}, \"region\": {\"startLine\": " + std::to_string(place.line) +
             ", \"startColumn\": " + std::to_string(columns.start) + ", \"endColumn\": " +
             std::to_string(columns.end) + "}}}]}";
      break;
    }
    case ReportFormat::kGithub:
      out.append("::").append(SeverityName(diagnostic.severity())).append(" ");
      // Standard input has no file property, so its annotation names only a line and a column.
      if (setting_.path != kStandardStreamPath) {
        out += "file=";
        AppendEscaped(out, setting_.path, true);
        out += ",";
      }
      out += "line=" + std::to_string(place.line);
      out += ",col=" + std::to_string(Utf16Column(lines_.Line(place.line), place.column));
      out += ",title=";
      AppendEscaped(out, diagnostic.kind->name, true);
      out += "::";
      AppendEscaped(out, diagnostic.message, false);
      out += "\n";
      break;
  }
  // Lets the held text go to the writer once a piece's worth has gathered, so memory does not grow
  // with the number of diagnostics.
  pieces_.Done();
}

void ReportWriter::End(std::size_t errors, std::size_t warnings) {
  std::string& out = pieces_.text();
  switch (setting_.format) {
    case ReportFormat::kText:
      out += FormatSummary(setting_.shown, errors, warnings);
      out += '\n';
      break;
    case ReportFormat::kJson:
      // With nothing written the bracket closes at once, giving "[]"; otherwise it goes on its own
      // line.
      out += written_ == 0 ? "],\n  " : "\n  ],\n  ";
      AppendMember(out, "errors", errors);
      out += ",\n  ";
      AppendMember(out, "warnings", warnings);
      out += "\n}\n";
      break;
    case ReportFormat::kSarif:
      out += written_ == 0 ? "]" : "\n      ]";
      out += "\n    }\n  ]\n}\n";
      break;
    case ReportFormat::kGithub:
      break;
  }
}

SourceLineCursor::SourceLineCursor(Text file_bytes)
    : begin_(LinesOf(file_bytes).data()),
      end_(begin_ + LinesOf(file_bytes).size()),
      splitter_(end_),
      line_(begin_) {}

Text SourceLineCursor::Line(std::size_t number) {
  if (number < number_) {
    splitter_ = LineSplitter(end_);
    line_ = begin_;
    number_ = 1;
  }
  while (number_ < number && line_ != end_) {
    line_ = splitter_.NextLine(splitter_.LineEnd(line_));
    ++number_;
  }
  return Text(line_, static_cast<std::size_t>(splitter_.LineEnd(line_) - line_));
}

// One cursor serves the whole list; this relies on the diagnostics coming in line order.
std::vector<Text> SourceLines(const CheckedFile& report) {
  std::vector<Text> lines;
  lines.reserve(report.diagnostics.size());
  SourceLineCursor cursor(report.file_bytes);
  for (const Diagnostic& diagnostic : report.diagnostics) lines.push_back(cursor.Line(diagnostic.place.line));
  return lines;
}

namespace {

// A tab moves on to the next multiple of 8 columns.
constexpr std::size_t kTabStop = 8;
// The line number's least width in the gutter.
constexpr std::size_t kLineNumberWidth = 5;

// A piece of the source line as it is shown: the bytes [begin, end) of the
// line, and the columns of its shown form.
struct Shown {
  std::size_t begin;
  std::size_t end;
  std::size_t columns;
};


// "<U+XXXX>", four hex digits or more.
std::string CodePointEscape(char32_t c) {
  std::string digits;
  // Digits are put in front, starting from the lowest nibble, until c is used up and at least four
  // are written: 0x7F gives "007F" and 0x1F600 gives "1F600".
  for (; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kUpperHexDigits[c & 0xF]);
  return "<U+" + digits + ">";
}

// The line as it is shown, into `out`, and the pieces it is made of.
std::vector<Shown> ShowLine(Text line, std::string& out) {
  std::vector<Shown> pieces;
  std::size_t column = 0;
  // column holds the running total of shown columns, which a tab needs to find its next stop. For
  // "ab\t", a and b take one column each, and the tab at column 2 takes 8 - 2 = 6 spaces.
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t before = out.size();
    std::size_t length = Utf8SequenceLength(line.substr(at));
    const char32_t c = length > 0 ? DecodeUtf8(line.substr(at), length) : 0;
    // Every piece but a character shown as itself is ASCII, a column a byte.
    std::size_t columns = 0;
    // A byte that starts no valid sequence is shown as <xx> and taken alone, so decoding starts
    // again at the next byte.
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(line[at]);
      AppendHexByte(out.append("<"), byte, kLowerHexDigits);
      out.append(">");
      length = 1;
      columns = out.size() - before;
    } else if (c == '\t') {
      columns = kTabStop - column % kTabStop;
      out.append(columns, ' ');
    } else if (IsShownByCodePoint(c)) {
      out += CodePointEscape(c);
      columns = out.size() - before;
    } else {
      out.append(line.substr(at, length));
      columns = DisplayColumns(c);
    }
    pieces.push_back({at, at + length, columns});
    column += columns;
    at += length;
  }
  return pieces;
}

// Right-aligns the number in five columns; a longer number widens the gutter instead of being cut:
// 123456 gives "123456 | ".
std::string Gutter(std::string_view number) {
  std::string gutter(number.size() < kLineNumberWidth ? kLineNumberWidth - number.size() : 0, ' ');
  return gutter.append(number).append(" | ");
}

}  // namespace

std::string SourceExcerpt(Text line, const Place& place) {
  const std::string number = std::to_string(place.line);
  std::string excerpt = Gutter(number);
  const std::vector<Shown> pieces = ShowLine(line, excerpt);
  excerpt += '\n';
  // Spaces as wide as the number keep the caret line's bar under the source line's bar.
  excerpt += Gutter(std::string(number.size(), ' '));

  // The bytes pointed at, as offsets into the line, and the columns of the
  // pieces that hold them: the "^" stands in the first column, a "~" in each
  // further one. A range of no columns (a combining mark) gets the "^" alone.
  const std::size_t first = std::min(place.column > 0 ? place.column - 1 : 0, line.size());
  // first is the 0-based byte the column names, and last is one past the range; both are clamped
  // to the line. Column 0 is taken as 1.
  const std::size_t last = std::min(first + place.length, line.size());  // one past
  std::size_t start = 0;
  std::size_t end = 0;
  bool started = false;
  // Pieces wholly before first only move the caret right. The first piece that reaches first
  // starts the span, and every piece that begins before last widens it. On "ab\tc", column 3 with
  // length 2 covers the tab and c, so start is 2 and end is 2 + 6 + 1 = 9, giving "^" and six '~'.
  for (const Shown& piece : pieces) {
    if (piece.end <= first) {
      start += piece.columns;
      continue;
    }
    if (!started) {
      end = start;
      started = true;
    } else if (piece.begin >= last) {
      break;
    }
    end += piece.columns;
  }
  excerpt.append(start, ' ').append("^");
  // A length of 0 gets the '^' alone, and a span of one column needs no '~'.
  if (place.length > 0 && end > start + 1) excerpt.append(end - start - 1, '~');
  return excerpt += '\n';
}

}  // namespace tabs
