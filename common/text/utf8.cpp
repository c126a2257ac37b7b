#include "common/text/utf8.h"

#include <cstdint>

#include <algorithm>
#include <iterator>

namespace tabs {

namespace {

// Code points first..last, both included.
struct CodeRange {
  char32_t first;
  char32_t last;
};

// Whether `c` lies in one of `ranges`, which are in order and apart.
template <std::size_t N>
bool InRanges(const CodeRange (&ranges)[N], char32_t c) {
  const CodeRange* after = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                            [](char32_t code, const CodeRange& range) { return code < range.first; });
  return after != std::begin(ranges) && c <= std::prev(after)->last;
}

// Shown by code point, beyond the C0 and C1 controls and DEL.
constexpr CodeRange kInvisible[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x061C, 0x061C},    // Arabic letter mark
    {0x180E, 0x180E},    // Mongolian vowel separator
    {0x200B, 0x200F},    // zero width space, non-joiner, joiner; left-to-right and right-to-left marks
    {0x2028, 0x202E},    // line and paragraph separators; embeddings and overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, isolates, deprecated format characters
    {0xFEFF, 0xFEFF},    // zero width no-break space (a byte-order mark within a line)
    {0xFFF9, 0xFFFB},    // interlinear annotation
    {0xE0000, 0xE007F},  // tags
};

// Combining marks and the Hangul vowels and finals that join the syllable
// before them: no column of their own. The blocks most text uses; a mark
// not listed takes a column, which only moves the caret one column on.
constexpr CodeRange kZeroWidth[] = {
    {0x0300, 0x036F},    // combining diacritical marks
    {0x0483, 0x0489},    // Cyrillic
    {0x0591, 0x05BD},    // Hebrew points and accents
    {0x05BF, 0x05BF},   {0x05C1, 0x05C2}, {0x05C4, 0x05C5}, {0x05C7, 0x05C7},
    {0x0610, 0x061A},    // Arabic
    {0x064B, 0x065F},   {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8},
    {0x06EA, 0x06ED},
    {0x0900, 0x0902},    // Devanagari
    {0x093A, 0x093A},   {0x093C, 0x093C}, {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0951, 0x0957},
    {0x0962, 0x0963},
    {0x0E31, 0x0E31},    // Thai
    {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},
    {0x1160, 0x11FF},    // Hangul medial vowels and final consonants
    {0x1AB0, 0x1AFF},    // combining diacritical marks extended
    {0x1DC0, 0x1DFF},    // combining diacritical marks supplement
    {0x20D0, 0x20FF},    // combining marks for symbols
    {0x302A, 0x302D},    // ideographic tone marks
    {0x3099, 0x309A},    // kana voicing marks
    {0xD7B0, 0xD7FF},    // Hangul jamo extended B
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFE20, 0xFE2F},    // combining half marks
    {0xE0100, 0xE01EF},  // variation selectors supplement
};

// East Asian wide and fullwidth characters.
constexpr CodeRange kWide[] = {
    {0x1100, 0x115F},    // Hangul leading consonants
    {0x231A, 0x231B},   {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},   {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693},
    {0x26A1, 0x26A1},   {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5}, {0x26FA, 0x26FA},
    {0x26FD, 0x26FD},   {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
    {0x274E, 0x274E},   {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0},
    {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x2E80, 0x303E},    // CJK radicals, Kangxi, ideographic description, CJK symbols and punctuation
    {0x3041, 0x3247},    // kana, Bopomofo, Hangul compatibility jamo, Kanbun, CJK strokes, ...
    {0x3250, 0x4DBF},    // enclosed CJK, CJK compatibility, CJK extension A
    {0x4E00, 0xA4CF},    // CJK unified ideographs, Yi
    {0xA960, 0xA97F},    // Hangul jamo extended A
    {0xAC00, 0xD7A3},    // Hangul syllables
    {0xF900, 0xFAFF},    // CJK compatibility ideographs
    {0xFE10, 0xFE19},    // vertical forms
    {0xFE30, 0xFE6F},    // CJK compatibility forms, small form variants
    {0xFF00, 0xFF60},    // fullwidth forms
    {0xFFE0, 0xFFE6},
    {0x16FE0, 0x16FE4},  // ideographic symbols
    {0x17000, 0x18CFF},  // Tangut, Khitan
    {0x18D00, 0x18D08},
    {0x1AFF0, 0x1B2FF},  // kana supplements, Nushu
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A},
    {0x1F200, 0x1F202}, {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251},
    {0x1F260, 0x1F265},  // enclosed ideographic supplement
    {0x1F300, 0x1F320}, {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4},
    {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F},  // pictographs and emoticons
    {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2}, {0x1F6D5, 0x1F6D7},
    {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC},  // transport and map symbols
    {0x1F7E0, 0x1F7EB}, {0x1F7F0, 0x1F7F0},  // geometric shapes extended
    {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF},  // supplemental pictographs
    {0x1FA70, 0x1FAFF},  // symbols and pictographs extended A
    {0x20000, 0x2FFFD},  // CJK extensions B and on, compatibility supplement
    {0x30000, 0x3FFFD},  // CJK extension G and on
};

// Each table in order and apart, as InRanges needs.
template <std::size_t N>
constexpr bool InOrder(const CodeRange (&ranges)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (ranges[i].first > ranges[i].last || (i > 0 && ranges[i - 1].last >= ranges[i].first)) return false;
  }
  return true;
}
static_assert(InOrder(kInvisible) && InOrder(kZeroWidth) && InOrder(kWide));

}  // namespace

char32_t DecodeUtf8(Text text, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  char32_t value = length == 1 ? lead : lead & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
  return value;
}

bool IsShownByCodePoint(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || InRanges(kInvisible, c);
}

std::size_t DisplayColumns(char32_t c) {
  if (c < 0x0300) return 1;  // most text, at once
  if (InRanges(kZeroWidth, c)) return 0;
  return InRanges(kWide, c) ? 2 : 1;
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
