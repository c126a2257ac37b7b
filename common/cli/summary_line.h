// The line --verbose prints after a complete run:
//
//   items.txt: 1,234 records in 19 sections -> items.dat (81,444 bytes)
#pragma once

#include <cstdint>
#include <string>

#include "common/cli/chosen_files.h"
#include "common/files/conversion_summary.h"

// `number` in decimal with a comma between groups of three digits.
std::string GroupThousands(std::uintmax_t number);

// The line, with its line feed; "-" shows as the stream it stands for.
std::string SummaryLine(const ChosenFiles& files, const ConversionSummary& summary);
