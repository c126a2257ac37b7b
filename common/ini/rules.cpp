#include "common/ini/rules.h"

SectionLines::SectionLines(Text lines) : SectionLines(lines, lines.data()) {}

SectionLines::SectionLines(Text lines, const char* from)
    : first_(lines.data()), from_(from), end_(lines.data() + lines.size()), splitter_(end_) {}

std::optional<SectionLine> SectionLines::Next() {
  while (from_ < end_) {
    const void* found = std::memchr(from_, '[', static_cast<std::size_t>(end_ - from_));
    if (found == nullptr) break;
    const char* const bracket = static_cast<const char*>(found);
    const char* line = bracket;
    while (line > first_ && IsBlank(line[-1])) --line;
    from_ = bracket + 1;
    if (line > first_ && line[-1] != '\n' && line[-1] != '\r') continue;  // not first on its line

    // The name ends at the first "]" or line end. Any "[" after it on the
    // same line has this one before it and starts no section, so the
    // search goes on from there.
    const char* name_end = bracket + 1;
    while (name_end < end_ && *name_end != ']' && *name_end != '\n' && *name_end != '\r') ++name_end;
    const Text name = TrimBlanks(Text(bracket + 1, static_cast<std::size_t>(name_end - bracket - 1)));
    const char* const lines = splitter_.NextLine(splitter_.LineEnd(name_end));
    from_ = lines;
    return SectionLine{name, line, lines};
  }
  from_ = end_;
  return std::nullopt;
}
