#include "common/ini/ini_index.h"

#include <atomic>
#include <cstdint>
#include <limits>

#include "common/ini/background_job.h"
#include "common/ini/indexed_file.h"
#include "common/ini/key_table.h"
#include "common/ini/section_indexer.h"

namespace {

// Files from this size on have their entries indexed in the background:
// below it, starting a thread costs about as much as it saves.
constexpr std::size_t kBackgroundFrom = std::size_t{1} << 20;

// The look-ups. A run reads in file order, so each look-up first tries the
// section of the last one, or one of the two after it, and in it the entry
// after the last one found; only what that misses goes to the tables.
template <typename Offset>
class IniIndexOf final : public IniIndex {
  using Parts = IndexParts<Offset>;
  using Entry = typename Parts::Entry;
  using Section = typename Parts::Section;

 public:
  IniIndexOf(Text file, bool in_background, const std::function<void()>& between_passes) : index_(file) {
    index_.FindSections(*first_listing_);
    if (between_passes) between_passes();
    const auto index_sections = [this](const std::atomic<bool>& stop) {
      SectionIndexer<Offset>(index_).Run(stop);
    };
    if (in_background) {
      indexing_.Start(index_sections);
    } else {
      index_sections(std::atomic<bool>{false});
    }
  }

  // The first listing into an empty list takes over the one made while the
  // sections were found; any other copies the names.
  void AppendSectionNames(StringList& list) const override {
    if (first_listing_ && list.ItemCount() == 0) {
      list = std::move(*first_listing_);
      first_listing_.reset();
      return;
    }
    list.AppendEach(index_.sections.size(), [this](std::size_t i) { return index_.View(index_.sections[i].name); });
  }

  void AppendKeyNames(Text name, StringList& list) const override {
    const Section* section = FindSection(name);
    if (section == nullptr) return;
    const Entry* const entries = section->entries;
    list.AppendEach(section->entry_count, [this, entries](std::size_t i) { return index_.View(entries[i].key); });
  }

  std::optional<IniValue> Find(Text section_name, Text key) const override {
    const Section* section = FindSection(section_name);
    if (section == nullptr) return std::nullopt;
    Offset entry = next_entry_;
    if (entry >= section->entry_count || !SameText(index_.View(section->entries[entry].key), key)) {
      entry = KeyTable<Offset>::Find(index_.file, *section, key);
      if (entry == Parts::kNone) return std::nullopt;
    }
    next_entry_ = entry + 1;
    const Entry& found = section->entries[entry];
    return IniValue{index_.View(found.value), found.number};
  }

 private:
  // The first section named `name`: the last one found, or one of the two
  // after it (a run may pass over a section it does not read), when it is
  // the first of its name; else the section table, once every section is in.
  const Section* FindSection(Text name) const {
    if (last_section_ != nullptr && name == index_.View(last_section_->name)) return last_section_;
    const Section* const begin = index_.sections.data();
    const Section* const end = begin + index_.sections.size();
    const Section* candidate = last_section_ == nullptr ? begin : last_section_ + 1;
    for (int tried = 0; tried < 2 && candidate != end; ++tried, ++candidate) {
      if (name != index_.View(candidate->name)) continue;
      Await(static_cast<std::size_t>(candidate - begin) + 1);
      if (candidate->first_of_name) return Enter(candidate);
      break;
    }
    if (begin == end) return nullptr;
    Await(index_.sections.size());
    const Offset found = index_.section_slots[index_.SectionSlot(name).slot];
    return found == Parts::kNone ? nullptr : Enter(begin + found);
  }

  // Makes `section` the last one found, its hint at its first entry.
  const Section* Enter(const Section* section) const {
    if (section != last_section_) {
      last_section_ = section;
      next_entry_ = 0;
    }
    return section;
  }

  void Await(std::size_t count) const {
    if (count > known_ready_) known_ready_ = index_.ready.Await(count);
  }

  IndexedFile<Offset> index_;
  mutable std::optional<StringList> first_listing_{std::in_place};  // until taken over
  // The look-up hints, and how many sections the looking-up thread has
  // seen ready.
  mutable const Section* last_section_ = nullptr;
  mutable Offset next_entry_ = 0;  // in last_section_
  mutable std::size_t known_ready_ = 0;
  BackgroundJob indexing_;  // last, so that it stops before the rest goes
};

}  // namespace

std::unique_ptr<IniIndex> IniIndex::Build(Text file) {
  Options options;
  options.in_background = file.size() >= kBackgroundFrom;
  return Build(file, options);
}

std::unique_ptr<IniIndex> IniIndex::Build(Text file, Options options) { return Build(file, options, nullptr); }

std::unique_ptr<IniIndex> IniIndex::Build(Text file, Options options, const std::function<void()>& between_passes) {
  // Offsets and lengths are at most the file's size, and entry and section
  // numbers below it; the largest value, kNone, must stay free.
  if (!options.wide_offsets && file.size() < std::numeric_limits<std::uint32_t>::max()) {
    return std::make_unique<IniIndexOf<std::uint32_t>>(file, options.in_background, between_passes);
  }
  return std::make_unique<IniIndexOf<std::uint64_t>>(file, options.in_background, between_passes);
}
