#include "common/cli/program_main.h"
#include "common/report/report.h"
#include "waretab/check_items.h"
#include "waretab/convert_items.h"
#include "waretab/decompile_items.h"
#include "waretab/item_record.h"

int main(int argc, char* argv[]) {
  const ProgramParts waretab{
      {ProgramFileName(),
       "Compile an item list (INI text) into a file of 66-byte item records.",
       "items.txt", "items.dat", sizeof(ItemRecord)},
      ConvertItems,
      {CheckItems, ItemsDiagnosticKinds()},
      DecompileItemsAs};
  return RunProgram(argc, argv, waretab, RealFileSystem());
}
