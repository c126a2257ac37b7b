// The suffix by which the decompilers keep apart names that the records do
// not tell apart: a mark and a count from 2 on, such as "_2" after a
// repeated key of an item list or "~3" after a cut section name of a
// version list. The records do not keep the suffix, so the text compiles to
// the same bytes, and the checks accept names that end in it.
#pragma once

#include <cstddef>
#include <string>

#include "common/text/text.h"

namespace tabs {

// `mark` and `count` in decimal, such as "_2".
inline std::string RepeatSuffix(char mark, std::size_t count) { return mark + std::to_string(count); }

// True when `text` is a suffix that RepeatSuffix makes: `mark`, then a
// decimal count of at least 2 without leading zeros.
constexpr bool IsRepeatSuffix(Text text, char mark) {
  if (text.size() < 2 || text[0] != mark) return false;
  const Text count = text.substr(1);
  for (const char c : count) {
    if (c < '0' || c > '9') return false;
  }
  if (count[0] == '0') return false;
  return count.size() > 1 || count[0] >= '2';
}

}  // namespace tabs
