// The source line and caret line under a diagnostic.
#include "common/check/check_output.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabs;

namespace {

// A Place gives the line number, a 1-based byte column and a length in bytes. In the first case,
// bytes 17 and 18 of "0A1F=Hammer,01020X0405" are the "0X" after "01020", so the caret line has 16
// blanks, then "^~". The line number is right-aligned in a gutter at least five wide, and the
// caret line repeats that gutter blank.
TEST(SourceExcerptTest, PointsAtTheBytesOfThePlaceWhateverTheLineHolds) {
  struct Case {
    const char* what;
    std::string line;
    Place place;
    std::string excerpt;  // the two lines, less the gutters' "|"
  };
  // Two bytes that fill one display column.
  const std::string e_acute = "\xC3\xA9";
  // A column past the end puts the caret just after the last character, and a length past the end
  // is cut at the line end. A length of 0 draws a lone caret. A tab reaches the next multiple of
  // 8, so in "\tk=\tv" the v at byte 5 lands in column 17. Controls become <U+XXXX>, invalid bytes
  // become <xx>, and the caret covers every column they are shown in.
  const Case cases[] = {
      {"a pair", "0A1F=Hammer,01020X0405", {4, 17, 2},
       "    4 | 0A1F=Hammer,01020X0405\n"
       "      |                 ^~\n"},
      {"the first byte", "0A1F=x", {1, 1, 4}, "    1 | 0A1F=x\n      | ^~~~\n"},
      {"a length of 0 after the end", "0001=", {7, 6, 0}, "    7 | 0001=\n      |      ^\n"},
      {"a length of 0 within the line", "a\"\"", {7, 3, 0}, "    7 | a\"\"\n      |   ^\n"},
      {"a column past the end", "ab", {2, 9, 3}, "    2 | ab\n      |   ^\n"},
      {"a length past the end", "abc", {2, 2, 9}, "    2 | abc\n      |  ^~\n"},
      {"a long line number widens the gutter", "k", {123456, 1, 1},
       "123456 | k\n       | ^\n"},
      {"a tab to the next multiple of 8", "\tk=\tv", {3, 5, 1},
       "    3 |         k=      v\n      |                 ^\n"},
      {"a tab pointed at", "k=\tv", {3, 3, 2}, "    3 | k=      v\n      |   ^~~~~~~\n"},
      {"a tab pointed at with length 0", "k=\tv", {3, 3, 0}, "    3 | k=      v\n      |   ^\n"},
      {"UTF-8 characters take a column each", "[" + e_acute + "t" + e_acute + "]", {1, 2, 5},
       "    1 | [" + e_acute + "t" + e_acute + "]\n      |  ^~~\n"},
      {"a place within a UTF-8 character", "k=" + e_acute + "x", {1, 4, 2},
       "    1 | k=" + e_acute + "x\n      |   ^~\n"},
      // U+1F528, an emoji, is wide; U+20AC, the euro sign, is not.
      {"four-byte and three-byte characters", "\xF0\x9F\x94\xA8\xE2\x82\xAC=x", {1, 8, 1},
       "    1 | \xF0\x9F\x94\xA8\xE2\x82\xAC=x\n      |    ^\n"},
      {"control characters by code point", std::string("a\x01\x1B[2Jb\x7F", 8), {5, 7, 1},
       "    5 | a<U+0001><U+001B>[2Jb<U+007F>\n      |                     ^\n"},
      {"a control character pointed at", "k=\x1Bz", {5, 3, 1}, "    5 | k=<U+001B>z\n      |   ^~~~~~~~\n"},
      {"a NUL", std::string("k=\0z", 4), {5, 4, 1}, "    5 | k=<U+0000>z\n      |           ^\n"},
      {"C1 controls and bidirectional overrides", "\xC2\x9B" "a\xE2\x80\xAE" "b", {5, 7, 1},
       "    5 | <U+009B>a<U+202E>b\n      |                  ^\n"},
      {"invalid bytes one each", "\xFF\xC3(\xED\xA0\x80\xC0\xAF" "z", {5, 9, 1},
       "    5 | <ff><c3>(<ed><a0><80><c0><af>z\n      |                              ^\n"},
      {"a character cut short by the line end", "k=\xE2\x82", {5, 3, 2},
       "    5 | k=<e2><82>\n      |   ^~~~~~~~\n"},
  };
  // SCOPED_TRACE names the case in any failure, since the expected strings are hard to tell apart
  // by eye.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SourceExcerpt(c.line, c.place), c.excerpt);
  }
}

}  // namespace

// A terminal gives a wide character (CJK, Hangul, kana, fullwidth forms,
// most emoji) two columns and a combining mark of any script none, and
// shows nothing for a zero-width or other invisible format character: the
// caret counts columns as the terminal does, and an invisible character
// is shown by its code point, in every plane.
TEST(SourceExcerptTest, CountsColumnsAsATerminalDoes) {
  struct Case {
    const char* what;
    std::string line;
    Place place;
    std::string excerpt;
  };
  // In the first case below, byte 20 is the last '0' of "01020". Before it come "0A01=" (5
  // columns), three wide ideographs (6 columns), the comma and "0102" (5 columns), which gives 16
  // blanks.
  const std::string nihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // three CJK ideographs
  const std::string hangul = "\xED\x95\x9C";                              // U+D55C
  const std::string fullwidth_a = "\xEF\xBC\xA1";                         // U+FF21
  const std::string hiragana_a = "\xE3\x81\x82";                          // U+3042
  const std::string acute = "\xCC\x81";                                   // U+0301, combining
  const std::string zwsp = "\xE2\x80\x8B";                                // U+200B
  const std::string tamil_ka_virama = "\xE0\xAE\x95\xE0\xAF\x8D";            // U+0B95 U+0BCD
  const std::string bengali_ka_virama = "\xE0\xA6\x95\xE0\xA7\x8D";          // U+0995 U+09CD
  const std::string khmer_ka_i = "\xE1\x9E\x80\xE1\x9E\xB7";                 // U+1780 U+17B7
  const std::string begin_beam = "\xF0\x9D\x85\xB3";                          // U+1D173
  // For the zero-width case, byte 17 is the final e. Before it come four letters and four 8-column
  // code points, 4 + 32 = 36 blanks. Each tag or format character past U+FFFF likewise takes as
  // many columns as its <U+XXXXX> form has characters.
  const Case cases[] = {
      {"CJK ideographs before the place", "0A01=" + nihongo + ",01020X0405", {1, 20, 2},
       "    1 | 0A01=" + nihongo + ",01020X0405\n      | " + std::string(16, ' ') + "^~\n"},
      {"a wide character pointed at", "k=" + nihongo + "x", {1, 6, 3},
       "    1 | k=" + nihongo + "x\n      |     ^~\n"},
      {"wide characters pointed at", "k=" + nihongo + "x", {1, 3, 9},
       "    1 | k=" + nihongo + "x\n      |   ^~~~~~\n"},
      {"Hangul, fullwidth and kana", hangul + fullwidth_a + hiragana_a + "=x", {1, 10, 1},
       "    1 | " + hangul + fullwidth_a + hiragana_a + "=x\n      |       ^\n"},
      {"a place within a wide character", "k=" + nihongo, {1, 4, 1},
       "    1 | k=" + nihongo + "\n      |   ^~\n"},
      {"a combining mark takes no column", "e" + acute + "=x", {1, 4, 1},
       "    1 | e" + acute + "=x\n      |  ^\n"},
      {"a name with a combining mark pointed at", "[e" + acute + "]", {1, 2, 3},
       "    1 | [e" + acute + "]\n      |  ^\n"},
      {"zero-width characters by code point",
       "a" + zwsp + "b\xE2\x80\x8D" "c\xE2\x81\xA0" "d\xEF\xBB\xBF" "e", {1, 17, 1},
       "    1 | a<U+200B>b<U+200D>c<U+2060>d<U+FEFF>e\n      | " + std::string(36, ' ') + "^\n"},
      {"a zero-width character pointed at", "k=" + zwsp + "v", {1, 3, 3},
       "    1 | k=<U+200B>v\n      |   ^~~~~~~~\n"},
      {"a soft hyphen and a tag", "a\xC2\xAD" "b\xF3\xA0\x81\x81" "c", {1, 9, 1},
       "    1 | a<U+00AD>b<U+E0041>c\n      | " + std::string(19, ' ') + "^\n"},
      {"a Tamil virama takes no column", "0A01=" + tamil_ka_virama + ",01020X0405", {1, 17, 2},
       "    1 | 0A01=" + tamil_ka_virama + ",01020X0405\n      | " + std::string(11, ' ') + "^~\n"},
      {"Bengali and Khmer marks take no column", "a" + bengali_ka_virama + khmer_ka_i + "=x", {1, 15, 1},
       "    1 | a" + bengali_ka_virama + khmer_ka_i + "=x\n      |     ^\n"},
      {"a format character past U+FFFF by code point", "soad=5" + begin_beam + "5", {1, 11, 1},
       "    1 | soad=5<U+1D173>5\n      | " + std::string(15, ' ') + "^\n"},
      {"a format character past U+FFFF pointed at", "soad=5" + begin_beam + "5", {1, 7, 4},
       "    1 | soad=5<U+1D173>5\n      |       ^~~~~~~~~\n"},
      {"Egyptian and shorthand format controls", "a\xF0\x93\x90\xB0" "b\xF0\x9B\xB2\xA0" "c", {1, 11, 1},
       "    1 | a<U+13430>b<U+1BCA0>c\n      | " + std::string(20, ' ') + "^\n"},
  };
  // Each case compares the full excerpt, both lines, so a wrong gutter or a wrong column count
  // fails alike.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SourceExcerpt(c.line, c.place), c.excerpt);
  }
}
