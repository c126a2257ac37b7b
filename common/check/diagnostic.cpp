/*
 * Formats diagnostics and their summaries as text lines, sorts diagnostics by line, quotes input
 * text for messages, and applies -W options to a WarningSwitches. QuotedExcerpt turns raw input
 * bytes into a quoted text that shows every byte visibly. WarningSwitches::Apply changes the
 * hidden list and strictness that Shows and Strict later read.
 */
#include "common/check/diagnostic.h"

#include <algorithm>
#include <cstdint>

#include "common/text/names.h"
#include "common/text/text.h"
#include "common/text/utf8.h"

namespace tabs {

namespace {

// Adds an 's' unless the count is 1: 2 and "warning" give "2 warnings", and 0 and "error" give "0
// errors".
std::string Counted(std::size_t count, std::string_view noun) {
  std::string text = std::to_string(count);
  text.append(" ").append(noun);
  if (count != 1) text += 's';
  return text;
}


// "\u202E", or "\U000E0041" past U+FFFF, as C writes a character by its code.
void AppendCodePointEscape(std::string& out, char32_t c) {
  // Writes one byte at a time from the top. For U+202E the shift runs 8 then 0, giving bytes 0x20
  // and 0x2E. Past U+FFFF it runs 24, 16, 8, 0, giving eight digits.
  const int digits = c > 0xFFFF ? 8 : 4;
  out.append(c > 0xFFFF ? "\\U" : "\\u");
  for (int shift = 4 * (digits - 2); shift >= 0; shift -= 8) AppendHexByte(out, static_cast<std::uint8_t>(c >> shift));
}

}  // namespace

std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic) {
  std::string text(file);
  // The column written is the byte column of the place, not the UTF-16 column that the machine
  // formats give.
  text.append(":").append(std::to_string(diagnostic.place.line));
  text.append(":").append(std::to_string(diagnostic.place.column));
  text.append(": ").append(SeverityName(diagnostic.severity())).append(": ").append(diagnostic.message);
  // Errors get no [-WNAME] suffix, since only warnings can be switched by name.
  if (diagnostic.severity() == Severity::kError) return text;
  return text.append(" [-W").append(diagnostic.kind->name).append("]");
}

std::string FormatSummary(std::string_view file, std::size_t errors, std::size_t warnings) {
  std::string text(file);
  return text.append(": ").append(Counted(errors, "error")).append(", ").append(Counted(warnings, "warning"));
}

void SortByLine(std::vector<Diagnostic>& diagnostics) {
  // Compares lines only, so diagnostics of one line are never reordered by column. The linear
  // is_sorted pass skips the sort when none is needed.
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
    const auto continues = [&text](std::size_t at) { return IsContinuationByte(static_cast<unsigned char>(text[at])); };
    // Steps back at most three bytes, the most continuation bytes a UTF-8 character has. With a
    // two-byte character at offsets 59 and 60, keep goes from 60 to 59, so the excerpt ends before
    // that character.
    for (int back = 0; back < 3 && keep > 0 && continues(keep); ++back) --keep;
    if (continues(keep)) keep = kExcerptLength;  // no character there to keep whole
    text = text.substr(0, keep);
    shortened = true;
  }
  std::string quoted = "'";
  while (!text.empty()) {
    // Takes one valid sequence whole per turn, or a single byte when Utf8SequenceLength gives 0.
    std::size_t length = Utf8SequenceLength(text);
    const char32_t c = length > 0 ? DecodeUtf8(text, length) : 0;
    if (length == 0 || (c < 0x80 && IsShownByCodePoint(c))) {
      length = 1;
      quoted.append("\\x");
      AppendHexByte(quoted, static_cast<std::uint8_t>(text[0]));
    } else if (c == '\\') {
      quoted.append("\\\\");
    } else if (IsShownByCodePoint(c)) {
      AppendCodePointEscape(quoted, c);
    } else {
      quoted.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  quoted += "'";
  // The ellipsis goes after the closing quote, so it never reads as part of the text.
  if (shortened) quoted += "...";
  return quoted;
}

namespace {

constexpr std::string_view kNo = "no-";

std::string Option(std::string_view argument) { return "'-W" + std::string(argument) + "'"; }

}  // namespace

std::optional<std::string> WarningSwitches::Apply(std::span<const std::string> arguments,
                                                  std::span<const DiagnosticKind* const> kinds) {
  for (const std::string& argument : arguments) {
    // Tested before the "no-" prefix, so "no-error" clears strictness rather than being looked up
    // as a kind named "error".
    if (argument == "error" || argument == "no-error") {
      strict_ = argument == "error";
      continue;
    }
    const bool off = std::string_view(argument).starts_with(kNo);
    const std::string_view name = off ? std::string_view(argument).substr(kNo.size()) : argument;
    const auto named = std::find_if(kinds.begin(), kinds.end(),
                                    [name](const DiagnosticKind* kind) { return kind->name == name; });
    if (named != kinds.end() && (*named)->severity == Severity::kWarning) {
      // Erasing first keeps each kind at most once and lets the later option win:
      // "no-repeated-key" followed by "repeated-key" leaves the kind shown.
      std::erase(hidden_, *named);
      if (off) hidden_.push_back(*named);
      continue;
    }
    // Returns at the first bad argument; the arguments before it stay applied.
    std::string problem = "unknown warning option " + Option(argument);
    if (named != kinds.end()) {
      return problem + ": '" + std::string(name) + "' is an error, which cannot be switched off";
    }
    std::vector<Text> warnings;
    for (const DiagnosticKind* kind : kinds) {
      if (kind->severity == Severity::kWarning) warnings.push_back(kind->name);
    }
    // Offers only warning names, and keeps any "no-" the argument had.
    if (const std::optional<Text> closest = ClosestName(name, warnings)) {
      problem += "; did you mean " + Option((off ? std::string(kNo) : std::string()) + std::string(*closest)) + "?";
    }
    return problem;
  }
  return std::nullopt;
}

bool WarningSwitches::Shows(const DiagnosticKind& kind) const {
  // Compares by address, since each kind is one object.
  return kind.severity == Severity::kError || std::find(hidden_.begin(), hidden_.end(), &kind) == hidden_.end();
}

}  // namespace tabs
