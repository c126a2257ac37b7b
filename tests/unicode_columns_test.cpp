// The character classes of utf8.h over every code point: the columns of
// DisplayColumns against glibc's wcwidth, and the characters shown by
// their code point.
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <locale.h>

#include <cwchar>
#include <sstream>
#include <string>

#include "common/text/utf8.h"

using namespace tabs;

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

std::string CodePoint(char32_t c) {
  std::ostringstream out;
  out << "U+" << std::hex << std::uppercase << static_cast<unsigned long>(c);
  return out.str();
}

// Where DisplayColumns gives other columns than glibc's wcwidth (glibc
// 2.36, Unicode 14.0) for a character that glibc knows, and why. Beyond
// these:
//  - a character shown by its code point (<U+XXXX>) takes the columns of
//    that text, whatever wcwidth says (0 for most format characters, -1
//    for the controls and the line and paragraph separators);
//  - a code point that wcwidth does not know (-1: unassigned, or assigned
//    after the Unicode version of glibc) takes 1 column, 2 where East
//    Asian Width reserves it as wide (the CJK blocks, planes 2 and 3),
//    and none as a mark of a later Unicode version or in the Hangul
//    medial and final ranges (U+D7C7..U+D7CA, U+D7FC..U+D7FF).
struct Difference {
  char32_t first;
  char32_t last;
  int wcwidth;
  std::size_t columns;
  const char* why;
};
constexpr Difference kDifferences[] = {
    {0x3248, 0x324F, 2, 1, "circled numbers on black squares: East Asian Width A, which glibc takes as wide"},
    {0x4DC0, 0x4DFF, 2, 1, "Yijing hexagram symbols: East Asian Width N, which glibc takes as wide"},
};

const Difference* DifferenceAt(char32_t c) {
  for (const Difference& difference : kDifferences) {
    if (c >= difference.first && c <= difference.last) return &difference;
  }
  return nullptr;
}

// wcwidth in the C.UTF-8 locale, for this thread only.
class Wcwidth {
 public:
  Wcwidth() : locale_(newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
    if (locale_ != static_cast<locale_t>(nullptr)) previous_ = uselocale(locale_);
  }
  ~Wcwidth() {
    if (locale_ == static_cast<locale_t>(nullptr)) return;
    uselocale(previous_);
    freelocale(locale_);
  }
  Wcwidth(const Wcwidth&) = delete;
  Wcwidth& operator=(const Wcwidth&) = delete;

  bool available() const { return locale_ != static_cast<locale_t>(nullptr); }
  int operator()(char32_t c) const { return wcwidth(static_cast<wchar_t>(c)); }

 private:
  locale_t locale_;
  locale_t previous_ = static_cast<locale_t>(nullptr);
};

TEST(UnicodeColumnsTest, AgreeWithGlibcWcwidthOverEveryCodePoint) {
  static_assert(sizeof(wchar_t) == 4, "wcwidth takes every code point");
  const Wcwidth columns_of;
  if (!columns_of.available()) GTEST_SKIP() << "no C.UTF-8 locale";
  ASSERT_EQ(columns_of(U'\u00E9'), 1);
  ASSERT_EQ(columns_of(U'\u65E5'), 2);

  std::size_t compared = 0;
  std::string mismatches;
  for (char32_t c = 0; c <= kLastCodePoint; ++c) {
    if (IsSurrogate(c) || IsShownByCodePoint(c)) continue;
    const std::size_t ours = DisplayColumns(c);
    ASSERT_LE(ours, 2u) << CodePoint(c);
    const int theirs = columns_of(c);
    if (theirs < 0) continue;  // not known to glibc: see above
    ++compared;
    if (const Difference* difference = DifferenceAt(c)) {
      EXPECT_EQ(theirs, difference->wcwidth) << CodePoint(c) << ", " << difference->why;
      EXPECT_EQ(ours, difference->columns) << CodePoint(c) << ", " << difference->why;
      continue;
    }
    if (ours != static_cast<std::size_t>(theirs) && mismatches.size() < 2000) {
      mismatches += " " + CodePoint(c) + ": " + std::to_string(ours) + " for " + std::to_string(theirs) + ";";
    }
  }
  EXPECT_EQ(mismatches, "") << "columns that differ from wcwidth of glibc " << gnu_get_libc_version()
                            << ", ours for glibc's (a C library of a later Unicode version than "
                            << "common/text/unicode_tables.h knows characters that the table does not)";
  // Most of Unicode is known to both: the comparison is not vacuous.
  EXPECT_GT(compared, 250000u);
}

// Every character that steers the terminal, reorders or breaks the line or
// does not show at all is shown by its code point, in all planes.
TEST(UnicodeColumnsTest, InvisibleCharactersAreShownByCodePoint) {
  struct Range {
    char32_t first;
    char32_t last;
    const char* what;
  };
  const Range shown[] = {
      {0x0000, 0x001F, "C0 controls"},
      {0x007F, 0x009F, "DEL and the C1 controls"},
      {0x00AD, 0x00AD, "soft hyphen"},
      {0x0600, 0x0605, "Arabic number signs (format characters)"},
      {0x061C, 0x061C, "Arabic letter mark"},
      {0x180E, 0x180E, "Mongolian vowel separator"},
      {0x200B, 0x200F, "zero-width characters and directional marks"},
      {0x2028, 0x202E, "line and paragraph separators, embeddings and overrides"},
      {0x2060, 0x206F, "word joiner, invisible operators, isolates"},
      {0xFEFF, 0xFEFF, "zero width no-break space"},
      {0xFFF9, 0xFFFB, "interlinear annotation"},
      {0x13430, 0x1343F, "Egyptian hieroglyph format controls"},
      {0x1BCA0, 0x1BCA3, "shorthand format controls"},
      {0x1D173, 0x1D17A, "musical symbol format controls (beams, ties, slurs, phrases)"},
      {0xE0000, 0xE007F, "tags"},
      {0xE01F0, 0xE0FFF, "default ignorable code points not yet assigned"},
  };
  for (const Range& range : shown) {
    for (char32_t c = range.first; c <= range.last; ++c) {
      EXPECT_TRUE(IsShownByCodePoint(c)) << CodePoint(c) << ", " << range.what;
    }
  }
  // Marks and selectors that stand on the character before them are shown
  // as themselves: an emoji with its presentation selector, a combining
  // grapheme joiner, a letter with its accent.
  for (const char32_t c : {U'\uFE0F', U'\u034F', U'\u0301', U'\U000E0100', U'\u0BCD'}) {
    EXPECT_FALSE(IsShownByCodePoint(c)) << CodePoint(c);
    EXPECT_EQ(DisplayColumns(c), 0u) << CodePoint(c);
  }
  for (const char32_t c : {U' ', U'~', U'\u00A0', U'\u00E9', U'\u0B95', U'\uFFFD', U'\U0001F528'}) {
    EXPECT_FALSE(IsShownByCodePoint(c)) << CodePoint(c);
  }
}

// The marks of every script take no column, wide and fullwidth characters
// two, whatever the plane; a few of each, by script, that the glibc
// comparison above would also catch where glibc is another version.
TEST(UnicodeColumnsTest, MarksOfEveryScriptTakeNoColumnAndWideOnesTwo) {
  struct Case {
    char32_t c;
    std::size_t columns;
    const char* what;
  };
  const Case cases[] = {
      {0x0301, 0, "combining acute accent"},
      {0x0711, 0, "Syriac superscript alaph"},
      {0x09CD, 0, "Bengali virama"},
      {0x0A81, 0, "Gujarati candrabindu"},
      {0x0BCD, 0, "Tamil virama"},
      {0x0C3E, 0, "Telugu vowel sign aa"},
      {0x0EB1, 0, "Lao vowel sign mai kan"},
      {0x0F71, 0, "Tibetan vowel sign aa"},
      {0x102D, 0, "Myanmar vowel sign i"},
      {0x17B7, 0, "Khmer vowel sign i"},
      {0x20DD, 0, "combining enclosing circle (Me)"},
      {0xA670, 0, "combining Cyrillic ten millions sign (Me)"},
      {0x1160, 0, "Hangul jungseong filler"},
      {0x11A8, 0, "Hangul jongseong kiyeok"},
      {0xD7B0, 0, "Hangul jungseong o-yeo"},
      {0x1D167, 0, "musical symbol combining tremolo-1"},
      {0xE01EF, 0, "variation selector-256"},
      {0x0903, 1, "Devanagari sign visarga, a spacing mark"},
      {0x0B95, 1, "Tamil letter ka"},
      {0x1100, 2, "Hangul choseong kiyeok"},
      {0x3042, 2, "hiragana a"},
      {0xFF21, 2, "fullwidth A"},
      {0x1F528, 2, "hammer"},
      {0x20000, 2, "CJK extension B"},
      {0x3FFFD, 2, "plane 3, reserved wide"},
      {0x4DC0, 1, "Yijing hexagram symbol, East Asian Width N"},
      {0xE000, 1, "private use"},
      {0x0378, 1, "unassigned"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(DisplayColumns(test.c), test.columns) << CodePoint(test.c) << ", " << test.what;
  }
}

}  // namespace
