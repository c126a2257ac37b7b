#pragma once

#include <string>

#include "common/files/record_file.h"
#include "common/files/file_system.h"

namespace tabs {

// Compiles the version list at `input` into the version record file at
// `output`: one record per section. The sections are listed before the
// output is created. Raises the first error it meets; the records written
// before it stay in the file.
// Every file operation goes through `file_system`. Returns the number of
// records, which is that of the sections.
ConversionSummary ConvertVersions(const std::string& input, const std::string& output,
                                  FileSystem& file_system);

}  // namespace tabs
