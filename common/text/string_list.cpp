/*
 * Looks up, clears and removes StringList items, whose ends are offsets into one shared character
 * buffer.
 */
#include "common/text/string_list.h"

namespace tabs {

void StringList::Clear() {
  chars_.clear();
  ends_.clear();
}

std::ptrdiff_t StringList::Locate(Text text) const {
  for (std::size_t i = 0; i < ItemCount(); ++i) {
    if (SameText(Item(i), text)) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void StringList::RemoveAt(std::size_t index) {
  const std::size_t begin = Begin(index);
  const std::size_t length = ends_[index] - begin;
  chars_.erase(begin, length);
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(index));
  // Later ends shift down by the removed length: removing "ab" from "ab","cd" turns ends 2,4 into
  // 2.
  for (std::size_t i = index; i < ends_.size(); ++i) ends_[i] -= length;
}

}  // namespace tabs
