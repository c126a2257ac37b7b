#include "lsp/json_reader.h"

#include <optional>
#include <string>

#include "lsp/positions.h"

namespace tabs::lsp {
namespace {

using nlohmann::json;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// `text` with each byte that starts no valid UTF-8 sequence replaced by
// U+FFFD; none where it is all valid.
std::optional<std::string> ValidUtf8(std::string_view text) {
  std::string valid;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(at));
    if (length != 0) {
      at += length;
      continue;
    }
    valid.append(text.substr(copied, at - copied)).append(kReplacement);
    copied = ++at;
  }
  if (copied == 0) return std::nullopt;
  valid.append(text.substr(copied));
  return valid;
}

json Parse(std::string_view text) {
  // Arrays and objects nested deeper than kMaxJsonDepth are refused as they
  // are met (nlohmann counts the outermost one's level 0).
  const json::parser_callback_t depth = [](int level, json::parse_event_t, json&) {
    if (static_cast<std::size_t>(level) >= kMaxJsonDepth) {
      throw JsonError("arrays and objects nested more than " + std::to_string(kMaxJsonDepth) + " deep");
    }
    return true;
  };
  try {
    return json::parse(text.begin(), text.end(), depth);
  } catch (const json::exception& error) {  // a parse error, or a number out of range
    throw JsonError(error.what());
  }
}

}  // namespace

ReadMessage ReadJson(std::string_view text) {
  ReadMessage read;
  const std::optional<std::string> valid = ValidUtf8(text);
  read.value = Parse(valid ? std::string_view(*valid) : text);
  if (read.value.is_object()) {
    const auto id = read.value.find("id");
    if (id != read.value.end() && (id->is_string() || id->is_number_integer())) read.id_text = WriteJson(*id);
  }
  return read;
}

std::string WriteJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tabs::lsp
