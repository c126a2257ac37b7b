// The hash of a name with its ASCII letters folded: names that SameText
// finds equal hash alike. The hash tables of names (the INI index's, the
// check's and the decompiler's) all use it.
#pragma once

#include <cstdint>

#include "common/text/text.h"

namespace tabs {

// FNV-1a over the folded bytes, then a final mix, since the tables take the
// low bits (the INI index its slot from the high ones and a tag from the
// low ones) and short names leave them poorly spread.
inline std::uint64_t FoldedHash(Text name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(FoldAscii(c));
    hash *= 1099511628211ull;
  }
  hash ^= hash >> 32;
  hash *= 0x9E3779B97F4A7C15ull;
  return hash ^ (hash >> 29);
}

}  // namespace tabs
