// UTF-8 as the programs read it in texts of the input, which are bytes of
// any value: which bytes make a valid character, its code point, and how a
// character stands on a terminal, for the texts that show the input to a
// person (the source line under a diagnostic, the quoted texts in a
// message): whether it is shown as itself at all, and if so, how many
// columns it takes there, as terminals and gcc count them; and the columns
// that editors count, in UTF-16 code units, for the machine formats.
#pragma once

#include <cstddef>

#include "common/text/text.h"

namespace tabs {

// The length of the valid UTF-8 sequence at the start of `text` (1 to 4), or
// 0 when it starts with no valid one: a stray continuation byte, a sequence
// cut short, an overlong form, a surrogate (U+D800..U+DFFF) or a code above
// U+10FFFF.
std::size_t Utf8SequenceLength(Text text);

// The bytes of a sequence that starts with `lead` (2 to 4), or 0 for a byte
// that starts none of more than one byte.
constexpr std::size_t Utf8LeadLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `byte` continues a sequence (10xxxxxx) rather than starting one.
constexpr bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point of the valid UTF-8 character of `length` bytes at the
// start of `text`, `length` as Utf8SequenceLength finds it.
char32_t DecodeUtf8(Text text, std::size_t length);

// Characters that a text for a person shows by their code point rather
// than as themselves, because they would steer the terminal (C0 controls,
// DEL, C1 controls), reorder the text around them (the bidirectional
// formatting characters), break the line (the line and paragraph
// separators) or not show at all (the zero-width and other invisible
// format characters: U+200B..U+200D, U+2060.., U+FEFF, the tags, ...):
// the general categories Cc, Cf, Zl and Zp, and the code points reserved
// as default ignorable, which a terminal that knows them will not show.
bool IsShownByCodePoint(char32_t c);

// The columns a character shown as itself takes on a terminal: 2 for the
// East Asian wide and fullwidth ones (East Asian Width W or F: CJK,
// Hangul syllables, kana, fullwidth forms, most emoji), 0 for the
// nonspacing and enclosing marks (Mn, Me), which stand on the character
// before them, and for the Hangul medial vowels and final consonants
// (U+1160..U+11FF, U+D7B0..U+D7FF), which join the syllable before them,
// and 1 for every other, unassigned ones included. The classes come from
// the Unicode Character Database (unicode_tables.h, written by
// scripts/unicode_tables.py); where they differ from glibc's wcwidth is
// told in tests/unicode_columns_test.cpp.
std::size_t DisplayColumns(char32_t c);

// Columns as editors and code scanning services count them: in UTF-16
// code units, 1-based. A UTF-8 character counts one, or two beyond U+FFFF
// (a surrogate pair); a byte that is no part of a UTF-8 character counts
// one, as the machine formats write it as one escape (\udcNN).
//
// The column of the character at byte column `column` of `line`: a byte
// column within a character is that character's; one past the end of the
// line, or further, is the column just after the line's last character.
std::size_t Utf16Column(Text line, std::size_t column);

// The columns of the `length` bytes from byte column `column` of `line`,
// `end` one past the last: the characters they touch, whole. No bytes give
// an empty span (end == start); end is never before start.
struct ColumnSpan {
  std::size_t start;
  std::size_t end;
};
ColumnSpan Utf16Columns(Text line, std::size_t column, std::size_t length);

}  // namespace tabs
