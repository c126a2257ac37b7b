// Finds, for each name of a list in order, the first earlier name that
// equals it with ASCII case ignored (SameText): how look-ups pick the first
// section or key of a name. A hash table on the folded names, so that a
// list of n names takes time in proportion to n and their length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/text/folded_hash.h"
#include "common/text/text.h"

namespace tabs {

class FirstNames {
 public:
  FirstNames() { Clear(); }

  // Starts a new list.
  void Clear();

  // Name number `index` of the list (names are numbered from 0 in the
  // order given, each given once): the number of the first name given so
  // far that equals it, or `index` when it is the first of its name.
  // `name_of(i)` gives name i of those given before.
  template <typename NameOf>
  std::size_t FirstOf(std::size_t index, Text name, NameOf name_of) {
    const std::uint64_t hash = FoldedHash(name);
    std::size_t slot = static_cast<std::size_t>(hash) & mask_;
    for (; slots_[slot].number != 0; slot = (slot + 1) & mask_) {
      if (slots_[slot].hash != hash) continue;
      const std::size_t first = slots_[slot].number - 1;
      if (SameText(name_of(first), name)) return first;
    }
    slots_[slot] = Slot{hash, index + 1};
    if (++used_ * 2 > slots_.size()) Grow();
    return index;
  }

 private:
  // The hash is kept so that growing, and probing past other names, reads
  // no name: the names lie all over the file.
  struct Slot {
    std::uint64_t hash;
    std::size_t number;  // name number + 1, or 0 for a free slot
  };

  // Twice the slots, so that the table stays at most half full.
  void Grow();

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

}  // namespace tabs
