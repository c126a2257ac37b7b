// The parts of the check that both programs share: the diagnostics' texts,
// the walk with line numbers, first names and cut texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/check/section_walk.h"
#include "tests/support/line_ends.h"

using namespace tabs;

namespace {

using Severity = Diagnostic::Severity;

const DiagnosticKind kError{"some-error", Severity::kError, "An error."};
const DiagnosticKind kWarning{"some-warning", Severity::kWarning, "A warning."};

TEST(DiagnosticTest, FormatsLocatedLinesAndSummaries) {
  // An error names no kind: it cannot be switched off.
  EXPECT_EQ(FormatDiagnostic("items.txt", {&kError, {12, 3, 1}, "key 'x' is bad"}),
            "items.txt:12:3: error: key 'x' is bad");
  EXPECT_EQ(FormatDiagnostic("dir/versions.ini", {&kWarning, {1, 1, 0}, "w"}),
            "dir/versions.ini:1:1: warning: w [-Wsome-warning]");

  struct SummaryCase {
    std::size_t errors, warnings;
    const char* text;
  };
  const SummaryCase cases[] = {
      {0, 0, "f: 0 errors, 0 warnings"},
      {1, 1, "f: 1 error, 1 warning"},
      {2, 11, "f: 2 errors, 11 warnings"},
      {21, 0, "f: 21 errors, 0 warnings"},
  };
  for (const SummaryCase& c : cases) EXPECT_EQ(FormatSummary("f", c.errors, c.warnings), c.text);
}

TEST(DiagnosticTest, QuotesInputTextsSafelyAndShortly) {
  EXPECT_EQ(QuotedExcerpt(""), "''");
  EXPECT_EQ(QuotedExcerpt("Alpha,01020X0405"), "'Alpha,01020X0405'");
  EXPECT_EQ(QuotedExcerpt(std::string("a\0b\x1b[2J\x7F", 8)), "'a\\x00b\\x1B[2J\\x7F'");
  EXPECT_EQ(QuotedExcerpt(std::string(60, 'x')), "'" + std::string(60, 'x') + "'");
  EXPECT_EQ(QuotedExcerpt(std::string(61, 'x')), "'" + std::string(60, 'x') + "'...");
  // "é" is two bytes: the 60th byte would end within one, so it goes too.
  std::string accents = "x";
  for (int i = 0; i < 40; ++i) accents += "\xC3\xA9";
  std::string expected = "'x";
  for (int i = 0; i < 29; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(QuotedExcerpt(accents), expected + "'...");
}

// A quoted text reads back to one input only, and nothing in it steers
// the terminal or hides: a typed backslash is doubled, so that it never
// reads as the escape of a byte; C0 controls, DEL and bytes that are no
// UTF-8 are written \xNN, and the other characters a source line shows as
// <U+XXXX> (C1 controls, bidirectional, zero-width and other format
// characters) \uXXXX.
TEST(DiagnosticTest, QuotedTextsAreUnambiguousAndShowEveryCharacter) {
  struct Case {
    const char* what;
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"a typed backslash", "a\\x01b", "'a\\\\x01b'"},
      {"a control byte", "a\x01" "b", "'a\\x01b'"},
      {"a lone backslash at the end", "C:\\", "'C:\\\\'"},
      {"a right-to-left override", "0A0\xE2\x80\xAE", "'0A0\\u202E'"},
      {"isolates and marks", "\xE2\x81\xA6" "a\xE2\x81\xA9\xE2\x80\x8F\xD8\x9C",
       "'\\u2066a\\u2069\\u200F\\u061C'"},
      {"zero-width characters", "a\xE2\x80\x8B\xE2\x80\x8C\xE2\x80\x8D\xE2\x81\xA0\xEF\xBB\xBF" "b",
       "'a\\u200B\\u200C\\u200D\\u2060\\uFEFFb'"},
      {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", "'\\u2028\\u2029'"},
      {"a C1 control", "a\xC2\x9B" "1m", "'a\\u009B1m'"},
      {"a tag, past U+FFFF", "a\xF3\xA0\x81\x81", "'a\\U000E0041'"},
      {"format characters past U+FFFF", "5\xF0\x9D\x85\xB3" "5\xF0\x93\x90\xB0\xF0\x9B\xB2\xA0",
       "'5\\U0001D1735\\U00013430\\U0001BCA0'"},
      {"an Arabic number sign, a format character", "\xD8\x80" "1", "'\\u06001'"},
      {"bytes that are no UTF-8", "Caf\xE9 \x9B\xC3", "'Caf\\xE9 \\x9B\\xC3'"},
      {"other characters as they are", "H\xC3\xA4mmer \xE6\x97\xA5 \xF0\x9F\x94\xA8 e\xCC\x81",
       "'H\xC3\xA4mmer \xE6\x97\xA5 \xF0\x9F\x94\xA8 e\xCC\x81'"},
      {"marks and selectors as they are", "\xE0\xAE\x95\xE0\xAF\x8D \xE2\x9D\xA4\xEF\xB8\x8F",
       "'\xE0\xAE\x95\xE0\xAF\x8D \xE2\x9D\xA4\xEF\xB8\x8F'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QuotedExcerpt(c.text), c.quoted);
  }
  EXPECT_NE(QuotedExcerpt("a\\x01b"), QuotedExcerpt("a\x01" "b"));
}

TEST(DiagnosticTest, SortsByLineKeepingTheOrderWithinALine) {
  std::vector<Diagnostic> diagnostics = {
      {&kWarning, {5, 1, 1}, "a"}, {&kError, {2, 9, 1}, "b"}, {&kError, {5, 1, 1}, "c"}, {&kWarning, {2, 1, 1}, "d"}};
  SortByLine(diagnostics);
  std::string order;
  for (const Diagnostic& d : diagnostics) order += d.message;
  EXPECT_EQ(order, "bdac");
}

// The walk as text: "L: [name]" for a section, "L: key=value" for an entry.
std::string Walked(const std::string& file) {
  SectionWalk walk(file);
  std::string dump;
  for (const WalkedEntry& entry : walk.Preamble()) {
    dump += std::to_string(entry.line) + ": " + std::string(entry.key) + "=" + std::string(entry.value) + "\n";
  }
  std::vector<WalkedEntry> entries;
  std::vector<WalkedSection> sections;
  while (const std::optional<WalkedSection> section = walk.Next(entries)) {
    sections.push_back(*section);
    dump += std::to_string(section->line) + ": [" + std::string(section->name) + "]\n";
    for (const WalkedEntry& entry : entries) {
      dump += std::to_string(entry.line) + ": " + std::string(entry.key) + "=" + std::string(entry.value) + "\n";
    }
  }
  // Walked again, a section gives the same entries.
  for (const WalkedSection& section : sections) {
    std::vector<WalkedEntry> again;
    EntriesOf(section, again);
    for (const WalkedEntry& entry : again) {
      dump += "again " + std::to_string(entry.line) + ": " + std::string(entry.key) + "\n";
    }
  }
  return dump;
}

TEST(SectionWalkTest, NumbersTheLinesOfSectionsAndEntriesInEveryEncoding) {
  const std::string file =
      "; comment\n"
      "before = 1\n"
      "\n"
      "  [ A ] tail\n"
      "a=\"q\"\n"
      "; c\n"
      "   \n"
      "b\n"
      "[B]\n"
      "[C]\n"
      "c = 3 ; not a comment\n";
  const std::string expected =
      "2: before=1\n"
      "4: [A]\n"
      "5: a=q\n"
      "8: b=\n"
      "9: [B]\n"
      "10: [C]\n"
      "11: c=3 ; not a comment\n"
      "again 5: a\n"
      "again 8: b\n"
      "again 11: c\n";
  for (const Encoding& encoding : InEveryEncoding(file)) {
    SCOPED_TRACE(encoding.name);
    EXPECT_EQ(Walked(encoding.text), expected);
  }
}

TEST(SectionWalkTest, CountsMixedLineEndsAndALastLineWithoutOne) {
  EXPECT_EQ(Walked("[A]\ra=1\r\n\r\rb=2\n\r\n[B]\nc"),
            "1: [A]\n2: a=1\n5: b=2\n7: [B]\n8: c=\nagain 2: a\nagain 5: b\nagain 8: c\n");
  EXPECT_EQ(Walked("x\r\r\n[A]"), "1: x=\n3: [A]\n");
  EXPECT_EQ(Walked(""), "");
  EXPECT_EQ(Walked("\xEF\xBB\xBF"), "");
}

TEST(CutWarningTest, WarnsOfTextsLongerThanTheFieldAndOfSplitCharacters) {
  EXPECT_EQ(CutWarning("name", std::string(55, 'x'), 55), std::nullopt);
  EXPECT_EQ(CutWarning("name", "abcdef", 5), "name 'abcdef' is longer than 5 characters: only the first 5 are stored");

  struct SplitCase {
    const char* text;
    std::size_t kept;
    bool splits;
  };
  const SplitCase cases[] = {
      {"ab\xC3\xA9", 3, true},           // two-byte character, lead kept
      {"ab\xC3\xA9", 2, false},          // cut before it
      {"a\xE2\x82\xAC", 2, true},        // three bytes, one kept
      {"a\xE2\x82\xAC", 3, true},        // three bytes, two kept
      {"a\xF0\x9F\x98\x80", 4, true},    // four bytes, three kept
      {"a\xF0\x9F\x98\x80z", 5, false},  // cut after it
      {"a\x80\x80", 2, false},           // continuation bytes without a lead
      {"\xE9t\xE9", 1, false},           // Latin-1, not UTF-8
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(SplitsUtf8Character(c.text, c.kept), c.splits) << c.text << " " << c.kept;
  }
  EXPECT_EQ(CutWarning("build", "ab\xC3\xA9", 3),
            "build 'ab\xC3\xA9' is longer than 3 characters: only the first 3 are stored, and they end within a "
            "UTF-8 character");
}

}  // namespace
