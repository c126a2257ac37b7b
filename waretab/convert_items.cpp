#include "waretab/waretab.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/files/record_file.h"
#include "common/ini/ini_file.h"
#include "common/text/parse_integer.h"
#include "common/text/names.h"
#include "common/text/text.h"

namespace tabs {

namespace {

// The pair at 1-based `position` as a byte; a pair that is not one or two
// hex digits raises EConvertError naming "$" and the pair. One or two
// digits are decoded directly, since every key and value goes through this
// several times.
std::uint8_t PairByte(Text text, std::ptrdiff_t position) {
  const Text pair = PairAt(text, position);
  if (const std::optional<std::uint8_t> byte = HexPairByte(pair)) return *byte;
  std::string hex = "$";
  hex += pair;
  return static_cast<std::uint8_t>(ParseInteger(hex));  // raises: not a hex pair
}

}  // namespace

ConversionSummary ConvertItems(const std::string& input, const std::string& output,
                               FileSystem& file_system) {
  const std::string zero_name(kItemNameCapacity, '\0');
  ItemRecord record{};
  std::size_t records = 0;

  // The output is created before the input is touched.
  RecordFile<ItemRecord> items(output, file_system);
  items.Create();

  // The sections in file order less the first one named "Default" (ASCII
  // case ignored), numbered from 0 without it; each one's keys as listed,
  // with the value each reads. The reader's names and values view the
  // file: a listing of them all would pass the memory a run may take.
  IniFile ini(input, file_system);
  const std::size_t file_sections = ini.SectionCount();
  std::size_t skipped = file_sections;  // the file's number of the "Default" left out
  for (std::size_t number = 0; number < file_sections; ++number) {
    const Text name = ini.SectionName(number);
    if (name.size() == 7 && SameText(name, "Default")) {
      skipped = number;
      break;
    }
  }

  const std::size_t section_count = skipped < file_sections ? file_sections - 1 : file_sections;
  for (std::size_t section_number = 0; section_number < section_count; ++section_number) {
    const Text section = ini.SectionName(section_number < skipped ? section_number : section_number + 1);
    const ValueForm form = FormOfSection(section_number);
    const std::size_t key_count = ini.ReadEntries(section);
    for (std::size_t k = 0; k < key_count; ++k) {
      const Text key = ini.EntryKey(k);
      const Text value = ini.EntryValue(k);

      // Per-key reset. Flag and Data[4] carry over from earlier records.
      record.Name.Store(zero_name);
      std::fill_n(record.Data, 4, std::uint8_t{0});

      record.SectionNo = static_cast<std::uint8_t>(section_number % 256);
      record.KeyByte1 = PairByte(key, 1);
      record.KeyByte2 = PairByte(key, 3);

      // Each form reads a field at the end of the value; the text before it,
      // less one separator character, is the name. Pairs are converted last
      // first, so an error names the rightmost bad pair.
      const auto length = static_cast<std::ptrdiff_t>(value.size());
      switch (form) {
        case ValueForm::kFiveByte:  // name, separator, ten hex digits
          record.Data[4] = PairByte(value, length - 1);
          record.Data[3] = PairByte(value, length - 3);
          record.Data[2] = PairByte(value, length - 5);
          record.Data[1] = PairByte(value, length - 7);
          record.Data[0] = PairByte(value, length - 9);
          record.Name.Store(NameBefore(value, 10));
          record.Flag = FiveByteFlag(section_number);
          break;
        case ValueForm::kFlag:  // name, separator, flag character
          record.Flag = (!value.empty() && value.back() == '1') ? 1 : 0;
          record.Name.Store(NameBefore(value, 1));
          break;
        case ValueForm::kTwoByte:  // name, separator, four hex digits
          record.Data[1] = PairByte(value, length - 1);
          record.Data[0] = PairByte(value, length - 3);
          record.Flag = 0;
          record.Name.Store(NameBefore(value, 4));
          break;
        case ValueForm::kBare:  // the value is read but not used
          break;
      }
      items.Write(record);
      ++records;
    }
  }
  items.Close();
  return {records, section_count, sizeof record};
}

}  // namespace tabs
