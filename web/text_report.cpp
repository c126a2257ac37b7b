// The text report's layout, as the programs write it:
//
//   items.txt:4:17: error: key '0A1F': value 'Hammer,01020X0405' is not ...
//       4 | 0A1F=Hammer,01020X0405
//         |                 ^~
//   items.txt: 1 error, 0 warnings
//
// A warning ends in " [-WKIND]". The file's name is shown as it is, or
// quoted as a shell would take it when it holds a control character. The
// source line has its number right-aligned in five columns; in it a tab
// stands for spaces up to the next multiple of 8 columns, a control or
// invisible character for "<U+XXXX>", a byte of no UTF-8 character for
// "<xx>", and every other character for itself, in the columns a terminal
// gives it. A "^" stands under the first byte pointed at and a "~" under
// each further column.
#include "text_report.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

namespace tabs_web {

namespace {

namespace tc = tabcompilers;

constexpr std::size_t kTabStop = 8;
constexpr std::size_t kLineNumberWidth = 5;
constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

// --- UTF-8 and the columns of a character

// Code points first..last, both included.
struct CodeRange {
  char32_t first;
  char32_t last;
};

template <std::size_t N>
bool InRanges(const CodeRange (&ranges)[N], char32_t c) {
  const CodeRange* after = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                            [](char32_t code, const CodeRange& range) { return code < range.first; });
  return after != std::begin(ranges) && c <= std::prev(after)->last;
}

// Shown by code point, beyond the C0 and C1 controls and DEL.
constexpr CodeRange kInvisible[] = {
    {0x00AD, 0x00AD}, {0x061C, 0x061C}, {0x180E, 0x180E}, {0x200B, 0x200F}, {0x2028, 0x202E},
    {0x2060, 0x206F}, {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0000, 0xE007F},
};

// Combining marks and the Hangul vowels and finals: no column of their own.
constexpr CodeRange kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0902},
    {0x093A, 0x093A}, {0x093C, 0x093C}, {0x0941, 0x0948}, {0x094D, 0x094D}, {0x0951, 0x0957},
    {0x0962, 0x0963}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1160, 0x11FF},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0x302A, 0x302D}, {0x3099, 0x309A},
    {0xD7B0, 0xD7FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
};

// East Asian wide and fullwidth characters, most emoji.
constexpr CodeRange kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x3247},   {0x3250, 0x4DBF},   {0x4E00, 0xA4CF},   {0xA960, 0xA97F},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x18D00, 0x18D08}, {0x1AFF0, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202},
    {0x1F210, 0x1F23B}, {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA}, {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E}, {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E}, {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4}, {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7}, {0x1F6DC, 0x1F6DF}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0}, {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
constexpr bool InOrder(const CodeRange (&ranges)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (ranges[i].first > ranges[i].last || (i > 0 && ranges[i - 1].last >= ranges[i].first)) return false;
  }
  return true;
}
static_assert(InOrder(kInvisible) && InOrder(kZeroWidth) && InOrder(kWide));

bool IsShownByCodePoint(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || InRanges(kInvisible, c); }

std::size_t CharacterColumns(char32_t c) {
  if (c < 0x0300) return 1;
  if (InRanges(kZeroWidth, c)) return 0;
  return InRanges(kWide, c) ? 2 : 1;
}

// The length of the valid UTF-8 sequence at the start of `text` (1 to 4),
// or 0: a stray continuation byte, a sequence cut short, an overlong form,
// a surrogate or a code above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0) return 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

char32_t DecodeUtf8(std::string_view text, std::size_t length) {
  const auto lead = static_cast<unsigned char>(text[0]);
  char32_t value = length == 1 ? lead : lead & (0xFFu >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
  return value;
}

// --- The file's name

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A control character as $'...' shows it: \n, \t, ... or three octal digits.
std::string Escaped(unsigned char c) {
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: {
      std::string octal = "\\";
      octal += static_cast<char>('0' + ((c >> 6) & 7));
      octal += static_cast<char>('0' + ((c >> 3) & 7));
      octal += static_cast<char>('0' + (c & 7));
      return octal;
    }
  }
}

// The name as it is, or with a control character in it, quoted as a shell
// takes it: runs of other characters in '...', each control as $'\n'.
std::string LocationName(std::string_view name) {
  if (std::none_of(name.begin(), name.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); })) {
    return std::string(name);
  }
  std::string quoted;
  bool open = false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte)) {
      if (open) quoted += '\'';
      open = false;
      quoted += "$'" + Escaped(byte) + "'";
      continue;
    }
    if (!open) quoted += '\'';
    open = true;
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  if (open) quoted += '\'';
  return quoted;
}

// --- The source lines

// The lines of a file, less a byte-order mark at its start, by number, as
// the diagnostics ask for them: mostly in ascending order, so walked once.
// Lines end at LF, CR LF or a lone CR; past the last line they are empty.
class LineCursor {
 public:
  explicit LineCursor(std::string_view file)
      : lines_(file.starts_with("\xEF\xBB\xBF") ? file.substr(3) : file) {}

  std::string_view Line(std::size_t number) {
    if (number < number_) {
      start_ = 0;
      number_ = 1;
    }
    while (number_ < number && start_ < lines_.size()) {
      const std::size_t end = End(start_);
      start_ = end + (end + 1 < lines_.size() && lines_[end] == '\r' && lines_[end + 1] == '\n' ? 2 : 1);
      ++number_;
    }
    if (start_ >= lines_.size()) return {};
    return lines_.substr(start_, End(start_) - start_);
  }

 private:
  std::size_t End(std::size_t start) const {
    const std::size_t end = lines_.find_first_of("\r\n", start);
    return end == std::string_view::npos ? lines_.size() : end;
  }

  std::string_view lines_;
  std::size_t start_ = 0;
  std::size_t number_ = 1;
};

// A piece of the source line as it is shown: the bytes [begin, end) of the
// line, and the columns of its shown form.
struct Shown {
  std::size_t begin;
  std::size_t end;
  std::size_t columns;
};

std::string CodePointEscape(char32_t c) {
  std::string digits;
  for (; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kUpperHex[c & 0xF]);
  return "<U+" + digits + ">";
}

std::vector<Shown> ShowLine(std::string_view line, std::string& out) {
  std::vector<Shown> pieces;
  std::size_t column = 0;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t before = out.size();
    std::size_t length = Utf8SequenceLength(line.substr(at));
    const char32_t c = length > 0 ? DecodeUtf8(line.substr(at), length) : 0;
    std::size_t columns = 0;
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(line[at]);
      out.append("<").append(1, kLowerHex[byte >> 4]).append(1, kLowerHex[byte & 0xF]).append(">");
      length = 1;
      columns = out.size() - before;
    } else if (c == '\t') {
      columns = kTabStop - column % kTabStop;
      out.append(columns, ' ');
    } else if (IsShownByCodePoint(c)) {
      out += CodePointEscape(c);
      columns = out.size() - before;
    } else {
      out.append(line.substr(at, length));
      columns = CharacterColumns(c);
    }
    pieces.push_back({at, at + length, columns});
    column += columns;
    at += length;
  }
  return pieces;
}

std::string Gutter(std::string_view number) {
  std::string gutter(number.size() < kLineNumberWidth ? kLineNumberWidth - number.size() : 0, ' ');
  return gutter.append(number).append(" | ");
}

// The source line and the caret line under a diagnostic, each ending in "\n".
std::string SourceExcerpt(std::string_view line, const tc::Diagnostic& diagnostic) {
  const std::string number = std::to_string(diagnostic.line);
  std::string excerpt = Gutter(number);
  const std::vector<Shown> pieces = ShowLine(line, excerpt);
  excerpt += '\n';
  excerpt += Gutter(std::string(number.size(), ' '));

  const std::size_t first = std::min(diagnostic.column > 0 ? diagnostic.column - 1 : 0, line.size());
  const std::size_t last = std::min(first + diagnostic.length, line.size());  // one past
  std::size_t start = 0;
  std::size_t end = 0;
  bool started = false;
  for (const Shown& piece : pieces) {
    if (piece.end <= first) {
      start += piece.columns;
      continue;
    }
    if (!started) {
      end = start;
      started = true;
    } else if (piece.begin >= last) {
      break;
    }
    end += piece.columns;
  }
  excerpt.append(start, ' ').append("^");
  if (diagnostic.length > 0 && end > start + 1) excerpt.append(end - start - 1, '~');
  return excerpt += '\n';
}

std::string Counted(std::size_t count, std::string_view noun) {
  std::string text = std::to_string(count);
  text.append(" ").append(noun);
  if (count != 1) text += 's';
  return text;
}

}  // namespace

std::string TextReport(const tc::CheckResult& result, std::string_view text, std::string_view file_name) {
  const std::string shown = LocationName(file_name);
  LineCursor lines(text);
  std::string out;
  for (const tc::Diagnostic& diagnostic : result.diagnostics) {
    out.append(shown).append(":").append(std::to_string(diagnostic.line));
    out.append(":").append(std::to_string(diagnostic.column));
    out.append(": ").append(tc::SeverityName(diagnostic.severity)).append(": ").append(diagnostic.message);
    if (diagnostic.severity == tc::Severity::kWarning) out.append(" [-W").append(diagnostic.kind).append("]");
    out += '\n';
    out += SourceExcerpt(lines.Line(diagnostic.line), diagnostic);
  }
  out.append(shown).append(": ").append(Counted(result.errors, "error")).append(", ");
  out.append(Counted(result.warnings, "warning")).append("\n");
  return out;
}

}  // namespace tabs_web
