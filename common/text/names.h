// Names of sections, keys and options, which compare with ASCII case
// ignored (SameText): their hash, the first of equal names in a list, a
// list of them, the closest known name to a misspelt one, and the suffix
// that keeps apart names the records do not tell apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/text/text.h"

namespace tabs {

// The hash of a name with its ASCII letters folded: names that SameText
// finds equal hash alike. The hash tables of names (the INI index's, the
// check's and the decompiler's) all use it.
//
// The name is taken eight bytes at a time, its letters folded in all eight
// at once (FoldedWord), so that a long name costs a few cycles a word
// rather than a multiply a byte: section names of hundreds of bytes are
// hashed as a table is read. Each word is mixed in by a multiply and a
// shift that carries its high bits down; then a final mix, since the tables
// take the low bits (the INI index its slot from the high ones and a tag
// from the low ones) and short names leave them poorly spread.

// `word`, eight bytes of a name, with bit 5 set in each byte that is an
// ASCII capital letter, as FoldAscii folds it, and no other byte changed.
// In each byte, its low seven bits plus 0x3F reach the byte's high bit
// from 'A' on, plus 0x25 from past 'Z', and never carry into the next.
constexpr std::uint64_t FoldedWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const std::uint64_t low = word & ~kHigh;
  const std::uint64_t from_a = low + (0x80 - 'A') * kOnes;
  const std::uint64_t past_z = low + (0x80 - 'Z' - 1) * kOnes;
  const std::uint64_t capitals = from_a & ~past_z & ~word & kHigh;
  return word | (capitals >> 2);
}

// The last 1 to 7 bytes of a name at their places in a word, the rest 0:
// loads that may overlap, as each byte is where it belongs in every one.
inline std::uint64_t TailWord(const char* at, std::size_t left) {
  const auto byte = [at](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i); };
  if (left < 4) return byte(0) | byte(left / 2) | byte(left - 1);
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::memcpy(&first, at, 4);
  std::memcpy(&last, at + left - 4, 4);
  return first | (std::uint64_t{last} << (8 * (left - 4)));
}

inline std::uint64_t FoldedHash(Text name) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  const auto mix = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ FoldedWord(word)) * kMultiplier;
    return hash ^ (hash >> 32);
  };
  std::uint64_t hash = 14695981039346656037ull ^ name.size();
  const char* at = name.data();
  std::size_t left = name.size();
  for (; left >= 8; at += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    hash = mix(hash, word);
  }
  if (left > 0) hash = mix(hash, TailWord(at, left));
  hash ^= hash >> 29;
  hash *= kMultiplier;
  return hash ^ (hash >> 32);
}

// Finds, for each name of a list in order, the first earlier name that
// equals it with ASCII case ignored (SameText): how look-ups pick the first
// section or key of a name. A hash table on the folded names, so that a
// list of n names takes time in proportion to n and their length.

class FirstNames {
 public:
  FirstNames() { Clear(); }

  // Starts a new list.
  void Clear();

  // Name number `index` of the list (names are numbered from 0 in the
  // order given, each given once): the number of the first name given so
  // far that equals it, or `index` when it is the first of its name.
  // `name_of(i)` gives name i of those given before.
  template <typename NameOf>
  std::size_t FirstOf(std::size_t index, Text name, NameOf name_of) {
    const std::uint64_t hash = FoldedHash(name);
    std::size_t slot = static_cast<std::size_t>(hash) & mask_;
    for (; slots_[slot].number != 0; slot = (slot + 1) & mask_) {
      if (slots_[slot].hash != hash) continue;
      const std::size_t first = slots_[slot].number - 1;
      if (SameText(name_of(first), name)) return first;
    }
    slots_[slot] = Slot{hash, index + 1};
    if (++used_ * 2 > slots_.size()) Grow();
    return index;
  }

 private:
  // The hash is kept so that growing, and probing past other names, reads
  // no name: the names lie all over the file.
  struct Slot {
    std::uint64_t hash;
    std::size_t number;  // name number + 1, or 0 for a free slot
  };

  // Twice the slots, so that the table stays at most half full.
  void Grow();

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

// A list of texts, numbered from 0, kept in the order appended, duplicates
// included. The characters of all items live in one buffer, so filling a
// list of many short names costs no allocation per item.

class StringList {
 public:
  void Append(Text text) {
    chars_.append(text);
    ends_.push_back(chars_.size());
  }
  // Appends `count` items, item i being `text_of(i)`, for long listings:
  // the buffers grow once, to their final size, and are written once.
  // `text_of` is asked twice for each item: for its size, then for its
  // characters.
  template <typename TextOf>
  void AppendEach(std::size_t count, TextOf text_of) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < count; ++i) chars += text_of(i).size();
    Reserve(count, chars);
    for (std::size_t i = 0; i < count; ++i) Append(text_of(i));
  }
  void Clear();
  // Makes room for `items` more items of `chars` characters in all, so that
  // a listing of about that size grows its buffers once at most.
  void Reserve(std::size_t items, std::size_t chars) {
    ends_.reserve(ends_.size() + items);
    chars_.reserve(chars_.size() + chars);
  }

  std::size_t ItemCount() const { return ends_.size(); }
  // Valid until the list changes.
  Text Item(std::size_t index) const {
    const std::size_t begin = Begin(index);
    return Text(chars_).substr(begin, ends_[index] - begin);
  }
  // The first index whose item equals `text` with ASCII letters compared
  // without regard to case (all other bytes exactly), or -1.
  std::ptrdiff_t Locate(Text text) const;
  // Removes the item; later items move down by one.
  void RemoveAt(std::size_t index);

 private:
  std::size_t Begin(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }

  std::string chars_;
  std::vector<std::size_t> ends_;  // item i is chars_[Begin(i), ends_[i])
};

// The known name closest to a misspelt one, for suggestions such as
// "VcrAdress" for a key "VcrAddress" or "repeated-key" for a warning
// option "-Wrepeated-keys".

// The edits (a character inserted, removed or replaced, or two neighbours
// swapped) that turn `a` into `b` with ASCII case ignored, counted up to
// `limit`: any number above it gives limit + 1. Texts whose lengths differ
// by more than `limit` are answered at once. Otherwise the table is filled
// one row (a character of `a`) at a time, each row across the whole of `b`,
// until a row holds nothing within `limit`: the time is in proportion to
// the length of `b` times the rows filled, at most the product of the two
// lengths, so two long texts that stay close take time in proportion to
// the square of their length.
std::size_t EditDistance(Text a, Text b, std::size_t limit);

// The known name closest to `key`, when it is within one edit for names of
// up to five characters and two edits for longer ones; the first of equally
// close names. Nothing when none is that close. Each known name costs at
// most (its length + 2) times its length table cells, whatever the length
// of `key`: a key whose length differs from the name's by more than the
// limit is dismissed at once.
std::optional<Text> ClosestName(Text key, std::span<const Text> known);

// The suffix by which the decompilers keep apart names that the records do
// not tell apart: a mark and a count from 2 on, such as "_2" after a
// repeated key of an item list or "~3" after a cut section name of a
// version list. The records do not keep the suffix, so the text compiles to
// the same bytes, and the checks accept names that end in it.

// `mark` and `count` in decimal, such as "_2".
inline std::string RepeatSuffix(char mark, std::size_t count) { return mark + std::to_string(count); }

// True when `text` is a suffix that RepeatSuffix makes: `mark`, then a
// decimal count of at least 2 without leading zeros.
constexpr bool IsRepeatSuffix(Text text, char mark) {
  if (text.size() < 2 || text[0] != mark) return false;
  const Text count = text.substr(1);
  for (const char c : count) {
    if (c < '0' || c > '9') return false;
  }
  if (count[0] == '0') return false;
  return count.size() > 1 || count[0] >= '2';
}

}  // namespace tabs
