// The records of a version record file as a table
// (common/decompile/table_writing.h), one row per record in file order, with
// these columns:
//
//   Record       the record's number, from 0, as the decompiler's messages count
//   SectionName  the stored name (without the "~2" a text may add after it)
//   Build, Version, VcrString
//                texts
//   VcrAdress    "$" and eight upper-case hex digits, as the text writes it
//   Unicode      0 or 1
//   Soad, Moad   signed numbers
//
// A section that repeats an earlier name shows the values it reads, which
// are that section's.
#pragma once

#include <string>
#include <string_view>

#include "common/decompile/table_writing.h"

namespace tabs {

// The table of `records`, a version record file that DecodeVersions takes
// (decoded_versions.h), which raises what it raises.
std::string VersionTable(std::string_view records, std::string_view file_name, TableFormat format);

}  // namespace tabs
