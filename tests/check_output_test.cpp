// The machine formats of the check: where a diagnostic points, in
// characters and as a URI, and the escapes each format needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/check/check_output.h"

using namespace tabs;

namespace {

const DiagnosticKind kBad{"bad-thing", Severity::kError, "Something is bad."};
const DiagnosticKind kOdd{"odd-thing", Severity::kWarning, "Something is odd."};

TEST(CheckFormatsTest, FindsEachDiagnosticsSourceLineInOnePass) {
  const std::string file = "\xEF\xBB\xBFone\r\ntwo\rthree\nfour";
  const std::vector<Diagnostic> diagnostics = {
      {&kOdd, {1, 1, 3}, "a"}, {&kOdd, {3, 1, 5}, "b"}, {&kBad, {3, 2, 1}, "c"}, {&kBad, {4, 1, 4}, "d"}};
  const std::vector<Text> lines = SourceLines(CheckedFile{"f", file, diagnostics, 2, 2});
  EXPECT_EQ(lines, (std::vector<Text>{"one", "three", "three", "four"}));
  // Asked for out of order, each is still its own line.
  SourceLineCursor cursor(file);
  EXPECT_EQ(cursor.Line(3), "three");
  EXPECT_EQ(cursor.Line(1), "one");
  EXPECT_EQ(cursor.Line(4), "four");
  EXPECT_EQ(cursor.Line(9), "");
}

TEST(CheckFormatsTest, CountsColumnsInCharacters) {
  struct ColumnCase {
    Text line;
    std::size_t byte_column, character_column;
  };
  const ColumnCase cases[] = {
      {"abc", 1, 1},
      {"abc", 3, 3},
      {"abc", 4, 4},                       // just past the end
      {"\xC3\xA9t\xC3\xA9", 4, 3},         // two-byte characters count one each
      {"\xE2\x82\xAC=x", 4, 2},            // a three-byte one
      {"\xFF\xFEx", 3, 3},                 // bytes that are no character count one each
      {"\xC3", 2, 2},                      // a character cut short too
      {"\xF0\x9F\x98\x80=x", 5, 3},            // beyond U+FFFF: two UTF-16 code units
      {"\xE0\xAE\x95\xE0\xAF\x8D=x", 7, 3},    // a combining mark counts one, as editors count it
      {"5\xF0\x9D\x85\xB3" "5", 6, 4},         // so does a format character, two past U+FFFF
      {"\xE2\x82\xAC=x", 3, 1},            // within a character: that character's
      {"0D01=\"\xE2\x82\xAC", 10, 8},       // past the end: just after the last character
      {"ab", 9, 3},
  };
  for (const ColumnCase& c : cases) {
    EXPECT_EQ(Utf16Column(c.line, c.byte_column), c.character_column) << c.line << " " << c.byte_column;
  }
}

TEST(CheckFormatsTest, SpansCoverWholeCharactersAndNeverRunBackwards) {
  struct SpanCase {
    Text line;
    Place place;
    std::size_t start, end;
  };
  const Text euro = "0D01=\"\xE2\x82\xAC";  // 9 bytes, 7 characters
  const SpanCase cases[] = {
      {"abc", {1, 2, 1}, 2, 3},
      {"abc", {1, 2, 0}, 2, 2},   // no bytes: an empty span
      {"abc", {1, 4, 0}, 4, 4},   // at the end
      {euro, {1, 9, 1}, 7, 8},    // the last byte of a character: all of it
      {euro, {1, 8, 0}, 7, 7},    // between two bytes of one: before it
      {euro, {1, 10, 1}, 8, 8},   // past the end: empty, after the last character
      {euro, {1, 12, 3}, 8, 8},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80,x", {1, 5, 5}, 3, 6},  // two code units each
      {"\xFFx", {1, 1, 2}, 1, 3},
  };
  for (const SpanCase& c : cases) {
    const ColumnSpan span = Utf16Columns(c.line, c.place);
    EXPECT_EQ(span.start, c.start) << c.line << " " << c.place.column << "+" << c.place.length;
    EXPECT_EQ(span.end, c.end) << c.line << " " << c.place.column << "+" << c.place.length;
  }
}

TEST(CheckFormatsTest, WritesOneJsonDocument) {
  const std::string file = "[A]\nx\n";
  const std::vector<Diagnostic> diagnostics = {{&kBad, {2, 1, 1}, "key 'x' \"quoted\" is bad"}};
  EXPECT_EQ(JsonDiagnostics(CheckedFile{"dir/items.txt", file, diagnostics, 1, 0}),
            "{\n"
            "  \"file\": \"dir/items.txt\",\n"
            "  \"diagnostics\": [\n"
            "    {\"line\": 2, \"column\": 1, \"length\": 1, \"severity\": \"error\", \"name\": \"bad-thing\", "
            "\"message\": \"key 'x' \\\"quoted\\\" is bad\"}\n"
            "  ],\n"
            "  \"errors\": 1,\n"
            "  \"warnings\": 0\n"
            "}\n");
  EXPECT_EQ(JsonDiagnostics(CheckedFile{"-", "", {}, 0, 0}),
            "{\n  \"file\": \"-\",\n  \"diagnostics\": [],\n  \"errors\": 0,\n  \"warnings\": 0\n}\n");
}

TEST(CheckFormatsTest, EscapesWorkflowCommandsAsTheRunnerReadsThem) {
  const std::string file = "[A]\n\xC3\xA9x=1\n";
  const std::vector<Diagnostic> diagnostics = {{&kOdd, {2, 3, 1}, "100% a:b, c\r\nd"},
                                               {&kBad, {1, 2, 1}, "e"}};
  EXPECT_EQ(GithubCommands(CheckedFile{"a,b:c%.txt", file, diagnostics, 1, 1}),
            "::warning file=a%2Cb%3Ac%25.txt,line=2,col=2,title=odd-thing::100%25 a:b, c%0D%0Ad\n"
            "::error file=a%2Cb%3Ac%25.txt,line=1,col=2,title=bad-thing::e\n");
  // Bytes that are no UTF-8 are written as the JSON formats write them.
  const std::string latin1 = "[A]\nCaf\xE9=1\n";
  const std::vector<Diagnostic> bad_bytes = {{&kOdd, {2, 5, 1}, "key 'Caf\xE9'"}};
  EXPECT_EQ(GithubCommands(CheckedFile{"\xE9.txt", latin1, bad_bytes, 0, 1}),
            "::warning file=\\udce9.txt,line=2,col=5,title=odd-thing::key 'Caf\\udce9'\n");
  // Standard input is no file the runner could annotate.
  EXPECT_EQ(GithubCommands(CheckedFile{"-", file, {diagnostics.data() + 1, 1}, 1, 0}),
            "::error line=1,col=2,title=bad-thing::e\n");
}

TEST(CheckFormatsTest, NamesTheInputRelativeToTheWorkingDirectory) {
  struct UriCase {
    const char* path;
    const char* working_directory;
    const char* uri;
    bool relative;
  };
  const UriCase cases[] = {
      {"items.txt", "/home/u", "items.txt", true},
      {"sub dir/it%ems.txt", "/home/u", "sub%20dir/it%25ems.txt", true},
      {"../x/items.txt", "/home/u", "../x/items.txt", true},
      {"/home/u/t/items.txt", "/home/u", "t/items.txt", true},
      {"/home/u/t/items.txt", "/", "home/u/t/items.txt", true},
      {"/home/user/items.txt", "/home/u", "file:///home/user/items.txt", false},
      {"/tmp/\xC3\xA9.txt", "/home/u", "file:///tmp/%C3%A9.txt", false},
  };
  for (const UriCase& c : cases) {
    bool relative = !c.relative;
    EXPECT_EQ(ArtifactUri(c.path, c.working_directory, relative), c.uri) << c.path;
    EXPECT_EQ(relative, c.relative) << c.path;
  }
}

TEST(CheckFormatsTest, SarifListsEveryKindAsARuleAndPointsInCharacters) {
  const std::string file = "[\xC3\xA9]\nx\n";
  const std::vector<Diagnostic> diagnostics = {{&kOdd, {1, 4, 1}, "odd"}};
  const DiagnosticKind* const kinds[] = {&kBad, &kOdd};
  const std::string log = SarifLog(CheckedFile{"t.txt", file, diagnostics, 0, 1}, {"prog", "9.9", kinds}, "/w d");
  for (const char* part : {
           R"("version": "2.1.0")",
           R"("name": "prog")",
           R"({"id": "bad-thing", "shortDescription": {"text": "Something is bad."}, )"
           R"("defaultConfiguration": {"level": "error"}})",
           R"("originalUriBaseIds": {"%SRCROOT%": {"uri": "file:///w%20d/"}})",
           R"("ruleId": "odd-thing", "ruleIndex": 1, "level": "warning", "message": {"text": "odd"})",
           R"({"uri": "t.txt", "uriBaseId": "%SRCROOT%"})",
           R"("region": {"startLine": 1, "startColumn": 3, "endColumn": 4})",
           R"x("informationUri": "man:prog(1)")x",
           R"("columnKind": "utf16CodeUnits")",
           R"("newlineSequences": ["\r\n", "\n", "\r"])",
       }) {
    EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log;
  }
  const std::string from_stdin = SarifLog(CheckedFile{"-", file, diagnostics, 0, 1}, {"prog", "9.9", kinds}, "/w");
  EXPECT_NE(from_stdin.find(R"("artifactLocation": {"description": {"text": "standard input"}})"), std::string::npos);
  EXPECT_EQ(from_stdin.find("originalUriBaseIds"), std::string::npos);

  // Beyond U+FFFF a character is two columns; a place of no bytes is an
  // empty region.
  const std::string emoji = "[A]\n0A01=\xF0\x9F\x98\x80\xF0\x9F\x98\x80,01020X0405\n";
  const std::vector<Diagnostic> at_emoji = {{&kBad, {2, 19, 2}, "bad"}, {&kOdd, {2, 6, 0}, "empty"}};
  const std::string emoji_log = SarifLog(CheckedFile{"t.txt", emoji, at_emoji, 1, 1}, {"prog", "9.9", kinds}, "/w");
  EXPECT_NE(emoji_log.find(R"("region": {"startLine": 2, "startColumn": 15, "endColumn": 17})"), std::string::npos)
      << emoji_log;
  EXPECT_NE(emoji_log.find(R"("region": {"startLine": 2, "startColumn": 6, "endColumn": 6})"), std::string::npos)
      << emoji_log;
}

TEST(CheckFormatsTest, MachineFormatsComeInPiecesThatMakeTheWhole) {
  // Enough diagnostics for several pieces; the pieces joined are the
  // whole, and none is much over a piece's size.
  std::string file = "[A]\n";
  std::vector<Diagnostic> diagnostics;
  for (std::size_t line = 2; line < 3000; ++line) {
    file += "0001=x\n";
    diagnostics.push_back({&kOdd, {line, 1, 4}, "key '0001' repeats the one at line 2"});
  }
  const CheckedFile report{"t.txt", file, diagnostics, 0, diagnostics.size()};
  const DiagnosticKind* const kinds[] = {&kBad, &kOdd};
  const SarifTool tool{"prog", "9.9", kinds};
  for (const ReportFormat format : {ReportFormat::kJson, ReportFormat::kSarif,
                                         ReportFormat::kGithub}) {
    SCOPED_TRACE(kReportFormatNames[static_cast<std::size_t>(format)]);
    std::vector<std::string> pieces;
    OutputPieces out([&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    WriteMachineDiagnostics(report, format, tool, "/w", out);
    out.Finish();
    EXPECT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : pieces) {
      EXPECT_LT(piece.size(), OutputPieces::kPieceSize + 1024);
      joined += piece;
    }
    const std::string whole = format == ReportFormat::kJson    ? JsonDiagnostics(report)
                              : format == ReportFormat::kSarif ? SarifLog(report, tool, "/w")
                                                                    : GithubCommands(report);
    EXPECT_EQ(joined, whole);
  }
}

}  // namespace
