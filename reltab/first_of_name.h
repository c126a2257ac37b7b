// The first record of each section name in a version record file, names
// compared as look-ups compare them (ASCII case ignored). An open-addressing
// table sized once for all the records: a slot holds a name's hash and its
// record, so that finding a name mostly costs one cache line, and names
// themselves are compared only where the hashes agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/text/text.h"

// The hash of `name` with its ASCII letters folded.
std::uint64_t FoldedHash(Text name);

class FirstOfName {
 public:
  // `records` is the whole file, which must outlive the table.
  explicit FirstOfName(std::string_view records);

  // The first record whose stored SectionName is `name` (which is record
  // `index`'s), case aside; or, when there is none, `index`, now the first.
  std::size_t FindOrAdd(Text name, std::size_t index);

 private:
  struct Slot {
    std::uint64_t hash;
    std::size_t record;  // plus one; 0 for an empty slot
  };
  Text NameOf(std::size_t record) const;

  std::string_view records_;
  std::vector<Slot> slots_;
  std::size_t mask_;
};
