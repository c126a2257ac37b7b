#include "reltab/reltab_program.h"

#include "reltab/check_versions.h"
#include "reltab/convert_versions.h"
#include "reltab/decompile_versions.h"
#include "reltab/version_record.h"

const ProgramParts& ReltabProgram() {
  static const ProgramParts reltab{
      {"reltab", "Compile a version list (INI text) into a file of 1064-byte version records.",
       "versions.ini", "versions.dat", sizeof(VersionRecord)},
      ConvertVersions,
      {CheckVersions, VersionsDiagnosticKinds()},
      DecompileVersionsAs,
      true};
  return reltab;
}
