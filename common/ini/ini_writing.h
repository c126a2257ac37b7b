// Writing INI text that the reader (rules.h) reads back exactly: the
// inverse of its rules for the texts the decompilers write.
#pragma once

#include <string>

#include "common/text/text.h"

namespace tabs {

// The position of the first CR or LF in `text`, or Text::npos. No name or
// value can hold a line end.
std::size_t FindLineEnd(Text text);

// Appends `value` (which holds no line end) so that, after an "=" on an
// entry line, it reads back as exactly `value`: as it is where trimming the
// blanks and removing one outer pair of quotes leave it unchanged, else in
// double quotes, whose one outer pair the reader removes whatever the value.
void AppendValue(std::string& out, Text value);

}  // namespace tabs
