/*
 * Checks that any value AppendValue writes reads back byte for byte through IniIndex under [s] and
 * key k, with quotes added only where a case needs them, and that FindLineEnd gives the offset of
 * the first CR or LF, or Text::npos when there is none.
 */
#include "common/ini/rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/ini/ini_file.h"

using namespace tabs;

namespace {

TEST(IniWritingTest, ValuesReadBackExactlyAndStayUnquotedWhereTheyCan) {
  struct Case {
    std::string value;
    bool quoted;  // whether it must be written in quotes
  };
  const Case cases[] = {
      {"plain", false},
      {"", false},
      {"a = b ; c [d]", false},
      {"\"left", false},
      {"right'", false},
      {"\"mixed'", false},
      {"x", false},
      {"\"", false},  // one character: no pair to remove
      {std::string("\0\xff\x7f", 3), false},
      {" lead", true},
      {"trail\t", true},
      {"\vvertical tab", true},
      {"\"both\"", true},
      {"'both'", true},
      {"\"\"", true},
      {"  ", true},
      {"'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string line;
    AppendValue(line, c.value);
    // Quoting adds exactly two bytes, so growth by two marks a quoted value: " lead" (5 bytes)
    // must come out as 7.
    EXPECT_EQ(line.size() == c.value.size() + 2, c.quoted) << line;
    const std::string file = "[s]\nk=" + line + "\n";
    const std::unique_ptr<IniIndex> index = IniIndex::Build(file);
    EXPECT_EQ(index->FindValue("s", "k"), c.value);
  }
}

TEST(IniWritingTest, FindsTheFirstLineEnd) {
  EXPECT_EQ(FindLineEnd(""), Text::npos);
  EXPECT_EQ(FindLineEnd("abc"), Text::npos);
  EXPECT_EQ(FindLineEnd("ab\ncd\r"), 2u);
  EXPECT_EQ(FindLineEnd("ab\rcd\n"), 2u);
  // A NUL byte does not end the search.
  EXPECT_EQ(FindLineEnd(std::string_view("\0\r", 2)), 1u);
}

}  // namespace
