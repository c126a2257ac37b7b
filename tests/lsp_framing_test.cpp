// The language server's reading of its input: frames in pieces of any
// size, broken frames reported and passed over, and JSON whose strings hold
// any bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/framing.h"
#include "lsp/json_reader.h"

namespace tabs::lsp {
namespace {

// What a reader hands out for `input` fed in pieces of `piece` bytes: each
// body, or "!" and the fault.
std::vector<std::string> FramesOf(const std::string& input, std::size_t piece) {
  FrameReader reader;
  std::vector<std::string> out;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    reader.Feed(std::string_view(input).substr(at, piece));
    while (auto frame = reader.Next()) out.push_back(frame->fault.empty() ? frame->body : "!" + frame->fault);
  }
  if (const auto fault = reader.Finish()) out.push_back("!" + *fault);
  return out;
}

TEST(LspFraming, ReadsFramesInPiecesOfAnySize) {
  const std::string input = FrameOf("{\"a\":1}") + "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n" +
                            "content-length:  3 \r\n\r\n[1]" + FrameOf("") + "Content-Length: 2\n\n{}";
  for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{1000}}) {
    EXPECT_EQ(FramesOf(input, piece), (std::vector<std::string>{"{\"a\":1}", "[1]", "", "{}"})) << piece;
  }
}

TEST(LspFraming, ReportsBrokenFramesAndGoesOn) {
  const std::string good = FrameOf("{}");
  struct Case {
    std::string input;
    std::vector<std::string> frames;
  } const cases[] = {
      {"Content-Length: x\r\n\r\n{}" + good, {"!a Content-Length that is not a number of bytes", "{}"}},
      {"Content-Length: -2\r\n\r\n{}" + good, {"!a Content-Length that is not a number of bytes", "{}"}},
      {"Content-Type: a\r\n\r\n{}" + good, {"!a header block without Content-Length", "{}"}},
      {"{\"no\": \"header\"}\r\n\r\n" + good, {"!a header block without Content-Length", "{}"}},
      {"garbage\r\n\r\n" + good, {"!a header line without ':'", "{}"}},
      {"Content-Length: 99999999999\r\n\r\n{}" + good,
       {"!a Content-Length over 2 GiB", "!the input ends within a body that was too long"}},
      {good + "Content-Length: 10\r\n\r\n{}", {"{}", "!the input ends within a message"}},
      {good + "Content-Len", {"{}", "!the input ends within a message"}},
      {good + "\r\n\r\n", {"{}"}},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
      EXPECT_EQ(FramesOf(c.input, piece), c.frames) << testing::PrintToString(c.input) << " in pieces of " << piece;
    }
  }
}

TEST(LspFraming, RefusesAHeaderWithoutEnd) {
  // The frame after it comes once the reader has given up on the header.
  const std::string input = std::string(2 * FrameReader::kMaxHeaderBytes, 'x') + FrameOf("{}");
  EXPECT_EQ(FramesOf(input, 4096),
            (std::vector<std::string>{"!a header block of more than 64 KiB without an empty line", "{}"}));
}

TEST(LspJson, ReadsStrayBytesAsReplacementCharacters) {
  // A byte that starts no UTF-8 sequence (a table's own byte sent as it
  // is) reads as U+FFFD; the escapes are nlohmann's to decode.
  const ReadMessage read = ReadJson("{\"text\": \"a\xFF\xC3\\u00e4\\ud83d\\ude00\xF0\x9F\x98\x80x\\n\", \"id\": 1}");
  EXPECT_EQ(read.value["text"], "a\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA4\xF0\x9F\x98\x80\xF0\x9F\x98\x80x\n");
  EXPECT_EQ(WriteJson(read.value["text"]), "\"a\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA4\xF0\x9F\x98\x80\xF0\x9F\x98\x80x\\n\"");
}

TEST(LspJson, GivesBackAnIdThatIsAStringOrAnInteger) {
  struct Case {
    std::string message;
    std::string id_text;
  } const cases[] = {
      {R"({"id": 18446744073709551615})", "18446744073709551615"},
      {R"({"id": -5, "method": "x"})", "-5"},
      {R"({"id": "a\u0041"})", "\"aA\""},
      {R"({"params": {"id": 1}})", ""},
      {R"({"id": 123456789012345678901234567890})", ""},  // beyond 64 bits: no valid id
      {R"({"id": 1.5})", ""},
      {R"({"id": null})", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadJson(c.message).id_text, c.id_text) << c.message;
}

TEST(LspJson, RefusesWhatIsNotJson) {
  const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
  for (const std::string text : {"", "{", "{\"a\"}", "{\"a\":1,}", "[1 2]", "\"open", "01", "1.", "-", "tru",
                                 "{} x", "\"\\x\"", "\"\\u12\"", "{\"id\": 1e400}", deep.c_str()}) {
    EXPECT_THROW(ReadJson(text), JsonError) << text;
  }
  EXPECT_NO_THROW(ReadJson(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']')));
}

}  // namespace
}  // namespace tabs::lsp
