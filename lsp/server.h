// The server's state and its answer to each message: the lifecycle
// (initialize, shutdown, exit), the open documents, the settings, and the
// checks that are due. It reads no stream and keeps no clock: the event
// loop (event_loop.h) hands it the frames read and the time, and it hands
// each message it writes to `send`, so that tests drive it directly.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/document.h"
#include "lsp/features.h"
#include "lsp/framing.h"
#include "lsp/json_reader.h"
#include "lsp/positions.h"
#include "lsp/settings.h"
#include "tabcompilers/core.h"

namespace tabs::lsp {

// Raised by `send` when the client can no longer be written to: it is not
// a std::exception, so that no handler takes it for a fault of one message;
// it ends the event loop.
struct OutputClosed {
  int error;  // errno of the failed write
};

class Server {
 public:
  using Clock = std::chrono::steady_clock;
  // Receives the JSON text of each message the server writes.
  using Send = std::function<void(const std::string& body)>;

  // Diagnostics are published `debounce` after the last change of a
  // document (at once after it opens): a burst of keystrokes is checked
  // once, and a pause of 50 ms plus the check of 10^5 lines still stays
  // within about 100 ms of the last key (bench/README.md).
  explicit Server(Send send, std::chrono::milliseconds debounce = std::chrono::milliseconds(50));

  // Handles the frames read together, in order. A $/cancelRequest among
  // them cancels any request of theirs: one not yet answered is answered
  // with -32800.
  void HandleFrames(std::vector<Frame> frames, Clock::time_point now);

  // When the next check is due, if one is.
  std::optional<Clock::time_point> NextDue() const;
  // Publishes the diagnostics of the documents whose check is due by `now`.
  void RunDue(Clock::time_point now);

  // Whether the client sent exit, and the code to exit with: 0 after
  // shutdown, 1 without (also at the end of the input).
  bool Exited() const { return exited_; }
  int ExitCode() const { return shut_down_ ? 0 : 1; }

  // A fault of the input that no message can be answered for (a broken
  // frame, the input ending within one), as a window/logMessage.
  void LogFault(std::string_view fault);

 private:
  enum class State { kWaiting, kRunning, kShutDown };
  struct Open {
    Document document;
    std::optional<Clock::time_point> due{};
    bool told_no_program = false;
    // Results for the text of one revision; dropped when it changes.
    std::uint64_t cached_revision = 0;
    std::optional<tabcompilers::Outline> outline{};
    std::optional<tabcompilers::CompileResult> compiled{};
    std::optional<std::vector<Fixable>> fixable{};
  };

  void HandleMessage(const ReadMessage& message, Clock::time_point now);
  void HandleRequest(const std::string& id_text, const nlohmann::json& id, const std::string& method,
                     const nlohmann::json& params);
  void HandleNotification(const std::string& method, const nlohmann::json& params, Clock::time_point now);
  nlohmann::json Answer(const std::string& method, const nlohmann::json& params);

  nlohmann::json Initialize(const nlohmann::json& params);
  nlohmann::json Hover(const nlohmann::json& params);
  nlohmann::json CodeAction(const nlohmann::json& params);
  nlohmann::json DocumentSymbol(const nlohmann::json& params);
  nlohmann::json FoldingRange(const nlohmann::json& params);
  nlohmann::json Completion(const nlohmann::json& params);

  void DidOpen(const nlohmann::json& params, Clock::time_point now);
  void DidChange(const nlohmann::json& params, Clock::time_point now);
  void DidClose(const nlohmann::json& params);
  void DidChangeConfiguration(const nlohmann::json& params, Clock::time_point now);
  void TakeSettings(const nlohmann::json& value, Clock::time_point now);

  Open& OpenOf(const nlohmann::json& params);
  Open& Fresh(Open& open);  // `open` with its cached results dropped if they are of an older text
  const tabcompilers::Outline& OutlineOf(Open& open);
  std::optional<tabcompilers::Program> ProgramOf(const Document& document) const;
  // The check of the document's text under the settings, telling once
  // per program of an unknown -W name in them.
  tabcompilers::CheckResult CheckOf(const Document& document, tabcompilers::Program program);
  void Publish(Open& open);

  void Reply(const std::string& id_text, const nlohmann::json& result);
  void ReplyError(const std::string& id_text, int code, std::string_view message);
  void Notify(const char* method, nlohmann::json params);
  void Log(int type, std::string_view message);
  void ShowMessage(int type, std::string_view message);

  Send send_;
  std::chrono::milliseconds debounce_;
  State state_ = State::kWaiting;
  bool shut_down_ = false;
  bool exited_ = false;
  Encoding encoding_ = Encoding::kUtf16;
  Settings settings_;
  std::set<tabcompilers::Program> told_bad_warnings_;
  std::map<std::string, Open> documents_;
  // The ids that a $/cancelRequest of the frames being handled names.
  std::vector<nlohmann::json> cancelled_;
};

// The codes of JSON-RPC and the protocol that the server answers with.
namespace error_code {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestCancelled = -32800;
}  // namespace error_code

}  // namespace tabs::lsp
