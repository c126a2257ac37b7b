#include "waretab/waretab.h"

#include <string>

namespace tabs {

const ProgramParts& WaretabProgram() {
  // The help names the record's size, which waretab.h states.
  static const std::string purpose = "Compile an item list (INI text) into a file of " +
                                     std::to_string(sizeof(ItemRecord)) + "-byte item records.";
  // This function-local static is built once, on the first call, so the reference returned below
  // stays valid for the rest of the run.
  static const ProgramParts waretab{
      .info = {.name = "waretab",
               .purpose = purpose,
               .default_input = "items.txt",
               .default_output = "items.dat",
               .record_size = sizeof(ItemRecord)},
      .convert = ConvertItems,
      .check = {.run = CheckItems, .kinds = ItemsDiagnosticKinds()},
      .decompile = DecompileItemsAs,
      .write_decompiled = WriteDecompiledItems,
      .writes_behind = false,
      .record_fields = ItemsRecordFields,
      .records_of_line = ItemsRecordsOfLine,
  };
  return waretab;
}

}  // namespace tabs
