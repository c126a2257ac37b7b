#include "reltab/section_naming.h"

#include <cstring>

#include "common/ini/rules.h"
#include "common/report/decompile_error.h"
#include "common/text/text.h"

namespace {

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldAscii(c);
  return folded;
}

// The first field, in the record's order, in which the values that a
// section's keys give differ; nothing when they are the same.
std::optional<std::string_view> DifferingValue(const TVersionRecord& a, const TVersionRecord& b) {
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

TVersionRecord SectionNamer::RecordAt(std::size_t index) const {
  TVersionRecord record;
  std::memcpy(&record, records_.data() + index * sizeof record, sizeof record);
  return record;
}

SectionNaming SectionNamer::Name(const TVersionRecord& record, std::size_t index) {
  const Text stored = record.SectionName.AsText();
  std::string folded = Folded(stored);
  const bool whole = stored.size() < kVersionTextCapacity;
  const bool as_stored = whole || !IsBlank(stored.back());

  if (as_stored) {
    const auto [first, fresh] = first_of_name_.try_emplace(folded, index);
    if (fresh) return {std::string(stored), std::nullopt, false};
    const std::optional<std::string_view> differing = DifferingValue(record, RecordAt(first->second));
    if (!differing) return {std::string(stored), first->second, false};
    if (whole) {
      RefuseRecord(file_name_, index, sizeof record,
                   std::string(*differing) + " differs from record " + std::to_string(first->second) +
                       "'s, yet a section of this SectionName reads the keys of record " +
                       std::to_string(first->second) + "'s, the first of that name");
    }
  }
  // A name cut from a longer one: what follows the 255 characters is free.
  const auto [next, ignored] = next_suffix_.try_emplace(std::move(folded), 2);
  std::string name(stored);
  name += '~';
  name += std::to_string(next->second++);
  return {std::move(name), std::nullopt, true};
}
