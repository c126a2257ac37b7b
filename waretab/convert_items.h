#pragma once

#include <string>

#include "common/files/record_file.h"
#include "common/files/file_system.h"

namespace tabs {

// Compiles the item list at `input` into the item record file at `output`:
// one record per key of every section but the first one named "Default".
// The output is created before the input is read. Raises the first error it
// meets; the records written before it stay in the file.
// Every file operation goes through `file_system`. Returns the number of
// records and of numbered sections ("Default" not counted).
ConversionSummary ConvertItems(const std::string& input, const std::string& output,
                               FileSystem& file_system);

}  // namespace tabs
