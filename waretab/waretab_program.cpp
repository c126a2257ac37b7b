#include "waretab/waretab_program.h"

#include "waretab/check_items.h"
#include "waretab/convert_items.h"
#include "waretab/decompile_items.h"
#include "waretab/item_record.h"

const ProgramParts& WaretabProgram() {
  static const ProgramParts waretab{
      {"waretab", "Compile an item list (INI text) into a file of 66-byte item records.", "items.txt",
       "items.dat", sizeof(ItemRecord)},
      ConvertItems,
      {CheckItems, ItemsDiagnosticKinds()},
      DecompileItemsAs};
  return waretab;
}
