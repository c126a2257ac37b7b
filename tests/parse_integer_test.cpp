/*
 * Runs the integer parser's three entry points against a table of accepted texts and a table of
 * rejected ones. ParseInteger returns the value or throws, TryParseInteger gives an empty
 * optional, and ParseIntegerOr gives its fallback. Decimal texts may have leading spaces, one sign
 * and leading zeros. Hex texts take a $, x, X, 0x or 0X prefix with no sign, and may fill all 32
 * bits, so "$FFFFFFFF" reads as -1 and "$80000000" as the lowest int32.
 */
#include "common/text/parse_integer.h"

#include <gtest/gtest.h>

#include "common/report/exceptions.h"

using namespace tabs;

namespace {

struct ValidCase {
  const char* text;
  std::int32_t value;
};

TEST(ParseIntegerTest, AcceptsTheGrammar) {
  // The lowest value is written as -2147483647 - 1 so that the whole expression stays an int.
  // Leading zeros never count toward overflow, as "0000000000002147483647" shows.
  const ValidCase cases[] = {
      {"0", 0},
      {"-0", 0},
      {"+7", 7},
      {"  42", 42},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"0000000000002147483647", 2147483647},
      {"$10", 16},
      {"x10", 16},
      {"X10", 16},
      {"0x10", 16},
      {"0X10", 16},
      {"$ff", 255},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"$7FFFFFFF", 2147483647},
      {"$000000000000FFFFFFFF", -1},
      {"0x0", 0},
      {"$00", 0},
      {" $A", 10},
  };
  for (const ValidCase& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
    // The fallback 99 is none of the expected values, so a parse that wrongly fell back would fail
    // here.
    EXPECT_EQ(ParseIntegerOr(c.text, 99), c.value) << c.text;
  }
}

TEST(ParseIntegerTest, RejectsEverythingElse) {
  const char* const cases[] = {
      "",          " ",          "\t1",        "1 ",       "- 1",      "+",
      "-",         "$",          "x",          "0x",       "-$10",     "+$10",
      "-0x10",     "$-1",        "$100000000", "2147483648", "-2147483649",
      "99999999999999999999",   "1e3",        "12ab",     "0G",       "$0G",
      "00x10",     "$0x10",      "1.0",        "++1",      "--1",      "true",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(TryParseInteger(text).has_value()) << '"' << text << '"';
    EXPECT_EQ(ParseIntegerOr(text, 99), 99) << '"' << text << '"';
  }
}

TEST(ParseIntegerTest, RaisesConvertErrorQuotingTheWholeText) {
  // The third text holds three bytes with a NUL in the middle, so the expected message checks that
  // the quote keeps every byte and is not cut at the NUL.
  for (const Text text : {Text(""), Text(" 12ab "), Text("a\0b", 3)}) {
    try {
      ParseInteger(text);
      FAIL() << "no exception for " << text;
    } catch (const EConvertError& error) {
      EXPECT_STREQ(error.ClassName(), "EConvertError");
      EXPECT_EQ(error.Message(), "'" + std::string(text) + "' ist kein gültiger Integerwert");
      EXPECT_NE(error.Address(), nullptr);
    }
  }
}

}  // namespace
