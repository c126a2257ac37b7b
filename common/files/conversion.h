// A whole conversion run, as each program's routine is one: it reads the
// input named `input`, writes the record file named `output`, makes every
// file operation through the file system given, and tells what it wrote.
#pragma once

#include <cstddef>
#include <string>

#include "common/files/file_system.h"

namespace tabs {

// What a complete conversion wrote, for the program to tell when asked.
struct ConversionSummary {
  std::size_t records = 0;
  std::size_t sections = 0;     // those that records come from
  std::size_t record_size = 0;  // bytes per record
};

using Conversion = ConversionSummary (*)(const std::string& input, const std::string& output,
                                         FileSystem& file_system);

}  // namespace tabs
