/*
 * Decides whether some run of reltab could have written a version record, given the record the
 * buffer held before it, and says why not when none could. Each helper tests one kind of field and
 * returns a message or nothing. WhyNoVersionRecord chains them in field order, so the first fault
 * found is the one reported.
 */
#include "reltab/possible_records.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/ini/rules.h"
#include "common/text/text.h"

namespace tabs {

namespace {

using Text255 = CountedString<kVersionTextCapacity>;

std::string Hex(char c) { return HexByteName(static_cast<std::uint8_t>(c)); }

template <std::size_t N>
std::optional<std::string> WhyNotZero(std::string_view field, const std::uint8_t (&bytes)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (bytes[i] != 0) {
      return std::string(field) + " byte " + std::to_string(i) + " is " + std::to_string(bytes[i]) +
             ", a compiled file always has 0";
    }
  }
  return std::nullopt;
}

std::optional<std::string> WhyNot32Bit(std::string_view field, std::int64_t value) {
  // Example: 2147483648 casts to -2147483648 and is refused, while -1 survives the cast.
  if (value == static_cast<std::int32_t>(value)) return std::nullopt;
  return std::string(field) + " is " + std::to_string(value) +
         ", a compiled file holds a 32-bit value there, sign-extended";
}

std::optional<std::string> WhyNotText(std::string_view field, const Text255& text, const Text255& before,
                                      bool first) {
  const Text chars = text.AsText();
  if (const std::size_t at = FindLineEnd(chars); at != Text::npos) {
    return std::string(field) + " holds a line end (" + Hex(chars[at]) + ") at byte " + std::to_string(at + 1) +
           ", which no value or name can hold";
  }
  const std::size_t length = text.Length;
  // Fast path: the tail from Length up to 255 matches the record before. The loop below only runs
  // to name the first differing byte.
  if (std::memcmp(text.Chars + length, before.Chars + length, kVersionTextCapacity - length) == 0) {
    return std::nullopt;
  }
  for (std::size_t i = length; i < kVersionTextCapacity; ++i) {
    if (text.Chars[i] == before.Chars[i]) continue;
    // Byte numbers count the length byte as byte 0, so Chars[i] is byte i+1. Example: with length
    // 3, a stray byte at Chars[5] is reported as byte 6.
    return std::string(field) + " byte " + std::to_string(i + 1) + " is " + Hex(text.Chars[i]) +
           " after a text of length " + std::to_string(text.Length) + ", but " +
           (first ? std::string("the first record has 0 there")
                  : "the record before left " + Hex(before.Chars[i]) + " there");
  }
  return std::nullopt;
}

std::optional<std::string> WhyNotSectionName(const Text255& name) {
  const Text chars = name.AsText();
  if (const std::size_t at = chars.find(']'); at != Text::npos) {
    return "SectionName holds a \"]\" at byte " + std::to_string(at + 1) + ", which ends a section name";
  }
  if (!chars.empty() && IsBlank(chars.front())) {
    return "SectionName starts with a blank (" + Hex(chars.front()) + "), which the reader trims from a section name";
  }
  // The size test lets a name of exactly 255 characters end in a blank, as one cut from a longer
  // name may.
  if (!chars.empty() && IsBlank(chars.back()) && chars.size() < kVersionTextCapacity) {
    return "SectionName ends with a blank (" + Hex(chars.back()) + ") at byte " + std::to_string(chars.size()) +
           ", which the reader trims from a section name";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WhyNoVersionRecord(const VersionRecord& record, const VersionRecord& before,
                                              bool first) {
  // Each step runs only while no fault has been found. `first` changes only the wording of
  // tail-byte messages, since the caller passes a zeroed `before` for the first record.
  std::optional<std::string> why = WhyNotText("Build", record.Build, before.Build, first);
  if (!why) why = WhyNotText("Version", record.Version, before.Version, first);
  if (!why) why = WhyNotText("SectionName", record.SectionName, before.SectionName, first);
  if (!why) why = WhyNotSectionName(record.SectionName);
  if (!why) why = WhyNot32Bit("Soad", record.Soad);
  if (!why) why = WhyNot32Bit("Moad", record.Moad);
  if (!why) why = WhyNotZero("Reserved", record.Reserved);
  if (!why) why = WhyNotText("VcrString", record.VcrString, before.VcrString, first);
  if (!why) why = WhyNotZero("Gap1", record.Gap1);
  if (!why) why = WhyNot32Bit("VcrAdress", record.VcrAdress);
  // Unicode is one byte, so any value above 1 is no flag a run stores.
  if (!why && record.Unicode > 1) {
    why = "Unicode is " + std::to_string(record.Unicode) + ", a compiled file has 0 or 1";
  }
  if (!why) why = WhyNotZero("Gap2", record.Gap2);
  return why;
}

}  // namespace tabs
