#include "common/check/check_report.h"

#include <algorithm>

#include "common/text/utf8.h"

namespace tabs {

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

std::vector<Text> SourceLines(const CheckedFile& report) {
  std::vector<Text> lines;
  lines.reserve(report.diagnostics.size());
  SourceLineCursor cursor(report.file_bytes);
  for (const Diagnostic& diagnostic : report.diagnostics) lines.push_back(cursor.Line(diagnostic.place.line));
  return lines;
}

namespace {

// The bytes and code units of the character at the start of `text`, which
// is not empty.
struct Character {
  std::size_t bytes;
  std::size_t units;
};

Character CharacterAt(Text text) {
  const std::size_t length = Utf8SequenceLength(text);
  if (length == 0) return {1, 1};  // a byte that is no part of a character
  return {length, length == 4 ? std::size_t{2} : std::size_t{1}};
}

// The column of byte offset `offset` of `line`, offsets within a character
// taken to its start (`round_up` false) or to its end (`round_up` true).
std::size_t ColumnOfOffset(Text line, std::size_t offset, bool round_up) {
  offset = std::min(offset, line.size());
  std::size_t at = 0;
  std::size_t column = 1;
  while (at < offset) {
    const Character character = CharacterAt(line.substr(at));
    if (at + character.bytes > offset && !round_up) break;
    at += character.bytes;
    column += character.units;
  }
  return column;
}

}  // namespace

std::size_t CharacterColumn(Text line, std::size_t column) {
  return ColumnOfOffset(line, column > 0 ? column - 1 : 0, false);
}

ColumnSpan CharacterColumns(Text line, const Place& place) {
  const std::size_t first = place.column > 0 ? place.column - 1 : 0;
  const std::size_t start = ColumnOfOffset(line, first, false);
  if (place.length == 0) return {start, start};
  return {start, std::max(start, ColumnOfOffset(line, first + place.length, true))};
}

}  // namespace tabs
