// What the check of one file found, as the formats write it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/text/text.h"

struct CheckReport {
  std::string_view path;                    // the input's path as named, "-" for standard input
  Text file_bytes;                          // the whole input, for the source lines
  std::span<const Diagnostic> diagnostics;  // those written, in line order
  std::size_t errors = 0;
  std::size_t warnings = 0;
};

// The source line of each diagnostic, in the same order, without its line
// end; found in one pass over the file, since the diagnostics come in line
// order.
std::vector<Text> SourceLines(const CheckReport& report);

// The 1-based column of the character at byte column `column` of `line`,
// counting each UTF-8 character as one and each byte that is no part of one
// as one: what editors and code scanning services count.
std::size_t CharacterColumn(Text line, std::size_t column);
