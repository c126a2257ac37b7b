/*
 * Compares two texts byte by byte with ASCII letters folded, failing at once on unequal lengths.
 */
#include "common/text/text.h"

namespace tabs {

bool SameFoldedText(Text a, Text b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace tabs
