#include "waretab/waretab_program.h"

#include "waretab/check_items.h"
#include "waretab/convert_items.h"
#include "waretab/decompile_items.h"
#include "waretab/item_record.h"

namespace tabs {

const ProgramParts& WaretabProgram() {
  static const ProgramParts waretab{
      .info = {.name = "waretab",
               .purpose = "Compile an item list (INI text) into a file of 66-byte item records.",
               .default_input = "items.txt",
               .default_output = "items.dat",
               .record_size = sizeof(ItemRecord)},
      .convert = ConvertItems,
      .check = {.run = CheckItems, .kinds = ItemsDiagnosticKinds()},
      .decompile = DecompileItemsAs,
      .writes_behind = false,
  };
  return waretab;
}

}  // namespace tabs
