#include "common/text/first_names.h"

std::uint64_t FoldedHash(Text name) {
  // FNV-1a over the folded bytes, then a final mix, since the table takes
  // the low bits and short names leave them poorly spread.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(FoldAscii(c));
    hash *= 1099511628211ull;
  }
  hash ^= hash >> 32;
  hash *= 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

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
