#include "reltab/reltab.h"

#include <string>

namespace tabs {

const ProgramParts& ReltabProgram() {
  // The help names the record's size, which reltab.h states.
  static const std::string purpose = "Compile a version list (INI text) into a file of " +
                                     std::to_string(sizeof(VersionRecord)) + "-byte version records.";
  static const ProgramParts reltab{
      .info = {.name = "reltab",
               .purpose = purpose,
               .default_input = "versions.ini",
               .default_output = "versions.dat",
               .record_size = sizeof(VersionRecord)},
      .convert = ConvertVersions,
      .check = {.run = CheckVersions, .kinds = VersionsDiagnosticKinds()},
      .decompile = DecompileVersionsAs,
      .write_decompiled = WriteDecompiledVersions,
      .writes_behind = true,
      .record_fields = VersionsRecordFields,
      .records_of_line = VersionsRecordsOfLine,
  };
  return reltab;
}

}  // namespace tabs
