#include "common/cli/program_main.h"
#include "common/report/report.h"
#include "reltab/check_versions.h"
#include "reltab/convert_versions.h"
#include "reltab/decompile_versions.h"
#include "reltab/version_record.h"

int main(int argc, char* argv[]) {
  const ProgramParts reltab{
      {ProgramFileName(),
       "Compile a version list (INI text) into a file of 1064-byte version records.",
       "versions.ini", "versions.dat", sizeof(VersionRecord)},
      ConvertVersions,
      {CheckVersions, VersionsDiagnosticKinds()},
      DecompileVersionsAs};
  return RunProgram(argc, argv, reltab, RealFileSystem());
}
