// Texts: byte strings of any length, one byte per character, exactly as the
// input holds them. Characters are numbered from 1 in Slice. With them, the
// two forms a text takes in the records and the messages besides itself: a
// counted string, and bytes as hex digits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tabs {

using Text = std::string_view;

// Folds the ASCII letters A-Z to a-z; every other byte stays as it is.
constexpr char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The byte-by-byte half of SameText, with the letters folded.
bool SameFoldedText(Text a, Text b);

// Equal when both have the same length and agree byte for byte once the
// ASCII letters are folded. Names mostly come in the same case, so equal
// bytes are tried first, inline.
inline bool SameText(Text a, Text b) { return a == b || SameFoldedText(a, b); }

// `count` characters from the 1-based position `index`. An index below 1
// counts as 1 with the count unchanged; an empty text, an index beyond the
// end or a negative count give the empty text; a count that runs past the
// end stops there. The result views `text`.
inline Text Slice(Text text, std::ptrdiff_t index, std::ptrdiff_t count) {
  const auto length = static_cast<std::ptrdiff_t>(text.size());
  if (length == 0 || index > length || count < 0) return {};
  const std::ptrdiff_t start = std::max<std::ptrdiff_t>(index, 1) - 1;
  const std::ptrdiff_t taken = std::min(count, length - start);
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(taken));
}

// A counted string of capacity N as the record files hold it: one length
// byte, then N character bytes. Storing a text writes the length and the
// characters and nothing else, so bytes beyond the length keep whatever an
// earlier, longer text left there. Stored files depend on those bytes.

template <std::size_t N>
struct CountedString {
  static_assert(N >= 1 && N <= 255, "the length must fit its one byte");

  std::uint8_t Length;
  char Chars[N];

  // Stores the first N characters of `text` (all of it when shorter).
  void Store(Text text) {
    const std::size_t length = std::min(N, text.size());
    Length = static_cast<std::uint8_t>(length);
    if (length > 0) std::memcpy(Chars, text.data(), length);
  }

  // The stored characters, whatever their values.
  Text AsText() const { return Text(Chars, std::min<std::size_t>(Length, N)); }
};

// Bytes as hex digits: upper case where the decompilers write keys and data
// and messages name a byte, lower case in escapes (\u00e9, <ff>).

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
