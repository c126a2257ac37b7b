// An item record file read record by record for the decompiler: what each
// record's text shows, which the INI text and the CSV and JSON views are
// all written from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/text/text.h"
#include "waretab/item_record.h"
#include "waretab/value_forms.h"

namespace tabs {

struct DecodedItem {
  std::size_t index;        // the record's number, from 0
  ItemRecord record;
  std::size_t section;      // the section number (item_placement.h)
  std::uint32_t key_count;  // 1 for the first record of its key in the section, 2 for a repeat, ...

  ValueForm Form() const { return FormOfSection(section); }
  // The name as a line of the text gives it: the record's name, or nothing
  // in the bare form, whose value is not read (the record holds the zero
  // name there).
  Text ShownName() const { return Form() == ValueForm::kBare ? Text() : record.Name.AsText(); }
};

// Calls `visit` with each record of `records`, in file order. Raises
// DecompileError, naming `file_name`, the record and the field, at the
// first record that no run of waretab can leave (decompile_items.h), after
// the records before it were visited.
void DecodeItems(std::string_view records, std::string_view file_name,
                 const std::function<void(const DecodedItem&)>& visit);

// KeyByte1 and KeyByte2 as four upper-case hex digits: "0A1F".
std::string KeyDigits(const ItemRecord& record);

}  // namespace tabs
