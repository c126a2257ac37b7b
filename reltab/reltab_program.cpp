#include "reltab/reltab_program.h"

#include "reltab/check_versions.h"
#include "reltab/convert_versions.h"
#include "reltab/decompile_versions.h"
#include "reltab/version_record.h"

namespace tabs {

const ProgramParts& ReltabProgram() {
  static const ProgramParts reltab{
      .info = {.name = "reltab",
               .purpose = "Compile a version list (INI text) into a file of 1064-byte version records.",
               .default_input = "versions.ini",
               .default_output = "versions.dat",
               .record_size = sizeof(VersionRecord)},
      .convert = ConvertVersions,
      .check = {.run = CheckVersions, .kinds = VersionsDiagnosticKinds()},
      .decompile = DecompileVersionsAs,
      .writes_behind = true,
  };
  return reltab;
}

}  // namespace tabs
