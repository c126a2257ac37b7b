#include "waretab/decoded_items.h"

#include <cstring>
#include <vector>

#include "common/files/decompile_check.h"
#include "common/text/hex_digits.h"
#include "waretab/item_placement.h"

namespace {

// How often each key has come up in the current section.
class SectionKeys {
 public:
  // The count of this key in the section so far, this one included.
  std::uint32_t Count(const ItemRecord& record) {
    const std::size_t key = std::size_t{record.KeyByte1} << 8 | record.KeyByte2;
    if (counts_[key] == 0) seen_.push_back(key);
    return ++counts_[key];
  }
  void Clear() {
    for (const std::size_t key : seen_) counts_[key] = 0;
    seen_.clear();
  }

 private:
  std::vector<std::uint32_t> counts_ = std::vector<std::uint32_t>(1 << 16);
  std::vector<std::size_t> seen_;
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
