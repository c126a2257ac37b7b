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
#pragma once

#include <cstddef>
#include <string>

#include "common/text/text.h"

namespace tabs {

// Appends `text` as a JSON string, quotes included.
void AppendJsonString(std::string& out, Text text);

}  // namespace tabs
