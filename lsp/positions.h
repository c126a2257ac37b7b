// Positions in a document: the protocol's (line, character), characters
// counted in the negotiated encoding, and the library's byte columns.
//
// Lines end as the table reader ends them (common/ini/rules.h, rule 1): at
// LF, at CR LF and at a lone CR, which is also what the protocol counts.
// The library's columns on the first line start after a UTF-8 byte-order
// mark, which a run skips; the protocol counts the mark as a character.
//
// In UTF-16 a character of four UTF-8 bytes counts two (a surrogate pair)
// and every other one one; a byte that starts no valid UTF-8 sequence counts
// one as well, as the U+FFFD a client decodes it to does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tabcompilers/core.h"

namespace tabs::lsp {

enum class Encoding { kUtf8, kUtf16 };

struct Position {
  std::size_t line = 0;
  std::size_t character = 0;
  friend bool operator==(const Position&, const Position&) = default;
  friend auto operator<=>(const Position&, const Position&) = default;
};

struct Range {
  Position start;
  Position end;
};

// The byte length of the valid UTF-8 sequence at the start of `bytes`, or 0
// where none starts there (overlong forms and surrogates are not valid).
std::size_t Utf8SequenceLength(std::string_view bytes);

// Characters of `bytes` (no line end in them) in `encoding`.
std::size_t UnitsOf(std::string_view bytes, Encoding encoding);

// The byte offset in `line` (its text without the line end) that `units`
// characters reach: the line's end where they run past it, and a
// character's start where they end within it (half a surrogate pair, or
// in UTF-8 a byte within a character).
std::size_t ByteOfUnits(std::string_view line, std::size_t units, Encoding encoding);

// Where the character that holds byte `at` of `line` starts (`at` itself
// where it starts one or no valid sequence covers it), or with `round_up`
// where it ends: a position names no place within a character.
std::size_t CharacterBoundary(std::string_view line, std::size_t at, bool round_up);

// Where each line of a text starts, kept up to date across edits.
class LineIndex {
 public:
  LineIndex() : starts_{0} {}
  explicit LineIndex(std::string_view text) { Rebuild(text); }

  void Rebuild(std::string_view text);
  // After `text` (already edited) had `removed` bytes at `at` replaced by
  // `inserted` bytes: only the lines that the edit touches are looked at
  // again, the others moved.
  void Edit(std::string_view text, std::size_t at, std::size_t removed, std::size_t inserted);

  std::size_t LineCount() const { return starts_.size(); }
  std::size_t LineStart(std::size_t line) const { return starts_[line]; }
  // The line that holds byte `offset`.
  std::size_t LineOf(std::size_t offset) const;
  // Line `line` of `text` without its line end.
  std::string_view LineText(std::string_view text, std::size_t line) const;
  const std::vector<std::size_t>& Starts() const { return starts_; }

 private:
  std::vector<std::size_t> starts_;
};

// Converts between byte offsets and positions of one text. Offsets asked
// for in increasing order (the diagnostics of one check, the outline) cost
// one pass over the text together, not one per offset from its line start.
class PositionMapper {
 public:
  PositionMapper(std::string_view text, const LineIndex& lines, Encoding encoding);

  // `round_up`: an offset within a character gives the character's end
  // (for a range's end), else its start.
  Position PositionOf(std::size_t offset, bool round_up = false);
  // The byte offset of a position: a line past the last is the text's
  // end, a character past the line's end the line's end.
  std::size_t OffsetOf(Position position) const;
  // The byte offset of the library's 1-based line and byte column.
  std::size_t OffsetOfColumn(std::size_t line, std::size_t column) const;
  // The library's range as the protocol's (clamped to the text).
  Range RangeOf(const tabcompilers::TextRange& range);
  nlohmann::json RangeJson(const tabcompilers::TextRange& range);

 private:
  std::string_view text_;
  const LineIndex& lines_;
  Encoding encoding_;
  std::size_t bom_;  // bytes of the byte-order mark the library's first line skips
  // The last position found, from which the next one on its line is counted.
  std::size_t cursor_line_ = 0;
  std::size_t cursor_offset_ = 0;
  std::size_t cursor_units_ = 0;
};

nlohmann::json PositionJson(const Position& position);
nlohmann::json RangeJson(const Range& range);

}  // namespace tabs::lsp
