#include "common/text/quote.h"

#include <algorithm>
#include <cstdint>

#include "common/text/text.h"
#include "common/text/utf8.h"

namespace tabs {

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Characters a shell takes as they are. Bytes from 0x80 on are left to the
// terminal, which shows UTF-8 names as they are.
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
  const auto bytes = [&](auto predicate) {
    return std::any_of(text.begin(), text.end(), [&](char c) { return predicate(static_cast<unsigned char>(c)); });
  };
  if (!bytes(IsControl)) {
    // "it's": double quotes, unless the text holds what they would expand.
    if (text.find('\'') != std::string_view::npos && text.find_first_of("\"$`\\!") == std::string_view::npos) {
      return "\"" + std::string(text) + "\"";
    }
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  // Runs of other characters in '...', each control character as $'\n'.
  std::string quoted;
  bool open = false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte)) {
      if (open) quoted += '\'';
      open = false;
      quoted += "$'" + Escaped(byte) + "'";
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
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return IsPlain(static_cast<unsigned char>(c));
  });
  return plain ? std::string(name) : Quote(name);
}

std::string LocationName(std::string_view name) {
  const bool control = std::any_of(name.begin(), name.end(), [](char c) {
    return IsControl(static_cast<unsigned char>(c));
  });
  return control ? QuoteName(name) : std::string(name);
}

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
