#include "waretab/item_placement.h"

#include <optional>
#include <string>

#include "common/decompile/decompiler.h"
#include "common/ini/rules.h"
#include "common/text/text.h"

namespace tabs {

namespace {

std::string DataName(std::size_t i) { return "Data[" + std::to_string(i) + "]"; }

bool IsZeroName(const ItemRecord& record) {
  if (record.Name.Length != kItemNameCapacity) return false;
  for (const char c : record.Name.Chars) {
    if (c != 0) return false;
  }
  return true;
}

// Why no input at all writes `record`, or nothing when some input may.
std::optional<std::string> WhyNoRecord(const ItemRecord& record) {
  if (record.Reserved != 0) {
    return "Reserved is " + std::to_string(record.Reserved) + ", a compiled file always has 0";
  }
  if (record.Flag > 1) return "Flag is " + std::to_string(record.Flag) + ", a compiled file has 0 or 1";
  const std::size_t length = record.Name.Length;
  if (length > kItemNameCapacity) {
    return "Name has the length " + std::to_string(length) + ", a compiled file at most " +
           std::to_string(kItemNameCapacity);
  }
  const Text name = record.Name.AsText();
  if (const std::size_t at = FindLineEnd(name); at != Text::npos) {
    return "Name holds a line end (" + HexByteName(static_cast<std::uint8_t>(name[at])) + ") at byte " +
           std::to_string(at + 1) + ", which no value can hold";
  }
  for (std::size_t i = length; i < kItemNameCapacity; ++i) {
    if (record.Name.Chars[i] != 0) {
      return "Name byte " + std::to_string(i + 1) + " is " +
             HexByteName(static_cast<std::uint8_t>(record.Name.Chars[i])) + " after a name of length " +
             std::to_string(length) + ", a compiled file has 0 there";
    }
  }
  return std::nullopt;
}

// Why `record`, which some input may write, is no record of section
// `number`, given the record buffer `before` it (all 0 for the `first`
// record); nothing when it is. Flag is shown in decimal, Data in hex.
std::optional<std::string> WhyNotInSection(const ItemRecord& record, const ItemRecord& before,
                                           std::size_t number, bool first) {
  const ValueForm form = FormOfSection(number);
  // Messages are made only for a record that does not fit.
  const auto in_section = [&] {
    return "a record of section " + std::to_string(number) + " (" + std::string(FormName(form)) + " form)";
  };
  const auto must_be = [&](const std::string& field, const std::string& value, const std::string& wanted) {
    return field + " is " + value + ", " + in_section() + " has " + wanted;
  };
  const auto must_keep = [&](const std::string& field, const std::string& value, const std::string& kept) {
    return field + " is " + value + ", " + in_section() + " keeps the one " +
           (first ? "it starts with, " : "the record before it left, ") + kept;
  };
  switch (form) {
    case ValueForm::kBare:
      if (!IsZeroName(record)) {
        return "Name is not the zero name (length 55, all 55 characters 0), which " + in_section() + " has";
      }
      if (record.Flag != before.Flag) {
        return must_keep("Flag", std::to_string(record.Flag), std::to_string(before.Flag));
      }
      break;
    case ValueForm::kFiveByte:  // sets every Data byte
      if (record.Flag != FiveByteFlag(number)) {
        return must_be("Flag", std::to_string(record.Flag), std::to_string(FiveByteFlag(number)));
      }
      return std::nullopt;
    case ValueForm::kTwoByte:
      if (record.Flag != 0) return must_be("Flag", std::to_string(record.Flag), "0");
      break;
    case ValueForm::kFlag:
      break;
  }
  // What the per-key reset cleared and the form does not set stays 0.
  for (std::size_t i = form == ValueForm::kTwoByte ? 2 : 0; i < 4; ++i) {
    if (record.Data[i] != 0) return must_be(DataName(i), HexByteName(record.Data[i]), "0x00");
  }
  if (record.Data[4] != before.Data[4]) {
    return must_keep("Data[4]", HexByteName(record.Data[4]), HexByteName(before.Data[4]));
  }
  return std::nullopt;
}

}  // namespace

std::size_t ItemPlacer::Place(const ItemRecord& record, std::size_t index) {
  if (std::optional<std::string> why = WhyNoRecord(record)) {
    RefuseRecord(file_name_, index, sizeof record, *why);
  }
  // The smallest number not below the last one with this SectionNo; past
  // 17 every number has the bare form, so one more try 256 on is the last.
  std::size_t number = section_ + ((record.SectionNo + 256 - section_ % 256) % 256);
  std::optional<std::string> why = WhyNotInSection(record, before_, number, index == 0);
  if (why && FormOfSection(number) != ValueForm::kBare) {
    std::optional<std::string> why_later = WhyNotInSection(record, before_, number + 256, index == 0);
    if (!why_later) {
      number += 256;
      why.reset();
    } else if (IsZeroName(record)) {
      why = std::move(why_later);  // a record of the bare form gone wrong, most likely
    }
  }
  if (why) RefuseRecord(file_name_, index, sizeof record, *why);
  section_ = number;
  before_ = record;
  return number;
}

}  // namespace tabs
