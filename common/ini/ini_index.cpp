#include "common/ini/ini_index.h"

#include <cstdint>
#include <limits>

#include "common/ini/indexed_file.h"
#include "common/ini/key_table.h"
#include "common/ini/section_entries.h"

namespace {

// The look-ups. A run reads in file order, so each look-up first tries the
// section of the last one, or one of the two after it, and in it the entry
// after the last one found; only what that misses goes to the tables.
//
// A section's entries are read at its first look-up into one block that
// the next section read takes over, so that a run over the file holds the
// entries of one section at a time. A section looked up again after others
// has its entries read a second time and kept for good: a run that goes
// back and forth between sections reads each at most twice.
template <typename Offset>
class IniIndexOf final : public IniIndex {
  using Parts = IndexParts<Offset>;
  using Entry = typename Parts::Entry;
  using Entries = typename Parts::Entries;
  using Section = typename Parts::Section;
  using Reading = SectionEntries<Offset>;

 public:
  IniIndexOf(Text file, const std::function<void()>& between_passes) : index_(file) {
    index_.FindSections();
    index_.EnterSections();
    if (between_passes) between_passes();
  }

  void AppendSectionNames(StringList& list) const override {
    list.AppendEach(index_.sections.size(), [this](std::size_t i) { return index_.View(index_.sections[i].name); });
  }

  void AppendKeyNames(Text name, StringList& list) const override {
    const Entries* const section = FindSection(name);
    if (section == nullptr) return;
    const Entry* const entries = section->entries;
    list.AppendEach(section->count, [this, entries](std::size_t i) { return index_.View(entries[i].key); });
  }

  std::optional<Text> FindValue(Text section_name, Text key) const override {
    const Entries* const section = FindSection(section_name);
    if (section == nullptr) return std::nullopt;
    Offset entry = next_entry_;
    if (entry >= section->count || !SameText(index_.View(section->entries[entry].key), key)) {
      entry = KeyTable<Offset>::Find(index_.file, *section, key);
      if (entry == Parts::kNone) return std::nullopt;
    }
    next_entry_ = entry + 1;
    return index_.View(section->entries[entry].value);
  }

 private:
  // The entries of the first section named `name`: the last one found, or
  // one of the two after it (a run may pass over a section it does not
  // read), when it is the first of its name; else the section table's.
  const Entries* FindSection(Text name) const {
    if (last_section_ != nullptr && name == index_.View(last_section_->name)) return &last_entries_;
    const Section* const begin = index_.sections.data();
    const Section* const end = begin + index_.sections.size();
    const Section* candidate = last_section_ == nullptr ? begin : last_section_ + 1;
    for (int tried = 0; tried < 2 && candidate != end; ++tried, ++candidate) {
      if (name != index_.View(candidate->name)) continue;
      if (candidate->first_of_name) return Enter(static_cast<std::size_t>(candidate - begin));
      break;
    }
    if (begin == end) return nullptr;
    const Offset found = index_.section_slots[index_.SectionSlot(name).slot];
    if (found == Parts::kNone) {
      // The name is in no section the first pass found; nor in the file,
      // unless another process changed it since.
      RequireSectionsFoundAgain();
      return nullptr;
    }
    return Enter(found);
  }

  // Makes section `number` the last one found, its entries read and its
  // hint at its first entry.
  const Entries* Enter(std::size_t number) const {
    Section& section = index_.sections[number];
    if (&section != last_section_) {
      last_section_ = nullptr;  // its entries may lie in the block read into next
      last_entries_ = EntriesOf(section, number);
      last_section_ = &section;
      next_entry_ = 0;
    }
    return &last_entries_;
  }

  Entries EntriesOf(Section& section, std::size_t number) const {
    if (section.kept != Parts::kNone) return index_.kept[section.kept];
    const typename Reading::Lines found =
        Reading::LinesOfSection(index_, number, number == next_number_ ? next_lines_ : nullptr);
    next_number_ = number + 1;
    next_lines_ = found.next_lines;
    const Text lines = found.lines;
    const std::size_t bytes = Reading::BlockSize(Reading::MostEntries(lines));
    if (!section.read_before) {
      if (bytes > block_bytes_) {
        block_.reset();
        block_bytes_ = 0;
        block_ = std::make_unique_for_overwrite<std::byte[]>(bytes);
        block_bytes_ = bytes;
      }
      const Entries entries = Reading::Read(index_.file, lines, block_.get());
      section.read_before = true;
      return entries;
    }
    void* const block = index_.arena.Allocate(bytes);
    const Entries entries = Reading::Read(index_.file, lines, block);
    // The block's unused end goes back to the arena; where the block took
    // a chunk of its own, that end was never touched, so costs no memory.
    index_.arena.GiveBack(block, bytes, Reading::BlockSize(entries.count));
    index_.kept.push_back(entries);
    section.kept = static_cast<Offset>(index_.kept.size() - 1);
    return entries;
  }

  // Raises EInOutError with the code of a failed read unless every section
  // is found again where the first pass found it, and no other one.
  void RequireSectionsFoundAgain() const {
    if (sections_found_again_) return;
    SectionLines finder(LinesOf(index_.file));
    for (std::size_t number = 0; number <= index_.sections.size(); ++number) {
      Reading::RequireFoundAgain(index_, finder.Next(), number);
    }
    sections_found_again_ = true;
  }

  // Reading is lazy: the sections' entries and the look-up hints change as
  // the look-ups go.
  mutable IndexedFile<Offset> index_;
  mutable std::unique_ptr<std::byte[]> block_;  // the entries of the section last read once
  mutable std::size_t block_bytes_ = 0;
  mutable const Section* last_section_ = nullptr;
  mutable Entries last_entries_{nullptr, 0};
  mutable Offset next_entry_ = 0;  // in last_section_
  mutable bool sections_found_again_ = false;
  // The section after the one last read, and where its lines start, as
  // found again then.
  mutable std::size_t next_number_ = 0;
  mutable const char* next_lines_ = nullptr;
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
  return std::make_unique<IniIndexOf<std::uint64_t>>(file, between_passes);
}
