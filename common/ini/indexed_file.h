// The index's data: the file, its sections, the section table, and the
// memory that holds the entries of the sections read. The sections are
// found in one pass when the index is made (FindSections), the section
// table right after (EnterSections); a section's entries are read only when
// it is first looked up (section_entries.h).
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "common/ini/block_arena.h"
#include "common/ini/index_parts.h"
#include "common/ini/name_table.h"
#include "common/ini/rules.h"

template <typename Offset>
struct IndexedFile {
  using Parts = IndexParts<Offset>;
  using Section = typename Parts::Section;

  explicit IndexedFile(Text file_bytes) : file(file_bytes) {}

  Text View(typename Parts::Span span) const { return Parts::View(file, span); }

  // Every section with its name, in file order. Every section line holds
  // a "[", so their count is room enough and the table never moves.
  void FindSections() {
    sections.reserve(Count(file, '['));
    SectionLines finder(LinesOf(file));
    while (const std::optional<SectionLine> found = finder.Next()) {
      sections.push_back({Parts::SpanOf(file, found->name), static_cast<Offset>(found->line - file.data()),
                          Parts::kNone, false, false});
    }
  }

  // The section table, on the names of the first sections of each name.
  void EnterSections() {
    section_slots.assign(SlotCount(sections.size()), Parts::kNone);
    section_tags = std::make_unique_for_overwrite<std::uint8_t[]>(section_slots.size());
    for (std::size_t number = 0; number < sections.size(); ++number) {
      const ProbeEnd end = SectionSlot(View(sections[number].name));
      if (section_slots[end.slot] != Parts::kNone) continue;
      section_slots[end.slot] = static_cast<Offset>(number);
      section_tags[end.slot] = end.tag;
      sections[number].first_of_name = true;
    }
  }

  // The slot of the section table where `name` is, or would go.
  ProbeEnd SectionSlot(Text name) const {
    return Probe(section_slots.data(), section_tags.get(), section_slots.size(), name,
                 [this](Offset i) { return View(sections[i].name); });
  }

  // How often `c` occurs in `text`.
  static std::size_t Count(Text text, char c) {
    std::size_t count = 0;
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at < end; ++count) {
      const void* found = std::memchr(at, c, static_cast<std::size_t>(end - at));
      if (found == nullptr) break;
      at = static_cast<const char*>(found) + 1;
    }
    return count;
  }

  Text file;
  std::vector<Section> sections;                 // never changes in size after FindSections
  std::vector<Offset> section_slots;             // index into sections, or kNone
  std::unique_ptr<std::uint8_t[]> section_tags;  // one for each slot, set with it
  // The entries of the sections read more than once, for good.
  std::vector<typename Parts::Entries> kept;
  BlockArena arena;  // the kept entries and their key tables
};
