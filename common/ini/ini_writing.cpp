#include "common/ini/ini_writing.h"

#include <cstring>

#include "common/ini/rules.h"

namespace tabs {

std::size_t FindLineEnd(Text text) {
  // Two passes of memchr: texts are mostly short, and a line end is rare.
  std::size_t end = text.size();
  for (const char mark : {'\n', '\r'}) {
    if (end == 0) break;
    if (const void* found = std::memchr(text.data(), mark, end); found != nullptr) {
      end = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    }
  }
  return end < text.size() ? end : Text::npos;
}

void AppendValue(std::string& out, Text value) {
  const bool as_it_is = Unquote(TrimBlanks(value)).size() == value.size();
  if (!as_it_is) out += '"';
  out += value;
  if (!as_it_is) out += '"';
}

}  // namespace tabs
