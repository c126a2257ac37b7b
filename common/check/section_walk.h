// The check's own walk over an INI file, by the reading rules of
// common/ini/rules.h, with the line number of every section and entry.
// Line numbers count line ends (LF, CR LF as one, a lone CR) from line 1,
// the first line; a byte-order mark is no line. The walk keeps only the
// sections; the entries of one section are handed out at a time, and those
// of an earlier section can be walked again.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/ini/rules.h"
#include "common/text/text.h"

namespace tabs {

// The place of `about`, which lies within line number `line` that starts
// at `line_begin`.
Place PlaceIn(std::size_t line, const char* line_begin, Text about);

struct WalkedEntry {
  Text key;
  Text value;
  std::size_t line;
  const char* line_begin;

  Place At(Text about) const { return PlaceIn(line, line_begin, about); }
};

struct WalkedSection {
  Text name;
  std::size_t line;       // the section's own line
  const char* line_begin;  // where that line starts
  const char* lines;      // where its entry lines start
  const char* lines_end;  // where the next section's line, or the file, ends them

  Place At(Text about) const { return PlaceIn(line, line_begin, about); }
};

class SectionWalk {
 public:
  // `file_bytes` is the whole file, a byte-order mark included; it must
  // outlive the walk and every name and entry handed out.
  explicit SectionWalk(Text file_bytes);

  // The entries before the first section, which no section holds.
  const std::vector<WalkedEntry>& Preamble() const { return preamble_; }

  // The next section in file order, its entries put into `entries` (which
  // is emptied first), or nothing after the last one.
  std::optional<WalkedSection> Next(std::vector<WalkedEntry>& entries);

 private:
  const char* end_;
  SectionLines sections_;
  std::optional<SectionLine> next_;  // the one Next hands out
  std::size_t next_line_;            // its line number
  std::vector<WalkedEntry> preamble_;
};

// The entries of a section that Next handed out, walked again into
// `entries` (emptied first).
void EntriesOf(const WalkedSection& section, std::vector<WalkedEntry>& entries);

}  // namespace tabs
