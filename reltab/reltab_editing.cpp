// What an editor shows of a version list: the fields of a record, and the
// records each line of the text makes, found as the conversion
// (convert_versions.cpp) makes them: one record for each section in file
// order, a repeated section reading the keys of the first one of its name,
// and of those the first of each of the seven names.
#include "reltab/reltab.h"

#include <array>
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

std::vector<RecordField> VersionsRecordFields(std::string_view bytes) {
  if (bytes.size() != sizeof(VersionRecord)) {
    throw std::invalid_argument("a version record has " + std::to_string(sizeof(VersionRecord)) + " bytes, not " +
                                std::to_string(bytes.size()));
  }
  VersionRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  const auto text = [](const CountedString<kVersionTextCapacity>& field) { return std::string(field.AsText()); };
  // The columns of the decompiler's table (decompile_versions.cpp), less
  // the record's number, in the order the fields lie.
  return {
      {"Build", offsetof(VersionRecord, Build), sizeof record.Build, text(record.Build)},
      {"Version", offsetof(VersionRecord, Version), sizeof record.Version, text(record.Version)},
      {"SectionName", offsetof(VersionRecord, SectionName), sizeof record.SectionName, text(record.SectionName)},
      {"Soad", offsetof(VersionRecord, Soad), sizeof record.Soad, std::to_string(record.Soad)},
      {"Moad", offsetof(VersionRecord, Moad), sizeof record.Moad, std::to_string(record.Moad)},
      {"VcrString", offsetof(VersionRecord, VcrString), sizeof record.VcrString, text(record.VcrString)},
      {"VcrAdress", offsetof(VersionRecord, VcrAdress), sizeof record.VcrAdress, AddressText(record.VcrAdress)},
      {"Unicode", offsetof(VersionRecord, Unicode), sizeof record.Unicode, std::to_string(record.Unicode)},
  };
}

namespace {

// Whether a run reads the entry `k` of `entries`, a section's: a key of the
// seven, and the first of its name.
bool IsRead(const std::vector<WalkedEntry>& entries, std::size_t k) {
  for (const Text name : kVersionKeyNames) {
    if (!SameText(entries[k].key, name)) continue;
    for (std::size_t i = 0; i < k; ++i) {
      if (SameText(entries[i].key, name)) return false;
    }
    return true;
  }
  return false;
}

}  // namespace

std::vector<std::size_t> VersionsRecordsOfLine(std::string_view file_bytes, std::size_t line) {
  std::vector<std::size_t> records;
  SectionWalk walk(file_bytes);
  std::vector<WalkedEntry> entries;
  std::vector<Text> names;  // of every section so far
  FirstNames section_names;
  std::optional<std::size_t> reader;  // the section whose entry at `line` a run reads
  while (const std::optional<WalkedSection> section = walk.Next(entries)) {
    if (section->line > line && !reader) break;  // the line lies before: no section reads it
    const std::size_t index = names.size();
    names.push_back(section->name);
    const std::size_t first = section_names.FirstOf(index, section->name, [&names](std::size_t i) { return names[i]; });
    if (section->line == line) return {index};
    if (first == index && !entries.empty() && entries.front().line <= line && entries.back().line >= line) {
      for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].line == line && IsRead(entries, k)) reader = index;
      }
      if (!reader) return records;
    }
    if (reader && first == *reader) records.push_back(index);
  }
  return records;
}

}  // namespace tabs
