// One record of "versions.dat": 1064 bytes. Integers are little-endian two's
// complement; the reserved bytes and gaps are never written and stay 0.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/text/counted_string.h"

inline constexpr std::size_t kVersionTextCapacity = 255;

struct TVersionRecord {
  CountedString<kVersionTextCapacity> Build;
  CountedString<kVersionTextCapacity> Version;
  CountedString<kVersionTextCapacity> SectionName;
  std::int64_t Soad;
  std::int64_t Moad;
  std::uint8_t Reserved[4];
  CountedString<kVersionTextCapacity> VcrString;
  std::uint8_t Gap1[4];
  std::int64_t VcrAdress;
  std::uint8_t Unicode;  // 1 true, 0 false
  std::uint8_t Gap2[7];
};

// The record is written as it lies in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(TVersionRecord) == 1064);
static_assert(std::has_unique_object_representations_v<TVersionRecord>, "no padding");
static_assert(offsetof(TVersionRecord, Build) == 0);
static_assert(offsetof(TVersionRecord, Version) == 256);
static_assert(offsetof(TVersionRecord, SectionName) == 512);
static_assert(offsetof(TVersionRecord, Soad) == 768);
static_assert(offsetof(TVersionRecord, Moad) == 776);
static_assert(offsetof(TVersionRecord, Reserved) == 784);
static_assert(offsetof(TVersionRecord, VcrString) == 788);
static_assert(offsetof(TVersionRecord, Gap1) == 1044);
static_assert(offsetof(TVersionRecord, VcrAdress) == 1048);
static_assert(offsetof(TVersionRecord, Unicode) == 1056);
static_assert(offsetof(TVersionRecord, Gap2) == 1057);
