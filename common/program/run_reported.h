// The program's entry: what it sets up for the whole process, and the
// default exception report that ends a failed run.
#pragma once

#include <functional>

// Runs a conversion as the program's whole run: a complete run gives exit
// code 0 and prints nothing; any exception, running out of memory included,
// ends it with the report and exit code 1.
//
// Before the conversion it sets what the process needs: SIGXFSZ ignored, so
// that a file-size limit fails the write with EFBIG, which the record file
// reports, instead of killing the process; and the report of a failed read
// for a fault in a mapped input (common/files/mapping_faults.h).
int RunReported(const std::function<void()>& conversion);
