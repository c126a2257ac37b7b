// How an INI file is read. Every reader of the file (the index, the check
// of a table) goes by these functions, so each rule is written once. The
// rules are those of the man pages waretab(5) and reltab(5), with the same
// numbers and words (man/ini_rules.parts), which tests/docs/rules_agree.py
// holds them to. Under a rule, after "->", what makes it here.
//
//  1. The file is bytes, taken as they are: no character set is assumed and
//     nothing is converted. A UTF-8 byte-order mark (EF BB BF) at its very
//     start is skipped. Lines end at LF, CR LF or a lone CR, mixed as they
//     come; the last line needs no line end.
//     -> LinesOf, LineSplitter
//  2. Blanks are space, tab and vertical tab. Blanks at the start of a line
//     are ignored, and so are lines of blanks only.
//     -> IsBlank, TrimBlanks
//  3. A line whose first non-blank character is "[" starts a section. Its name
//     is the text after "[" up to the first "]", or to the end of the line
//     when there is none, with blanks at both ends removed; text after the "]"
//     is ignored. The name may be empty.
//     -> SectionLines
//  4. A line whose first non-blank character is ";" is a comment. "#" is not a
//     comment character, and there are no comments after an entry: a ";" later
//     in a line is part of its key or value.
//     -> ParseEntryLine
//  5. Lines before the first section are ignored, entries among them. An entry
//     belongs to the section whose line is the last one before it.
//     -> SectionLines: a section's lines run from the line after its own to
//     the next one's
//  6. Every other line is an entry of the current section: the key is the text
//     before the first "=", the value the text after it, each with blanks at
//     both ends removed. A line with no "=" is a key with an empty value, and
//     a line whose first non-blank character is "=" has the empty key. Then,
//     if the value has at least two characters and its first and last are the
//     same quotation mark (" or '), that one outer pair is removed, and blanks
//     inside it stay; there is no other quoting and no escape.
//     -> ParseEntryLine, Unquote
//  7. Sections are listed in file order, repeats included. Key listings and
//     look-ups address the first section whose name matches with ASCII case
//     ignored (the letters A to Z equal a to z; every other byte equals only
//     itself); keys are listed in file order, repeats included, and a look-up
//     finds the first matching key.
//     -> IniIndex
//  8. There are no size limits: not on the length of a line, a name or a
//     value, nor on the number of sections and keys.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "common/text/text.h"

namespace tabs {

// Rule 1: the file less a byte-order mark at its very start.
inline Text LinesOf(Text file) { return file.starts_with("\xEF\xBB\xBF") ? file.substr(3) : file; }

// Rule 2.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

inline Text TrimBlanks(Text text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Rule 1: line ends. Lines are asked for in order; each LF and each CR is
// searched for once. A CR is only looked for up to the next LF, so that a
// file without CRs is not searched to its end for one at every line.
class LineSplitter {
 public:
  explicit LineSplitter(const char* end) : end_(end) {}

  // The end of the line that starts at `line`.
  const char* LineEnd(const char* line) {
    if (next_lf_ == nullptr || next_lf_ < line) next_lf_ = Find(line, end_, '\n');
    if (next_cr_ == nullptr || next_cr_ < line) next_cr_ = Find(line, next_lf_, '\r');
    return next_lf_ < next_cr_ ? next_lf_ : next_cr_;
  }

  // Where the next line starts, given the end of this one.
  const char* NextLine(const char* line_end) const {
    if (line_end == end_) return end_;
    if (*line_end == '\r' && line_end + 1 < end_ && line_end[1] == '\n') return line_end + 2;
    return line_end + 1;
  }

 private:
  // The first `c` in [from, to), or `to`.
  static const char* Find(const char* from, const char* to, char c) {
    if (from == to) return to;  // memchr must not see the null of an empty range
    const void* found = std::memchr(from, c, static_cast<std::size_t>(to - from));
    return found != nullptr ? static_cast<const char*>(found) : to;
  }

  const char* end_;
  const char* next_lf_ = nullptr;  // nothing searched yet
  const char* next_cr_ = nullptr;
};

// Rules 3 and 5: the sections of a file, in file order. Section lines are
// rare among lines, so rather than split every line this looks for "[" and
// checks that only blanks lie between it and the start of its line.
struct SectionLine {
  Text name;
  const char* line;   // where the section's own line starts
  const char* lines;  // where the lines of its entries start
};

class SectionLines {
 public:
  // `lines` is the file less its byte-order mark (LinesOf).
  explicit SectionLines(Text lines);
  // The same, the search starting at `from`, the start of a line in `lines`.
  SectionLines(Text lines, const char* from);
  // The next section, or nothing after the last one.
  std::optional<SectionLine> Next();

 private:
  const char* first_;  // the start of the first line
  const char* from_;   // where the search for "[" goes on
  const char* end_;
  LineSplitter splitter_;  // for the ends of section lines, which come in order
};

// Rule 6: one outer pair of matching quotation marks removed.
inline Text Unquote(Text value) {
  if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Rules 2, 4 and 6: a line of a section (no line end in it, and not a
// section line) as an entry, or nothing for a comment or a line of blanks.
struct EntryLine {
  Text key;
  Text value;
};

inline std::optional<EntryLine> ParseEntryLine(Text line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.empty() || line.front() == ';') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == Text::npos) return EntryLine{TrimBlanks(line), line.substr(line.size())};
  return EntryLine{TrimBlanks(line.substr(0, equals)), Unquote(TrimBlanks(line.substr(equals + 1)))};
}

// Writing INI text that the reader (rules.h) reads back exactly: the
// inverse of its rules for the texts the decompilers write.

// The position of the first CR or LF in `text`, or Text::npos. No name or
// value can hold a line end.
std::size_t FindLineEnd(Text text);

// Appends `value` (which holds no line end) so that, after an "=" on an
// entry line, it reads back as exactly `value`: as it is where trimming the
// blanks and removing one outer pair of quotes leave it unchanged, else in
// double quotes, whose one outer pair the reader removes whatever the value.
void AppendValue(std::string& out, Text value);

}  // namespace tabs
