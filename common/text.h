// Texts: byte strings of any length, one byte per character, exactly as the
// input holds them. Characters are numbered from 1 in Slice and CutOut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

using Text = std::string_view;

// Folds the ASCII letters A-Z to a-z; every other byte stays as it is.
constexpr char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal when both have the same length and agree byte for byte once the
// ASCII letters are folded.
bool SameText(Text a, Text b);

// `count` characters from the 1-based position `index`. An index below 1
// counts as 1 with the count unchanged; an empty text, an index beyond the
// end or a negative count give the empty text; a count that runs past the
// end stops there. The result views `text`.
Text Slice(Text text, std::ptrdiff_t index, std::ptrdiff_t count);

// Removes `count` characters from the 1-based position `index`, in place.
// Does nothing for an empty text, an index below 1 or beyond the end, or a
// count of 0 or less; a count that runs past the end removes up to the end.
void CutOut(std::string& text, std::ptrdiff_t index, std::ptrdiff_t count);
