// The second pass over an INI file: each section's lines parsed into its
// entries and key table, its name entered in the section table, then the
// section published. Runs on the caller's thread or on one of its own.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>

#include "common/ini/indexed_file.h"
#include "common/ini/key_table.h"
#include "common/ini/rules.h"
#include "common/text/parse_integer.h"

template <typename Offset>
class SectionIndexer {
  using Parts = IndexParts<Offset>;
  using Entry = typename Parts::Entry;
  using Section = typename Parts::Section;

 public:
  explicit SectionIndexer(IndexedFile<Offset>& index) : index_(index) {}

  // Never throws: running out of memory, and a file that another process
  // changed since the first pass so that the sections are not found again
  // as that pass found them, are passed on to the look-ups that wait.
  // Asked to stop (the index is going), it gives up within a few thousand
  // lines, so that a long section does not hold up the caller.
  void Run(const std::atomic<bool>& stop) noexcept {
    try {
      index_.section_slots.assign(SlotCount(index_.sections.size()), Parts::kNone);
      index_.section_tags = std::make_unique_for_overwrite<std::uint8_t[]>(index_.section_slots.size());
      const Text file_lines = LinesOf(index_.file);
      const char* const end = file_lines.data() + file_lines.size();
      LineSplitter lines(end);
      // The sections again, in the same order, for where their lines lie:
      // from the line after a section's own to the next section's line.
      // A section is indexed only when it and the next one (or the end of
      // the file) are found where the first pass found them.
      SectionLines finder(file_lines);
      std::optional<SectionLine> next = finder.Next();
      if (!FoundAgain(next, 0)) return index_.ready.Fail(ReadyCount::Failure::kFileChanged);
      for (std::size_t number = 0; number < index_.sections.size(); ++number) {
        const char* const first = next->lines;
        next = finder.Next();
        if (!FoundAgain(next, number + 1)) return index_.ready.Fail(ReadyCount::Failure::kFileChanged);
        if (!Index(number, first, next ? next->line : end, lines, stop)) return;
        Publish(number);
      }
    } catch (...) {
      index_.ready.Fail(ReadyCount::Failure::kOutOfMemory);
    }
  }

 private:
  // Whether `found` is section `number` as the first pass found it, its
  // name where it was and as long; after the last section, nothing.
  bool FoundAgain(const std::optional<SectionLine>& found, std::size_t number) const {
    if (number == index_.sections.size()) return !found;
    if (!found) return false;
    const typename Parts::Span name = Parts::SpanOf(index_.file, found->name);
    const typename Parts::Span first = index_.sections[number].name;
    return name.start == first.start && name.length == first.length;
  }

  // The most entries that the lines in [line, end) can hold: one for each
  // line end and one for a last line without one. A CR LF counts twice,
  // which costs nothing, as Index shows.
  static std::size_t MostEntries(const char* line, const char* end) {
    std::size_t count = 1;
    for (; line < end; ++line) count += static_cast<std::size_t>((*line == '\n') | (*line == '\r'));
    return count;
  }

  // Reads the lines in [line, end) as the entries of section `number`,
  // straight into a block of the arena made for the most entries they can
  // hold, with the key table behind the entries read; the block's unused
  // end goes back to the arena, and where the block took a chunk of its own
  // its end is never touched, so costs no memory. False when asked to stop.
  bool Index(std::size_t number, const char* line, const char* end, LineSplitter& lines,
             const std::atomic<bool>& stop) {
    const Text file = index_.file;
    const std::size_t most = MostEntries(line, end);
    const std::size_t reserved = most * sizeof(Entry) + KeyTable<Offset>::Size(most);
    auto* const entries = static_cast<Entry*>(index_.arena.Allocate(reserved));
    std::size_t count = 0;
    for (std::size_t lines_read = 0; line < end; ++lines_read) {
      if (lines_read % kLinesBetweenStopChecks == 0 && stop.load(std::memory_order_relaxed)) return false;
      const char* const line_end = lines.LineEnd(line);
      if (const auto entry = ParseEntryLine(Text(line, static_cast<std::size_t>(line_end - line)))) {
        std::int32_t integer = kNumberUnknown;
        if (entry->value.size() <= kLongestPlainInteger) {
          integer = TryParseInteger(entry->value).value_or(kNumberUnknown);
        }
        std::construct_at(entries + count++,
                          Entry{Parts::SpanOf(file, entry->key), Parts::SpanOf(file, entry->value), integer});
      }
      line = lines.NextLine(line_end);
    }
    Section& section = index_.sections[number];
    section.entries = entries;
    section.entry_count = static_cast<Offset>(count);
    KeyTable<Offset>::Build(file, section);
    index_.arena.GiveBack(entries, reserved, count * sizeof(Entry) + KeyTable<Offset>::Size(count));
    return true;
  }

  // Enters section `number` in the section table and makes it visible.
  void Publish(std::size_t number) {
    Section& section = index_.sections[number];
    const ProbeEnd end = index_.SectionSlot(index_.View(section.name));
    if (index_.section_slots[end.slot] == Parts::kNone) {
      index_.section_slots[end.slot] = static_cast<Offset>(number);
      index_.section_tags[end.slot] = end.tag;
      section.first_of_name = true;
    }
    index_.ready.Publish(number + 1);
  }

  static constexpr std::size_t kLinesBetweenStopChecks = 4096;

  IndexedFile<Offset>& index_;
};
