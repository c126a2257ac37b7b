#include "common/text/names.h"

#include <algorithm>
#include <vector>


namespace tabs {

void FirstNames::Clear() {
  slots_.assign(8, Slot{0, 0});
  mask_ = slots_.size() - 1;
  used_ = 0;
}

void FirstNames::Grow() {
  std::vector<Slot> old(slots_.size() * 2, Slot{0, 0});
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& taken : old) {
    if (taken.number == 0) continue;
    std::size_t slot = static_cast<std::size_t>(taken.hash) & mask_;
    while (slots_[slot].number != 0) slot = (slot + 1) & mask_;
    slots_[slot] = taken;
  }
}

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
  for (std::size_t i = index; i < ends_.size(); ++i) ends_[i] -= length;
}

std::size_t EditDistance(Text a, Text b, std::size_t limit) {
  const std::size_t over = limit + 1;
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return over;
  // Rows of the optimal-string-alignment table, with letters folded. Each
  // row spans the whole of `b`, not only the cells within `limit` of the
  // diagonal, so two long texts cost the product of their lengths; the
  // callers compare names with short known ones.
  const std::size_t n = b.size();
  // Three rows, on the stack for the short names that are the usual case:
  // every unread key of a file is compared with every known one.
  constexpr std::size_t kShort = 16;
  std::size_t short_rows[3][kShort + 1];
  std::vector<std::size_t> long_rows(n > kShort ? 3 * (n + 1) : 0);
  std::size_t* before = n > kShort ? long_rows.data() : short_rows[0];
  std::size_t* previous = n > kShort ? before + (n + 1) : short_rows[1];
  std::size_t* current = n > kShort ? previous + (n + 1) : short_rows[2];
  for (std::size_t j = 0; j <= n; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    std::size_t row_least = current[0];
    for (std::size_t j = 1; j <= n; ++j) {
      const bool same = FoldAscii(a[i - 1]) == FoldAscii(b[j - 1]);
      std::size_t best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && FoldAscii(a[i - 1]) == FoldAscii(b[j - 2]) &&
          FoldAscii(a[i - 2]) == FoldAscii(b[j - 1])) {
        best = std::min(best, before[j - 2] + 1);
      }
      current[j] = best;
      row_least = std::min(row_least, best);
    }
    if (row_least > limit) return over;  // no later row gets below it
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return std::min(previous[n], over);
}

std::optional<Text> ClosestName(Text key, std::span<const Text> known) {
  std::optional<Text> closest;
  std::size_t closest_distance = 0;
  for (const Text name : known) {
    const std::size_t limit = name.size() <= 5 ? 1 : 2;
    const std::size_t distance = EditDistance(key, name, limit);
    if (distance > limit || (closest && distance >= closest_distance)) continue;
    closest = name;
    closest_distance = distance;
  }
  return closest;
}

}  // namespace tabs
