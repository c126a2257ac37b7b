#include "reltab/section_naming.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/decompile/decompiler.h"
#include "common/ini/rules.h"
#include "common/text/names.h"
#include "common/text/text.h"

namespace tabs {

namespace {

// The first field, in the record's order, in which the values that a
// section's keys give differ; nothing when they are the same.
std::optional<std::string_view> DifferingValue(const VersionRecord& a, const VersionRecord& b) {
  if (a.Build.AsText() != b.Build.AsText()) return "Build";
  if (a.Version.AsText() != b.Version.AsText()) return "Version";
  if (a.Soad != b.Soad) return "Soad";
  if (a.Moad != b.Moad) return "Moad";
  if (a.VcrString.AsText() != b.VcrString.AsText()) return "VcrString";
  if (a.VcrAdress != b.VcrAdress) return "VcrAdress";
  if (a.Unicode != b.Unicode) return "Unicode";
  return std::nullopt;
}

}  // namespace

SectionNamer::SectionNamer(std::string_view records, std::string_view file_name)
    : records_(records), file_name_(file_name) {}

VersionRecord SectionNamer::RecordAt(std::size_t index) const {
  VersionRecord record;
  std::memcpy(&record, records_.data() + index * sizeof record, sizeof record);
  return record;
}

SectionNaming SectionNamer::Name(const VersionRecord& record, std::size_t index) {
  // The stored name as a view of the file, which outlives the maps.
  const Text stored = records_.substr(index * sizeof record + offsetof(VersionRecord, SectionName) + 1,
                                      record.SectionName.Length);
  const bool whole = stored.size() < kVersionTextCapacity;
  const bool as_stored = whole || !IsBlank(stored.back());

  if (as_stored) {
    const std::size_t first = first_of_name_.FirstOf(index, stored, [this](std::size_t i) {
      const char* const name = records_.data() + i * sizeof(VersionRecord) + offsetof(VersionRecord, SectionName);
      return Text(name + 1, static_cast<unsigned char>(name[0]));
    });
    if (first == index) return {stored, {}, std::nullopt};
    const std::optional<std::string_view> differing = DifferingValue(record, RecordAt(first));
    if (!differing) return {stored, {}, first};
    if (whole) {
      RefuseRecord(file_name_, index, sizeof record,
                   std::string(*differing) + " differs from record " + std::to_string(first) +
                       "'s, yet a section of this SectionName reads the keys of record " + std::to_string(first) +
                       "'s, the first of that name");
    }
  }
  // A name cut from a longer one: what follows the 255 characters is free.
  const auto [next, ignored] = next_suffix_.try_emplace(stored, 2);
  return {stored, RepeatSuffix(kCutNameMark, next->second++), std::nullopt};
}

}  // namespace tabs
