/*
 * Defines the problem kinds both checks share. Tells whether a fixed-capacity field cuts a text
 * short and whether the cut splits a UTF-8 character. Turns each preamble entry into a warning on
 * its key, appended to a plain vector with no fix offered.
 */
#include "common/check/warnings.h"

#include "common/text/utf8.h"

namespace tabs {

const DiagnosticKind kTruncatedText{"truncated-text", Severity::kWarning,
                                    "A text is longer than its record field, which stores only its start."};
const DiagnosticKind kEntryBeforeSection{"entry-before-section", Severity::kWarning,
                                         "An entry stands before the first section, where no run reads it."};
const DiagnosticKind kRepeatedKey{"repeated-key", Severity::kWarning,
                                  "A key repeats one before it in the same section, and only the first is read."};
const DiagnosticKind kRepeatedSection{
    "repeated-section", Severity::kWarning,
    "A section repeats the name of one before it, and a run reads that one's keys in its place."};
const DiagnosticKind kInvalidRepeat{
    "invalid-repeat", Severity::kError,
    "A section repeats the name of one before it, and the keys a run reads in its place stop the run."};

bool SplitsUtf8Character(Text text, std::size_t kept) {
  // With nothing kept or nothing left out, no character can be split.
  if (kept == 0 || kept >= text.size()) return false;
  if (!IsContinuationByte(static_cast<unsigned char>(text[kept]))) return false;
  // The lead byte is at most three bytes before the first byte left out.
  for (std::size_t back = 1; back <= 3 && back <= kept; ++back) {
    const auto byte = static_cast<unsigned char>(text[kept - back]);
    if (IsContinuationByte(byte)) continue;
    return back < Utf8LeadLength(byte);
  }
  // Three continuation bytes back without a lead byte means no lead within reach, so this counts
  // as no split.
  return false;
}

std::optional<std::string> CutWarning(std::string_view what, Text text, std::size_t capacity) {
  // `capacity` is compared with the byte size: a 6-byte text in a field of 4 gives "... is longer
  // than 4 characters: only the first 4 are stored".
  if (text.size() <= capacity) return std::nullopt;
  const std::string n = std::to_string(capacity);
  std::string warning(what);
  warning.append(" ").append(QuotedExcerpt(text)).append(" is longer than ").append(n);
  warning.append(" characters: only the first ").append(n).append(" are stored");
  if (SplitsUtf8Character(text, capacity)) warning.append(", and they end within a UTF-8 character");
  return warning;
}

void WarnPreamble(const std::vector<WalkedEntry>& preamble, std::vector<Diagnostic>& diagnostics) {
  for (const WalkedEntry& entry : preamble) {
    // The place is the key's, so the caret falls under the key rather than under the whole line.
    diagnostics.push_back({&kEntryBeforeSection, entry.At(entry.key),
                           "entry " + QuotedExcerpt(entry.key) + " stands before the first section and is never read"});
  }
}

}  // namespace tabs
