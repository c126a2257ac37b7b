#include "common/check/diagnostic.h"

#include <algorithm>

namespace {

std::string Counted(std::size_t count, std::string_view noun) {
  std::string text = std::to_string(count);
  text.append(" ").append(noun);
  if (count != 1) text += 's';
  return text;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic) {
  std::string text(file);
  text.append(":").append(std::to_string(diagnostic.place.line));
  text.append(":").append(std::to_string(diagnostic.place.column));
  if (diagnostic.severity() == Severity::kError) return text.append(": error: ").append(diagnostic.text);
  text.append(": warning: ").append(diagnostic.text);
  return text.append(" [-W").append(diagnostic.kind->name).append("]");
}

std::string FormatSummary(std::string_view file, std::size_t errors, std::size_t warnings) {
  std::string text(file);
  return text.append(": ").append(Counted(errors, "error")).append(", ").append(Counted(warnings, "warning"));
}

void SortByLine(std::vector<Diagnostic>& diagnostics) {
  const auto by_line = [](const Diagnostic& a, const Diagnostic& b) { return a.place.line < b.place.line; };
  // The checks give them mostly in order already.
  if (!std::is_sorted(diagnostics.begin(), diagnostics.end(), by_line)) {
    std::stable_sort(diagnostics.begin(), diagnostics.end(), by_line);
  }
}

std::string QuotedExcerpt(std::string_view text) {
  bool shortened = false;
  if (text.size() > kExcerptLength) {
    std::size_t keep = kExcerptLength;
    // Back to the start of a UTF-8 character, if the cut is within one.
    for (int back = 0; back < 3 && keep > 0 && IsContinuationByte(text[keep]); ++back) --keep;
    if (IsContinuationByte(text[keep])) keep = kExcerptLength;  // no character there to keep whole
    text = text.substr(0, keep);
    shortened = true;
  }
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      quoted.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xF]);
    } else {
      quoted += c;
    }
  }
  quoted += "'";
  if (shortened) quoted += "...";
  return quoted;
}
