/*
 * Checks that a StringList keeps items in the order they were appended, with empty and duplicate
 * items. Checks that AppendEach adds behind existing items, that Locate matches names without
 * regard to ASCII case, and that RemoveAt closes up the gap.
 */
#include "common/text/names.h"

#include <gtest/gtest.h>

using namespace tabs;

namespace {

// Copies the items out by index so that whole lists can be compared with EXPECT_EQ.
std::vector<std::string> Items(const StringList& list) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < list.ItemCount(); ++i) items.emplace_back(list.Item(i));
  return items;
}

TEST(StringListTest, KeepsOrderAndDuplicates) {
  StringList list;
  // The empty name and the second "B" each take their own place: nothing is merged or dropped.
  for (const char* name : {"B", "a", "", "B"}) list.Append(name);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"B", "a", "", "B"}));
  list.Clear();
  EXPECT_EQ(list.ItemCount(), 0u);
}

TEST(StringListTest, AppendEachAddsBehindWhatIsThere) {
  StringList list;
  list.Append("first");
  // Many items, empty ones among them.
  std::vector<std::string> texts;
  for (int i = 0; i < 40; ++i) {
    // Every third text, from i = 0 on, is empty; the others are i copies of 'x', so i = 4 gives
    // "xxxx" and i = 3 gives "".
    texts.push_back(i % 3 == 0 ? "" : std::string(static_cast<std::size_t>(i), 'x'));
  }
  list.AppendEach(texts.size(), [&texts](std::size_t i) { return Text(texts[i]); });
  // A count of zero adds nothing, so the expected list has no "never asked" in it.
  list.AppendEach(0, [](std::size_t) { return Text("never asked"); });
  std::vector<std::string> expected{"first"};
  expected.insert(expected.end(), texts.begin(), texts.end());
  EXPECT_EQ(Items(list), expected);
}

TEST(StringListTest, LocateFindsTheFirstMatchIgnoringAsciiCase) {
  StringList list;
  for (const char* name : {"A", "default", "DEFAULT", "Default "}) list.Append(name);
  // "default" at index 1 comes before "DEFAULT" at index 2, so the first match wins.
  EXPECT_EQ(list.Locate("Default"), 1);
  // The trailing space counts, so only "Default " at index 3 matches; the prefix "Defaul" matches
  // nothing.
  EXPECT_EQ(list.Locate("default "), 3);
  EXPECT_EQ(list.Locate("Defaul"), -1);
  EXPECT_EQ(StringList().Locate(""), -1);
}

TEST(StringListTest, RemoveAtMovesLaterItemsDown) {
  StringList list;
  for (const char* name : {"one", "two", "three", "four"}) list.Append(name);
  list.RemoveAt(1);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"one", "three", "four"}));
  list.RemoveAt(0);
  // After the first removal the list is three, four, so index 1 is now "four".
  list.RemoveAt(1);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"three"}));
  list.Append("five");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"three", "five"}));
}

}  // namespace
