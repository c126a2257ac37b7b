#pragma once

#include <string>
#include <string_view>

#include "common/decompile/decompiler.h"

namespace tabs {

// The text of an item list that waretab compiles back to exactly
// `records`, the bytes of an item record file (see decompile_items.cpp for
// its form). Before it returns, the text is compiled in memory by
// ConvertItems and compared with `records`.
//
// Raises DecompileError, whose one-line message names `file_name`, for a
// file that no run of waretab can leave: a size that is no whole number of
// records, or a record that no input explains (the record number, its byte
// offset and the field). It raises the same when the check fails, naming
// the first record that differs: a fault of the decompiler.
std::string DecompileItems(std::string_view records, std::string_view file_name);

// The same file in `format`: the text above, or its records as a CSV or JSON
// table (item_table.h). A file is refused exactly as above, whatever the
// format.
std::string DecompileItemsAs(std::string_view records, std::string_view file_name, DecompileFormat format);

}  // namespace tabs
