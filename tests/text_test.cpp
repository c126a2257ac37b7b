#include "common/text/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>


using namespace tabs;

namespace {

// A text, a 1-based position and a count, and what Slice makes of them.
struct PositionCase {
  const char* text;
  std::ptrdiff_t index;
  std::ptrdiff_t count;
  const char* expected;
};

TEST(SliceTest, FollowsThePositionRules) {
  const PositionCase cases[] = {
      {"abcdef", 1, 2, "ab"},   {"abcdef", 5, 2, "ef"},  {"abcdef", 6, 2, "f"},
      {"abcdef", 7, 2, ""},     {"abcdef", 0, 2, "ab"},  {"abcdef", -9, 2, "ab"},
      {"abcdef", 2, 0, ""},     {"abcdef", 2, -1, ""},   {"", 1, 2, ""},
      {"", -1, 2, ""},          {"abcdef", 3, 100, "cdef"},
  };
  for (const PositionCase& c : cases) {
    EXPECT_EQ(Slice(c.text, c.index, c.count), c.expected)
        << "Slice(" << c.text << ", " << c.index << ", " << c.count << ")";
  }
}

TEST(SameTextTest, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(SameText("Default", "dEFAULT"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("Default", "Default "));
  EXPECT_FALSE(SameText("[", "{"));             // '[' + 32 is '{': not a letter pair
  EXPECT_FALSE(SameText("\xC4", "\xE4"));       // Latin-1 Ä and ä stay apart
  EXPECT_TRUE(SameText(Text("a\0b", 3), Text("A\0B", 3)));
}

// Every length up to a few words, with a difference at every position:
// another letter case is the same text, another byte is not.
TEST(SameTextTest, SeesADifferenceAtAnyPositionOfAnyLength) {
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string a(length, 'k');
    std::string b = a;
    EXPECT_TRUE(SameText(a, b)) << length;
    EXPECT_FALSE(SameText(a, a + 'k')) << length;
    for (std::size_t i = 0; i < length; ++i) {
      b[i] = 'K';
      EXPECT_TRUE(SameText(a, b)) << "length " << length << ", position " << i;
      b[i] = 'j';
      EXPECT_FALSE(SameText(a, b)) << "length " << length << ", position " << i;
      b[i] = 'k';
    }
  }
}

TEST(CountedStringTest, StoresLengthAndCharactersOnly) {
  CountedString<5> field;
  std::memset(&field, 0x77, sizeof field);
  field.Store("abcdefgh");
  EXPECT_EQ(field.Length, 5);
  EXPECT_EQ(field.AsText(), "abcde");

  field.Store("xy");  // the tail keeps "cde"
  EXPECT_EQ(field.Length, 2);
  EXPECT_EQ(Text(field.Chars, 5), "xycde");

  field.Store("");  // only the length byte changes
  EXPECT_EQ(field.Length, 0);
  EXPECT_EQ(field.AsText(), "");
  EXPECT_EQ(Text(field.Chars, 5), "xycde");
}

}  // namespace
