#include "common/text.h"

bool SameText(Text a, Text b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the common case, compared word by word
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}
