// The machine formats of the check: where a diagnostic points, in
// characters and as a URI, and the escapes each format needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/check/check_report.h"
#include "common/check/github_commands.h"
#include "common/check/json_diagnostics.h"
#include "common/check/sarif_log.h"

namespace {

const DiagnosticKind kBad{"bad-thing", Severity::kError, "Something is bad."};
const DiagnosticKind kOdd{"odd-thing", Severity::kWarning, "Something is odd."};

TEST(CheckFormatsTest, FindsEachDiagnosticsSourceLineInOnePass) {
  const std::string file = "\xEF\xBB\xBFone\r\ntwo\rthree\nfour";
  const std::vector<Diagnostic> diagnostics = {
      {&kOdd, {1, 1, 3}, "a"}, {&kOdd, {3, 1, 5}, "b"}, {&kBad, {3, 2, 1}, "c"}, {&kBad, {4, 1, 4}, "d"}};
  const std::vector<Text> lines = SourceLines(CheckReport{"f", file, diagnostics, 2, 2});
  EXPECT_EQ(lines, (std::vector<Text>{"one", "three", "three", "four"}));
}

TEST(CheckFormatsTest, CountsColumnsInCharacters) {
  struct ColumnCase {
    Text line;
    std::size_t byte_column, character_column;
  };
  // Byte columns count from 1. In the accented case bytes 1-2 are one character, byte 3 is 't' and
  // byte 4 begins the third character, so 4 maps to 3.
  const ColumnCase cases[] = {
      {"abc", 1, 1},
      {"abc", 3, 3},
      {"abc", 4, 4},                       // just past the end
      {"\xC3\xA9t\xC3\xA9", 4, 3},         // two-byte characters count one each
      {"\xE2\x82\xAC=x", 4, 2},            // a three-byte one
      {"\xFF\xFEx", 3, 3},                 // bytes that are no character count one each
      {"\xC3", 2, 2},                      // a character cut short too
  };
  for (const ColumnCase& c : cases) {
    EXPECT_EQ(CharacterColumn(c.line, c.byte_column), c.character_column) << c.line << " " << c.byte_column;
  }
}

TEST(CheckFormatsTest, WritesOneJsonDocument) {
  const std::string file = "[A]\nx\n";
  const std::vector<Diagnostic> diagnostics = {{&kBad, {2, 1, 1}, "key 'x' \"quoted\" is bad"}};
  // Only the double quotes in the message are escaped; the single quotes pass as they are.
  EXPECT_EQ(JsonDiagnostics(CheckReport{"dir/items.txt", file, diagnostics, 1, 0}),
            "{\n"
            "  \"file\": \"dir/items.txt\",\n"
            "  \"diagnostics\": [\n"
            "    {\"line\": 2, \"column\": 1, \"length\": 1, \"severity\": \"error\", \"name\": \"bad-thing\", "
            "\"message\": \"key 'x' \\\"quoted\\\" is bad\"}\n"
            "  ],\n"
            "  \"errors\": 1,\n"
            "  \"warnings\": 0\n"
            "}\n");
  // With no diagnostics, the list is written as [] on one line.
  EXPECT_EQ(JsonDiagnostics(CheckReport{"-", "", {}, 0, 0}),
            "{\n  \"file\": \"-\",\n  \"diagnostics\": [],\n  \"errors\": 0,\n  \"warnings\": 0\n}\n");
}

TEST(CheckFormatsTest, EscapesWorkflowCommandsAsTheRunnerReadsThem) {
  const std::string file = "[A]\n\xC3\xA9x=1\n";
  const std::vector<Diagnostic> diagnostics = {{&kOdd, {2, 3, 1}, "100% a:b, c\r\nd"},
                                               {&kBad, {1, 2, 1}, "e"}};
  // In the file property ',', ':' and '%' are escaped, and in the message only '%', \r and \n. col
  // is counted in characters, so byte 3 after the two-byte 'é' is column 2. The commands follow
  // the diagnostics' order, not their lines'.
  EXPECT_EQ(GithubCommands(CheckReport{"a,b:c%.txt", file, diagnostics, 1, 1}),
            "::warning file=a%2Cb%3Ac%25.txt,line=2,col=2,title=odd-thing::100%25 a:b, c%0D%0Ad\n"
            "::error file=a%2Cb%3Ac%25.txt,line=1,col=2,title=bad-thing::e\n");
  // Standard input is no file the runner could annotate.
  EXPECT_EQ(GithubCommands(CheckReport{"-", file, {diagnostics.data() + 1, 1}, 1, 0}),
            "::error line=1,col=2,title=bad-thing::e\n");
}

TEST(CheckFormatsTest, NamesTheInputRelativeToTheWorkingDirectory) {
  struct UriCase {
    const char* path;
    const char* working_directory;
    const char* uri;
    bool relative;
  };
  // A path inside the working directory comes back relative and percent-escaped. One outside it
  // comes back as an absolute file URI with its UTF-8 bytes escaped, and that includes /home/user,
  // which only shares the text /home/u.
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
    // Starts as the opposite of the expected answer, so the check below sees that ArtifactUri set
    // it.
    bool relative = !c.relative;
    EXPECT_EQ(ArtifactUri(c.path, c.working_directory, relative), c.uri) << c.path;
    EXPECT_EQ(relative, c.relative) << c.path;
  }
}

TEST(CheckFormatsTest, SarifListsEveryKindAsARuleAndPointsInCharacters) {
  const std::string file = "[\xC3\xA9]\nx\n";
  const std::vector<Diagnostic> diagnostics = {{&kOdd, {1, 4, 1}, "odd"}};
  const DiagnosticKind* const kinds[] = {&kBad, &kOdd};
  // In "[é]" byte column 4 is ']', which is character 3, and a length of 1 gives endColumn 4.
  // ruleIndex 1 is kOdd's place in kinds. The working directory "/w d" becomes the base URI with
  // its space escaped and a slash added.
  const std::string log = SarifLog(CheckReport{"t.txt", file, diagnostics, 0, 1}, {"prog", "9.9", kinds}, "/w d");
  for (const char* part : {
           R"("version": "2.1.0")",
           R"("name": "prog")",
           R"({"id": "bad-thing", "shortDescription": {"text": "Something is bad."}, )"
           R"("defaultConfiguration": {"level": "error"}})",
           R"("originalUriBaseIds": {"%SRCROOT%": {"uri": "file:///w%20d/"}})",
           R"("ruleId": "odd-thing", "ruleIndex": 1, "level": "warning", "message": {"text": "odd"})",
           R"({"uri": "t.txt", "uriBaseId": "%SRCROOT%"})",
           R"("region": {"startLine": 1, "startColumn": 3, "endColumn": 4})",
       }) {
    EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log;
  }
  // Standard input gets a description instead of a URI, and no base URI is written.
  const std::string from_stdin = SarifLog(CheckReport{"-", file, diagnostics, 0, 1}, {"prog", "9.9", kinds}, "/w");
  EXPECT_NE(from_stdin.find(R"("artifactLocation": {"description": {"text": "standard input"}})"), std::string::npos);
  EXPECT_EQ(from_stdin.find("originalUriBaseIds"), std::string::npos);
}

}  // namespace
