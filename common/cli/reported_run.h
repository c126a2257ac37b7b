// The plain run's ending: the default exception report.
#pragma once

#include <functional>

// Runs a conversion as the program's whole run: a complete run gives exit
// code 0 and prints nothing; any exception, running out of memory included,
// ends it with the report and exit code 1. The process is set up already
// (RunProgram, program_main.h).
int RunReported(const std::function<void()>& conversion);
