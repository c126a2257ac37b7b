#include "common/ini/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "common/ini/rules.h"
#include "common/report/exceptions.h"
#include "common/text/names.h"

namespace tabs {

// An array whose elements are left as new[] leaves them, for tables the
// index fills before reading: what std::make_unique_for_overwrite gives,
// which not every standard library has yet (libc++ 14, Emscripten's).

template <typename T>
std::unique_ptr<T[]> UninitializedArray(std::size_t size) {
  static_assert(std::is_trivially_default_constructible_v<T>, "left uninitialized only where that is free");
  return std::unique_ptr<T[]>(new T[size]);
}

// The index of an INI file, whole in this file: the sections found in one
// pass, a hash table on their names, and each section's entries read when
// it is first looked up, with a hash table on their keys behind them.
//
// Offsets, lengths and counts are kept as `Offset`: 32 bits for files below
// 4 GiB, which halves the index (an entry takes 16 bytes rather than 32, a
// section 8 rather than 16), and std::size_t beyond: 64 bits, or on a
// 32-bit target (WebAssembly), where no larger file fits in memory, 32.

namespace {

// --- Hash tables of names ---------------------------------------------------
//
// Names equal but for the case of their ASCII letters are the same name.
// Open addressing with linear probing over a table of item numbers, the
// largest value marking an empty slot. A probe starts at the hash's high
// bits scaled to the table's size (the high half of hash x size), so the
// table may have any size. Each slot has a tag, the hash's low byte, in an
// array of their own: names are compared (ASCII case ignored) only where
// the tag agrees, which spares most visits to the names themselves, far
// away in memory.

// Table size for `count` items: at most three quarters full, except that a
// table of fewer than 16 items may fill all but one slot (a probe ends at
// an empty one). Sections of a few keys are the common case: such a key
// table has slots of one byte, so its at most 16 slots and their tags take
// at most 32 bytes, one or two cache lines wherever the table starts, and
// the longer probes of a fuller table cost little there. The size is not
// rounded up to a power of two: that would leave large tables between
// three eighths and three quarters full, and cost up to twice the memory.
std::size_t SlotCount(std::size_t count) { return count < 16 ? count + 1 : count + count / 3 + 1; }

// Where a probe ended: the slot that holds the item whose name matches, or
// else the empty slot where it would go, and the tag that goes with it.
struct ProbeEnd {
  std::size_t slot;
  std::uint8_t tag;
};

template <typename Slot, typename NameOf>
ProbeEnd Probe(const Slot* slots, const std::uint8_t* tags, std::size_t slot_count, Text name, NameOf name_of) {
  constexpr Slot kEmpty = std::numeric_limits<Slot>::max();
  const std::uint64_t hash = FoldedHash(name);
  const auto tag = static_cast<std::uint8_t>(hash);
  __extension__ typedef unsigned __int128 Wide;
  auto slot = static_cast<std::size_t>((Wide{hash} * slot_count) >> 64);
  for (;; slot = slot + 1 == slot_count ? 0 : slot + 1) {
    if (slots[slot] == kEmpty || (tags[slot] == tag && SameText(name_of(slots[slot]), name))) {
      return {slot, tag};
    }
  }
}

// --- Memory for the entries of sections read more than once -----------------
//
// Blocks handed out from chunks and freed together, with the arena. The
// first chunk is the size of the first request: most runs keep no section
// or one, and a small table should not cost a large chunk. Later chunks
// double, up to kChunk.
class BlockArena {
 public:
  // `bytes` bytes, uninitialised, aligned for any integer.
  void* Allocate(std::size_t bytes) {
    bytes = Rounded(bytes);
    if (bytes > left_) {
      const std::size_t chunk = std::min(kChunk, std::max(bytes, 2 * last_chunk_));
      if (bytes > chunk) return NewChunk(bytes);  // the current chunk stays open
      next_ = NewChunk(chunk);
      left_ = last_chunk_ = chunk;
    }
    std::byte* const block = next_;
    next_ += bytes;
    left_ -= bytes;
    return block;
  }

  // Shrinks `block`, the last one handed out, from `bytes` to `kept` bytes:
  // the rest is handed out again. A block that took a chunk of its own
  // keeps its size.
  void GiveBack(void* block, std::size_t bytes, std::size_t kept) {
    bytes = Rounded(bytes);
    kept = Rounded(kept);
    if (static_cast<std::byte*>(block) + bytes != next_) return;
    next_ -= bytes - kept;
    left_ += bytes - kept;
  }

 private:
  static constexpr std::size_t kAlign = alignof(std::uint64_t);
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  static std::size_t Rounded(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

  std::byte* NewChunk(std::size_t bytes) {
    chunks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[bytes]));
    return chunks_.back().get();
  }

  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t last_chunk_ = 0;
};

// How often `c` occurs in `text`.
std::size_t Count(Text text, char c) {
  std::size_t count = 0;
  const char* const end = text.data() + text.size();
  for (const char* at = text.data(); at < end; ++count) {
    const void* found = std::memchr(at, c, static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    at = static_cast<const char*>(found) + 1;
  }
  return count;
}

// --- The index ---------------------------------------------------------------
//
// The sections are found in one pass when the index is made, and the
// section table built right after. A run reads in file order, so each
// look-up first tries the section of the last one, or one of the two after
// it; only what that misses goes to the section table. A key is looked up
// in its section's key table.
//
// A section's entries are read at its first look-up into one block that
// the next section read takes over, so that a run over the file holds the
// entries of one section at a time. A section looked up again after others
// has its entries read a second time and kept for good: a run that goes
// back and forth between sections reads each at most twice.
template <typename Offset>
class IniIndexOf final : public IniIndex {
  // The largest value marks an empty slot, so it is never a number in use.
  static constexpr Offset kNone = std::numeric_limits<Offset>::max();

  struct Span {
    Offset start;
    Offset length;
  };
  struct Entry {
    Span key;
    Span value;
  };
  // A section's entries in file order, followed by their key table, in one
  // block.
  struct Entries {
    Entry* entries;
    Offset count;
  };
  // A section is its name alone (sections_), 8 bytes, and two bits
  // (first_of_name_, read_before_): a file of millions of short or empty
  // sections must be indexed within twice its size. Where its own line
  // starts is found again from the name when needed (LineOf), and the
  // entries of the few sections read more than once are found by number
  // (kept_).
  static constexpr std::size_t kNoSection = std::numeric_limits<std::size_t>::max();
  // Where a section's lines lie, and where the next section's start.
  struct Lines {
    Text lines;
    const char* next_lines;  // null after the last section
  };

 public:
  IniIndexOf(Text file, const std::function<void()>& between_passes) : file_(file) {
    FindSections();
    EnterSections();
    if (between_passes) between_passes();
  }

  void AppendSectionNames(StringList& list) const override {
    list.AppendEach(sections_.size(), [this](std::size_t i) { return View(sections_[i]); });
  }

  std::size_t SectionCount() const override { return sections_.size(); }
  Text SectionName(std::size_t number) const override { return View(sections_[number]); }

  std::size_t ReadEntries(Text name) override {
    const Entries* const section = FindSection(name);
    return section == nullptr ? 0 : section->count;
  }
  Text EntryKey(std::size_t i) const override { return View(last_entries_.entries[i].key); }
  Text EntryValue(std::size_t i) const override { return View(last_entries_.entries[i].value); }

  void AppendKeyNames(Text name, StringList& list) override {
    const Entries* const section = FindSection(name);
    if (section == nullptr) return;
    const Entry* const entries = section->entries;
    list.AppendEach(section->count, [this, entries](std::size_t i) { return View(entries[i].key); });
  }

  std::optional<Text> FindValue(Text section_name, Text key) override {
    const Entries* const section = FindSection(section_name);
    if (section == nullptr) return std::nullopt;
    const Offset entry = FindKey(*section, key);
    if (entry == kNone) return std::nullopt;
    return View(section->entries[entry].value);
  }

 private:
  // Spans lie inside the file by construction.
  Text View(Span span) const { return Text(file_.data() + span.start, span.length); }
  Span SpanOf(Text part) const {
    return {static_cast<Offset>(part.data() - file_.data()), static_cast<Offset>(part.size())};
  }
  // Whether `name` is the text at `span`, byte for byte; at once when it
  // views the same bytes, as a name listed from this index does.
  bool Is(Text name, Span span) const {
    const char* const at = file_.data() + span.start;
    return name.size() == span.length && (name.data() == at || std::memcmp(name.data(), at, span.length) == 0);
  }

  // --- The sections, found when the index is made

  // Every section with its name, in file order. Every section line holds
  // a "[", so their count is room enough and the list never moves.
  void FindSections() {
    sections_.reserve(Count(file_, '['));
    SectionLines finder(LinesOf(file_));
    while (const std::optional<SectionLine> found = finder.Next()) sections_.push_back(SpanOf(found->name));
    first_of_name_.assign(sections_.size(), false);
    read_before_.assign(sections_.size(), false);
  }

  // Where section `number`'s own line starts, found again from its name:
  // back over the blanks before it, its "[" and the blanks before that
  // (rule 3), as SectionLines found it. A file changed since so that no
  // "[" is there has lost the section.
  const char* LineOf(std::size_t number) const {
    const char* const first = LinesOf(file_).data();
    const char* at = file_.data() + sections_[number].start;
    while (at > first && IsBlank(at[-1])) --at;
    if (at == first || at[-1] != '[') RaiseInOutError(SystemErrorCode(EIO));
    --at;
    while (at > first && IsBlank(at[-1])) --at;
    return at;
  }

  // The section table, on the names of the first sections of each name.
  void EnterSections() {
    section_slots_.assign(SlotCount(sections_.size()), kNone);
    section_tags_ = UninitializedArray<std::uint8_t>(section_slots_.size());
    for (std::size_t number = 0; number < sections_.size(); ++number) {
      const ProbeEnd end = SectionSlot(View(sections_[number]));
      if (section_slots_[end.slot] != kNone) continue;
      section_slots_[end.slot] = static_cast<Offset>(number);
      section_tags_[end.slot] = end.tag;
      first_of_name_[number] = true;
    }
  }

  // The slot of the section table where `name` is, or would go.
  ProbeEnd SectionSlot(Text name) const {
    return Probe(section_slots_.data(), section_tags_.get(), section_slots_.size(), name,
                 [this](Offset i) { return View(sections_[i]); });
  }

  // --- Finding a section at a look-up

  // The entries of the first section named `name`: the last one found, or
  // one of the two after it (a run may pass over a section it does not
  // read), when it is the first of its name; else the section table's.
  const Entries* FindSection(Text name) {
    if (last_section_ != kNoSection && Is(name, sections_[last_section_])) return &last_entries_;
    const std::size_t count = sections_.size();
    std::size_t candidate = last_section_ == kNoSection ? 0 : last_section_ + 1;
    for (int tried = 0; tried < 2 && candidate < count; ++tried, ++candidate) {
      if (!Is(name, sections_[candidate])) continue;
      if (first_of_name_[candidate]) return Enter(candidate);
      break;
    }
    if (count == 0) return nullptr;
    const Offset found = section_slots_[SectionSlot(name).slot];
    if (found == kNone) {
      // The name is in no section the first pass found; nor in the file,
      // unless another process changed it since.
      RequireSectionsFoundAgain();
      return nullptr;
    }
    return Enter(found);
  }

  // Makes section `number` the last one found, its entries read.
  const Entries* Enter(std::size_t number) {
    if (number != last_section_) {
      last_section_ = kNoSection;  // its entries may lie in the block read into next
      last_entries_ = EntriesOf(number);
      last_section_ = number;
    }
    return &last_entries_;
  }

  // --- Reading a section's entries

  Entries EntriesOf(std::size_t number) {
    if (read_before_[number]) {
      if (const auto kept = kept_.find(number); kept != kept_.end()) return kept->second;
    }
    const Lines found = LinesOfSection(number, number == next_number_ ? next_lines_ : nullptr);
    next_number_ = number + 1;
    next_lines_ = found.next_lines;
    const std::size_t bytes = BlockSize(MostEntries(found.lines));
    if (!read_before_[number]) {
      if (bytes > block_bytes_) {
        block_.reset();
        block_bytes_ = 0;
        block_ = UninitializedArray<std::byte>(bytes);
        block_bytes_ = bytes;
      }
      const Entries entries = Read(found.lines, block_.get());
      read_before_[number] = true;
      return entries;
    }
    void* const block = arena_.Allocate(bytes);
    const Entries entries = Read(found.lines, block);
    // The block's unused end goes back to the arena; where the block took
    // a chunk of its own, that end was never touched, so costs no memory.
    arena_.GiveBack(block, bytes, BlockSize(entries.count));
    kept_.emplace(number, entries);
    return entries;
  }

  // Whether `found` is section `number` as the first pass found it, its
  // name where it was and as long; after the last section, nothing.
  bool FoundAgain(const std::optional<SectionLine>& found, std::size_t number) const {
    if (number == sections_.size()) return !found;
    if (!found) return false;
    const Span name = SpanOf(found->name);
    const Span first = sections_[number];
    return name.start == first.start && name.length == first.length;
  }

  // A mapped input may be changed in place by another process while it is
  // read. Raises EInOutError with the code of a failed read when `found` is
  // not section `number` as the first pass found it.
  void RequireFoundAgain(const std::optional<SectionLine>& found, std::size_t number) const {
    if (!FoundAgain(found, number)) RaiseInOutError(SystemErrorCode(EIO));
  }

  // Raises EInOutError with the code of a failed read unless every section
  // is found again where the first pass found it, and no other one.
  void RequireSectionsFoundAgain() {
    if (sections_found_again_) return;
    SectionLines finder(LinesOf(file_));
    for (std::size_t number = 0; number <= sections_.size(); ++number) RequireFoundAgain(finder.Next(), number);
    sections_found_again_ = true;
  }

  // The lines of section `number`: from the line after its own to the next
  // section's line, or to the end of the file. Only a section found again
  // where it was, and the next one too, is read: otherwise the lines might
  // be another section's. `own_lines`, where not null, is where the
  // section's lines start, found again already as the section after the
  // one read before.
  Lines LinesOfSection(std::size_t number, const char* own_lines) const {
    const Text lines = LinesOf(file_);
    if (own_lines == nullptr) {
      const std::optional<SectionLine> own = SectionLines(lines, LineOf(number)).Next();
      RequireFoundAgain(own, number);
      own_lines = own->lines;
    }
    const std::optional<SectionLine> next = SectionLines(lines, own_lines).Next();
    RequireFoundAgain(next, number + 1);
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
  static std::size_t BlockSize(std::size_t count) { return count * sizeof(Entry) + KeyTableSize(count); }

  // Parses `lines` into `block`, of BlockSize(MostEntries(lines)) bytes
  // at least, and builds the key table behind the entries.
  Entries Read(Text lines, void* block) const {
    Entries read{static_cast<Entry*>(block), 0};
    const char* line = lines.data();
    const char* const end = line + lines.size();
    LineSplitter splitter(end);
    while (line < end) {
      const char* const line_end = splitter.LineEnd(line);
      if (const auto entry = ParseEntryLine(Text(line, static_cast<std::size_t>(line_end - line)))) {
        std::construct_at(read.entries + read.count++, Entry{SpanOf(entry->key), SpanOf(entry->value)});
      }
      line = splitter.NextLine(line_end);
    }
    BuildKeyTable(read);
    return read;
  }

  // --- A section's key table
  //
  // A hash table on the section's key names, right behind its entries in
  // the same block. Its slots each hold an entry number, or the largest
  // value of their type where empty; then comes one tag for each slot. A
  // section of at most 255 entries, as nearly every one is, has slots of
  // one byte; the others have slots of `Offset`.
  using SmallSlot = std::uint8_t;
  static_assert(sizeof(Entry) % alignof(Offset) == 0, "the slots behind the entries are aligned");

  static bool HasSmallSlots(std::size_t entry_count) { return entry_count <= std::numeric_limits<SmallSlot>::max(); }

  // Bytes the table of a section of `entry_count` entries takes.
  static std::size_t KeyTableSize(std::size_t entry_count) {
    const std::size_t slot = HasSmallSlots(entry_count) ? sizeof(SmallSlot) : sizeof(Offset);
    return SlotCount(entry_count) * (slot + 1);
  }

  template <typename Slot>
  static Slot* Slots(const Entries& section) {
    return static_cast<Slot*>(static_cast<void*>(section.entries + section.count));
  }
  template <typename Slot>
  static std::uint8_t* Tags(const Entries& section) {
    return static_cast<std::uint8_t*>(static_cast<void*>(Slots<Slot>(section) + SlotCount(section.count)));
  }
  template <typename Slot>
  ProbeEnd KeySlot(const Entries& section, Text key) const {
    return Probe(Slots<Slot>(section), Tags<Slot>(section), SlotCount(section.count), key,
                 [&](Slot i) { return View(section.entries[i].key); });
  }

  // Fills the table behind the section's entries. The first entry of each
  // key goes into it; a later one takes the first one's value, so that
  // whichever of them a look-up lands on gives the same answer.
  void BuildKeyTable(const Entries& section) const {
    if (HasSmallSlots(section.count)) {
      BuildKeyTableWith<SmallSlot>(section);
    } else {
      BuildKeyTableWith<Offset>(section);
    }
  }
  template <typename Slot>
  void BuildKeyTableWith(const Entries& section) const {
    constexpr Slot kEmpty = std::numeric_limits<Slot>::max();
    Slot* const slots = Slots<Slot>(section);
    std::uint8_t* const tags = Tags<Slot>(section);
    std::uninitialized_fill_n(slots, SlotCount(section.count), kEmpty);
    Entry* const entries = section.entries;
    for (Offset i = 0; i < section.count; ++i) {
      const ProbeEnd end = KeySlot<Slot>(section, View(entries[i].key));
      if (slots[end.slot] == kEmpty) {
        slots[end.slot] = static_cast<Slot>(i);
        tags[end.slot] = end.tag;
      } else {
        entries[i].value = entries[slots[end.slot]].value;
      }
    }
  }

  // The number of the first entry of `key`, or kNone.
  Offset FindKey(const Entries& section, Text key) const {
    return HasSmallSlots(section.count) ? FindKeyWith<SmallSlot>(section, key) : FindKeyWith<Offset>(section, key);
  }
  template <typename Slot>
  Offset FindKeyWith(const Entries& section, Text key) const {
    const Slot entry = Slots<Slot>(section)[KeySlot<Slot>(section, key).slot];
    return entry == std::numeric_limits<Slot>::max() ? kNone : static_cast<Offset>(entry);
  }

  // --- Data

  Text file_;
  std::vector<Span> sections_;  // each section's name; never changes in size after FindSections
  // Only the first section of each name is looked up; later ones are
  // listed but read the first one's keys.
  std::vector<bool> first_of_name_;
  std::vector<bool> read_before_;                 // its entries have been read once
  std::vector<Offset> section_slots_;             // index into sections_, or kNone
  std::unique_ptr<std::uint8_t[]> section_tags_;  // one for each slot, set with it
  // The entries of the sections read more than once, for good, by section
  // number, and the memory that holds them.
  std::unordered_map<std::size_t, Entries> kept_;
  BlockArena arena_;
  std::unique_ptr<std::byte[]> block_;  // the entries of the section last read once
  std::size_t block_bytes_ = 0;

  // The look-up hints.
  std::size_t last_section_ = kNoSection;
  Entries last_entries_{nullptr, 0};
  bool sections_found_again_ = false;
  // The section after the one last read, and where its lines start, as
  // found again then.
  std::size_t next_number_ = 0;
  const char* next_lines_ = nullptr;
};

}  // namespace

std::unique_ptr<IniIndex> IniIndex::Build(Text file) { return Build(file, Options()); }

std::unique_ptr<IniIndex> IniIndex::Build(Text file, Options options) { return Build(file, options, nullptr); }

std::unique_ptr<IniIndex> IniIndex::Build(Text file, Options options, const std::function<void()>& between_passes) {
  // Offsets and lengths are at most the file's size, and entry and section
  // numbers below it; the largest value, kNone, must stay free.
  if (!options.wide_offsets && file.size() < std::numeric_limits<std::uint32_t>::max()) {
    return std::make_unique<IniIndexOf<std::uint32_t>>(file, between_passes);
  }
  return std::make_unique<IniIndexOf<std::size_t>>(file, between_passes);
}

IniFile::IniFile(std::string file_name, FileSystem& file_system)
    : file_name_(std::move(file_name)), file_system_(file_system) {}

IniIndex& IniFile::ReadAndIndex() {
  contents_ = ReadWholeFile(file_system_, file_name_.c_str());
  index_ = IniIndex::Build(contents_ ? contents_->AsText() : Text());
  return *index_;
}

void IniFile::ListSectionNames(StringList& list) {
  list.Clear();
  Index().AppendSectionNames(list);
}

void IniFile::ListKeyNames(Text section, StringList& list) {
  list.Clear();
  Index().AppendKeyNames(section, list);
}

}  // namespace tabs
