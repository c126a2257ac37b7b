#include "common/ini_index.h"

#include "common/name_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v'; }

Text TrimBlanks(Text text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

Text Unquote(Text value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Finds line ends (LF, CR LF or a lone CR) with memchr, remembering the next
// LF and the next CR so that each is searched for once per occurrence.
class LineSplitter {
 public:
  LineSplitter(const char* begin, const char* end)
      : end_(end), next_lf_(Find(begin, '\n')), next_cr_(Find(begin, '\r')) {}

  // The end of the line that starts at `line`.
  const char* LineEnd(const char* line) {
    if (next_lf_ < line) next_lf_ = Find(line, '\n');
    if (next_cr_ < line) next_cr_ = Find(line, '\r');
    return next_lf_ < next_cr_ ? next_lf_ : next_cr_;
  }

  // Where the next line starts, given the end of this one.
  const char* NextLine(const char* line_end) const {
    if (line_end == end_) return end_;
    if (*line_end == '\r' && line_end + 1 < end_ && line_end[1] == '\n') return line_end + 2;
    return line_end + 1;
  }

 private:
  const char* Find(const char* from, char c) const {
    if (from == end_) return end_;  // memchr must not see the null of an empty file
    const void* found = std::memchr(from, c, static_cast<std::size_t>(end_ - from));
    return found != nullptr ? static_cast<const char*>(found) : end_;
  }

  const char* end_;
  const char* next_lf_;
  const char* next_cr_;
};

// Offsets, counts and slot numbers are kept as `Offset`: 32 bits for files
// of up to 2 GiB, which halves the index, and 64 bits beyond (see Build).
template <typename Offset>
class IniIndexOf final : public IniIndex {
 public:
  explicit IniIndexOf(Text file) : file_(file) {
    Parse();
    IndexSections();
    IndexEntries();
  }

  void AppendSectionNames(TStringList& list) const override {
    std::size_t chars = 0;
    for (const Section& section : sections_) chars += section.name.length;
    list.Reserve(sections_.size(), chars);
    for (const Section& section : sections_) list.Append(View(section.name));
  }

  void AppendKeyNames(Text name, TStringList& list) const override {
    const Section* section = FindSection(name);
    if (section == nullptr) return;
    const Offset first = section->first_entry;
    const Offset last = first + section->entry_count;
    std::size_t chars = 0;
    for (Offset i = first; i < last; ++i) chars += entries_[i].key.length;
    list.Reserve(section->entry_count, chars);
    for (Offset i = first; i < last; ++i) list.Append(View(entries_[i].key));
  }

  std::optional<Text> FindValue(Text section_name, Text key) const override {
    const Section* section = FindSection(section_name);
    if (section == nullptr) return std::nullopt;
    // Keys are mostly read in file order, so the entry after the last one
    // found is tried first: it answers when its key is the same text and
    // is its first occurrence in the section, just as the table would.
    Offset entry = next_entry_;
    const bool next_answers = entry >= section->first_entry &&
                              entry - section->first_entry < section->entry_count &&
                              !repeated_[entry] && View(entries_[entry].key) == key;
    if (!next_answers) {
      entry = entry_slots_[EntrySlot(*section, key).slot];
      if (entry == kEmpty) return std::nullopt;
    }
    next_entry_ = entry + 1;
    return View(entries_[entry].value);
  }

 private:
  static constexpr Offset kEmpty = std::numeric_limits<Offset>::max();

  struct Span {
    Offset start;
    Offset length;
  };
  struct Section {
    Span name;
    Offset first_entry;
    Offset entry_count;
    Offset first_slot;  // of its key table; kEmpty for a repeated name
  };
  struct Entry {
    Span key;
    Span value;
  };

  Text View(Span span) const { return file_.substr(span.start, span.length); }

  Span SpanOf(Text part) const {
    return {static_cast<Offset>(part.data() - file_.data()), static_cast<Offset>(part.size())};
  }

  void Parse() {
    const char* const begin = file_.data();
    const char* const end = begin + file_.size();
    const char* line = begin;
    if (file_.starts_with("\xEF\xBB\xBF")) line += 3;

    // Most entry lines are longer than eight bytes, so this capacity is
    // rarely outgrown (the vector grows as usual when it is); the part left
    // untouched costs address space, not memory.
    entries_.reserve(file_.size() / 8 + 16);

    LineSplitter lines(line, end);
    while (line < end) {
      const char* const line_end = lines.LineEnd(line);
      ParseLine(Text(line, static_cast<std::size_t>(line_end - line)));
      line = lines.NextLine(line_end);
    }
  }

  void ParseLine(Text line) {
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size()) return;
    line.remove_prefix(first);

    if (line.front() == '[') {
      const Text inside = line.substr(1);
      const Text name = TrimBlanks(inside.substr(0, inside.find(']')));
      sections_.push_back({SpanOf(name), static_cast<Offset>(entries_.size()), 0, kEmpty});
      return;
    }
    if (line.front() == ';' || sections_.empty()) return;

    const std::size_t equals = line.find('=');
    const Text key = TrimBlanks(line.substr(0, equals));
    const Text value =
        equals == Text::npos ? line.substr(line.size()) : Unquote(TrimBlanks(line.substr(equals + 1)));
    entries_.push_back({SpanOf(key), SpanOf(value)});
    ++sections_.back().entry_count;
  }

  // The slot of section_slots_ for `name`.
  ProbeEnd SectionSlot(Text name) const {
    return Probe(section_slots_.data(), section_tags_.data(), section_slots_.size(), name,
                 [this](Offset i) { return View(sections_[i].name); });
  }

  // The slot of entry_slots_ for `key` in `section`. Each addressable
  // section has a key table of its own; the tables lie in file order, so
  // reading a section's keys touches one small region.
  ProbeEnd EntrySlot(const Section& section, Text key) const {
    ProbeEnd end = Probe(entry_slots_.get() + section.first_slot, entry_tags_.get() + section.first_slot,
                         SlotCount(section.entry_count), key,
                         [this](Offset i) { return View(entries_[i].key); });
    end.slot += section.first_slot;
    return end;
  }

  // Only the first section of each name is addressed; later ones are
  // listed but read the first one's keys.
  void IndexSections() {
    section_slots_.assign(SlotCount(sections_.size()), kEmpty);
    section_tags_.assign(section_slots_.size(), 0);
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      const ProbeEnd end = SectionSlot(View(sections_[i].name));
      if (section_slots_[end.slot] == kEmpty) {
        section_slots_[end.slot] = static_cast<Offset>(i);
        section_tags_[end.slot] = end.tag;
      }
    }
  }

  // The first occurrence of each key in each addressable section.
  void IndexEntries() {
    std::size_t slot_count = 0;
    for (const Offset i : section_slots_) {
      if (i != kEmpty) sections_[i].first_slot = 0;  // addressable; placed below
    }
    for (Section& section : sections_) {
      if (section.first_slot == kEmpty) continue;
      section.first_slot = static_cast<Offset>(slot_count);
      slot_count += SlotCount(section.entry_count);
    }
    // Each table is cleared just before its keys go in, so that it is in
    // the cache while they do.
    entry_slots_.reset(new Offset[slot_count]);
    entry_tags_.reset(new std::uint8_t[slot_count]);
    repeated_.assign(entries_.size(), false);
    for (const Section& section : sections_) {
      if (section.first_slot == kEmpty) continue;
      std::fill_n(entry_slots_.get() + section.first_slot, SlotCount(section.entry_count), kEmpty);
      for (Offset i = section.first_entry; i < section.first_entry + section.entry_count; ++i) {
        const ProbeEnd end = EntrySlot(section, View(entries_[i].key));
        if (entry_slots_[end.slot] == kEmpty) {
          entry_slots_[end.slot] = i;
          entry_tags_[end.slot] = end.tag;
        } else {
          repeated_[i] = true;
        }
      }
    }
  }

  // A run looks up one section many times in a row (once per key), then
  // the next one, so the last section found and the one after it are tried
  // before the table. Either answers when its name is the same text and it
  // is the first section of that name, just as the table would.
  const Section* FindSection(Text name) const {
    if (last_section_ != nullptr && name == View(last_section_->name)) return last_section_;
    const Section* next = last_section_ == nullptr ? sections_.data() : last_section_ + 1;
    if (next != sections_.data() + sections_.size() && next->first_slot != kEmpty &&
        name == View(next->name)) {
      return last_section_ = next;
    }
    const Offset section = section_slots_[SectionSlot(name).slot];
    if (section == kEmpty) return nullptr;
    return last_section_ = &sections_[section];
  }

  Text file_;
  std::vector<Section> sections_;
  std::vector<Entry> entries_;
  std::vector<Offset> section_slots_;  // index into sections_, or kEmpty
  std::vector<std::uint8_t> section_tags_;
  std::unique_ptr<Offset[]> entry_slots_;  // the key tables: indexes into entries_, or kEmpty
  std::unique_ptr<std::uint8_t[]> entry_tags_;
  std::vector<bool> repeated_;  // per entry: an earlier key of its section matches
  // Look-up hints (FindSection, FindValue); the index serves one thread.
  mutable const Section* last_section_ = nullptr;
  mutable Offset next_entry_ = 0;
};

}  // namespace

std::unique_ptr<IniIndex> IniIndex::Build(Text file) {
  // Every offset, count and slot number must stay below kEmpty. Offsets and
  // entry counts stay below the file's size, but the key tables can hold up
  // to about 1.34 slots per byte of the file (sections of a couple of dozen
  // one-character keys), so 32 bits serve files of up to 2 GiB.
  if (file.size() <= std::numeric_limits<std::uint32_t>::max() / 2) {
    return std::make_unique<IniIndexOf<std::uint32_t>>(file);
  }
  return BuildWide(file);
}

std::unique_ptr<IniIndex> IniIndex::BuildWide(Text file) {
  return std::make_unique<IniIndexOf<std::uint64_t>>(file);
}
