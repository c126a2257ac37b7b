#include "common/text/quote.h"

#include <gtest/gtest.h>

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

}  // namespace
