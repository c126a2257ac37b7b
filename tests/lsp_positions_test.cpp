// The language server's positions: characters counted in UTF-8 or UTF-16
// over any bytes, lines ended as the table reader ends them, and edits
// that keep the line index what a fresh one would be.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lsp/document.h"
#include "lsp/positions.h"

namespace tabs::lsp {
namespace {

TEST(LspPositions, CountsCharactersOfAnyBytes) {
  struct Case {
    std::string bytes;
    std::size_t utf16;
  } const cases[] = {
      {"abc", 3},
      {"\xC3\xA4", 1},              // ä
      {"\xE2\x82\xAC", 1},          // €
      {"\xF0\x9F\x98\x80", 2},      // an emoji: a surrogate pair
      {"\x80", 1},                  // a lone continuation byte
      {"\xC3", 1},                  // a sequence cut short at the end
      {"\xE2\x82x", 3},             // cut short before an ASCII byte: each stray byte one
      {"\xC0\x80", 2},              // overlong NUL: two stray bytes
      {"\xED\xA0\x80", 3},          // an encoded surrogate
      {"\xF4\x90\x80\x80", 4},      // beyond U+10FFFF
      {"\xFF\xFE", 2},
      {"a\xF0\x9F\x98\x80" "b\xC3\xA4", 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitsOf(c.bytes, Encoding::kUtf16), c.utf16) << c.bytes;
    EXPECT_EQ(UnitsOf(c.bytes, Encoding::kUtf8), c.bytes.size()) << c.bytes;
  }
}

TEST(LspPositions, FindsTheByteOfACharacter) {
  const std::string line = "a\xF0\x9F\x98\x80" "b\xC3\xA4\x80z";  // a, emoji, b, ä, stray byte, z
  struct Case {
    std::size_t units;
    std::size_t byte;
  } const cases[] = {
      {0, 0}, {1, 1}, {2, 1},  // within the surrogate pair: the emoji's start
      {3, 5}, {4, 6}, {5, 8}, {6, 9}, {7, 10}, {100, 10},  // past the end: the line's end
  };
  for (const Case& c : cases) EXPECT_EQ(ByteOfUnits(line, c.units, Encoding::kUtf16), c.byte) << c.units;
  EXPECT_EQ(ByteOfUnits(line, 3, Encoding::kUtf8), 1U);  // within the emoji: its start
  EXPECT_EQ(ByteOfUnits(line, 5, Encoding::kUtf8), 5U);
  EXPECT_EQ(ByteOfUnits(line, 100, Encoding::kUtf8), line.size());
}

TEST(LspPositions, EndsLinesAtLfCrLfAndLoneCr) {
  struct Case {
    std::string text;
    std::vector<std::size_t> starts;
  } const cases[] = {
      {"", {0}},
      {"a", {0}},
      {"a\n", {0, 2}},
      {"a\r\nb", {0, 3}},
      {"a\rb\r", {0, 2, 4}},
      {"\r\r\n\n", {0, 1, 3, 4}},
      {"a\n\rb", {0, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(LineIndex(c.text).Starts(), c.starts) << testing::PrintToString(c.text);
  const std::string text = "ab\r\ncd\re";
  const LineIndex lines(text);
  EXPECT_EQ(lines.LineText(text, 0), "ab");
  EXPECT_EQ(lines.LineText(text, 1), "cd");
  EXPECT_EQ(lines.LineText(text, 2), "e");
  EXPECT_EQ(lines.LineOf(2), 0U);  // the CR of the first line's end
  EXPECT_EQ(lines.LineOf(4), 1U);
}

// Random edits of texts rich in CR, LF and multibyte characters, which
// split and join CR LF pairs: the index kept up to date equals one built
// afresh every time.
TEST(LspPositions, EditedIndexEqualsAFreshOne) {
  const std::string pieces[] = {"\r", "\n", "\r\n", "a", "[s]", "\xC3\xA4", "\xF0\x9F\x98\x80", ""};
  std::mt19937 random(7);
  const auto piece = [&] { return pieces[random() % std::size(pieces)]; };
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += piece();
    LineIndex lines(text);
    for (int edit = 0; edit < 20; ++edit) {
      const std::size_t at = random() % (text.size() + 1);
      const std::size_t removed = random() % (text.size() - at + 1);
      std::string inserted = piece() + piece();
      text.replace(at, removed, inserted);
      lines.Edit(text, at, removed, inserted.size());
      ASSERT_EQ(lines.Starts(), LineIndex(text).Starts()) << testing::PrintToString(text);
    }
  }
}

TEST(LspPositions, MapsTheLibrarysColumnsBothWays) {
  // The library counts the first line's columns after a byte-order mark;
  // the protocol counts the mark as a character.
  const std::string text = "\xEF\xBB\xBF" "k\xF0\x9F\x98\x80=1\r\n\xC3\xA4x=\xE2\x82\xAC\rz";
  const LineIndex lines(text);
  struct Case {
    tabcompilers::TextRange range;
    Encoding encoding;
    Range expected;
  } const cases[] = {
      {{1, 1, 1}, Encoding::kUtf16, {{0, 1}, {0, 2}}},              // k
      {{1, 2, 4}, Encoding::kUtf16, {{0, 2}, {0, 4}}},              // the emoji
      {{1, 2, 4}, Encoding::kUtf8, {{0, 4}, {0, 8}}},
      {{1, 3, 1}, Encoding::kUtf16, {{0, 2}, {0, 4}}},              // within the emoji: all of it
      {{1, 3, 1}, Encoding::kUtf8, {{0, 4}, {0, 8}}},
      {{2, 1, 2}, Encoding::kUtf16, {{1, 0}, {1, 1}}},              // ä
      {{2, 5, 3}, Encoding::kUtf16, {{1, 3}, {1, 4}}},              // €
      {{2, 8, 0}, Encoding::kUtf16, {{1, 4}, {1, 4}}},              // at the line's end
      {{2, 1, 8}, Encoding::kUtf16, {{1, 0}, {2, 0}}},              // over the line end: a whole line
      {{2, 1, 99}, Encoding::kUtf16, {{1, 0}, {2, 1}}},             // clamped to the text
  };
  for (const Case& c : cases) {
    PositionMapper mapper(text, lines, c.encoding);
    const Range range = mapper.RangeOf(c.range);
    EXPECT_EQ(range.start, c.expected.start) << c.range.line << ":" << c.range.column;
    EXPECT_EQ(range.end, c.expected.end) << c.range.line << ":" << c.range.column;
  }
  const PositionMapper mapper(text, lines, Encoding::kUtf16);
  EXPECT_EQ(mapper.OffsetOf({0, 0}), 0U);
  EXPECT_EQ(mapper.OffsetOf({0, 1}), 3U);
  EXPECT_EQ(mapper.OffsetOf({0, 3}), 4U);   // within the pair
  EXPECT_EQ(mapper.OffsetOf({0, 99}), 10U);  // the line's end, before CR LF
  EXPECT_EQ(mapper.OffsetOf({9, 0}), text.size());
}

TEST(LspDocument, AppliesEditsInEitherEncoding) {
  Document document("file:///items.txt", "[A]\r\nk\xF0\x9F\x98\x80v=1\n", 1);
  document.ReplaceRange({1, 1}, {1, 3}, "", Encoding::kUtf16);  // the emoji
  EXPECT_EQ(document.Text(), "[A]\r\nkv=1\n");
  document.ReplaceRange({1, 2}, {0, 3}, "\n", Encoding::kUtf16);  // taken the other way round
  EXPECT_EQ(document.Text(), "[A]\n=1\n");
  document.ReplaceRange({0, 3}, {0, 3}, "\r", Encoding::kUtf8);  // a CR before the LF: one line end
  EXPECT_EQ(document.Text(), "[A]\r\n=1\n");
  EXPECT_EQ(document.Lines().LineCount(), 3U);
  document.ReplaceRange({7, 0}, {9, 9}, "x", Encoding::kUtf8);  // past the end: appended
  EXPECT_EQ(document.Text(), "[A]\r\n=1\nx");
  document.Replace("\xFF\xFE");
  EXPECT_EQ(document.Text(), "\xFF\xFE");
  EXPECT_EQ(document.Lines().LineCount(), 1U);
}

TEST(LspDocument, TakesTheProgramFromTheNameOrTheFirstLine) {
  using tabcompilers::Program;
  EXPECT_EQ(ProgramOfName("file:///a/items.txt"), Program::kWaretab);
  EXPECT_EQ(ProgramOfName("file:///a/ITEMS.ini"), Program::kWaretab);
  EXPECT_EQ(ProgramOfName("file:///a/versions.ini"), Program::kReltab);
  EXPECT_EQ(ProgramOfName("file:///items.d/table.txt"), std::nullopt);
  EXPECT_EQ(ProgramOfName("file:///a/items"), std::nullopt);
  EXPECT_EQ(ProgramOfFirstLine("; program: reltab\n[v]\n"), Program::kReltab);
  EXPECT_EQ(ProgramOfFirstLine("\xEF\xBB\xBF  ;program:waretab \r\n"), Program::kWaretab);
  EXPECT_EQ(ProgramOfFirstLine("; program: other\n"), std::nullopt);
  EXPECT_EQ(ProgramOfFirstLine("[v]\n; program: reltab\n"), std::nullopt);
}

}  // namespace
}  // namespace tabs::lsp
