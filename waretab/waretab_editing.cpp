// What an editor shows of an item list: the fields of a record, and the
// records each line of the text makes, found as the conversion
// (convert_items.cpp) makes them: the sections in file order, the first
// one named "Default" left out, and each section writing one record for
// every key listed for the first section of its name, repeated keys
// included, in the order they are listed.
#include "waretab/waretab.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/check/section_walk.h"
#include "common/text/names.h"
#include "common/text/text.h"

namespace tabs {

std::vector<RecordField> ItemsRecordFields(std::string_view bytes) {
  if (bytes.size() != sizeof(ItemRecord)) {
    throw std::invalid_argument("an item record has " + std::to_string(sizeof(ItemRecord)) + " bytes, not " +
                                std::to_string(bytes.size()));
  }
  ItemRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  std::string key;
  AppendHexByte(key, record.KeyByte1);
  AppendHexByte(key, record.KeyByte2);
  std::string data;
  for (const std::uint8_t byte : record.Data) AppendHexByte(data, byte);
  // The columns of the decompiler's table (decompile_items.cpp), less the
  // record's number and with SectionNo as the record holds it; the name as
  // the record stores it, the zero name of the bare form included.
  return {
      {"Name", offsetof(ItemRecord, Name), sizeof record.Name, std::string(record.Name.AsText())},
      {"Key", offsetof(ItemRecord, KeyByte1), 2, key},
      {"Flag", offsetof(ItemRecord, Flag), 1, std::to_string(record.Flag)},
      {"Reserved", offsetof(ItemRecord, Reserved), 1, std::to_string(record.Reserved)},
      {"SectionNo", offsetof(ItemRecord, SectionNo), 1, std::to_string(record.SectionNo)},
      {"Data", offsetof(ItemRecord, Data), sizeof record.Data, data},
  };
}

std::vector<std::size_t> ItemsRecordsOfLine(std::string_view file_bytes, std::size_t line) {
  std::vector<std::size_t> records;
  SectionWalk walk(file_bytes);
  std::vector<WalkedEntry> entries;
  std::vector<Text> names;         // of every section so far
  std::vector<std::size_t> keys;   // the keys each lists: those of the first section of its name
  FirstNames section_names;
  std::optional<std::size_t> left_out;  // the first "Default"
  std::optional<std::size_t> reader;     // the section whose entry is at `line`
  std::size_t position = 0;              // that entry's among the section's
  std::size_t next = 0;                  // the index of the next record
  while (const std::optional<WalkedSection> section = walk.Next(entries)) {
    if (section->line > line && !reader) break;  // the line lies before: no section reads it
    const std::size_t index = names.size();
    names.push_back(section->name);
    const std::size_t first = section_names.FirstOf(index, section->name, [&names](std::size_t i) { return names[i]; });
    keys.push_back(first == index ? entries.size() : keys[first]);
    if (first == index && !entries.empty() && entries.front().line <= line && entries.back().line >= line) {
      for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].line == line) {
          reader = index;
          position = k;
        }
      }
    }
    if (!left_out && SameText(section->name, "Default")) {
      left_out = index;
      continue;
    }
    if (section->line == line) {
      for (std::size_t k = 0; k < keys[index]; ++k) records.push_back(next + k);
    } else if (reader && first == *reader) {
      records.push_back(next + position);
    }
    next += keys[index];
  }
  return records;
}

}  // namespace tabs
