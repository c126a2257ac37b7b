#include "common/text/parse_integer.h"

#include <string>

#include "common/report/exceptions.h"

namespace tabs {

namespace {

std::optional<std::int32_t> ParseHexDigits(Text digits) {
  if (digits.empty()) return std::nullopt;
  // Leading zeros are free. More than eight characters after them are
  // either a ninth significant digit or something that is no digit: both
  // fail, so the rest needs no count.
  std::size_t first = 0;
  while (first < digits.size() && digits[first] == '0') ++first;
  if (digits.size() - first > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = first; i < digits.size(); ++i) {
    const int digit = HexDigitValue(digits[i]);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(value);  // the 32 bits as two's complement
}

std::optional<std::int32_t> ParseDecimal(Text text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  constexpr std::int64_t kLimit = 2147483648;  // magnitude of the lowest value
  std::int64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kLimit) return std::nullopt;
  }
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<std::int32_t> TryParseInteger(Text text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') {
    return ParseHexDigits(text.substr(1));
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ParseHexDigits(text.substr(2));
  }
  return ParseDecimal(text);
}

std::int32_t ParseInteger(Text text) {
  if (const auto value = TryParseInteger(text)) return *value;
  RaiseConvertError("'" + std::string(text) + "' ist kein gültiger Integerwert");
}

std::int32_t ParseIntegerOr(Text text, std::int32_t fallback) {
  return TryParseInteger(text).value_or(fallback);
}

}  // namespace tabs
