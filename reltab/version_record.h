// One record of "versions.dat": 1064 bytes. Integers are little-endian two's
// complement; the reserved bytes and gaps are never written and stay 0.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/text/text.h"

namespace tabs {

inline constexpr std::size_t kVersionTextCapacity = 255;

struct VersionRecord {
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
static_assert(sizeof(VersionRecord) == 1064);
static_assert(std::has_unique_object_representations_v<VersionRecord>, "no padding");
static_assert(offsetof(VersionRecord, Build) == 0);
static_assert(offsetof(VersionRecord, Version) == 256);
static_assert(offsetof(VersionRecord, SectionName) == 512);
static_assert(offsetof(VersionRecord, Soad) == 768);
static_assert(offsetof(VersionRecord, Moad) == 776);
static_assert(offsetof(VersionRecord, Reserved) == 784);
static_assert(offsetof(VersionRecord, VcrString) == 788);
static_assert(offsetof(VersionRecord, Gap1) == 1044);
static_assert(offsetof(VersionRecord, VcrAdress) == 1048);
static_assert(offsetof(VersionRecord, Unicode) == 1056);
static_assert(offsetof(VersionRecord, Gap2) == 1057);

}  // namespace tabs
