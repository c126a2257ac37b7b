// CSV as RFC 4180 writes it: fields apart by ",", each record ended by CR
// LF, and a field in double quotes, each of its quotes doubled, when it
// holds a quote, a comma, a CR or an LF. Every other byte is written as it
// is, so that the field reads back as exactly its bytes.
#pragma once

#include <string>
#include <string_view>

#include "common/text/text.h"

inline constexpr std::string_view kCsvRecordEnd = "\r\n";

// Appends `field`, quoted where it must be.
void AppendCsvField(std::string& out, Text field);
