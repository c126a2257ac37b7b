// Texts quoted for where they are written: file names and arguments in
// messages (below), and JSON strings (AppendJsonString, further below).
//
// File names and arguments in messages, quoted as GNU tools quote them, so
// that a name holding a blank, a quote or a control character (C0, DEL or
// C1) still makes a message of one line that a shell user can paste back
// and that cannot steer the terminal:
//
//   items.txt          (nothing to quote)
//   'my items.txt'
//   "it's.txt"
//   'a'$'\n''b.txt'    (a line feed between a and b)
//   'a'$'\302\233''b'  (U+009B, a C1 control, by its UTF-8 bytes)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/text/text.h"

namespace tabs {

// `name` as it is when it has nothing a shell would take apart, else quoted.
std::string QuoteName(std::string_view name);

// `name` as the FILE of a gcc-form line ("FILE:LINE:COL: error: ...") and
// of the summary after them: as it is, as gcc prints it and as the problem
// matchers that read those lines take it, unless it holds a control
// character, which would break the line or steer the terminal; then quoted
// as QuoteName quotes it.
std::string LocationName(std::string_view name);

// `text` always in quotes, for what a message quotes whatever it holds
// (an option, an operand).
std::string QuoteAlways(std::string_view text);

// JSON strings of texts, which are bytes of any value. Valid UTF-8 stays as
// it is; quotes, backslashes and control characters (below 0x20) are
// escaped as JSON requires; every byte that is no part of a valid UTF-8
// sequence is written as the escape \udcNN of the code U+DC00 + the byte,
// which Python calls surrogateescape:
//
//   "Caf\xe9"  ->  "Caf\udce9"
//
// so that a JSON reader that keeps lone surrogates (Python's json) gives
// back the bytes, and the output is valid UTF-8 for every input.

// Appends `text` as a JSON string, quotes included.
void AppendJsonString(std::string& out, Text text);

}  // namespace tabs
