#include "common/check/source_excerpt.h"

#include <algorithm>
#include <vector>

#include "common/text/hex_digits.h"
#include "common/text/utf8.h"

namespace tabs {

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


// "<U+XXXX>", four hex digits or more.
std::string CodePointEscape(char32_t c) {
  std::string digits;
  for (; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kUpperHexDigits[c & 0xF]);
  return "<U+" + digits + ">";
}

// The line as it is shown, into `out`, and the pieces it is made of.
std::vector<Shown> ShowLine(Text line, std::string& out) {
  std::vector<Shown> pieces;
  std::size_t column = 0;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t before = out.size();
    std::size_t length = Utf8SequenceLength(line.substr(at));
    const char32_t c = length > 0 ? DecodeUtf8(line.substr(at), length) : 0;
    // Every piece but a character shown as itself is ASCII, a column a byte.
    std::size_t columns = 0;
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(line[at]);
      AppendHexByte(out.append("<"), byte, kLowerHexDigits);
      out.append(">");
      length = 1;
      columns = out.size() - before;
    } else if (c == '\t') {
      columns = kTabStop - column % kTabStop;
      out.append(columns, ' ');
    } else if (IsShownByCodePoint(c)) {
      out += CodePointEscape(c);
      columns = out.size() - before;
    } else {
      out.append(line.substr(at, length));
      columns = CharacterColumns(c);
    }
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

  // The bytes pointed at, as offsets into the line, and the columns of the
  // pieces that hold them: the "^" stands in the first column, a "~" in each
  // further one. A range of no columns (a combining mark) gets the "^" alone.
  const std::size_t first = std::min(place.column > 0 ? place.column - 1 : 0, line.size());
  const std::size_t last = std::min(first + place.length, line.size());  // one past
  std::size_t start = 0;
  std::size_t end = 0;
  bool started = false;
  for (const Shown& piece : pieces) {
    if (piece.end <= first) {
      start += piece.columns;
      continue;
    }
    if (!started) {
      end = start;
      started = true;
    } else if (piece.begin >= last) {
      break;
    }
    end += piece.columns;
  }
  excerpt.append(start, ' ').append("^");
  if (place.length > 0 && end > start + 1) excerpt.append(end - start - 1, '~');
  return excerpt += '\n';
}

}  // namespace tabs
