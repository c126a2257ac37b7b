// One record of "items.dat": 66 bytes, all single bytes, no gaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/text/text.h"

namespace tabs {

inline constexpr std::size_t kItemNameCapacity = 55;

struct ItemRecord {
  CountedString<kItemNameCapacity> Name;
  std::uint8_t KeyByte1;   // key name characters 1 and 2, read as hex
  std::uint8_t KeyByte2;   // key name characters 3 and 4, read as hex
  std::uint8_t Flag;       // 0 or 1
  std::uint8_t Reserved;   // never set: 0 in every record
  std::uint8_t SectionNo;  // section number modulo 256
  std::uint8_t Data[5];
};

static_assert(sizeof(ItemRecord) == 66);
static_assert(std::has_unique_object_representations_v<ItemRecord>, "no padding");
static_assert(offsetof(ItemRecord, Name) == 0);
static_assert(offsetof(ItemRecord, KeyByte1) == 56);
static_assert(offsetof(ItemRecord, KeyByte2) == 57);
static_assert(offsetof(ItemRecord, Flag) == 58);
static_assert(offsetof(ItemRecord, Reserved) == 59);
static_assert(offsetof(ItemRecord, SectionNo) == 60);
static_assert(offsetof(ItemRecord, Data) == 61);

}  // namespace tabs
