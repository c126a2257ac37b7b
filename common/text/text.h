// Texts: byte strings of any length, one byte per character, exactly as the
// input holds them. Characters are numbered from 1 in Slice.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

using Text = std::string_view;

// Folds the ASCII letters A-Z to a-z; every other byte stays as it is.
constexpr char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The `sizeof(Word)` bytes at `at` as one integer, in the machine's byte
// order; `at` needs no alignment.
template <typename Word>
inline Word LoadWord(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

namespace text_detail {
template <typename Word>
inline bool SameWordAt(const char* a, const char* b, std::size_t at) {
  return LoadWord<Word>(a + at) == LoadWord<Word>(b + at);
}
}  // namespace text_detail

// Equal byte for byte, compared a word at a time with the last word of
// each text overlapping the one before it, so that no load reaches beyond
// either text. Inline and free of calls, since names and keys are mostly
// short and compared in the readers' hottest paths.
inline bool SameBytes(Text a, Text b) {
  using text_detail::SameWordAt;
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* const x = a.data();
  const char* const y = b.data();
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (!SameWordAt<std::uint64_t>(x, y, i)) return false;
    }
    return SameWordAt<std::uint64_t>(x, y, n - 8);
  }
  if (n >= 4) return SameWordAt<std::uint32_t>(x, y, 0) && SameWordAt<std::uint32_t>(x, y, n - 4);
  // Up to three bytes: the first, the middle and the last cover them all.
  return n == 0 || (x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1]);
}

// The byte-by-byte half of SameText, with the letters folded.
bool SameFoldedText(Text a, Text b);

// Equal when both have the same length and agree byte for byte once the
// ASCII letters are folded. Names mostly come in the same case, so equal
// bytes are tried first, inline.
inline bool SameText(Text a, Text b) { return SameBytes(a, b) || SameFoldedText(a, b); }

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
