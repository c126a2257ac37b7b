/*
 * Writes the diagnostics and counts as one indented JSON document, with one diagnostic object per
 * line, handing it on in pieces as it grows.
 */
#include "common/check/json_diagnostics.h"

#include "common/text/json_writing.h"

namespace {

void AppendMember(std::string& out, std::string_view name, std::size_t number) {
  out.append("\"").append(name).append("\": ").append(std::to_string(number));
}

void AppendMember(std::string& out, std::string_view name, Text text) {
  out.append("\"").append(name).append("\": ");
  AppendJsonString(out, text);
}

}  // namespace

void WriteJsonDiagnostics(const CheckReport& report, OutputPieces& pieces) {
  std::string& out = pieces.text();
  out += "{\n  ";
  AppendMember(out, "file", report.path);
  out += ",\n  \"diagnostics\": [";
  // The first object follows only a line break, and each later one a comma too. With no
  // diagnostics the array closes at once as "[]".
  const char* separator = "\n    ";
  for (const Diagnostic& diagnostic : report.diagnostics) {
    out.append(separator).append("{");
    separator = ",\n    ";
    AppendMember(out, "line", diagnostic.place.line);
    out += ", ";
    AppendMember(out, "column", diagnostic.place.column);
    out += ", ";
    AppendMember(out, "length", diagnostic.place.length);
    out += ", ";
    AppendMember(out, "severity", SeverityName(diagnostic.severity()));
    out += ", ";
    AppendMember(out, "name", diagnostic.kind->name);
    out += ", ";
    AppendMember(out, "message", diagnostic.text);
    out += "}";
    // The counts after the array stay held until the caller's Finish, which FormattedWhole calls.
    pieces.Done();
  }
  out += report.diagnostics.empty() ? "],\n  " : "\n  ],\n  ";
  AppendMember(out, "errors", report.errors);
  out += ",\n  ";
  AppendMember(out, "warnings", report.warnings);
  out += "\n}\n";
}

std::string JsonDiagnostics(const CheckReport& report) {
  return FormattedWhole([&report](OutputPieces& out) { WriteJsonDiagnostics(report, out); });
}
