#include "common/text/names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tabs;

namespace {

TEST(ClosestNameTest, SuggestsAKnownNameOnlyWhenItIsClose) {
  const Text known[] = {"build", "version", "VcrString", "VcrAdress", "unicode", "soad", "moad"};
  struct SuggestionCase {
    std::string key;
    std::optional<Text> suggestion;
  };
  const SuggestionCase cases[] = {
      {"VcrAddress", "VcrAdress"},  // one letter more
      {"vcraddres", "VcrAdress"},   // case ignored, letters swapped
      {"VcrStrng", "VcrString"},    // one letter less
      {"Vesrion", "version"},       // neighbours swapped
      {"unicod", "unicode"},
      {"sode", std::nullopt},  // two edits: too many for a short name
      {"soda", "soad"},
      {"load", "soad"},          // as close to moad: the first known one
      {"VcrAdr", std::nullopt},  // three edits
      {"mode", std::nullopt},
      {"Bemerkung", std::nullopt},
      {"", std::nullopt},
      {std::string(10000, 'v'), std::nullopt},
  };
  for (const SuggestionCase& c : cases) {
    EXPECT_EQ(ClosestName(c.key, known), c.suggestion) << c.key.substr(0, 20);
  }
  EXPECT_EQ(EditDistance("abc", "abc", 2), 0u);
  EXPECT_EQ(EditDistance("abcd", "badc", 2), 2u);
  EXPECT_EQ(EditDistance("abcdef", "uvwxyz", 2), 3u);  // anything above the limit is limit + 1
  EXPECT_EQ(EditDistance(std::string(40, 'a'), std::string(39, 'a') + "b", 2), 1u);  // rows off the stack
}

}  // namespace
