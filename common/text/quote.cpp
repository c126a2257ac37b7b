#include "common/text/quote.h"

#include <algorithm>
#include <cstdint>

#include "common/text/text.h"
#include "common/text/utf8.h"

namespace tabs {

namespace {

// The bytes of the control character at the start of `text`: 1 for a C0
// control or DEL, 2 for a C1 control (U+0080..U+009F, C2 80..C2 9F in
// UTF-8), which some terminals obey as well (U+009B is CSI); 0 for none.
std::size_t ControlLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.empty()) return 0;
  if (byte(0) < 0x20 || byte(0) == 0x7F) return 1;
  if (byte(0) == 0xC2 && text.size() > 1 && byte(1) >= 0x80 && byte(1) <= 0x9F) return 2;
  return 0;
}

bool HasControl(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (ControlLength(text.substr(at)) > 0) return true;
  }
  return false;
}

// Characters a shell takes as they are. Bytes from 0x80 on are left to the
// terminal, which shows UTF-8 names as they are, but for the C1 controls
// (ControlLength).
bool IsPlain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
         std::string_view("%+,-./:=@_^").find(static_cast<char>(c)) != std::string_view::npos;
}

// A control character as $'...' shows it: \n, \t, ... or three octal digits.
std::string Escaped(unsigned char c) {
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: {
      std::string octal = "\\";
      octal += static_cast<char>('0' + ((c >> 6) & 7));
      octal += static_cast<char>('0' + ((c >> 3) & 7));
      octal += static_cast<char>('0' + (c & 7));
      return octal;
    }
  }
}

std::string Quote(std::string_view text) {
  if (!HasControl(text)) {
    // "it's": double quotes, unless the text holds what they would expand.
    if (text.find('\'') != std::string_view::npos && text.find_first_of("\"$`\\!") == std::string_view::npos) {
      return "\"" + std::string(text) + "\"";
    }
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  // Runs of other characters in '...', each control character as $'\n'
  // (a C1 control as its two bytes, $'\302\233').
  std::string quoted;
  bool open = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (const std::size_t length = ControlLength(text.substr(at)); length > 0) {
      if (open) quoted += '\'';
      open = false;
      quoted += "$'";
      for (std::size_t i = 0; i < length; ++i) quoted += Escaped(static_cast<unsigned char>(text[at + i]));
      quoted += "'";
      at += length - 1;
      continue;
    }
    if (!open) quoted += '\'';
    open = true;
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  if (open) quoted += '\'';
  return quoted;
}

}  // namespace

std::string QuoteName(std::string_view name) {
  const bool plain = !name.empty() && !HasControl(name) && std::all_of(name.begin(), name.end(), [](char c) {
    return IsPlain(static_cast<unsigned char>(c));
  });
  return plain ? std::string(name) : Quote(name);
}

std::string LocationName(std::string_view name) { return HasControl(name) ? QuoteName(name) : std::string(name); }

std::string QuoteAlways(std::string_view text) { return text.empty() ? "''" : Quote(text); }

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
