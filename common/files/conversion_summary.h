// What a complete conversion wrote, for the program to tell when asked.
#pragma once

#include <cstddef>

struct ConversionSummary {
  std::size_t records = 0;
  std::size_t sections = 0;     // those that records come from
  std::size_t record_size = 0;  // bytes per record
};
