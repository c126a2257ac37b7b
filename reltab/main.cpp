#include "common/cli/program_main.h"
#include "common/report/report.h"
#include "reltab/reltab_program.h"

int main(int argc, char* argv[]) {
  // Messages name the program by the file it was started from.
  ProgramParts reltab = ReltabProgram();
  reltab.info.name = ProgramFileName();
  return RunProgram(argc, argv, reltab, RealFileSystem());
}
