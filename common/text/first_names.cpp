/*
 * Sets up and grows the linear-probing table that FirstOf searches. Sizes stay powers of two, so
 * mask_ can stand in for a modulo.
 */
#include "common/text/first_names.h"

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
    // Re-places each entry by its stored hash alone, so no name is read.
    std::size_t slot = static_cast<std::size_t>(taken.hash) & mask_;
    while (slots_[slot].number != 0) slot = (slot + 1) & mask_;
    slots_[slot] = taken;
  }
}

}  // namespace tabs
