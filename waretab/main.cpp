#include "common/cli/program_main.h"
#include "common/report/report.h"
#include "waretab/waretab.h"

int main(int argc, char* argv[]) {
  // Messages name the program by the file it was started from.
  tabs::ProgramParts waretab = tabs::WaretabProgram();
  waretab.info.name = tabs::ProgramFileName();
  return tabs::RunProgram(argc, argv, waretab, tabs::RealFileSystem());
}
