#include "common/check/source_excerpt.h"

#include <algorithm>
#include <vector>

#include "common/text/json_writing.h"

namespace {

constexpr std::size_t kTabStop = 8;
constexpr std::size_t kLineNumberWidth = 5;

// A piece of the source line as it is shown: the bytes [begin, end) of the
// line, and the columns of its shown form.
struct Shown {
  std::size_t begin;
  std::size_t end;
  std::size_t columns;
};

// The code point of the valid UTF-8 character of `length` bytes at the
// start of `text`.
char32_t CodePoint(Text text, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  char32_t value = length == 1 ? lead : lead & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
  return value;
}

// Characters shown by their code point: they would steer the terminal or
// reorder the text around them.
bool IsEscaped(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

constexpr char kHexUpper[] = "0123456789ABCDEF";
constexpr char kHexLower[] = "0123456789abcdef";

// "<U+XXXX>", four hex digits or more.
std::string CodePointEscape(char32_t c) {
  std::string digits;
  for (; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kHexUpper[c & 0xF]);
  return "<U+" + digits + ">";
}

// The line as it is shown, into `out`, and the pieces it is made of.
std::vector<Shown> ShowLine(Text line, std::string& out) {
  std::vector<Shown> pieces;
  std::size_t column = 0;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t before = out.size();
    std::size_t length = Utf8SequenceLength(line.substr(at));
    const char32_t c = length > 0 ? CodePoint(line.substr(at), length) : 0;
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(line[at]);
      out.append("<").append(1, kHexLower[byte >> 4]).append(1, kHexLower[byte & 0xF]).append(">");
      length = 1;
    } else if (c == '\t') {
      out.append(kTabStop - column % kTabStop, ' ');
    } else if (IsEscaped(c)) {
      out += CodePointEscape(c);
    } else {
      out.append(line.substr(at, length));
    }
    // Every piece but a plain character is ASCII, a column a byte.
    const std::size_t columns = length > 1 && !IsEscaped(c) ? 1 : out.size() - before;
    pieces.push_back({at, at + length, columns});
    column += columns;
    at += length;
  }
  return pieces;
}

std::string Gutter(std::string_view number) {
  std::string gutter(number.size() < kLineNumberWidth ? kLineNumberWidth - number.size() : 0, ' ');
  return gutter.append(number).append(" | ");
}

}  // namespace

std::string SourceExcerpt(Text line, const Place& place) {
  const std::string number = std::to_string(place.line);
  std::string excerpt = Gutter(number);
  const std::vector<Shown> pieces = ShowLine(line, excerpt);
  excerpt += '\n';
  excerpt += Gutter(std::string(number.size(), ' '));

  // The bytes pointed at, as offsets into the line.
  const std::size_t first = std::min(place.column > 0 ? place.column - 1 : 0, line.size());
  const std::size_t last = std::min(first + place.length, line.size());  // one past
  std::size_t column = 0;
  bool caret = false;
  for (const Shown& piece : pieces) {
    if (piece.end <= first) {
      column += piece.columns;
      continue;
    }
    if (caret && piece.begin >= last) break;
    if (!caret) {
      excerpt.append(column, ' ');
      excerpt += '^';
      if (place.length > 0) excerpt.append(piece.columns - 1, '~');
      caret = true;
    } else {
      excerpt.append(piece.columns, '~');
    }
  }
  if (!caret) excerpt.append(column, ' ').append("^");  // at the end of the line
  return excerpt += '\n';
}
