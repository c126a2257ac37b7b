// reltab as a whole: its names, its conversion, check and decompiler. The
// program (main.cpp) and the library run it from here.
#pragma once

#include "common/program/program.h"

namespace tabs {

const ProgramParts& ReltabProgram();

}  // namespace tabs
