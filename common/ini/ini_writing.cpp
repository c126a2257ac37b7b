#include "common/ini/ini_writing.h"

std::size_t FindLineEnd(Text text) { return text.find_first_of("\r\n"); }

void AppendValue(std::string& out, Text value) {
  const bool as_it_is = Unquote(TrimBlanks(value)).size() == value.size();
  if (!as_it_is) out += '"';
  out += value;
  if (!as_it_is) out += '"';
}
