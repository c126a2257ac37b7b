#include "waretab/item_table.h"

#include <string_view>

#include "common/text/hex_digits.h"

namespace {

constexpr std::string_view kColumns[] = {"Record", "Section", "Key", "Name", "Flag", "Data"};

}  // namespace

std::string ItemTable(const std::vector<DecodedItem>& items, TableFormat format) {
  TableWriter table(format, kColumns);
  std::string data;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DecodedItem& item = items[i];
    table.AddNumber(static_cast<std::int64_t>(i));
    table.AddNumber(static_cast<std::int64_t>(item.section));
    table.AddText(KeyDigits(item.record));
    table.AddText(item.ShownName());
    table.AddNumber(item.record.Flag);
    data.clear();
    for (const std::uint8_t byte : item.record.Data) AppendHexByte(data, byte);
    table.AddText(data);
  }
  return table.Finish();
}
