#include "common/cli/program_main.h"
#include "common/report/report.h"
#include "waretab/waretab_program.h"

int main(int argc, char* argv[]) {
  // Messages name the program by the file it was started from.
  ProgramParts waretab = WaretabProgram();
  waretab.info.name = ProgramFileName();
  return RunProgram(argc, argv, waretab, RealFileSystem());
}
