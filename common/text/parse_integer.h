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

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/text/text.h"

// The three conversions by the grammar differ only in what a text outside it
// gives. The INI reader's integer reads are the last two applied to a key's
// value: IniFile::ReadIntegerOrRaise is ParseInteger of ReadText, and
// IniFile::ReadIntegerOr is ParseIntegerOr of ReadText.

namespace tabs {

// The value of `text`, or none when it is outside the grammar.
std::optional<std::int32_t> TryParseInteger(Text text);

// The value of `text`; raises EConvertError
// "'<text>' ist kein gültiger Integerwert" for a text outside the grammar,
// quoting the text whole and unchanged.
std::int32_t ParseInteger(Text text);

// The value of `text`, or `fallback` when it is outside the grammar. Never
// raises.
std::int32_t ParseIntegerOr(Text text, std::int32_t fallback);

// The value of a hex digit of either case, or -1 for any other character.
// A table, since digits of both cases mixed defeat branch prediction.
inline constexpr auto kHexDigitValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < 10; ++i) values['0' + i] = static_cast<std::int8_t>(i);
  for (std::size_t i = 0; i < 6; ++i) {
    values['a' + i] = static_cast<std::int8_t>(10 + i);
    values['A' + i] = static_cast<std::int8_t>(10 + i);
  }
  return values;
}();

constexpr int HexDigitValue(char c) { return kHexDigitValues[static_cast<unsigned char>(c)]; }

}  // namespace tabs
