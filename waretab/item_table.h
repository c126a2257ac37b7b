// The records of an item record file as a table (common/decompile/table_writing.h),
// one row per record in file order, with these columns:
//
//   Record   the record's number, from 0, as the decompiler's messages count
//   Section  the section number (of which SectionNo holds the low byte)
//   Key      KeyByte1 and KeyByte2 as four upper-case hex digits
//   Name     the name as the text's line gives it; empty in the bare form
//   Flag     0 or 1
//   Data     Data[0] to Data[4] as ten upper-case hex digits
//
// Flag and Data are the record's bytes, those a form keeps from earlier
// records included.
#pragma once

#include <string>
#include <string_view>

#include "common/decompile/table_writing.h"

namespace tabs {

// The table of `records`, an item record file that DecodeItems takes
// (decoded_items.h), which raises what it raises.
std::string ItemTable(std::string_view records, std::string_view file_name, TableFormat format);

}  // namespace tabs
