#include "common/text/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tabs;

namespace {

TEST(FirstNamesTest, FindsTheFirstOfEachNameWithCaseIgnored) {
  // Enough names to make the table grow several times.
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("Name" + std::to_string(i));
  for (int i = 0; i < 1000; i += 7) names.push_back("nAME" + std::to_string(i));
  names.push_back("Name0 ");  // not equal: a blank more
  names.push_back("Nàme0");   // not equal: only ASCII letters fold

  FirstNames first_names;
  const auto name_of = [&names](std::size_t i) { return Text(names[i]); };
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::size_t first = first_names.FirstOf(i, names[i], name_of);
    const std::size_t expected = i < 1000 || i >= names.size() - 2 ? i : (i - 1000) * 7;
    ASSERT_EQ(first, expected) << names[i];
  }
  first_names.Clear();
  EXPECT_EQ(first_names.FirstOf(0, "NAME5", [](std::size_t) { return Text("?"); }), 0u);
}

}  // namespace
