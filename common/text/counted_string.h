// A counted string of capacity N as the record files hold it: one length
// byte, then N character bytes. Storing a text writes the length and the
// characters and nothing else, so bytes beyond the length keep whatever an
// earlier, longer text left there. Stored files depend on those bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/text/text.h"

namespace tabs {

template <std::size_t N>
struct CountedString {
  static_assert(N >= 1 && N <= 255, "the length must fit its one byte");

  std::uint8_t Length;
  char Chars[N];

  // Stores the first N characters of `text` (all of it when shorter).
  void Store(Text text) {
    const std::size_t length = std::min(N, text.size());
    Length = static_cast<std::uint8_t>(length);
    if (length > 0) std::memcpy(Chars, text.data(), length);
  }

  // The stored characters, whatever their values.
  Text AsText() const { return Text(Chars, std::min<std::size_t>(Length, N)); }
};

}  // namespace tabs
