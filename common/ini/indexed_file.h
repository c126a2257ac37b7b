// The index's data: the file, its sections, the section table and the
// memory that holds every section's entries and key table. The first pass
// (FindSections, on the caller's thread) finds the sections; the second
// (section_indexer.h, perhaps on a thread of its own) finds them again for
// their lines, checking that they are where they were, and fills in the
// rest, publishing section by section through `ready`. Where each section's lines lie is not kept: it would cost the
// index a fifth more memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/ini/block_arena.h"
#include "common/ini/index_parts.h"
#include "common/ini/name_table.h"
#include "common/ini/ready_count.h"
#include "common/ini/rules.h"
#include "common/text/string_list.h"

template <typename Offset>
struct IndexedFile {
  using Parts = IndexParts<Offset>;
  using Section = typename Parts::Section;

  explicit IndexedFile(Text file_bytes) : file(file_bytes) {}

  Text View(typename Parts::Span span) const { return Parts::View(file, span); }

  // The first pass: every section with its name, in file order, and a
  // listing of the names into `listing` while each is in the cache.
  void FindSections(StringList& listing) {
    // Most sections take more than 64 bytes, and their names less than a
    // quarter of them; unused room costs address space, not memory.
    sections.reserve(file.size() / 64 + 16);
    listing.Reserve(file.size() / 64 + 16, file.size() / 4);
    SectionLines finder(LinesOf(file));
    while (const std::optional<SectionLine> found = finder.Next()) {
      sections.push_back({Parts::SpanOf(file, found->name), false, 0, nullptr});
      listing.Append(found->name);
    }
  }

  // The slot of the section table where `name` is, or would go.
  ProbeEnd SectionSlot(Text name) const {
    return Probe(section_slots.data(), section_tags.get(), section_slots.size(), name,
                 [this](Offset i) { return View(sections[i].name); });
  }

  Text file;
  std::vector<Section> sections;  // never changes in size after FindSections
  // The section table, on the names of the first sections of each name:
  // complete once every section is published.
  std::vector<Offset> section_slots;              // index into sections, or kNone
  std::unique_ptr<std::uint8_t[]> section_tags;  // one for each slot, set with it
  BlockArena arena;                               // the sections' entries and key tables
  ReadyCount ready;
};
