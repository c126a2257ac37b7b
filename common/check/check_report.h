// What the check of one file found, as the formats write it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/ini/rules.h"
#include "common/text/text.h"

namespace tabs {

struct CheckedFile {
  std::string_view path;                    // the input's path as named, "-" for standard input
  Text file_bytes;                          // the whole input, for the source lines
  std::span<const Diagnostic> diagnostics;  // those written, in line order
  std::size_t errors = 0;
  std::size_t warnings = 0;
};

// The source lines of a file, by line number, each without its line end.
// Asked for in ascending order (a number may be asked for again), as the
// diagnostics come, the file is walked once; a smaller number than the last
// starts the walk again.
class SourceLineCursor {
 public:
  explicit SourceLineCursor(Text file_bytes);

  // Line `number` (1-based); empty past the last line.
  Text Line(std::size_t number);

 private:
  const char* begin_;
  const char* end_;
  LineSplitter splitter_;
  const char* line_;
  std::size_t number_ = 1;
};

// The source line of each diagnostic, in the same order, without its line
// end; found in one pass over the file, since the diagnostics come in line
// order.
std::vector<Text> SourceLines(const CheckedFile& report);

// Columns as editors and code scanning services count them: in UTF-16
// code units, 1-based. A UTF-8 character counts one, or two beyond U+FFFF
// (a surrogate pair); a byte that is no part of a UTF-8 character counts
// one, as the machine formats write it as one escape (\udcNN).
//
// The column of the character at byte column `column` of `line`: a byte
// column within a character is that character's; one past the end of the
// line, or further, is the column just after the line's last character.
std::size_t CharacterColumn(Text line, std::size_t column);

// The columns of the bytes `place` points at in `line`, `end` one past the
// last: the characters they touch, whole. A place of no bytes is an empty
// span (end == start); end is never before start.
struct ColumnSpan {
  std::size_t start;
  std::size_t end;
};
ColumnSpan CharacterColumns(Text line, const Place& place);

}  // namespace tabs
