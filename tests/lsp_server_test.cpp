// The language server's answers, in-process: the lifecycle's errors, the
// encoding it agrees on, cancellation, incremental edits followed by the
// debounced diagnostics, and fields of the wrong type.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/framing.h"
#include "lsp/server.h"

namespace tabs::lsp {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

class LspServer : public testing::Test {
 protected:
  // Every body the server sends is parsed into sent_, so tests read replies as JSON; sent_ and
  // now_ are declared before server_, so both exist by the time server_ is built.
  LspServer() : server_([this](const std::string& body) { sent_.push_back(json::parse(body)); }) {}

  // Handles `messages` as frames read together; returns what the server sent.
  std::vector<json> Handle(const std::vector<json>& messages) {
    std::vector<Frame> frames;
    // Each message becomes a frame with its dumped body and an empty fault, as if it had been read
    // well formed.
    for (const json& message : messages) frames.push_back({message.dump(), {}});
    sent_.clear();
    // Passing now_ rather than the real clock lets tests decide when debounced checks fall due.
    server_.HandleFrames(frames, now_);
    return sent_;
  }
  json Request(int id, const std::string& method, json params) {
    const std::vector<json> sent = Handle({{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}});
    for (const json& message : sent) {
      // Other messages sent in the same batch, such as logs, are skipped; only the one carrying
      // this id counts as the answer.
      if (message.contains("id") && message["id"] == id) return message;
    }
    ADD_FAILURE() << "no answer to " << method;
    return nullptr;
  }
  static json Note(const std::string& method, json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
  }
  // The diagnostics published once the checks due by `now_` have run.
  std::vector<json> Published() {
    sent_.clear();
    // RunDue runs only checks due at now_, so a test must move now_ forward to get past the
    // debounce.
    server_.RunDue(now_);
    std::vector<json> published;
    for (const json& message : sent_) {
      if (message["method"] == "textDocument/publishDiagnostics") published.push_back(message["params"]);
    }
    return published;
  }
  void Initialize(json capabilities = json::object()) {
    // The capabilities sent here decide the position encoding the server agrees on, which defaults
    // to UTF-16 when none are offered.
    const json answer = Request(0, "initialize", {{"capabilities", capabilities}});
    ASSERT_TRUE(answer.contains("result")) << answer;
    // The initialized notification finishes the handshake before any document message is sent.
    Handle({Note("initialized", json::object())});
  }

  // Read from the clock once; after that only the tests move it.
  Server::Clock::time_point now_ = Server::Clock::now();
  std::vector<json> sent_;
  Server server_;
};

TEST_F(LspServer, AnswersEachStateOfTheLifecycle) {
  EXPECT_EQ(Request(1, "textDocument/hover", json::object())["error"]["code"], error_code::kServerNotInitialized);
  // Params that are an array rather than an object are refused, and the server stays
  // uninitialized, so the Initialize below still succeeds.
  EXPECT_EQ(Request(2, "initialize", json::array())["error"]["code"], error_code::kInvalidParams);
  Initialize();
  EXPECT_EQ(Request(3, "initialize", json::object())["error"]["code"], error_code::kInvalidRequest);
  EXPECT_EQ(Request(4, "no/such", json::object())["error"]["code"], error_code::kMethodNotFound);
  // A notification is never answered, not even for an unknown method.
  EXPECT_TRUE(Handle({Note("no/such", json::object())}).empty());
  // Before shutdown the exit code is 1; after shutdown and then exit it is 0.
  EXPECT_EQ(server_.ExitCode(), 1);
  EXPECT_EQ(Request(5, "shutdown", nullptr)["result"], nullptr);
  // Once shut down, even known requests are refused as invalid.
  EXPECT_EQ(Request(6, "textDocument/hover", json::object())["error"]["code"], error_code::kInvalidRequest);
  EXPECT_FALSE(server_.Exited());
  Handle({Note("exit", nullptr)});
  EXPECT_TRUE(server_.Exited());
  EXPECT_EQ(server_.ExitCode(), 0);
}

TEST_F(LspServer, AgreesOnThePositionEncoding) {
  struct Case {
    json capabilities;
    std::string encoding;
    bool offset_answered;
  } const cases[] = {
      {json::object(), "utf-16", false},
      {{{"general", {{"positionEncodings", {"utf-32", "utf-8", "utf-16"}}}}}, "utf-8", false},
      {{{"general", {{"positionEncodings", {"utf-16"}}}}}, "utf-16", false},
      {{{"offsetEncoding", {"utf-8", "utf-16"}}}, "utf-8", true},
      {{{"offsetEncoding", {"utf-16"}}}, "utf-16", true},
  };
  for (const Case& c : cases) {
    // Each case uses a fresh server because initialize succeeds only once per server; it still
    // writes into the fixture's sent_.
    Server server([&](const std::string& body) { sent_.push_back(json::parse(body)); });
    sent_.clear();
    const json request = {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", c.capabilities}}}};
    server.HandleFrames({{request.dump(), {}}}, now_);
    ASSERT_EQ(sent_.size(), 1U);
    // With utf-32, utf-8 and utf-16 offered in that order, utf-8 is chosen; with nothing offered,
    // utf-16.
    EXPECT_EQ(sent_[0]["result"]["capabilities"]["positionEncoding"], c.encoding) << c.capabilities;
    // The result holds offsetEncoding only when the client asked through offsetEncoding.
    EXPECT_EQ(sent_[0]["result"].contains("offsetEncoding"), c.offset_answered) << c.capabilities;
    if (c.offset_answered) {
      EXPECT_EQ(sent_[0]["result"]["offsetEncoding"], c.encoding);
    }
  }
}

TEST_F(LspServer, CancelsARequestReadWithItsCancellation) {
  Initialize();
  // The cancellation arrives in the same batch as request "h", so "h" is answered with
  // RequestCancelled rather than run.
  const std::vector<json> sent = Handle({{{"jsonrpc", "2.0"}, {"id", "h"}, {"method", "no/such"}},
                                         Note("$/cancelRequest", {{"id", "h"}}),
                                         {{"jsonrpc", "2.0"}, {"id", 7}, {"method", "no/such"}}});
  ASSERT_EQ(sent.size(), 2U);
  EXPECT_EQ(sent[0]["id"], "h");
  EXPECT_EQ(sent[0]["error"]["code"], error_code::kRequestCancelled);
  // The request after the cancellation is unaffected and still gets MethodNotFound.
  EXPECT_EQ(sent[1]["error"]["code"], error_code::kMethodNotFound);
}

TEST_F(LspServer, RefusesFieldsOfTheWrongType) {
  Initialize();
  // The document is opened first, so the only fault left in each hover below is a wrongly typed
  // field.
  Handle({Note("textDocument/didOpen",
               {{"textDocument", {{"uri", "file:///items.txt"}, {"version", 1}, {"text", "[A]\n"}}}})});
  // Each entry breaks one rule: params not an object, textDocument a string, a numeric uri, a
  // negative or fractional line, a character too large, or a uri that was never opened.
  const json wrong[] = {
      json::array(),
      {{"textDocument", "file:///items.txt"}, {"position", {{"line", 0}, {"character", 0}}}},
      {{"textDocument", {{"uri", 5}}}, {"position", {{"line", 0}, {"character", 0}}}},
      {{"textDocument", {{"uri", "file:///items.txt"}}}, {"position", {{"line", -1}, {"character", 0}}}},
      {{"textDocument", {{"uri", "file:///items.txt"}}}, {"position", {{"line", 0.5}, {"character", 0}}}},
      {{"textDocument", {{"uri", "file:///items.txt"}}}, {"position", {{"line", 0}, {"character", 1e30}}}},
      {{"textDocument", {{"uri", "file:///other.txt"}}}, {"position", {{"line", 0}, {"character", 0}}}},
  };
  int id = 10;
  for (const json& params : wrong) {
    EXPECT_EQ(Request(++id, "textDocument/hover", params)["error"]["code"], error_code::kInvalidParams) << params;
  }
  // A notification cannot be answered: its fault is logged, and the
  // document stays as it was.
  const std::vector<json> sent = Handle({Note("textDocument/didChange",
                                              {{"textDocument", {{"uri", "file:///items.txt"}, {"version", 2}}},
                                               {"contentChanges", {{{"text", "x"}}, {{"text", 5}}}}})});
  // The one message sent is a log, and no diagnostics follow: the bad second change keeps even the
  // valid first one from being applied.
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0]["method"], "window/logMessage");
  const json symbols = Request(30, "textDocument/documentSymbol", {{"textDocument", {{"uri", "file:///items.txt"}}}});
  EXPECT_EQ(symbols["result"].size(), 1U) << symbols;  // still the section [A]
}

TEST_F(LspServer, PublishesAtOnceOnOpenAndAfterTheDebounceOnChange) {
  Initialize();
  const std::string uri = "file:///t/versions.ini";
  // A key that reltab does not read, after an emoji on the line before.
  Handle({Note("textDocument/didOpen",
               {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", "[v]\nVcrAdress=1\n"}}}})});
  // Opening a document publishes its diagnostics without waiting for the debounce.
  std::vector<json> published = Published();
  ASSERT_EQ(published.size(), 1U);
  EXPECT_EQ(published[0]["version"], 1);
  EXPECT_TRUE(published[0]["diagnostics"].empty()) << published[0];

  // "\xF0\x9F\x98\x80" is one character of two UTF-16 units.
  const json at_end = {{"line", 1}, {"character", 11}};
  const json change = {{"range", {{"start", at_end}, {"end", at_end}}}, {"text", "\n\xF0\x9F\x98\x80" "bogus=1"}};
  Handle({Note("textDocument/didChange",
               {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", json::array({change})}})});
  // now_ has not moved, so the check for version 2 is still pending.
  EXPECT_TRUE(Published().empty());  // not yet: within the debounce
  ASSERT_TRUE(server_.NextDue());
  // Moving the clock to exactly the due time is enough for the check to run.
  now_ = *server_.NextDue();
  published = Published();
  ASSERT_EQ(published.size(), 1U);
  EXPECT_EQ(published[0]["version"], 2);
  ASSERT_EQ(published[0]["diagnostics"].size(), 1U) << published[0];
  const json& diagnostic = published[0]["diagnostics"][0];
  EXPECT_EQ(diagnostic["source"], "reltab");
  EXPECT_EQ(diagnostic["severity"], 2);
  EXPECT_EQ(diagnostic["code"], "unknown-key");
  EXPECT_EQ(diagnostic["range"], json({{"start", {{"line", 2}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 7}}}}));
  // Nothing stays due once the pending check has run.
  EXPECT_FALSE(server_.NextDue());
}

TEST_F(LspServer, CompletesKeysAndSectionNamesWhereTheyAreTyped) {
  Initialize();
  const std::string uri = "file:///t/versions.ini";
  // Lines by number: 0 [v1], 1 VcrAdress=1, 2 mine=2, 3 MINE=3, 4 [v2], 5 "  bu", 6 "[", 7 "; v",
  // 8 "x=v".
  Handle({Note("textDocument/didOpen", {{"textDocument", {{"uri", uri}, {"version", 1},
                                                          {"text", "[v1]\nVcrAdress=1\nmine=2\nMINE=3\n[v2]\n  bu\n[\n; v\nx=v\n"}}}})});
  struct Case {
    int line;
    int character;
    std::vector<std::string> labels;  // in the order given
    int replaced_from;                // the character the completion replaces from
  } const cases[] = {
      {5, 4, {"build"}, 2},                   // after blanks: the key typed so far
      {5, 2, {"build", "version", "VcrString", "VcrAdress", "soad", "moad", "unicode", "mine", "x"}, 2},
      {6, 1, {"v1", "v2"}, 1},                // after "[": the sections used
      {7, 3, {}, 0},                          // in a comment
      {8, 3, {}, 0},                          // in a value
  };
  int id = 100;
  for (const Case& c : cases) {
    const json list = Request(++id, "textDocument/completion",
                              {{"textDocument", {{"uri", uri}}}, {"position", {{"line", c.line}, {"character", c.character}}}})["result"];
    std::vector<std::string> labels;
    for (const json& item : list["items"]) {
      labels.push_back(item["label"]);
      EXPECT_EQ(item["textEdit"]["range"]["start"]["character"], c.replaced_from) << item;
      EXPECT_EQ(item["textEdit"]["range"]["end"]["character"], c.character) << item;
    }
    // reltab's own names may come in any order among themselves; the
    // table's keys come after them, "mine" once however it is spelled.
    if (c.labels.size() > 2) {
      // The first seven labels are reltab's names in no set order, so both lists are sorted over
      // those seven only; the table's keys after them must match exactly, and VcrAdress is listed
      // just once, among reltab's names.
      std::sort(labels.begin(), labels.begin() + 7);
      std::vector<std::string> expected = c.labels;
      std::sort(expected.begin(), expected.begin() + 7);
      EXPECT_EQ(labels, expected) << c.line;
    } else {
      // The other cases have one label or fewer, so the plain comparison of the whole list is used
      // for them.
      EXPECT_EQ(labels, c.labels) << c.line;
    }
  }
}

}  // namespace
}  // namespace tabs::lsp
