#include "common/text/quote.h"

#include <gtest/gtest.h>

using namespace tabs;

namespace {

// Names as GNU tools show them: plain ones as they are, others so that a
// shell reads them back, and a control character never breaks the line.
TEST(QuoteTest, QuotesWhatAShellWouldTakeApart) {
  struct Case {
    std::string text;
    const char* name;    // QuoteName
    const char* always;  // QuoteAlways
  };
  const Case cases[] = {
      {"items.txt", "items.txt", "'items.txt'"},
      {"dir/sub-1/a_b.dat", "dir/sub-1/a_b.dat", "'dir/sub-1/a_b.dat'"},
      {"größe.txt", "größe.txt", "'größe.txt'"},
      {"my items.txt", "'my items.txt'", "'my items.txt'"},
      {"it's", "\"it's\"", "\"it's\""},
      {"$'x", "'$'\\''x'", "'$'\\''x'"},
      {"a\nb", "'a'$'\\n''b'", "'a'$'\\n''b'"},
      {"\ttab", "$'\\t''tab'", "$'\\t''tab'"},
      {"end\x7f", "'end'$'\\177'", "'end'$'\\177'"},
      {"x\x1b[1m", "'x'$'\\033''[1m'", "'x'$'\\033''[1m'"},
      {"x\xC2\x9B" "1m", "'x'$'\\302\\233''1m'", "'x'$'\\302\\233''1m'"},  // U+009B, a C1 control
      {"\xC2\x85\xC2\x80", "$'\\302\\205'$'\\302\\200'", "$'\\302\\205'$'\\302\\200'"},
      {"a\xC2\xA0" "b", "a\xC2\xA0" "b", "'a\xC2\xA0" "b'"},  // U+00A0, no control
      {"", "''", "''"},
      {"-", "-", "'-'"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(QuoteName(test.text), test.name);
    EXPECT_EQ(QuoteAlways(test.text), test.always);
    EXPECT_EQ(QuoteName(test.text).find('\n'), std::string::npos);
  }
}

// The FILE of a gcc-form line: as gcc prints it, so that a problem matcher
// takes the path whole and without quotes; quoted only where a control
// character (C0, DEL or C1) would break the line or reach the terminal.
TEST(QuoteTest, NamesALocationAsGccDoes) {
  struct Case {
    std::string name;
    const char* shown;
  };
  const Case cases[] = {
      {"items.txt", "items.txt"},
      {"a b,c:d%e.txt", "a b,c:d%e.txt"},
      {"it's \"x\".txt", "it's \"x\".txt"},
      {"$HOME/*.txt", "$HOME/*.txt"},
      {"gr\xC3\xB6\xC3\x9F" "e.txt", "gr\xC3\xB6\xC3\x9F" "e.txt"},
      {"a\nb.txt", "'a'$'\\n''b.txt'"},
      {"a b\r.txt", "'a b'$'\\r''.txt'"},
      {"x\x1b[2J.txt", "'x'$'\\033''[2J.txt'"},
      {"del\x7f", "'del'$'\\177'"},
      {"x\xC2\x9B" "2J.txt", "'x'$'\\302\\233''2J.txt'"},  // U+009B, CSI
      {"n\xC2\xA0" "b\xC3\x9F.txt", "n\xC2\xA0" "b\xC3\x9F.txt"},   // U+00A0 and U+00DF, no controls
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(LocationName(test.name), test.shown);
  }
}

}  // namespace
