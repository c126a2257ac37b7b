// Texts: byte strings of any length, one byte per character, exactly as the
// input holds them. Characters are numbered from 1 in Slice.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

}  // namespace tabs
