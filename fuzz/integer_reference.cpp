/*
 * Parses an integer text, after leading spaces, into a 32-bit value. A hex prefix selects up to
 * eight significant hex digits, which are taken as two's-complement bits. Otherwise the text is an
 * optional sign and decimal digits bounded by the int32 range. Any other character, no digits or
 * too large a number gives nothing.
 */
#include "fuzz/integer_reference.h"

#include <string>

namespace {

bool AllOf(Text text, Text allowed) {
  return text.find_first_not_of(allowed) == Text::npos;
}

Text WithoutLeadingZeros(Text digits) {
  while (!digits.empty() && digits[0] == '0') digits.remove_prefix(1);
  return digits;
}

// Equal-length digit strings compare like their numbers.
bool AtMost(Text digits, Text limit) {
  return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

std::optional<std::int32_t> Hexadecimal(Text digits) {
  if (digits.empty() || !AllOf(digits, "0123456789abcdefABCDEF")) return std::nullopt;
  const Text significant = WithoutLeadingZeros(digits);
  // Leading zeros do not count toward the eight, so "$00000000FF" gives 255, while nine
  // significant digits fail.
  if (significant.size() > 8) return std::nullopt;
  const unsigned long bits = significant.empty() ? 0 : std::stoul(std::string(significant), nullptr, 16);
  // The 32 bits as two's complement.
  const auto low = static_cast<std::int64_t>(bits);
  // For example, "FFFFFFFF" reads as 4294967295, which is at least 0x80000000, so it gives -1.
  return static_cast<std::int32_t>(low >= 0x80000000 ? low - 0x100000000 : low);
}

std::optional<std::int32_t> Decimal(Text text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty() || !AllOf(text, "0123456789")) return std::nullopt;
  const Text significant = WithoutLeadingZeros(text);
  // The negative limit is one larger, so "-2147483648" passes and gives the int32 minimum, while
  // "2147483648" fails.
  if (!AtMost(significant, negative ? "2147483648" : "2147483647")) return std::nullopt;
  const long long magnitude = significant.empty() ? 0 : std::stoll(std::string(significant));
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<std::int32_t> ReferenceInteger(Text text) {
  while (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  for (const Text prefix : {Text("0x"), Text("0X"), Text("$"), Text("x"), Text("X")}) {
    if (text.starts_with(prefix)) return Hexadecimal(text.substr(prefix.size()));
  }
  return Decimal(text);
}
