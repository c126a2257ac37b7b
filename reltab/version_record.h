// One record of "versions.dat" (its size is the one the static_assert below
// states), and the keys of a version list that fill it: their names and how
// a run reads each. The conversion, the check and the decompiler of a
// version list all go by these.
//
// Integers are little-endian two's complement; the reserved bytes and gaps
// are never written and stay 0.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/text/counted_string.h"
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

// The keys a run reads in each section, found with ASCII case ignored, in
// the order the conversion reads them and the decompiler writes them.
enum VersionKey : std::size_t { kBuild, kVersion, kVcrString, kVcrAdress, kUnicode, kSoad, kMoad, kVersionKeys };
inline constexpr std::array<Text, kVersionKeys> kVersionKeyNames = {"build",   "version", "VcrString", "VcrAdress",
                                                                    "unicode", "soad",    "moad"};

// How a run reads a key's value.
enum class KeyReading : unsigned char {
  kText,     // a text, whose first 255 characters are stored; "" when missing
  kAddress,  // an integer text, which every section needs: a missing key or
             // any other text stops the run
  kFlag,     // an integer text, stored as 1 when it is not 0; 1 when missing
             // or no integer text
  kNumber,   // an integer text; 0 when missing or no integer text
};

constexpr KeyReading ReadingOf(VersionKey key) {
  switch (key) {
    case kBuild:
    case kVersion:
    case kVcrString:
      return KeyReading::kText;
    case kVcrAdress:
      return KeyReading::kAddress;
    case kUnicode:
      return KeyReading::kFlag;
    case kSoad:
    case kMoad:
    case kVersionKeys:
      return KeyReading::kNumber;
  }
  return KeyReading::kNumber;
}

// What a run stores for a key of the flag or number reading that is missing
// or holds no integer text.
inline constexpr bool kUnicodeDefault = true;
inline constexpr std::int32_t kNumberDefault = 0;

// The mark of the "~2", "~3", ... that the decompiler writes after the 255
// stored characters of a section name, to keep apart sections whose stored
// names are the same (common/text/repeat_suffix.h). Only the stored
// characters reach the record, and the check knows the mark.
inline constexpr char kCutNameMark = '~';

}  // namespace tabs
