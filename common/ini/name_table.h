// Hash tables of names in which names equal but for the case of their
// ASCII letters are the same name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "common/text/folded_hash.h"
#include "common/text/text.h"

// Table size for `count` items: at most three quarters full, except that a
// table of fewer than 16 items may fill all but one slot (a probe ends at
// an empty one). Sections of a few keys are the common case: such a key
// table has slots of one byte, so its at most 16 slots and their tags take
// at most 32 bytes, one or two cache lines wherever the table starts, and
// the longer probes of a fuller table cost little there. The size is not
// rounded up to a power of two: that would leave large tables between
// three eighths and three quarters full, and cost up to twice the memory.
inline std::size_t SlotCount(std::size_t count) { return count < 16 ? count + 1 : count + count / 3 + 1; }

// Where a probe ended: the slot that holds the item whose name matches, or
// else the empty slot where it would go, and the tag that goes with it.
struct ProbeEnd {
  std::size_t slot;
  std::uint8_t tag;
};

// Open addressing with linear probing over a table of item numbers, the
// largest value marking an empty slot. A probe starts at the hash's high
// bits scaled to the table's size (the high half of hash x size), so the
// table may have any size. Each slot has a tag, the hash's low byte, in an
// array of their own: names are compared (ASCII case ignored) only where
// the tag agrees, which spares most visits to the names themselves, far
// away in memory.
template <typename Offset, typename NameOf>
ProbeEnd Probe(const Offset* slots, const std::uint8_t* tags, std::size_t slot_count, Text name, NameOf name_of) {
  constexpr Offset kEmpty = std::numeric_limits<Offset>::max();
  const std::uint64_t hash = FoldedHash(name);
  const auto tag = static_cast<std::uint8_t>(hash);
  __extension__ typedef unsigned __int128 Wide;
  auto slot = static_cast<std::size_t>((Wide{hash} * slot_count) >> 64);
  for (;; slot = slot + 1 == slot_count ? 0 : slot + 1) {
    if (slots[slot] == kEmpty || (tags[slot] == tag && SameText(name_of(slots[slot]), name))) {
      return {slot, tag};
    }
  }
}
