// The integer text grammar shared by both programs.
//
// The whole text must match:
//   - any number of leading spaces (code 32; no other blank, none after);
//   - decimal: an optional single "+" or "-" directly followed by one or more
//     digits, value within -2147483648..2147483647, leading zeros allowed;
//   - hexadecimal: "$", "x", "X", "0x" or "0X" directly followed by one or
//     more hex digits of either case, no sign; leading zeros are free and at
//     most 8 significant digits follow them. The 32 bits are read as two's
//     complement, so $FFFFFFFF is -1.
// Everything else (empty, blanks alone, a sign or prefix alone, a sign
// before a prefix, a ninth significant digit, any other character) is not
// an integer text.
#pragma once

#include <cstdint>
#include <optional>

#include "common/text.h"

std::optional<std::int32_t> TryParseInteger(Text text);

// The value of a hex digit of either case, or -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Raises EConvertError "'<text>' ist kein gültiger Integerwert" for a text
// outside the grammar; the text is quoted whole and unchanged.
std::int32_t ParseInteger(Text text);

// The value of `text`, or `fallback` when it is outside the grammar.
std::int32_t ParseIntegerOr(Text text, std::int32_t fallback);
