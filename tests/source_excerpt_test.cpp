// The source line and caret line under a diagnostic.
#include "common/check/source_excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SourceExcerptTest, PointsAtTheBytesOfThePlaceWhateverTheLineHolds) {
  struct Case {
    const char* what;
    std::string line;
    Place place;
    std::string excerpt;  // the two lines, less the gutters' "|"
  };
  const std::string e_acute = "\xC3\xA9";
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
      {"four-byte and three-byte characters", "\xF0\x9F\x94\xA8\xE2\x82\xAC=x", {1, 8, 1},
       "    1 | \xF0\x9F\x94\xA8\xE2\x82\xAC=x\n      |   ^\n"},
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SourceExcerpt(c.line, c.place), c.excerpt);
  }
}

}  // namespace
