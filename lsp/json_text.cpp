/*
 * Writes JSON text by appending to a caller's string, with no nlohmann::json values built along
 * the way. Strings get their escapes, numbers are formatted by std::to_chars, and positions and
 * ranges nest those numbers in a fixed member order. Each function only appends, so one message is
 * built by calling them in turn on the same string.
 */
#include "lsp/json_text.h"

#include <charconv>

namespace tabs::lsp {

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t at = 0;
  while (at < text.size()) {
    // The run of bytes that need no escape is copied at once.
    std::size_t run = at;
    // The scan stops at the first byte that needs work, so a run of plain ASCII is appended with
    // one call.
    while (run < text.size()) {
      const auto byte = static_cast<unsigned char>(text[run]);
      if (byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80) break;
      ++run;
    }
    out.append(text.substr(at, run - at));
    at = run;
    if (at == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[at]);
    // Bytes from 0x80 up are taken as whole UTF-8 sequences. A valid one such as C3 A9 is copied
    // as it stands. A lone 0xFF becomes the three bytes of U+FFFD, and the scan moves on by that
    // one byte.
    if (byte >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text.substr(at));
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        ++at;
      } else {
        out.append(text.substr(at, length));
        at += length;
      }
      continue;
    }
    ++at;
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, std::int64_t number) {
  // 24 bytes hold any int64 in decimal: at most 19 digits and a sign.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

void AppendJsonPosition(std::string& out, const Position& position) {
  out += "{\"line\":";
  AppendJsonNumber(out, static_cast<std::int64_t>(position.line));
  out += ",\"character\":";
  AppendJsonNumber(out, static_cast<std::int64_t>(position.character));
  out += '}';
}

void AppendJsonRange(std::string& out, const Range& range) {
  out += "{\"start\":";
  AppendJsonPosition(out, range.start);
  out += ",\"end\":";
  AppendJsonPosition(out, range.end);
  out += '}';
}

}  // namespace tabs::lsp
