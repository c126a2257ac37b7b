// Bytes as hex digits: upper case where the decompilers write keys and data
// and messages name a byte, lower case in escapes (\u00e9, <ff>).
#pragma once

#include <cstdint>
#include <string>

namespace tabs {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

// Appends `byte` as two hex digits: 0x0A gives "0A" (or "0a").
inline void AppendHexByte(std::string& out, std::uint8_t byte, const char* digits = kUpperHexDigits) {
  out += digits[byte >> 4];
  out += digits[byte & 15];
}

// A byte as a message names it: "0x0A".
inline std::string HexByteName(std::uint8_t byte) {
  std::string name = "0x";
  AppendHexByte(name, byte);
  return name;
}

}  // namespace tabs
