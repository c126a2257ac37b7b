#include "lsp/positions.h"

#include <algorithm>

namespace tabs::lsp {

std::size_t Utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte, which rules out overlong forms and surrogates
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

std::size_t UnitsOf(std::string_view bytes, Encoding encoding) {
  if (encoding == Encoding::kUtf8) return bytes.size();
  std::size_t units = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      ++units;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes.substr(at));
    units += length == 4 ? 2 : 1;
    at += length == 0 ? 1 : length;
  }
  return units;
}

std::size_t ByteOfUnits(std::string_view line, std::size_t units, Encoding encoding) {
  // In UTF-8 a count within a character is taken to the character's start.
  if (encoding == Encoding::kUtf8) return CharacterBoundary(line, std::min(units, line.size()), false);
  std::size_t at = 0;
  while (at < line.size() && units > 0) {
    std::size_t length = 1;
    std::size_t width = 1;
    if (static_cast<unsigned char>(line[at]) >= 0x80) {
      length = std::max<std::size_t>(Utf8SequenceLength(line.substr(at)), 1);
      width = length == 4 ? 2 : 1;
    }
    if (units < width) break;  // within a surrogate pair: the character's start
    units -= width;
    at += length;
  }
  return at;
}

namespace {

// Whether a line starts at byte `at` (0 < at <= text.size()).
bool StartsLine(std::string_view text, std::size_t at) {
  const char before = text[at - 1];
  return before == '\n' || (before == '\r' && (at == text.size() || text[at] != '\n'));
}

}  // namespace

void LineIndex::Rebuild(std::string_view text) {
  starts_.assign(1, 0);
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\n' || (c == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) starts_.push_back(at + 1);
  }
}

void LineIndex::Edit(std::string_view text, std::size_t at, std::size_t removed, std::size_t inserted) {
  // A line start s depends on the bytes s-1 and s only: those before the
  // edit stay where they are, those with both bytes after it move by the
  // edit's change of length, and the ones in between are found again.
  const std::size_t old_end = at + removed;
  const std::size_t new_end = at + inserted;
  const auto kept = std::lower_bound(starts_.begin() + 1, starts_.end(), at);  // starts < at stay
  const auto moved = std::upper_bound(kept, starts_.end(), old_end);           // starts > old_end move
  std::vector<std::size_t> found;
  for (std::size_t s = std::max<std::size_t>(at, 1); s <= new_end && s <= text.size(); ++s) {
    if (StartsLine(text, s)) found.push_back(s);
  }
  std::vector<std::size_t> after(moved, starts_.end());
  for (std::size_t& s : after) s = s - old_end + new_end;
  starts_.erase(kept, starts_.end());
  starts_.insert(starts_.end(), found.begin(), found.end());
  starts_.insert(starts_.end(), after.begin(), after.end());
}

std::size_t LineIndex::LineOf(std::size_t offset) const {
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) - 1;
}

std::string_view LineIndex::LineText(std::string_view text, std::size_t line) const {
  const std::size_t start = starts_[line];
  std::size_t end = line + 1 < starts_.size() ? starts_[line + 1] : text.size();
  if (end > start && text[end - 1] == '\n') --end;
  if (end > start && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

PositionMapper::PositionMapper(std::string_view text, const LineIndex& lines, Encoding encoding)
    : text_(text), lines_(lines), encoding_(encoding), bom_(text.starts_with("\xEF\xBB\xBF") ? 3 : 0) {}

// Where the character that holds byte `at` of `line` starts (`at` itself
// where it starts one or no valid sequence covers it), or with `round_up`
// where it ends.
std::size_t CharacterBoundary(std::string_view line, std::size_t at, bool round_up) {
  for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
    const std::size_t length = Utf8SequenceLength(line.substr(at - back));
    if (length > back) return round_up ? at - back + length : at - back;
    if (length != 0) break;
  }
  return at;
}

Position PositionMapper::PositionOf(std::size_t offset, bool round_up) {
  offset = std::min(offset, text_.size());
  const std::size_t line = lines_.LineOf(offset);
  const std::string_view content = lines_.LineText(text_, line);
  const std::size_t start = lines_.LineStart(line);
  // An offset within the line end is the line's end; one within a
  // character (a byte column in the middle of one) is that character's
  // start, or its end for the end of a range, so that the range covers it.
  const std::size_t in_line = CharacterBoundary(content, std::min(offset - start, content.size()), round_up);
  if (line != cursor_line_ || in_line < cursor_offset_) {
    cursor_line_ = line;
    cursor_offset_ = 0;
    cursor_units_ = 0;
  }
  cursor_units_ += UnitsOf(content.substr(cursor_offset_, in_line - cursor_offset_), encoding_);
  cursor_offset_ = in_line;
  return {line, cursor_units_};
}

std::size_t PositionMapper::OffsetOf(Position position) const {
  if (position.line >= lines_.LineCount()) return text_.size();
  const std::string_view content = lines_.LineText(text_, position.line);
  return lines_.LineStart(position.line) + ByteOfUnits(content, position.character, encoding_);
}

std::size_t PositionMapper::OffsetOfColumn(std::size_t line, std::size_t column) const {
  if (line == 0 || line > lines_.LineCount()) return text_.size();
  const std::size_t start = lines_.LineStart(line - 1) + (line == 1 ? bom_ : 0);
  return std::min(start + (column > 0 ? column - 1 : 0), text_.size());
}

Range PositionMapper::RangeOf(const tabcompilers::TextRange& range) {
  const std::size_t start = OffsetOfColumn(range.line, range.column);
  const std::size_t end = std::min(start + range.length, text_.size());
  const Position from = PositionOf(start);
  return {from, PositionOf(end, true)};
}

nlohmann::json PositionMapper::RangeJson(const tabcompilers::TextRange& range) {
  return lsp::RangeJson(RangeOf(range));
}

nlohmann::json PositionJson(const Position& position) {
  return {{"line", position.line}, {"character", position.character}};
}

nlohmann::json RangeJson(const Range& range) {
  return {{"start", PositionJson(range.start)}, {"end", PositionJson(range.end)}};
}

}  // namespace tabs::lsp
