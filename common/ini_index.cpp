#include "common/ini_index.h"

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

// Hash of a name with ASCII letters folded, so that names differing only in
// their case meet in the same slot. FNV-1a, then a final mix of the bits.
std::uint64_t HashFolded(Text name, std::uint64_t seed) {
  std::uint64_t hash = 14695981039346656037ull ^ (seed * 0x9E3779B97F4A7C15ull);
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(FoldAscii(c));
    hash *= 1099511628211ull;
  }
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ull;
  hash ^= hash >> 32;
  return hash;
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

// Offsets and counts are kept as `Offset`: 32 bits for files below 4 GiB,
// which halves the index, and 64 bits beyond.
template <typename Offset>
class IniIndexOf final : public IniIndex {
 public:
  explicit IniIndexOf(Text file) : file_(file) {
    Parse();
    IndexSections();
    IndexEntries();
  }

  void AppendSectionNames(TStringList& list) const override {
    for (const Section& section : sections_) list.Append(View(section.name));
  }

  void AppendKeyNames(Text name, TStringList& list) const override {
    const Section* section = FindSection(name);
    if (section == nullptr) return;
    for (Offset i = section->first_entry; i < section->first_entry + section->entry_count; ++i) {
      list.Append(View(entries_[i].key));
    }
  }

  std::optional<Text> FindValue(Text section_name, Text key) const override {
    const Section* section = FindSection(section_name);
    if (section == nullptr || entry_slots_.empty()) return std::nullopt;
    const auto section_number = static_cast<std::uint64_t>(section - sections_.data());
    const Offset first = section->first_entry;
    const Offset last = first + section->entry_count;
    for (std::size_t slot = SlotOf(HashFolded(key, section_number + 1), entry_slots_);;
         slot = (slot + 1) & (entry_slots_.size() - 1)) {
      const Offset entry = entry_slots_[slot];
      if (entry == kEmpty) return std::nullopt;
      if (entry >= first && entry < last && SameText(View(entries_[entry].key), key)) {
        return View(entries_[entry].value);
      }
    }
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

    // Every entry takes a line of its own, so the line ends bound their
    // number; reserving that much keeps the vector from ever being copied.
    // Untouched capacity costs address space, not memory.
    std::size_t line_ends = 0;
    for (const char c : file_) line_ends += static_cast<std::size_t>((c == '\n') | (c == '\r'));
    entries_.reserve(line_ends + 1);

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
      sections_.push_back({SpanOf(name), static_cast<Offset>(entries_.size()), 0});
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

  // Open addressing with linear probing, at most three quarters full.
  static std::vector<Offset> EmptySlots(std::size_t count) {
    std::size_t size = 1;
    while (size < count + count / 3 + 1) size *= 2;
    return std::vector<Offset>(size, kEmpty);
  }

  static std::size_t SlotOf(std::uint64_t hash, const std::vector<Offset>& slots) {
    return static_cast<std::size_t>(hash) & (slots.size() - 1);
  }

  // Only the first section of each name goes into the table: later ones
  // are listed but never addressed.
  void IndexSections() {
    section_slots_ = EmptySlots(sections_.size());
    for (std::size_t i = 0; i < sections_.size(); ++i) {
      const Text name = View(sections_[i].name);
      std::size_t slot = SlotOf(HashFolded(name, 0), section_slots_);
      while (section_slots_[slot] != kEmpty &&
             !SameText(View(sections_[section_slots_[slot]].name), name)) {
        slot = (slot + 1) & (section_slots_.size() - 1);
      }
      if (section_slots_[slot] == kEmpty) section_slots_[slot] = static_cast<Offset>(i);
    }
  }

  // The entries of each addressable section, first occurrence of each key.
  void IndexEntries() {
    std::size_t count = 0;
    for (const Offset section : section_slots_) {
      if (section != kEmpty) count += sections_[section].entry_count;
    }
    if (count == 0) return;
    entry_slots_ = EmptySlots(count);
    for (const Offset section_number : section_slots_) {
      if (section_number == kEmpty) continue;
      const Section& section = sections_[section_number];
      const Offset first = section.first_entry;
      for (Offset i = first; i < first + section.entry_count; ++i) {
        const Text key = View(entries_[i].key);
        std::size_t slot = SlotOf(HashFolded(key, section_number + std::uint64_t{1}), entry_slots_);
        bool repeated = false;
        while (entry_slots_[slot] != kEmpty) {
          const Offset other = entry_slots_[slot];
          if (other >= first && other < i && SameText(View(entries_[other].key), key)) {
            repeated = true;
            break;
          }
          slot = (slot + 1) & (entry_slots_.size() - 1);
        }
        if (!repeated) entry_slots_[slot] = i;
      }
    }
  }

  const Section* FindSection(Text name) const {
    for (std::size_t slot = SlotOf(HashFolded(name, 0), section_slots_);;
         slot = (slot + 1) & (section_slots_.size() - 1)) {
      const Offset section = section_slots_[slot];
      if (section == kEmpty) return nullptr;
      if (SameText(View(sections_[section].name), name)) return &sections_[section];
    }
  }

  Text file_;
  std::vector<Section> sections_;
  std::vector<Entry> entries_;
  std::vector<Offset> section_slots_;  // index into sections_, or kEmpty
  std::vector<Offset> entry_slots_;    // index into entries_, or kEmpty
};

}  // namespace

std::unique_ptr<IniIndex> IniIndex::Build(Text file) {
  // kEmpty must stay out of reach of every offset and count.
  if (file.size() < std::numeric_limits<std::uint32_t>::max()) {
    return std::make_unique<IniIndexOf<std::uint32_t>>(file);
  }
  return BuildWide(file);
}

std::unique_ptr<IniIndex> IniIndex::BuildWide(Text file) {
  return std::make_unique<IniIndexOf<std::uint64_t>>(file);
}
