// Bytes as upper-case hex digits, as the decompilers write keys and data.
#pragma once

#include <cstdint>
#include <string>

// Appends `byte` as two upper-case hex digits: 0x0A gives "0A".
inline void AppendHexByte(std::string& out, std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}
