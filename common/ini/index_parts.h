// What the index is made of: spans of the file, entries and sections.
// Offsets, lengths and counts are kept as `Offset`: 32 bits for files below
// 4 GiB, which halves the index (an entry takes 16 bytes rather than 32, a
// section 20 rather than 40), and 64 bits beyond.
#pragma once

#include <cstdint>
#include <limits>

#include "common/text/text.h"

template <typename Offset>
struct IndexParts {
  // The largest value marks an empty slot, so it is never a number in use.
  static constexpr Offset kNone = std::numeric_limits<Offset>::max();

  struct Span {
    Offset start;
    Offset length;
  };
  struct Entry {
    Span key;
    Span value;
  };
  // A section's entries in file order, followed by their key table
  // (key_table.h), in one block.
  struct Entries {
    Entry* entries;
    Offset count;
  };
  struct Section {
    Span name;
    Offset line;  // where the section's own line starts
    // Where its entries are kept (IndexedFile::kept), or kNone.
    Offset kept;
    // Only the first section of each name is looked up; later ones are
    // listed but read the first one's keys.
    bool first_of_name;
    bool read_before;  // its entries have been read once
  };

  // Spans lie inside `file` by construction.
  static Text View(Text file, Span span) { return Text(file.data() + span.start, span.length); }
  static Span SpanOf(Text file, Text part) {
    return {static_cast<Offset>(part.data() - file.data()), static_cast<Offset>(part.size())};
  }
};
