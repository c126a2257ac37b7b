/*
 * Turns a file's bytes into numbered sections and entries. SectionWalk takes each section line
 * from SectionLines in turn and, as Next hands one out, walks the lines up to the next section
 * with ParseEntryLine. It carries the running line number in next_line_, so numbers stay right
 * without keeping earlier entries. The preamble's lines are counted at construction and walked
 * only when asked for, by PreambleEntries.
 */
#include "common/check/section_walk.h"

#include "common/text/utf8.h"

namespace tabs {

namespace {

// Appends the entries of the lines in [from, to), the first of them line
// number `line`; gives the number of the line that starts at `to`. `to` is
// the start of a line or the end of the file.
std::size_t WalkLines(const char* from, const char* to, std::size_t line, std::vector<WalkedEntry>& entries) {
  LineSplitter splitter(to);
  while (from < to) {
    const char* const end = splitter.LineEnd(from);
    if (const std::optional<EntryLine> entry = ParseEntryLine(Text(from, static_cast<std::size_t>(end - from)))) {
      entries.push_back(WalkedEntry{entry->key, entry->value, line, from});
    }
    from = splitter.NextLine(end);
    ++line;
  }
  return line;
}

// The number of the line that starts at `to`, counting from line `line`
// at `from`.
std::size_t CountLines(const char* from, const char* to, std::size_t line) {
  LineSplitter splitter(to);
  // The same stepping as WalkLines, with no parsing, for the preamble, whose entries are not kept
  // here.
  for (; from < to; ++line) from = splitter.NextLine(splitter.LineEnd(from));
  return line;
}

}  // namespace

Place PlaceIn(std::size_t line, const char* line_begin, Text about) {
  return Place{line, static_cast<std::size_t>(about.data() - line_begin) + 1, about.size()};
}

Place WholeLine(const WalkedEntry& entry, const char* end) { return WholeLines(entry, entry, end); }

Place WholeLines(const WalkedEntry& first, const WalkedEntry& last, const char* end) {
  LineSplitter splitter(end);
  // `after` is the start of the line after `last`'s, past its line end, so for "a=1\n" then
  // "b=2\n" the place starts at column 1 of the first and spans 8 bytes.
  const char* const after = splitter.NextLine(splitter.LineEnd(last.line_begin));
  return Place{first.line, 1, static_cast<std::size_t>(after - first.line_begin)};
}

Fix Removal(std::string title, Place lines) { return Fix{std::move(title), lines, std::string()}; }

SectionWalk::SectionWalk(Text file_bytes)
    : end_(file_bytes.data() + file_bytes.size()), sections_(LinesOf(file_bytes)), next_(sections_.Next()) {
  // The preamble runs from where LinesOf's text starts to the first section's line; counting its
  // lines from 1 gives that section's line number for the first Next.
  preamble_ = LinesOf(file_bytes).data();
  preamble_end_ = next_ ? next_->line : end_;
  next_line_ = CountLines(preamble_, preamble_end_, 1);
}

void PreambleEntries::Iterator::Advance() {
  while (from_ < to_) {
    const char* const begin = from_;
    const char* const end = splitter_.LineEnd(begin);
    // The number is taken before stepping on, and skipped lines still count, so each entry keeps
    // its own line number.
    const std::size_t line = line_++;
    from_ = splitter_.NextLine(end);
    if (const std::optional<EntryLine> entry = ParseEntryLine(Text(begin, static_cast<std::size_t>(end - begin)))) {
      entry_ = WalkedEntry{entry->key, entry->value, line, begin};
      return;
    }
  }
  done_ = true;
}

std::optional<WalkedSection> SectionWalk::Next(std::vector<WalkedEntry>& entries) {
  entries.clear();
  if (!next_) return std::nullopt;
  // Copied before sections_ advances, because this section ends where the following section's line
  // starts.
  const SectionLine current = *next_;
  next_ = sections_.Next();
  const WalkedSection section{current.name, next_line_, current.line, current.lines, next_ ? next_->line : end_};
  // The section's own line holds one line end (none when it is the last line).
  next_line_ = WalkLines(section.lines, section.lines_end, section.line + 1, entries);
  return section;
}

void EntriesOf(const WalkedSection& section, std::vector<WalkedEntry>& entries) {
  entries.clear();
  // Rebuilds the entries Next gave from the section's stored pointers, without touching any walk's
  // state.
  WalkLines(section.lines, section.lines_end, section.line + 1, entries);
}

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
  if (kept == 0 || kept >= text.size()) return false;
  if (!IsContinuationByte(static_cast<unsigned char>(text[kept]))) return false;
  // The lead byte is at most three bytes before the first byte left out.
  for (std::size_t back = 1; back <= 3 && back <= kept; ++back) {
    const auto byte = static_cast<unsigned char>(text[kept - back]);
    if (IsContinuationByte(byte)) continue;
    // The first byte that is not a continuation is the lead: C3 one byte before A9 with kept = 1
    // has a length of 2, and 1 < 2 means the cut splits it.
    return back < Utf8LeadLength(byte);
  }
  return false;
}

std::optional<std::string> CutWarning(std::string_view what, Text text, std::size_t capacity) {
  if (text.size() <= capacity) return std::nullopt;
  const std::string n = std::to_string(capacity);
  std::string warning(what);
  warning.append(" ").append(QuotedExcerpt(text)).append(" is longer than ").append(n);
  warning.append(" characters: only the first ").append(n).append(" are stored");
  if (SplitsUtf8Character(text, capacity)) warning.append(", and they end within a UTF-8 character");
  return warning;
}

void WarnPreamble(const PreambleEntries& preamble, const char* end, DiagnosticSink& diagnostics) {
  // A removal fix is built only when the sink takes related information; otherwise each diagnostic
  // gets Rare<Fix>() in that place.
  const bool related = diagnostics.TakesRelated();
  for (const WalkedEntry& entry : preamble) {
    diagnostics.Add({&kEntryBeforeSection, entry.At(entry.key),
                     "entry " + QuotedExcerpt(entry.key) + " stands before the first section and is never read",
                     {},
                     related ? Removal("Remove this line, which is never read", WholeLine(entry, end)) : Rare<Fix>()});
  }
}

}  // namespace tabs
