/*
 * Carries the protocol side of the server. HandleFrames parses a batch of frames, gathers its
 * cancellations, then routes each message to HandleRequest or HandleNotification until exit
 * arrives. Open documents live in documents_ by uri, each with an outline, a compilation and
 * fixable diagnostics cached lazily; Fresh drops these caches when the document's revision moves
 * on. Edits and new settings only set a due time. RunDue later checks each due document and sends
 * its diagnostics as hand-built JSON. state_ goes from waiting to running at initialize and to
 * shut down at shutdown, and requests are refused outside the state that admits them.
 */
#include "lsp/server.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "lsp/hover.h"
#include "lsp/json_text.h"
#include "lsp/params.h"

namespace tabs::lsp {
namespace {

using nlohmann::json;

// The protocol's MessageType values.
constexpr int kError = 1;
constexpr int kWarning = 2;
constexpr int kInfo = 3;

// A method the server does not know: -32601.
struct MethodNotFound : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A null with static lifetime, so that ParamsOf and Initialize can return or point to a null when
// a member is absent, without a temporary.
const json kNull = nullptr;

// Absent params read as null, and handlers that need an object then throw InvalidParams with
// "params is not an object".
const json& ParamsOf(const json& message) {
  const auto params = message.find("params");
  return params != message.end() ? *params : kNull;
}

// Whether a list of encodings (a client's capability) offers `name`;
// raises for a list that is no array.
bool Offers(const json& object, const char* member, const char* path, std::string_view name) {
  // An absent object, an absent list or a null list all count as offering nothing; only a present
  // list that is no array is an error. Items that are not strings are skipped, so ["utf-8", 8]
  // offers utf-8.
  if (!object.is_object()) return false;
  const auto list = object.find(member);
  if (list == object.end() || list->is_null()) return false;
  if (!list->is_array()) throw InvalidParams(std::string(path) + "." + member + " is not an array");
  return std::any_of(list->begin(), list->end(), [&](const json& item) { return item.is_string() && item == name; });
}

std::int64_t VersionOf(const json& text_document, const char* path) {
  const json& version = Member(text_document, "version", path);
  if (!version.is_number_integer()) throw InvalidParams(std::string(path) + ".version is not an integer");
  // An unsigned version above INT64_MAX is clamped rather than wrapped, so 18446744073709551615 is
  // stored as 9223372036854775807. A float version fails is_number_integer and is refused.
  return version.is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(version.get<std::uint64_t>(), INT64_MAX))
                                      : version.get<std::int64_t>();
}

}  // namespace

Server::Server(Send send, std::chrono::milliseconds debounce) : send_(std::move(send)), debounce_(debounce) {}

// --- Writing

void Server::Reply(const std::string& id_text, const json& result) {
  // The id is written as the text it had in the request rather than re-serialized, so a number too
  // large for any integer type comes back digit for digit.
  send_("{\"jsonrpc\":\"2.0\",\"id\":" + id_text + ",\"result\":" + WriteJson(result) + "}");
}

void Server::ReplyError(const std::string& id_text, int code, std::string_view message) {
  const json error = {{"code", code}, {"message", message}};
  // A request whose id could not be read gets an error with id null.
  send_("{\"jsonrpc\":\"2.0\",\"id\":" + (id_text.empty() ? std::string("null") : id_text) +
        ",\"error\":" + WriteJson(error) + "}");
}

void Server::Notify(const char* method, json params) {
  send_(WriteJson({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

void Server::Log(int type, std::string_view message) {
  Notify("window/logMessage", {{"type", type}, {"message", message}});
}

void Server::ShowMessage(int type, std::string_view message) {
  Notify("window/showMessage", {{"type", type}, {"message", message}});
}

void Server::LogFault(std::string_view fault) { Log(kError, "tabcompilers-lsp: " + std::string(fault)); }

// --- Reading

void Server::HandleFrames(std::vector<Frame> frames, Clock::time_point now) {
  // One slot per frame, left empty for a broken frame, a parse error or a body too large for
  // memory. The later passes skip empty slots, and the other messages keep their order.
  std::vector<std::optional<ReadMessage>> messages;
  messages.reserve(frames.size());
  for (Frame& frame : frames) {
    if (!frame.fault.empty()) {
      LogFault("a broken frame: " + frame.fault);
      messages.emplace_back();
      continue;
    }
    try {
      messages.push_back(ReadJson(frame.body));
      // Swapping with an empty string frees the body's buffer now, rather than at the end of the
      // batch.
      std::string().swap(frame.body);  // read: a large body is not held beside its message
    } catch (const JsonError& error) {
      LogFault("parse error (" + std::to_string(error_code::kParseError) + "): " + error.what());
      messages.emplace_back();
    } catch (const std::bad_alloc&) {
      LogFault("a message too large for the memory left");
      messages.emplace_back();
    }
  }
  // The cancellations first, so that a request read in the same batch as
  // its $/cancelRequest is not worked on.
  for (const std::optional<ReadMessage>& message : messages) {
    if (!message || !message->value.is_object()) continue;
    const auto method = message->value.find("method");
    if (method == message->value.end() || *method != "$/cancelRequest") continue;
    const json& params = ParamsOf(message->value);
    // Only number and string ids are recorded. HandleRequest matches them by JSON equality, so a
    // cancel for id 1 does not touch a request with id "1".
    if (params.is_object() && params.contains("id") && (params["id"].is_number() || params["id"].is_string())) {
      cancelled_.push_back(params["id"]);
    }
  }
  for (const std::optional<ReadMessage>& message : messages) {
    if (!message) continue;
    HandleMessage(*message, now);
    // Messages after exit in the same batch are neither answered nor applied.
    if (exited_) break;
  }
  // Cancellations last only for their batch: one whose request was already answered, or is not yet
  // read, is forgotten.
  cancelled_.clear();
}

void Server::HandleMessage(const ReadMessage& message, Clock::time_point now) {
  const json& value = message.value;
  if (!value.is_object()) {
    LogFault("an invalid request (" + std::to_string(error_code::kInvalidRequest) +
             "): the message is not a JSON object");
    return;
  }
  const auto id = value.find("id");
  const auto method = value.find("method");
  const bool valid_id = id != value.end() && (id->is_number_integer() || id->is_string());
  // An id of any other type, null included, gets an Invalid Request answer with id null, and the
  // message is not run as a notification either.
  if (id != value.end() && !valid_id) {
    ReplyError("null", error_code::kInvalidRequest, "the id is neither an integer nor a string");
    return;
  }
  if (method == value.end()) {
    // A response to a request of the server's (it sends none) is dropped.
    if (valid_id && (value.contains("result") || value.contains("error"))) return;
    if (valid_id) ReplyError(message.id_text, error_code::kInvalidRequest, "the message has no method");
    else LogFault("an invalid message: it has neither a method nor an id");
    return;
  }
  if (!method->is_string()) {
    if (valid_id) ReplyError(message.id_text, error_code::kInvalidRequest, "the method is not a string");
    else LogFault("an invalid notification: its method is not a string");
    return;
  }
  const json& params = ParamsOf(value);
  if (valid_id) {
    HandleRequest(message.id_text, *id, method->get<std::string>(), params);
  } else {
    HandleNotification(method->get<std::string>(), params, now);
  }
}

void Server::HandleRequest(const std::string& id_text, const json& id, const std::string& method,
                           const json& params) {
  // The entry is erased once matched, so a second request that reuses the id in the same batch is
  // served.
  const auto cancelled = std::find(cancelled_.begin(), cancelled_.end(), id);
  if (cancelled != cancelled_.end()) {
    cancelled_.erase(cancelled);
    ReplyError(id_text, error_code::kRequestCancelled, "the request was cancelled");
    return;
  }
  // The order of the tests matters. While waiting, only initialize passes. After shutdown every
  // request, initialize included, is refused. While running, a second initialize is refused.
  if (state_ == State::kWaiting && method != "initialize") {
    ReplyError(id_text, error_code::kServerNotInitialized, "the server is not initialized");
    return;
  }
  if (state_ == State::kShutDown) {
    ReplyError(id_text, error_code::kInvalidRequest, "the server is shut down");
    return;
  }
  if (state_ == State::kRunning && method == "initialize") {
    ReplyError(id_text, error_code::kInvalidRequest, "the server is initialized already");
    return;
  }
  try {
    Reply(id_text, Answer(method, params));
  } catch (const OutputClosed&) {
    throw;
  } catch (const InvalidParams& error) {
    ReplyError(id_text, error_code::kInvalidParams, std::string("invalid params: ") + error.what());
  } catch (const MethodNotFound& error) {
    ReplyError(id_text, error_code::kMethodNotFound, error.what());
  } catch (const std::bad_alloc&) {
    ReplyError(id_text, error_code::kInternalError, "out of memory");
  } catch (const std::exception& error) {
    ReplyError(id_text, error_code::kInternalError, std::string("internal error: ") + error.what());
  } catch (...) {
    ReplyError(id_text, error_code::kInternalError, "internal error");
  }
}

json Server::Answer(const std::string& method, const json& params) {
  if (method == "initialize") return Initialize(params);
  if (method == "shutdown") {
    // From here every request gets Invalid Request and every notification but exit is dropped.
    state_ = State::kShutDown;
    shut_down_ = true;
    return nullptr;
  }
  if (method == "textDocument/hover") return Hover(params);
  if (method == "textDocument/codeAction") return CodeAction(params);
  if (method == "textDocument/documentSymbol") return DocumentSymbol(params);
  if (method == "textDocument/foldingRange") return FoldingRange(params);
  if (method == "textDocument/completion") return Completion(params);
  throw MethodNotFound("unknown method: " + method);
}

void Server::HandleNotification(const std::string& method, const json& params, Clock::time_point now) {
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Before initialize and after shutdown, notifications other than exit
  // are dropped.
  if (state_ != State::kRunning) return;
  try {
    if (method == "textDocument/didOpen") DidOpen(params, now);
    else if (method == "textDocument/didChange") DidChange(params, now);
    else if (method == "textDocument/didClose") DidClose(params);
    else if (method == "workspace/didChangeConfiguration") DidChangeConfiguration(params, now);
    // initialized, $/setTrace, $/cancelRequest (taken in HandleFrames),
    // didSave and every other notification: nothing to do.
  } catch (const OutputClosed&) {
    throw;
  } catch (const InvalidParams& error) {
    LogFault(method + ": invalid params: " + error.what());
  } catch (const std::bad_alloc&) {
    LogFault(method + ": out of memory");
  } catch (const std::exception& error) {
    LogFault(method + ": internal error: " + error.what());
  } catch (...) {
    LogFault(method + ": internal error");
  }
}

// --- Lifecycle and settings

json Server::Initialize(const json& params) {
  if (!params.is_object()) throw InvalidParams("params is not an object");
  const json* capabilities = &kNull;
  if (const auto found = params.find("capabilities"); found != params.end() && !found->is_null()) {
    if (!found->is_object()) throw InvalidParams("params.capabilities is not an object");
    capabilities = &*found;
  }
  const json* general = &kNull;
  if (capabilities->is_object()) {
    if (const auto found = capabilities->find("general"); found != capabilities->end() && !found->is_null()) {
      if (!found->is_object()) throw InvalidParams("params.capabilities.general is not an object");
      general = &*found;
    }
  }
  // Worked cases. positionEncodings ["utf-16","utf-8"] gives utf-8. No positionEncodings with
  // offsetEncoding ["utf-8"] gives utf-8. positionEncodings ["utf-16"] with offsetEncoding
  // ["utf-8"] gives utf-16, because the standard list outranks the extension. Neither list gives
  // utf-16.
  const bool offers_utf8 = Offers(*general, "positionEncodings", "params.capabilities.general", "utf-8");
  // clangd's extension, which Neovim 0.7 sends when configured for it.
  const bool asks_offset = capabilities->is_object() && capabilities->contains("offsetEncoding") &&
                           !(*capabilities)["offsetEncoding"].is_null();
  const bool offset_utf8 = Offers(*capabilities, "offsetEncoding", "params.capabilities", "utf-8");
  const bool has_position_list = general->is_object() && general->contains("positionEncodings") &&
                                 !(*general)["positionEncodings"].is_null();
  encoding_ = (offers_utf8 || (!has_position_list && offset_utf8)) ? Encoding::kUtf8 : Encoding::kUtf16;
  const char* const encoding_name = encoding_ == Encoding::kUtf8 ? "utf-8" : "utf-16";

  if (const auto options = params.find("initializationOptions"); options != params.end()) {
    // No document can be open yet, since didOpen is dropped until the state is running, so the due
    // times TakeSettings sets touch nothing here.
    TakeSettings(*options, Clock::now());
  }
  // Set only after the capabilities are read, so an InvalidParams thrown above leaves the state
  // waiting and a later initialize is still accepted.
  state_ = State::kRunning;

  json result = {
      {"capabilities",
       {{"positionEncoding", encoding_name},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
        {"hoverProvider", true},
        {"codeActionProvider", {{"codeActionKinds", json::array({"quickfix"})}}},
        {"documentSymbolProvider", true},
        {"foldingRangeProvider", true},
        {"completionProvider", {{"triggerCharacters", json::array({"["})}, {"resolveProvider", false}}}}},
      {"serverInfo", {{"name", "tabcompilers-lsp"}, {"version", tabcompilers::Version()}}}};
  // offsetEncoding is answered only to a client that sent one.
  if (asks_offset) result["offsetEncoding"] = encoding_name;
  return result;
}

void Server::TakeSettings(const json& value, Clock::time_point now) {
  const SettingsRead read = ReadSettings(value);
  for (const std::string& fault : read.faults) ShowMessage(kError, "tabcompilers-lsp: " + fault);
  // Faults are shown even when no settings were read. Absent settings leave the current ones in
  // force.
  if (!read.present) return;
  settings_ = read.settings;
  // Cleared so that a bad -W name in the new settings is reported again by CheckOf.
  told_bad_warnings_.clear();
  // Every document is checked again under the new settings, at once.
  for (auto& [uri, open] : documents_) {
    // Fixable diagnostics depend on the warning switches, so CodeAction must not reuse those found
    // under the old settings.
    open.fixable.reset();
    open.due = now;
  }
}

void Server::DidChangeConfiguration(const json& params, Clock::time_point now) {
  if (!params.is_object()) throw InvalidParams("params is not an object");
  const auto settings = params.find("settings");
  if (settings != params.end()) TakeSettings(*settings, now);
}

// --- Documents

void Server::DidOpen(const json& params, Clock::time_point now) {
  const json& item = Member(params, "textDocument", "params");
  std::string uri = StringMember(item, "uri", "params.textDocument");
  std::string text = StringMember(item, "text", "params.textDocument");
  const std::int64_t version = VersionOf(item, "params.textDocument");
  // emplace does not replace an existing key, so without this erase a document opened twice would
  // keep its old text and caches.
  documents_.erase(uri);  // opened again: as new
  Open& open = documents_.emplace(uri, Open{Document(uri, std::move(text), version)}).first->second;
  // Due now, not after the debounce: a newly opened document is checked at the next RunDue.
  open.due = now;
}

void Server::DidChange(const json& params, Clock::time_point now) {
  const json& item = Member(params, "textDocument", "params");
  const std::int64_t version = VersionOf(item, "params.textDocument");
  Open& open = OpenOf(params);
  const json& changes = Member(params, "contentChanges", "params");
  if (!changes.is_array()) throw InvalidParams("params.contentChanges is not an array");
  // The changes are checked before any applies: one wrong change leaves
  // the text as it was, not half edited.
  for (const json& change : changes) {
    // The results are discarded; this pass only throws, before any text changes.
    StringMember(change, "text", "params.contentChanges[]");
    if (change.contains("range") && !change["range"].is_null()) RangeMember(change, "range", "params.contentChanges[]");
  }
  // Changes apply in array order, each to the text left by the one before, so the ranges of a
  // later change are in the edited text's positions.
  for (const json& change : changes) {
    const std::string& text = change["text"].get_ref<const std::string&>();
    if (change.contains("range") && !change["range"].is_null()) {
      const Range range = RangeMember(change, "range", "params.contentChanges[]");
      open.document.ReplaceRange(range.start, range.end, text, encoding_);
    } else {
      open.document.Replace(text);
    }
  }
  open.document.SetVersion(version);
  // Each change pushes the check back by debounce_, so a run of keystrokes is checked once, after
  // the pause that ends it.
  open.due = now + debounce_;
}

void Server::DidClose(const json& params) {
  const std::string& uri = DocumentUri(params);
  // A uri that is not open sends nothing, so the client never gets an empty publish for an unknown
  // document.
  if (documents_.erase(uri) == 0) return;
  // The client's list of the document's diagnostics is emptied.
  Notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
}

Server::Open& Server::OpenOf(const json& params) {
  const std::string& uri = DocumentUri(params);
  const auto found = documents_.find(uri);
  if (found == documents_.end()) throw InvalidParams("the document " + uri + " is not open");
  // Every request goes through Fresh, so no handler sees an outline, compilation or fix list from
  // an older revision.
  return Fresh(found->second);
}

Server::Open& Server::Fresh(Open& open) {
  if (open.cached_revision != open.document.Revision()) {
    open.cached_revision = open.document.Revision();
    open.outline.reset();
    open.compiled.reset();
    open.fixable.reset();
  }
  return open;
}

const tabcompilers::Outline& Server::OutlineOf(Open& open) {
  if (!open.outline) open.outline = tabcompilers::OutlineOf(open.document.Text());
  return *open.outline;
}

std::optional<tabcompilers::Program> Server::ProgramOf(const Document& document) const {
  // The file name wins over the first line, and both win over the setting, so a table named
  // items.* keeps its program whatever tabcompilers.program says.
  if (const auto program = ProgramOfName(document.Uri())) return program;
  if (const auto program = ProgramOfFirstLine(document.Text())) return program;
  return settings_.program;
}

tabcompilers::CheckResult Server::CheckOf(const Document& document, tabcompilers::Program program) {
  tabcompilers::CheckOptions options{settings_.warnings, settings_.strict};
  try {
    return tabcompilers::Check(program, document.Text(), options);
  } catch (const std::invalid_argument& error) {
    // An unknown -W name: said once, and the check made with the default
    // switches.
    if (told_bad_warnings_.insert(program).second) {
      ShowMessage(kError, std::string(error.what()) + " (in the setting tabcompilers.warnings)");
    }
    options.warnings.clear();
    return tabcompilers::Check(program, document.Text(), options);
  }
}

std::optional<Server::Clock::time_point> Server::NextDue() const {
  std::optional<Clock::time_point> next;
  for (const auto& [uri, open] : documents_) {
    // Documents with no due time are skipped, so the result is empty when nothing waits for a
    // check.
    if (open.due && (!next || *open.due < *next)) next = open.due;
  }
  return next;
}

void Server::RunDue(Clock::time_point now) {
  for (auto& [uri, open] : documents_) {
    if (!open.due || *open.due > now) continue;
    // The due time is reset before the check, so a check that throws is logged once and not
    // retried on every pass. A later edit sets a new due time.
    open.due.reset();
    try {
      // Fresh runs first so that the fixable list Publish stores belongs to the current revision.
      Publish(Fresh(open));
    } catch (const OutputClosed&) {
      throw;
    } catch (const std::bad_alloc&) {
      LogFault(uri + ": the check ran out of memory");
    } catch (const std::exception& error) {
      LogFault(uri + ": the check failed: " + error.what());
    }
  }
}

void Server::Publish(Open& open) {
  const Document& document = open.document;
  // A document with no program known is published with an empty list, which clears any diagnostics
  // the client still shows for it.
  std::string diagnostics = "[]";
  if (const auto program = ProgramOf(document)) {
    PublishedCheck published = DiagnosticsOf(document, *program, CheckOf(document, *program), encoding_);
    diagnostics = std::move(published.diagnostics);
    open.fixable = std::move(published.fixable);
  } else if (!open.told_no_program) {
    open.told_no_program = true;
    Log(kInfo, "tabcompilers-lsp: " + document.Uri() +
                   ": not checked: no program known for it (name it items.* or versions.*, start it with the line "
                   "'; program: waretab' or '; program: reltab', or set tabcompilers.program)");
  }
  // Written straight, as the diagnostics are: the one large message.
  std::string message = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":";
  AppendJsonString(message, document.Uri());
  message += ",\"version\":";
  AppendJsonNumber(message, document.Version());
  message += ",\"diagnostics\":";
  // The capacity is raised once before the append, so a large diagnostics string is copied only
  // once.
  if (diagnostics.size() > 2) message.reserve(message.size() + diagnostics.size() + 2);
  message += diagnostics;
  message += "}}";
  send_(message);
}

// --- Requests on a document

json Server::Hover(const json& params) {
  const Position position = PositionMember(params, "position", "params");
  Open& open = OpenOf(params);
  const auto program = ProgramOf(open.document);
  // A line past the last, or a document with no program, gives a null result: no hover.
  if (!program || position.line >= open.document.Lines().LineCount()) return nullptr;
  // Compiled only on the first hover of a revision, then reused until Fresh drops it.
  if (!open.compiled) open.compiled = tabcompilers::Compile(*program, open.document.Text());
  return HoverOf(open.document, *program, OutlineOf(open), *open.compiled, position.line);
}

json Server::CodeAction(const json& params) {
  const Range range = RangeMember(params, "range", "params");
  Open& open = OpenOf(params);
  // context.only: a client that asks for other kinds gets none.
  if (const auto context = params.find("context"); context != params.end() && context->is_object()) {
    if (const auto only = context->find("only"); only != context->end() && only->is_array()) {
      // A context.only list without "quickfix" gets no actions; an absent or non-array only
      // applies no filter.
      const bool wants = std::any_of(only->begin(), only->end(), [](const json& kind) { return kind == "quickfix"; });
      if (!wants) return json::array();
    }
  }
  const auto program = ProgramOf(open.document);
  if (!program) return json::array();
  // The fix list from the last publish is reused while the revision and settings stand; otherwise
  // the document is checked now, and the result is cached.
  if (!open.fixable) {
    open.fixable = DiagnosticsOf(open.document, *program, CheckOf(open.document, *program), encoding_).fixable;
  }
  return CodeActionsOf(open.document.Uri(), *open.fixable, range);
}

json Server::DocumentSymbol(const json& params) {
  Open& open = OpenOf(params);
  return DocumentSymbolsOf(open.document, OutlineOf(open), encoding_);
}

json Server::FoldingRange(const json& params) {
  Open& open = OpenOf(params);
  return FoldingRangesOf(open.document, OutlineOf(open));
}

json Server::Completion(const json& params) {
  const Position position = PositionMember(params, "position", "params");
  Open& open = OpenOf(params);
  // ProgramOf may be empty here, and CompletionsAt is given the optional as it is, so a document
  // with no program still gets completion.
  return CompletionsAt(open.document, OutlineOf(open), ProgramOf(open.document), position, encoding_);
}

}  // namespace tabs::lsp
