// Expected bytes of record fields, for comparing with what the programs write.
#pragma once

#include <cstddef>
#include <string>

// A counted-string field of `capacity` characters holding `text`, zeros
// after it: what a record holds where no longer text was stored before.
inline std::string CountedBytes(const std::string& text, std::size_t capacity) {
  std::string field(capacity + 1, '\0');
  field[0] = static_cast<char>(text.size());
  field.replace(1, text.size(), text);
  return field;
}
