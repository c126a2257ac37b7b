#include "common/text/utf8.h"

#include <cstdint>

#include <algorithm>
#include <iterator>

#include "common/text/unicode_tables.h"

namespace tabs {

namespace {

using unicode::ColumnRange;

// The range of `ranges`, which are in order and apart, that holds `c`, or
// null.
template <typename Range, std::size_t N>
const Range* RangeOf(const Range (&ranges)[N], char32_t c) {
  const Range* after = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                        [](char32_t code, const Range& range) { return code < range.first; });
  if (after == std::begin(ranges) || c > std::prev(after)->last) return nullptr;
  return std::prev(after);
}

// Each table in order and apart, as RangeOf needs.
template <typename Range, std::size_t N>
constexpr bool InOrder(const Range (&ranges)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (ranges[i].first > ranges[i].last || (i > 0 && ranges[i - 1].last >= ranges[i].first)) return false;
  }
  return true;
}
static_assert(InOrder(unicode::kShownByCodePoint) && InOrder(unicode::kColumns));

// Below the first range of kColumns every character takes one column.
constexpr char32_t kFirstOtherWidth = unicode::kColumns[0].first;
static_assert(kFirstOtherWidth >= 0x80);

}  // namespace

char32_t DecodeUtf8(Text text, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  char32_t value = length == 1 ? lead : lead & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
  return value;
}

bool IsShownByCodePoint(char32_t c) {
  if (c < 0x7F) return c < 0x20;  // ASCII, at once
  return RangeOf(unicode::kShownByCodePoint, c) != nullptr;
}

std::size_t DisplayColumns(char32_t c) {
  if (c < kFirstOtherWidth) return 1;  // most text, at once
  const ColumnRange* range = RangeOf(unicode::kColumns, c);
  return range != nullptr ? range->columns : 1;
}

std::size_t Utf8SequenceLength(Text text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  const std::size_t length = Utf8LeadLength(lead);
  if (length == 0) return 0;
  // The range of the second byte, narrower than 80..BF where that keeps out
  // overlong forms, surrogates and codes above U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuationByte(byte(i))) return 0;
  }
  return length;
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

std::size_t Utf16Column(Text line, std::size_t column) {
  return ColumnOfOffset(line, column > 0 ? column - 1 : 0, false);
}

ColumnSpan Utf16Columns(Text line, std::size_t column, std::size_t length) {
  const std::size_t first = column > 0 ? column - 1 : 0;
  const std::size_t start = ColumnOfOffset(line, first, false);
  if (length == 0) return {start, start};
  return {start, std::max(start, ColumnOfOffset(line, first + length, true))};
}

}  // namespace tabs
