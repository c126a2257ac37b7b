#include "common/ini_index.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "common/background_job.h"
#include "common/block_arena.h"
#include "common/exceptions.h"
#include "common/ini_lines.h"
#include "common/name_table.h"
#include "common/parse_integer.h"

namespace {

// Files from this size on have their entries indexed in the background:
// below it, starting a thread costs about as much as it saves.
constexpr std::size_t kBackgroundFrom = std::size_t{1} << 20;

// Values up to this length are read as integer texts while indexing, so
// that the caller's reads of numbers find them done: the longest integer
// texts without leading spaces or zeros, "-2147483648" and "+2147483647".
// Longer ones are rare and read when asked for.
constexpr std::size_t kLongestPlainInteger = 11;

// Offsets, lengths and entry numbers are kept as `Offset`: 32 bits for files
// below 4 GiB, which halves the index, and 64 bits beyond (see Build).
//
// The index is made in two passes. The first, in the constructor, finds
// the sections and their names: all a listing needs. The second goes through
// the sections in file order, entering each name in the section table and
// parsing the section's lines into entries and a key table. For large files
// it runs on a thread of its own and publishes section by section, while the
// caller lists and looks up what is ready: a look-up waits until the section
// it reads is in, or, when the hints do not find it, until all are
// (AwaitSections).
template <typename Offset>
class IniIndexOf final : public IniIndex {
 public:
  IniIndexOf(Text file, bool in_background) : file_(file) {
    FindSections();
    const auto index_sections = [this](const std::atomic<bool>& stop) { IndexSections(stop); };
    if (in_background) {
      indexing_.Start(index_sections);
    } else {
      const std::atomic<bool> never{false};
      index_sections(never);
    }
  }

  void AppendSectionNames(TStringList& list) const override {
    if (first_listing_ && list.ItemCount() == 0) {
      list = std::move(*first_listing_);
      first_listing_.reset();
      return;
    }
    list.AppendEach(sections_.size(), [this](std::size_t i) { return View(sections_[i].name); });
  }

  void AppendKeyNames(Text name, TStringList& list) const override {
    const Section* section = FindSection(name);
    if (section == nullptr) return;
    const Entry* const entries = section->entries;
    list.AppendEach(section->entry_count, [this, entries](std::size_t i) { return View(entries[i].key); });
  }

  std::optional<IniValue> Find(Text section_name, Text key) const override {
    // The common cases, kept free of calls: the section of the last look-up
    // again, or else the one after it, and in it the entry after the last
    // one found, its key in the same case. Anything else goes the long way.
    const Section* section = last_section_;
    if (section == nullptr) return FindValueTheLongWay(section_name, key);
    if (!SameBytes(section_name, View(section->name))) {
      section = NextSection(section_name);
      if (section == nullptr) return FindValueTheLongWay(section_name, key);
    }
    if (next_entry_ < section->entry_count) {
      const Entry& entry = section->entries[next_entry_];
      if (SameBytes(View(entry.key), key)) {
        ++next_entry_;
        return ValueOf(entry);
      }
    }
    return FindInSection(*section, key);
  }

 private:
  static constexpr Offset kEmpty = std::numeric_limits<Offset>::max();
  static constexpr std::size_t kFailed = std::numeric_limits<std::size_t>::max();

  struct Span {
    Offset start;
    Offset length;
  };
  struct Entry {
    Span key;
    Span value;
    std::int32_t number;  // as IniValue's
  };
  struct Section {
    Span name;
    // Set by IndexSections before the section is published. Only the first
    // section of each name is addressed; later ones are listed but read the
    // first one's keys. Its entries are in file order, followed by its key
    // table (KeySlots, KeyTags).
    bool first_of_name;
    Offset entry_count;
    Entry* entries;
  };

  // Spans lie inside the file by construction.
  Text View(Span span) const { return Text(file_.data() + span.start, span.length); }
  IniValue ValueOf(const Entry& entry) const { return {View(entry.value), entry.number}; }

  Span SpanOf(Text part) const {
    return {static_cast<Offset>(part.data() - file_.data()), static_cast<Offset>(part.size())};
  }

  // Where lines begin: after a byte-order mark at the very start.
  const char* FirstLine() const {
    return file_.data() + (file_.starts_with("\xEF\xBB\xBF") ? 3 : 0);
  }

  // A "[" starts a section when nothing but blanks lies between it and the
  // start of its line. Sections are rare among lines, so rather than split
  // every line this looks for "[" and checks what lies before it.
  //
  // A run lists the sections first, so their names are also copied into a
  // listing here, while each is in the cache: the first listing asked for
  // into an empty list takes it over instead of visiting every name in
  // the file again.
  void FindSections() {
    // Most sections take more than 64 bytes, and their names less than a
    // quarter of them. Room that goes unused costs address space, not
    // memory; a guess that falls short costs a copy of everything so far.
    sections_.reserve(file_.size() / 64 + 16);
    first_listing_.emplace();
    first_listing_->Reserve(file_.size() / 64 + 16, file_.size() / 4);
    const char* const first_line = FirstLine();
    const char* const end = file_.data() + file_.size();
    const char* from = first_line;
    while (from < end) {
      const void* found = std::memchr(from, '[', static_cast<std::size_t>(end - from));
      if (found == nullptr) break;
      const char* const bracket = static_cast<const char*>(found);
      const char* before = bracket;
      while (before > first_line && IsBlank(before[-1])) --before;
      if (before > first_line && before[-1] != '\n' && before[-1] != '\r') {
        from = bracket + 1;
        continue;
      }
      const char* const name_end = SectionNameEnd(bracket + 1, end);
      const Text name = TrimBlanks(Text(bracket + 1, static_cast<std::size_t>(name_end - bracket - 1)));
      sections_.push_back({SpanOf(name), false, 0, nullptr});
      first_listing_->Append(name);
      // The search goes on right after the name: any "[" further on this
      // line has the name's "[" before it and starts no section.
      from = name_end;
    }
  }

  // The second pass: parses every line into the entries of its section,
  // publishing each section as it is done. Never throws: running out of
  // memory is passed on to the look-ups that wait.
  void IndexSections(const std::atomic<bool>& stop) noexcept {
    try {
      section_slots_.assign(SlotCount(sections_.size()), kEmpty);
      // A tag is read only beside a slot in use, so the tags are left as
      // they come until their slot is taken.
      section_tags_ = std::make_unique_for_overwrite<std::uint8_t[]>(section_slots_.size());
      std::vector<Entry> entries;  // of the section being parsed
      std::size_t started = 0;     // sections whose line has been met
      const char* line = FirstLine();
      const char* const end = file_.data() + file_.size();
      LineSplitter lines(end);
      // Asked to stop (the index is going), it looks up from its work now
      // and then, so that a long section does not hold up the caller.
      constexpr std::size_t kLinesBetweenLooks = 4096;
      for (std::size_t lines_read = 1; line < end; ++lines_read) {
        if (lines_read % kLinesBetweenLooks == 0 && stop.load(std::memory_order_relaxed)) return;
        const char* const line_end = lines.LineEnd(line);
        Text text(line, static_cast<std::size_t>(line_end - line));
        while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
        if (text.empty() || text.front() == ';') {
          // blank line or comment
        } else if (text.front() == '[') {
          if (started > 0) Publish(started - 1, entries);
          ++started;
        } else if (started > 0) {
          entries.push_back(ParseEntry(text));
        }
        line = lines.NextLine(line_end);
      }
      // Both passes apply one rule for section lines, so `started` equals
      // the number of sections; the loop only guards against a mismatch
      // leaving a waiting look-up hang.
      for (std::size_t i = started == 0 ? 0 : started - 1; i < sections_.size(); ++i) {
        Publish(i, entries);
      }
    } catch (...) {
      ready_.store(kFailed, std::memory_order_release);
      ready_.notify_all();
    }
  }

  // `line` starts with a non-blank character other than "[" and ";".
  Entry ParseEntry(Text line) const {
    const std::size_t equals = line.find('=');
    const Text key = TrimBlanks(line.substr(0, equals));
    const Text value =
        equals == Text::npos ? line.substr(line.size()) : Unquote(TrimBlanks(line.substr(equals + 1)));
    std::int32_t number = kNumberUnknown;
    if (value.size() <= kLongestPlainInteger) number = TryParseInteger(value).value_or(kNumberUnknown);
    return {SpanOf(key), SpanOf(value), number};
  }

  // Enters section `number` in the section table, moves its parsed entries
  // into the arena and builds its key table behind them, then makes it
  // visible to look-ups.
  void Publish(std::size_t number, std::vector<Entry>& parsed) {
    if (number >= sections_.size()) {  // see IndexSections
      parsed.clear();
      return;
    }
    Section& section = sections_[number];
    const ProbeEnd end = SectionSlot(View(section.name));
    if (section_slots_[end.slot] == kEmpty) {
      section_slots_[end.slot] = static_cast<Offset>(number);
      section_tags_[end.slot] = end.tag;
      section.first_of_name = true;
    }

    const std::size_t count = parsed.size();
    Entry* const entries = static_cast<Entry*>(arena_.Allocate(count * sizeof(Entry) + KeyTableSize(count)));
    std::uninitialized_copy(parsed.begin(), parsed.end(), entries);
    section.entry_count = static_cast<Offset>(count);
    section.entries = entries;
    IndexKeys(section);

    // A long section's buffer is not kept for the short ones after it.
    parsed.clear();
    if (parsed.capacity() > kKeptEntries) std::vector<Entry>().swap(parsed);
    ready_.store(number + 1, std::memory_order_release);
    ready_.notify_all();
  }

  // The key table of a section lies right behind its entries: its slots,
  // each an entry number or empty (the slot type's largest value), then a
  // tag for each slot. A section of at most 255 entries, as nearly every one
  // is, has slots of one byte (entry numbers up to 254, and 255 for empty);
  // the others have Offsets.
  using SmallSlot = std::uint8_t;
  static_assert(sizeof(Entry) % alignof(Offset) == 0, "the slots behind the entries are aligned");

  static bool HasSmallSlots(std::size_t entry_count) {
    return entry_count <= std::numeric_limits<SmallSlot>::max();
  }
  static std::size_t KeyTableSize(std::size_t entry_count) {
    const std::size_t slot_size = HasSmallSlots(entry_count) ? sizeof(SmallSlot) : sizeof(Offset);
    return SlotCount(entry_count) * (slot_size + 1);
  }
  template <typename Slot>
  static Slot* KeySlots(const Section& section) {
    return static_cast<Slot*>(static_cast<void*>(section.entries + section.entry_count));
  }
  template <typename Slot>
  static std::uint8_t* KeyTags(const Section& section) {
    return static_cast<std::uint8_t*>(static_cast<void*>(KeySlots<Slot>(section) + SlotCount(section.entry_count)));
  }
  template <typename Slot>
  ProbeEnd KeySlot(const Section& section, Text key) const {
    return Probe(KeySlots<Slot>(section), KeyTags<Slot>(section), SlotCount(section.entry_count), key,
                 [&section, this](Slot i) { return View(section.entries[i].key); });
  }

  // The first occurrence of each key goes into the section's key table. A
  // later occurrence takes the first one's value, so that whichever of them
  // a look-up lands on gives the same answer.
  void IndexKeys(const Section& section) {
    if (HasSmallSlots(section.entry_count)) {
      IndexKeysWith<SmallSlot>(section);
    } else {
      IndexKeysWith<Offset>(section);
    }
  }
  template <typename Slot>
  void IndexKeysWith(const Section& section) {
    constexpr Slot kNone = std::numeric_limits<Slot>::max();
    Slot* const slots = KeySlots<Slot>(section);
    std::uint8_t* const tags = KeyTags<Slot>(section);
    std::uninitialized_fill_n(slots, SlotCount(section.entry_count), kNone);
    Entry* const entries = section.entries;
    for (Offset i = 0; i < section.entry_count; ++i) {
      const ProbeEnd end = KeySlot<Slot>(section, View(entries[i].key));
      if (slots[end.slot] == kNone) {
        slots[end.slot] = static_cast<Slot>(i);
        tags[end.slot] = end.tag;
      } else {
        const Entry& first = entries[slots[end.slot]];
        entries[i].value = first.value;
        entries[i].number = first.number;
      }
    }
  }

  // The number of the first entry of `key` in `section`, or kEmpty.
  Offset FindKey(const Section& section, Text key) const {
    return HasSmallSlots(section.entry_count) ? FindKeyWith<SmallSlot>(section, key)
                                              : FindKeyWith<Offset>(section, key);
  }
  template <typename Slot>
  Offset FindKeyWith(const Section& section, Text key) const {
    const Slot entry = KeySlots<Slot>(section)[KeySlot<Slot>(section, key).slot];
    return entry == std::numeric_limits<Slot>::max() ? kEmpty : static_cast<Offset>(entry);
  }

  ProbeEnd SectionSlot(Text name) const {
    return Probe(section_slots_.data(), section_tags_.get(), section_slots_.size(), name,
                 [this](Offset i) { return View(sections_[i].name); });
  }

  // Returns once the first `count` sections are in; raises EOutOfMemory
  // when the indexing ran out of memory instead.
  void AwaitSections(std::size_t count) const {
    if (count <= known_ready_) return;
    std::size_t ready = ready_.load(std::memory_order_acquire);
    // A look-up mostly waits for a section the indexing thread is about to
    // publish, so it spins a while before it blocks: the wake-up from a
    // block is the scheduler's to give, and on a virtual machine that has
    // taken milliseconds. Yielding, the spin leaves the CPU to the indexing
    // thread should both share one.
    const auto spin_until = std::chrono::steady_clock::now() + kSpinBeforeBlocking;
    while (ready != kFailed && ready < count && std::chrono::steady_clock::now() < spin_until) {
      std::this_thread::yield();
      ready = ready_.load(std::memory_order_acquire);
    }
    while (ready == kFailed || ready < count) {
      if (ready == kFailed) RaiseOutOfMemory();
      ready_.wait(ready, std::memory_order_acquire);
      ready = ready_.load(std::memory_order_acquire);
    }
    known_ready_ = ready;
  }

  // A run looks up one section many times in a row (once per key), then
  // the next one, so the last section found is tried first, then the one
  // after it, then the one after that (a run may pass over a section it does
  // not read). A section answers when its name is the same text and it is
  // the first section of that name, just as the table would; only the
  // table needs every section in.
  const Section* FindSection(Text name) const {
    if (last_section_ != nullptr && SameBytes(name, View(last_section_->name))) return last_section_;
    const Section* candidate = last_section_ == nullptr ? sections_.data() : last_section_ + 1;
    const Section* const sections_end = sections_.data() + sections_.size();
    for (int tried = 0; tried < 2 && candidate != sections_end; ++tried, ++candidate) {
      if (!SameBytes(name, View(candidate->name))) continue;
      AwaitSections(static_cast<std::size_t>(candidate - sections_.data()) + 1);
      if (candidate->first_of_name) return Enter(candidate);
      break;
    }
    if (sections_.empty()) return nullptr;
    AwaitSections(sections_.size());
    const Offset section = section_slots_[SectionSlot(name).slot];
    if (section == kEmpty) return nullptr;
    return Enter(&sections_[section]);
  }

  // Makes `section` the last one found, its hint at its first entry.
  const Section* Enter(const Section* section) const {
    if (section != last_section_) {
      last_section_ = section;
      next_entry_ = 0;
    }
    return section;
  }

  // The section after the last one found, entered, when its name is
  // `name`, it is the first of that name and it is known to be in; else
  // nullptr, and the long way decides.
  const Section* NextSection(Text name) const {
    const Section* const next = last_section_ + 1;
    if (static_cast<std::size_t>(next - sections_.data()) >= known_ready_ || !next->first_of_name ||
        !SameBytes(name, View(next->name))) {
      return nullptr;
    }
    return Enter(next);
  }

  // Kept out of line, so that Find's common cases stay small.
  [[gnu::noinline]] std::optional<IniValue> FindValueTheLongWay(Text section_name, Text key) const {
    const Section* const section = FindSection(section_name);
    if (section == nullptr) return std::nullopt;
    return FindInSection(*section, key);
  }

  // `key` in `section`, the last section found. Keys are mostly read in
  // file order, so the entry after the last one found is tried first, now
  // with case ignored as the key table does. Whichever entry of a repeated
  // key answers, the value is the same (see IndexKeys).
  [[gnu::noinline]] std::optional<IniValue> FindInSection(const Section& section, Text key) const {
    Offset entry = next_entry_;
    if (entry >= section.entry_count || !SameText(View(section.entries[entry].key), key)) {
      entry = FindKey(section, key);
      if (entry == kEmpty) return std::nullopt;
    }
    next_entry_ = entry + 1;
    return ValueOf(section.entries[entry]);
  }

  static constexpr std::size_t kKeptEntries = 4096;
  // About what the indexing thread takes to set up the section table of a
  // file of 30 MB and publish its first section, with room to spare.
  static constexpr std::chrono::milliseconds kSpinBeforeBlocking{5};

  Text file_;
  std::vector<Section> sections_;  // in file order; the vector never changes after FindSections
  mutable std::optional<TStringList> first_listing_;  // until taken over
  // The section table, filled by IndexSections: read only once all
  // sections are in.
  std::vector<Offset> section_slots_;  // index into sections_, or kEmpty
  std::unique_ptr<std::uint8_t[]> section_tags_;  // one for each slot
  // What the indexing thread writes for every section (the arena's state,
  // ready_) and what the looking-up thread writes for every look-up (its
  // hints) lie on cache lines of their own. Sharing a line, each write
  // would take the line from the other core and the next look-up would wait
  // for it: in a layout where they shared one, look-ups took twice as long
  // while the indexing ran, and reltab 16 ms longer in all.
  static constexpr std::size_t kCacheLine = 64;
  alignas(kCacheLine) BlockArena arena_;  // the sections' entries and key tables, filled by IndexSections
  // How many sections have their entries in (they are published in file
  // order), or kFailed.
  std::atomic<std::size_t> ready_{0};
  // The state of the thread that looks up, which the index serves alone:
  // look-up hints (FindSection, Find), and how many sections it has
  // seen ready.
  alignas(kCacheLine) mutable const Section* last_section_ = nullptr;
  mutable Offset next_entry_ = 0;  // in last_section_
  mutable std::size_t known_ready_ = 0;
  alignas(kCacheLine) BackgroundJob indexing_;  // last, so that it stops before the rest goes
};

}  // namespace

std::unique_ptr<IniIndex> IniIndex::Build(Text file) {
  Options options;
  options.in_background = file.size() >= kBackgroundFrom;
  return Build(file, options);
}

std::unique_ptr<IniIndex> IniIndex::Build(Text file, Options options) {
  // Offsets and lengths are at most the file's size, and entry and section
  // numbers below it; kEmpty, the largest value, must stay free.
  if (!options.wide_offsets && file.size() < std::numeric_limits<std::uint32_t>::max()) {
    return std::make_unique<IniIndexOf<std::uint32_t>>(file, options.in_background);
  }
  return std::make_unique<IniIndexOf<std::uint64_t>>(file, options.in_background);
}
