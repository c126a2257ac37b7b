#include "common/text.h"

#include <algorithm>

bool SameText(Text a, Text b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // the common case, compared word by word
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

Text Slice(Text text, std::ptrdiff_t index, std::ptrdiff_t count) {
  const auto length = static_cast<std::ptrdiff_t>(text.size());
  if (length == 0 || index > length || count < 0) return {};
  const std::ptrdiff_t start = std::max<std::ptrdiff_t>(index, 1) - 1;
  const std::ptrdiff_t taken = std::min(count, length - start);
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(taken));
}

void CutOut(std::string& text, std::ptrdiff_t index, std::ptrdiff_t count) {
  const auto length = static_cast<std::ptrdiff_t>(text.size());
  if (length == 0 || index < 1 || index > length || count <= 0) return;
  const std::ptrdiff_t removed = std::min(count, length - index + 1);
  text.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(removed));
}
