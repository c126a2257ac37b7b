#include "waretab/decoded_items.h"

#include <cstring>
#include <unordered_map>

#include "common/decompile/decompiler.h"
#include "common/text/text.h"
#include "waretab/item_placement.h"

namespace tabs {

namespace {

// How often each key has come up in the current section. Sections hold a
// few keys each, and a table of every possible key (2^16 counts) would cost
// more to make than most files take to decompile.
class SectionKeys {
 public:
  // The count of this key in the section so far, this one included.
  std::uint32_t Count(const ItemRecord& record) {
    return ++counts_[static_cast<std::uint16_t>(record.KeyByte1 << 8 | record.KeyByte2)];
  }
  // clear() would sweep every bucket: after a section of many keys, each
  // short section after it would pay for them.
  void Clear() {
    if (counts_.bucket_count() > kFewBuckets) {
      counts_ = {};
    } else {
      counts_.clear();
    }
  }

 private:
  static constexpr std::size_t kFewBuckets = 64;
  std::unordered_map<std::uint16_t, std::uint32_t> counts_;
};

}  // namespace

void DecodeItems(std::string_view records, std::string_view file_name,
                 const std::function<void(const DecodedItem&)>& visit) {
  constexpr std::size_t kSize = sizeof(ItemRecord);
  RequireWholeRecords(records, kSize, file_name);
  const std::size_t count = records.size() / kSize;

  ItemPlacer placer(file_name);
  SectionKeys keys;
  DecodedItem item{};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t section_before = item.section;
    item.index = i;
    std::memcpy(&item.record, records.data() + i * kSize, kSize);
    item.section = placer.Place(item.record, i);
    if (i > 0 && item.section != section_before) keys.Clear();
    item.key_count = keys.Count(item.record);
    visit(item);
  }
}

std::string KeyDigits(const ItemRecord& record) {
  std::string digits;
  AppendHexByte(digits, record.KeyByte1);
  AppendHexByte(digits, record.KeyByte2);
  return digits;
}

}  // namespace tabs
