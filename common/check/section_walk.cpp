#include "common/check/section_walk.h"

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

}  // namespace

Place PlaceIn(std::size_t line, const char* line_begin, Text about) {
  return Place{line, static_cast<std::size_t>(about.data() - line_begin) + 1, about.size()};
}

SectionWalk::SectionWalk(Text file_bytes)
    : end_(file_bytes.data() + file_bytes.size()), sections_(LinesOf(file_bytes)), next_(sections_.Next()) {
  const Text lines = LinesOf(file_bytes);
  next_line_ = WalkLines(lines.data(), next_ ? next_->line : end_, 1, preamble_);
}

std::optional<WalkedSection> SectionWalk::Next(std::vector<WalkedEntry>& entries) {
  entries.clear();
  if (!next_) return std::nullopt;
  const SectionLine current = *next_;
  next_ = sections_.Next();
  const WalkedSection section{current.name, next_line_, current.line, current.lines, next_ ? next_->line : end_};
  // The section's own line holds one line end (none when it is the last line).
  next_line_ = WalkLines(section.lines, section.lines_end, section.line + 1, entries);
  return section;
}

void EntriesOf(const WalkedSection& section, std::vector<WalkedEntry>& entries) {
  entries.clear();
  WalkLines(section.lines, section.lines_end, section.line + 1, entries);
}

}  // namespace tabs
