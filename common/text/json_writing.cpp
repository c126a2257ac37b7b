/*
 * Writes a text as a JSON string literal. Valid UTF-8 passes through unchanged, and quotes,
 * backslashes, control bytes and stray high bytes are escaped.
 */
#include "common/text/json_writing.h"

#include <cstdint>

#include "common/text/hex_digits.h"
#include "common/text/utf8.h"

namespace tabs {

namespace {

// "\u" and four hex digits.
void AppendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kLowerHexDigits[(code >> shift) & 15];
}

}  // namespace

void AppendJsonString(std::string& out, Text text) {
  out += '"';
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text.front());
    std::size_t taken = 1;
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20) {
      AppendUnicodeEscape(out, byte);
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if (const std::size_t length = Utf8SequenceLength(text); length > 0) {
      out += text.substr(0, length);
      taken = length;
    } else {
      AppendUnicodeEscape(out, 0xDC00u + byte);
    }
    text.remove_prefix(taken);
  }
  out += '"';
}

}  // namespace tabs
