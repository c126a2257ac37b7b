// How a character of the input stands on a terminal, for the texts that
// show the input to a person (the source line under a diagnostic, the
// quoted texts in a message): whether it is shown as itself at all, and if
// so, how many columns it takes there, as terminals and gcc count them.
#pragma once

#include <cstddef>

#include "common/text/text.h"

// The code point of the valid UTF-8 character of `length` bytes at the
// start of `text`, `length` as Utf8SequenceLength (json_writing.h) finds it.
char32_t DecodeUtf8(Text text, std::size_t length);

// Characters that a text for a person shows by their code point rather
// than as themselves, because they would steer the terminal (C0 controls,
// DEL, C1 controls), reorder the text around them (the bidirectional
// formatting characters), break the line (the line and paragraph
// separators) or not show at all (the zero-width and other invisible
// format characters: U+200B..U+200D, U+2060.., U+FEFF, the tags, ...).
bool IsShownByCodePoint(char32_t c);

// The columns a character shown as itself takes on a terminal: 2 for the
// East Asian wide and fullwidth ones (CJK, Hangul, kana, fullwidth forms,
// most emoji), 0 for the combining marks, which stand on the character
// before them, and 1 for every other.
std::size_t CharacterColumns(char32_t c);
