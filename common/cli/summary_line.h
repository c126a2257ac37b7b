// The lines --verbose prints after a complete run:
//
//   items.txt: 1,234 records in 19 sections -> items.dat (81,444 bytes)
//   items.dat: 1,234 records -> standard output (1,300 lines)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/cli/chosen_files.h"
#include "common/files/conversion.h"

namespace tabs {

// `number` in decimal with a comma between groups of three digits.
std::string GroupThousands(std::uintmax_t number);

// The line of a compile, with its line feed.
std::string SummaryLine(const ChosenFiles& files, const ConversionSummary& summary);

// The line of a decompile: the records read and the lines written.
std::string DecompileSummaryLine(const ChosenFiles& files, std::size_t records, std::size_t lines);

}  // namespace tabs
