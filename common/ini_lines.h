// The pieces of an INI file's lines, by the reading rules of ini_index.h:
// blanks, quotes, line ends, and the line of a section.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/text.h"

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

inline Text TrimBlanks(Text text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

inline Text Unquote(Text value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Finds line ends (LF, CR LF or a lone CR) with memchr, remembering the next
// LF and the next CR so that each is searched for once per occurrence. A CR
// is only looked for up to the next LF: in a file without CRs, searching
// the rest of the file for one would hold up the first line by a pass over
// the whole file.
class LineSplitter {
 public:
  explicit LineSplitter(const char* end) : end_(end) {}

  // The end of the line that starts at `line`; lines are asked for in order.
  const char* LineEnd(const char* line) {
    if (next_lf_ == nullptr || next_lf_ < line) next_lf_ = Find(line, end_, '\n');
    // next_lf_ itself when no CR comes before it.
    if (next_cr_ == nullptr || next_cr_ < line) next_cr_ = Find(line, next_lf_, '\r');
    return next_lf_ < next_cr_ ? next_lf_ : next_cr_;
  }

  // Where the next line starts, given the end of this one.
  const char* NextLine(const char* line_end) const {
    if (line_end == end_) return end_;
    if (*line_end == '\r' && line_end + 1 < end_ && line_end[1] == '\n') return line_end + 2;
    return line_end + 1;
  }

 private:
  // The first `c` in [from, to), or `to`.
  static const char* Find(const char* from, const char* to, char c) {
    if (from == to) return to;  // memchr must not see the null of an empty file
    const void* found = std::memchr(from, c, static_cast<std::size_t>(to - from));
    return found != nullptr ? static_cast<const char*>(found) : to;
  }

  const char* end_;
  const char* next_lf_ = nullptr;  // nothing searched yet
  const char* next_cr_ = nullptr;
};

// Where a section's name ends, searched from just after its "[": at the
// first "]", LF or CR, or at `end`. Eight bytes at a time: a byte-by-byte
// loop over the names was the larger part of finding the sections.
inline const char* SectionNameEnd(const char* p, const char* end) {
  static_assert(std::endian::native == std::endian::little, "the first match is the lowest byte");
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  // Sets the high bit of each byte of `x` that is 0. A byte above a 0 may
  // be marked as well, never one below: the lowest mark is always right.
  const auto zero_bytes = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
  for (; end - p >= 8; p += 8) {
    const auto word = LoadWord<std::uint64_t>(p);
    const std::uint64_t found = zero_bytes(word ^ (kOnes * ']')) | zero_bytes(word ^ (kOnes * '\n')) |
                                zero_bytes(word ^ (kOnes * '\r'));
    if (found != 0) return p + std::countr_zero(found) / 8;
  }
  for (; p != end; ++p) {
    if (*p == ']' || *p == '\n' || *p == '\r') return p;
  }
  return end;
}
