/*
 * Finds the first record of each SectionName, case aside, in a linear-probing table of hashes and
 * record numbers. Names are read back from the file's bytes only when two hashes match.
 */
#include "reltab/first_of_name.h"

#include <bit>
#include <cstring>

#include "reltab/version_record.h"

std::uint64_t FoldedHash(Text name) {
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(FoldAscii(c))) * 1099511628211u;
  return hash ^ (hash >> 29);  // the low bits choose the slot
}

FirstOfName::FirstOfName(std::string_view records) : records_(records) {
  // At most half full, whatever the names.
  const std::size_t slots = std::bit_ceil(2 * (records.size() / sizeof(TVersionRecord)) + 16);
  // Example: 3 records give 2*3+16 = 22, rounded up to 32 slots and mask 31. The free slots end
  // each probe.
  slots_.resize(slots);
  mask_ = slots - 1;
}

Text FirstOfName::NameOf(std::size_t record) const {
  const char* name = records_.data() + record * sizeof(TVersionRecord) + offsetof(TVersionRecord, SectionName);
  return Text(name + 1, static_cast<unsigned char>(name[0]));
}

std::size_t FirstOfName::FindOrAdd(Text name, std::size_t index) {
  const std::uint64_t hash = FoldedHash(name);
  for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
    Slot& slot = slots_[at];
    if (slot.record == 0) {
      // Stores the index plus one, since 0 marks an empty slot.
      slot = {hash, index + 1};
      return index;
    }
    if (slot.hash == hash && SameText(NameOf(slot.record - 1), name)) return slot.record - 1;
  }
}
