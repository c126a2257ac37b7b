// The check's own walk over an INI file, by the reading rules of
// common/ini/rules.h, with the line number of every section and entry.
// Line numbers count line ends (LF, CR LF as one, a lone CR) from line 1,
// the first line; a byte-order mark is no line. The walk keeps only the
// sections; the entries of one section are handed out at a time, and those
// of an earlier section can be walked again.
#pragma once

#include <cstddef>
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

// One warning for each entry before the first section: no run reads them.
void WarnPreamble(const std::vector<WalkedEntry>& preamble, DiagnosticSink& diagnostics);

}  // namespace tabs
