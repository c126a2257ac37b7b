// The check's own walk over an INI file, by the reading rules of
// common/ini/rules.h, with the line number of every section and entry.
// Line numbers count line ends (LF, CR LF as one, a lone CR) from line 1,
// the first line; a byte-order mark is no line. The walk keeps only the
// sections; the entries of one section are handed out at a time, and those
// of an earlier section can be walked again.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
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

// The whole line of `entry`, its line end included, for a fix that removes
// it: `end` is the end of the file.
Place WholeLine(const WalkedEntry& entry, const char* end);

// The lines from that of `first` to that of `last` (a later entry of the
// same section, or the same), the last one's line end included.
Place WholeLines(const WalkedEntry& first, const WalkedEntry& last, const char* end);

// A fix that removes `lines` (WholeLine, WholeLines).
Fix Removal(std::string title, Place lines);

struct WalkedSection {
  Text name;
  std::size_t line;       // the section's own line
  const char* line_begin;  // where that line starts
  const char* lines;      // where its entry lines start
  const char* lines_end;  // where the next section's line, or the file, ends them

  Place At(Text about) const { return PlaceIn(line, line_begin, about); }
};

// The entries of the lines before the first section, walked as they are
// asked for (a range of WalkedEntry), so that none is held.
class PreambleEntries {
 public:
  class Iterator {
   public:
    using value_type = WalkedEntry;
    using difference_type = std::ptrdiff_t;

    Iterator(const char* from, const char* to) : splitter_(to), from_(from), to_(to) { Advance(); }
    const WalkedEntry& operator*() const { return entry_; }
    Iterator& operator++() {
      Advance();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return done_; }

   private:
    void Advance();

    LineSplitter splitter_;
    const char* from_;
    const char* to_;
    std::size_t line_ = 1;  // of the line at from_
    WalkedEntry entry_{};
    bool done_ = false;
  };

  PreambleEntries(const char* from, const char* to) : from_(from), to_(to) {}
  Iterator begin() const { return Iterator(from_, to_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  const char* from_;
  const char* to_;
};

class SectionWalk {
 public:
  // `file_bytes` is the whole file, a byte-order mark included; it must
  // outlive the walk and every name and entry handed out.
  explicit SectionWalk(Text file_bytes);

  // The entries before the first section, which no section holds.
  PreambleEntries Preamble() const { return {preamble_, preamble_end_}; }

  // The next section in file order, its entries put into `entries` (which
  // is emptied first), or nothing after the last one.
  std::optional<WalkedSection> Next(std::vector<WalkedEntry>& entries);

  // The number of the line after the last one of the section Next handed
  // out (the next section's line, or one past the file's last line).
  std::size_t NextLine() const { return next_line_; }

  // The end of the file.
  const char* End() const { return end_; }

 private:
  const char* end_;
  SectionLines sections_;
  std::optional<SectionLine> next_;  // the one Next hands out
  std::size_t next_line_;            // its line number
  const char* preamble_;      // the first line
  const char* preamble_end_;  // the first section's line, or the file's end
};

// The entries of a section that Next handed out, walked again into
// `entries` (emptied first).
void EntriesOf(const WalkedSection& section, std::vector<WalkedEntry>& entries);

// The kinds of problem that both checks find, and the warnings they both
// give: texts that a record field of fixed capacity cuts short, and
// entries before the first section.

extern const DiagnosticKind kTruncatedText;
extern const DiagnosticKind kEntryBeforeSection;
extern const DiagnosticKind kRepeatedKey;
extern const DiagnosticKind kRepeatedSection;
extern const DiagnosticKind kInvalidRepeat;

// True when the first `kept` bytes of `text` end within a UTF-8 character:
// the first byte left out continues a character whose lead byte is kept.
bool SplitsUtf8Character(Text text, std::size_t kept);

// For a text stored into a field of `capacity` characters: nothing when it
// fits, else "WHAT 'TEXT' is longer than N characters: only the first N are
// stored", with ", and they end within a UTF-8 character" where the cut
// splits one.
std::optional<std::string> CutWarning(std::string_view what, Text text, std::size_t capacity);

// One warning for each entry before the first section: no run reads them,
// and each offers to remove its line.
void WarnPreamble(const PreambleEntries& preamble, const char* end, DiagnosticSink& diagnostics);

}  // namespace tabs
