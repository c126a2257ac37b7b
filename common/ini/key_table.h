// The key table of a section: a hash table on the ASCII-folded key names,
// lying right behind the section's entries in the same block (Entries).
// Its slots each hold an entry number, or the largest value of their type
// where empty, then comes one tag for each slot (name_table.h). A section
// of at most 255 entries, as nearly every one is, has slots of one byte;
// the others have slots of `Offset`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "common/ini/index_parts.h"
#include "common/ini/name_table.h"

template <typename Offset>
class KeyTable {
  using Parts = IndexParts<Offset>;
  using Entry = typename Parts::Entry;
  using Entries = typename Parts::Entries;
  using SmallSlot = std::uint8_t;
  static_assert(sizeof(Entry) % alignof(Offset) == 0, "the slots behind the entries are aligned");

 public:
  // Bytes the table of a section of `entry_count` entries takes.
  static std::size_t Size(std::size_t entry_count) {
    const std::size_t slot = HasSmallSlots(entry_count) ? sizeof(SmallSlot) : sizeof(Offset);
    return SlotCount(entry_count) * (slot + 1);
  }

  // Fills the table behind the section's entries. The first entry of each
  // key goes into it; a later one takes the first one's value, so that
  // whichever of them a look-up lands on gives the same answer.
  static void Build(Text file, const Entries& section) {
    if (HasSmallSlots(section.count)) {
      BuildWith<SmallSlot>(file, section);
    } else {
      BuildWith<Offset>(file, section);
    }
  }

  // The number of the first entry of `key`, or kNone.
  static Offset Find(Text file, const Entries& section, Text key) {
    return HasSmallSlots(section.count) ? FindWith<SmallSlot>(file, section, key)
                                        : FindWith<Offset>(file, section, key);
  }

 private:
  static bool HasSmallSlots(std::size_t entry_count) { return entry_count <= std::numeric_limits<SmallSlot>::max(); }
  template <typename Slot>
  static Slot* Slots(const Entries& section) {
    return static_cast<Slot*>(static_cast<void*>(section.entries + section.count));
  }
  template <typename Slot>
  static std::uint8_t* Tags(const Entries& section) {
    return static_cast<std::uint8_t*>(static_cast<void*>(Slots<Slot>(section) + SlotCount(section.count)));
  }
  template <typename Slot>
  static ProbeEnd SlotOf(Text file, const Entries& section, Text key) {
    return Probe(Slots<Slot>(section), Tags<Slot>(section), SlotCount(section.count), key,
                 [&](Slot i) { return Parts::View(file, section.entries[i].key); });
  }

  template <typename Slot>
  static void BuildWith(Text file, const Entries& section) {
    constexpr Slot kEmpty = std::numeric_limits<Slot>::max();
    Slot* const slots = Slots<Slot>(section);
    std::uint8_t* const tags = Tags<Slot>(section);
    std::uninitialized_fill_n(slots, SlotCount(section.count), kEmpty);
    Entry* const entries = section.entries;
    for (Offset i = 0; i < section.count; ++i) {
      const ProbeEnd end = SlotOf<Slot>(file, section, Parts::View(file, entries[i].key));
      if (slots[end.slot] == kEmpty) {
        slots[end.slot] = static_cast<Slot>(i);
        tags[end.slot] = end.tag;
      } else {
        entries[i].value = entries[slots[end.slot]].value;
      }
    }
  }

  template <typename Slot>
  static Offset FindWith(Text file, const Entries& section, Text key) {
    const Slot entry = Slots<Slot>(section)[SlotOf<Slot>(file, section, key).slot];
    return entry == std::numeric_limits<Slot>::max() ? Parts::kNone : static_cast<Offset>(entry);
  }
};
