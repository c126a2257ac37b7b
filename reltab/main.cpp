#include "common/cli/program_main.h"
#include "common/report/report.h"
#include "reltab/reltab.h"

int main(int argc, char* argv[]) {
  // Messages name the program by the file it was started from.
  tabs::ProgramParts reltab = tabs::ReltabProgram();
  reltab.info.name = tabs::ProgramFileName();
  return tabs::RunProgram(argc, argv, reltab, tabs::RealFileSystem());
}
