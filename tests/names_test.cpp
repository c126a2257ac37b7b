#include "common/text/names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace tabs;

namespace {

// Names equal but for the case of ASCII letters must hash alike, at every
// length and position, whatever bytes lie around them; names that differ in
// a byte should not.
TEST(FoldedHashTest, FoldsCaseAndSeesEveryByte) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789_-";
  for (std::size_t length = 0; length <= letters.size(); ++length) {
    const std::string name = letters.substr(0, length);
    const std::uint64_t hash = FoldedHash(name);
    const std::string framed = "\xFF" + name + "\xFF";
    EXPECT_EQ(FoldedHash(Text(framed).substr(1, length)), hash) << length;
    for (std::size_t i = 0; i < length; ++i) {
      std::string other = name;
      other[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(other[i])));
      EXPECT_EQ(FoldedHash(other), hash) << "length " << length << ", case at " << i;
      other[i] = '!';
      EXPECT_NE(FoldedHash(other), hash) << "length " << length << ", byte at " << i;
    }
  }
}

// Every pair of byte values, at the start, the end and either side of a
// word's edge: equal once folded, they hash alike; else not. Bytes from
// 0x80 on, and those next to the letters ('@', '[', '`', '{'), fold to
// nothing but themselves.
TEST(FoldedHashTest, FoldsTheLettersAndNoOtherByte) {
  const std::string base = "section_name";  // longer than a word
  for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, base.size() - 1}) {
    for (int a = 0; a < 256; ++a) {
      std::string first = base;
      first[at] = static_cast<char>(a);
      const std::uint64_t hash = FoldedHash(first);
      for (int b = 0; b < 256; ++b) {
        std::string second = base;
        second[at] = static_cast<char>(b);
        const bool same = FoldAscii(static_cast<char>(a)) == FoldAscii(static_cast<char>(b));
        ASSERT_EQ(FoldedHash(second) == hash, same) << "bytes " << a << " and " << b << " at " << at;
      }
    }
  }
}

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

std::vector<std::string> Items(const StringList& list) {
  std::vector<std::string> items;
  for (std::size_t i = 0; i < list.ItemCount(); ++i) items.emplace_back(list.Item(i));
  return items;
}

TEST(StringListTest, KeepsOrderAndDuplicates) {
  StringList list;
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
    texts.push_back(i % 3 == 0 ? "" : std::string(static_cast<std::size_t>(i), 'x'));
  }
  list.AppendEach(texts.size(), [&texts](std::size_t i) { return Text(texts[i]); });
  list.AppendEach(0, [](std::size_t) { return Text("never asked"); });
  std::vector<std::string> expected{"first"};
  expected.insert(expected.end(), texts.begin(), texts.end());
  EXPECT_EQ(Items(list), expected);
}

TEST(StringListTest, LocateFindsTheFirstMatchIgnoringAsciiCase) {
  StringList list;
  for (const char* name : {"A", "default", "DEFAULT", "Default "}) list.Append(name);
  EXPECT_EQ(list.Locate("Default"), 1);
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
  list.RemoveAt(1);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"three"}));
  list.Append("five");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"three", "five"}));
}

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

TEST(RepeatSuffixTest, AcceptsExactlyTheSuffixesItMakes) {
  EXPECT_EQ(RepeatSuffix('_', 2), "_2");
  EXPECT_EQ(RepeatSuffix('~', 130), "~130");
  for (const std::size_t count : {2u, 9u, 10u, 65536u}) {
    EXPECT_TRUE(IsRepeatSuffix(RepeatSuffix('_', count), '_')) << count;
    EXPECT_FALSE(IsRepeatSuffix(RepeatSuffix('_', count), '~')) << count;
  }
  for (const char* text : {"", "_", "_0", "_1", "_02", "_2x", "_ 2", "__2", "2", "_-2", "_+2", "_2_"}) {
    EXPECT_FALSE(IsRepeatSuffix(text, '_')) << '"' << text << '"';
  }
}

}  // namespace
