#include "common/string_list.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Items(const TStringList& list) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < list.ItemCount(); ++i) items.emplace_back(list.Item(i));
  return items;
}

TEST(StringListTest, KeepsOrderAndDuplicates) {
  TStringList list;
  for (const char* name : {"B", "a", "", "B"}) list.Append(name);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"B", "a", "", "B"}));
  list.Clear();
  EXPECT_EQ(list.ItemCount(), 0u);
}

TEST(StringListTest, LocateFindsTheFirstMatchIgnoringAsciiCase) {
  TStringList list;
  for (const char* name : {"A", "default", "DEFAULT", "Default "}) list.Append(name);
  EXPECT_EQ(list.Locate("Default"), 1);
  EXPECT_EQ(list.Locate("default "), 3);
  EXPECT_EQ(list.Locate("Defaul"), -1);
  EXPECT_EQ(TStringList().Locate(""), -1);
}

TEST(StringListTest, RemoveAtMovesLaterItemsDown) {
  TStringList list;
  for (const char* name : {"one", "two", "three", "four"}) list.Append(name);
  list.RemoveAt(1);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"one", "three", "four"}));
  list.RemoveAt(0);
  list.RemoveAt(1);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"three"}));
  list.Append("five");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"three", "five"}));
}

}  // namespace
