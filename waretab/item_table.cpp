/*
 * Builds the record table by letting DecodeItems hand each decoded record to a callback, which
 * adds one row of cells in the order of kColumns; Finish gives the text after every record is
 * added.
 */
#include "waretab/item_table.h"

#include <string_view>

#include "common/text/text.h"
#include "waretab/decoded_items.h"

namespace tabs {

namespace {

constexpr std::string_view kColumns[] = {"Record", "Section", "Key", "Name", "Flag", "Data"};

}  // namespace

std::string ItemTable(std::string_view records, std::string_view file_name, TableFormat format) {
  TableWriter table(format, kColumns);
  std::string data;
  DecodeItems(records, file_name, [&](const DecodedItem& item) {
    table.AddNumber(static_cast<std::int64_t>(item.index));
    table.AddNumber(static_cast<std::int64_t>(item.section));
    table.AddText(KeyDigits(item.record));
    table.AddText(item.ShownName());
    table.AddNumber(item.record.Flag);
    // One buffer serves every row, so it is cleared to hold only this record's ten digits.
    data.clear();
    for (const std::uint8_t byte : item.record.Data) AppendHexByte(data, byte);
    table.AddText(data);
  });
  return table.Finish();
}

}  // namespace tabs
