// Reading a section's entries when it is first looked up: its lines found
// again where the first pass found them, each entry line parsed into a
// block with the key table behind the entries.
#pragma once

#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>

#include "common/ini/indexed_file.h"
#include "common/ini/key_table.h"
#include "common/ini/rules.h"
#include "common/report/error_codes.h"
#include "common/report/exceptions.h"

template <typename Offset>
struct SectionEntries {
  using Parts = IndexParts<Offset>;
  using Entry = typename Parts::Entry;
  using Entries = typename Parts::Entries;

  // Whether `found` is section `number` as the first pass found it, its
  // name where it was and as long; after the last section, nothing.
  static bool FoundAgain(const IndexedFile<Offset>& index, const std::optional<SectionLine>& found,
                         std::size_t number) {
    if (number == index.sections.size()) return !found;
    if (!found) return false;
    const typename Parts::Span name = Parts::SpanOf(index.file, found->name);
    const typename Parts::Span first = index.sections[number].name;
    return name.start == first.start && name.length == first.length;
  }

  // A mapped input may be changed in place by another process while it is
  // read. Raises EInOutError with the code of a failed read when `found` is
  // not section `number` as the first pass found it.
  static void RequireFoundAgain(const IndexedFile<Offset>& index, const std::optional<SectionLine>& found,
                                std::size_t number) {
    if (!FoundAgain(index, found, number)) RaiseInOutError(SystemErrorCode(EIO));
  }

  // Where a section's lines lie, and where the next section's start.
  struct Lines {
    Text lines;
    const char* next_lines;  // null after the last section
  };

  // The lines of section `number`: from the line after its own to the next
  // section's line, or to the end of the file. Only a section found again
  // where it was, and the next one too, is read: otherwise the lines might
  // be another section's. `own_lines`, where not null, is where the
  // section's lines start, found again already as the section after the
  // one read before.
  static Lines LinesOfSection(const IndexedFile<Offset>& index, std::size_t number, const char* own_lines) {
    const Text lines = LinesOf(index.file);
    if (own_lines == nullptr) {
      const std::optional<SectionLine> own =
          SectionLines(lines, index.file.data() + index.sections[number].line).Next();
      RequireFoundAgain(index, own, number);
      own_lines = own->lines;
    }
    const std::optional<SectionLine> next = SectionLines(lines, own_lines).Next();
    RequireFoundAgain(index, next, number + 1);
    const char* const end = next ? next->line : lines.data() + lines.size();
    return {Text(own_lines, static_cast<std::size_t>(end - own_lines)), next ? next->lines : nullptr};
  }

  // The most entries that `lines` can hold. An entry's line has a
  // character and a line end, but for the last line: that bound serves a
  // short section; a long one has its line ends counted, a CR LF twice, so
  // that its block is not made several times too large.
  static std::size_t MostEntries(Text lines) {
    if (lines.size() <= kCountedFrom) return lines.size() / 2 + 1;
    std::size_t count = 1;
    for (const char c : lines) count += static_cast<std::size_t>((c == '\n') | (c == '\r'));
    return count;
  }
  static constexpr std::size_t kCountedFrom = 4096;

  // Bytes of the block for `count` entries and their key table.
  static std::size_t BlockSize(std::size_t count) { return count * sizeof(Entry) + KeyTable<Offset>::Size(count); }

  // Parses `lines` into `block`, of BlockSize(MostEntries(lines)) bytes
  // at least, and builds the key table behind the entries.
  static Entries Read(Text file, Text lines, void* block) {
    Entries read{static_cast<Entry*>(block), 0};
    const char* line = lines.data();
    const char* const end = line + lines.size();
    LineSplitter splitter(end);
    while (line < end) {
      const char* const line_end = splitter.LineEnd(line);
      if (const auto entry = ParseEntryLine(Text(line, static_cast<std::size_t>(line_end - line)))) {
        std::construct_at(read.entries + read.count++,
                          Entry{Parts::SpanOf(file, entry->key), Parts::SpanOf(file, entry->value)});
      }
      line = splitter.NextLine(line_end);
    }
    KeyTable<Offset>::Build(file, read);
    return read;
  }
};
