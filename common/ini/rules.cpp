#include "common/ini/rules.h"

#include <cstring>


namespace tabs {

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
    // search goes on from the next line.
    const char* const line_end = splitter_.LineEnd(bracket);
    const void* const close = line_end > bracket + 1
                                  ? std::memchr(bracket + 1, ']', static_cast<std::size_t>(line_end - bracket - 1))
                                  : nullptr;
    const char* const name_end = close != nullptr ? static_cast<const char*>(close) : line_end;
    const Text name = TrimBlanks(Text(bracket + 1, static_cast<std::size_t>(name_end - bracket - 1)));
    const char* const lines = splitter_.NextLine(line_end);
    from_ = lines;
    return SectionLine{name, line, lines};
  }
  from_ = end_;
  return std::nullopt;
}

std::size_t FindLineEnd(Text text) {
  // Two passes of memchr: texts are mostly short, and a line end is rare.
  std::size_t end = text.size();
  for (const char mark : {'\n', '\r'}) {
    if (end == 0) break;
    if (const void* found = std::memchr(text.data(), mark, end); found != nullptr) {
      end = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    }
  }
  return end < text.size() ? end : Text::npos;
}

void AppendValue(std::string& out, Text value) {
  const bool as_it_is = Unquote(TrimBlanks(value)).size() == value.size();
  if (!as_it_is) out += '"';
  out += value;
  if (!as_it_is) out += '"';
}

}  // namespace tabs
