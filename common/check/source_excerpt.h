// The source line and caret line that the text form of the check prints
// under each diagnostic, laid out as gcc 12 lays out its own:
//
//   items.txt:4:17: error: key '0A1F': value 'Hammer,01020X0405' is not ...
//       4 | 0A1F=Hammer,01020X0405
//         |                 ^~
//
// The line number stands right-aligned in five columns (more for a longer
// number) before " | ", so that neither line reads as a diagnostic of the
// form "FILE:LINE:COL: error: TEXT". A "^" stands under the first byte the
// diagnostic is about and a "~" under every further one; a length of 0
// gives the "^" alone, under the byte after the gap.
//
// The source line is shown so that no byte of it can steer a terminal, and
// the caret line stays aligned with it:
//  - a tab is expanded to spaces, up to the next multiple of 8 columns;
//  - a control character (C0, DEL, C1), a bidirectional formatting
//    character, the line and paragraph separators and the zero-width and
//    other invisible characters are shown as "<U+XXXX>", and a byte that is
//    not part of a valid UTF-8 character as "<xx>", as gcc shows them; the
//    "^~" spans the whole of such a text;
//  - every other UTF-8 character is shown as it is, in the columns a
//    terminal gives it: two for a wide one (CJK, Hangul, kana, fullwidth
//    forms, most emoji), none for a combining mark, one for the rest
//    (CharacterColumns in utf8.h).
// A long line is shown whole, as gcc shows it.
#pragma once

#include <string>

#include "common/check/diagnostic.h"
#include "common/text/text.h"

namespace tabs {

// The two lines shown under a diagnostic at `place`, which lies in `line`
// (the text of line number place.line without its line end, as
// SourceLines in check_report.h finds it), each ending in "\n". A column
// past the end of the line points just after it.
std::string SourceExcerpt(Text line, const Place& place);

}  // namespace tabs
