#pragma once

#include <string>
#include <string_view>

#include "common/decompile/decompiler.h"

namespace tabs {

// The text of a version list that reltab compiles back to exactly
// `records`, the bytes of a version record file (see
// decompile_versions.cpp for its form). Before it returns, the text is
// compiled in memory by ConvertVersions and compared with `records`.
//
// Raises DecompileError, whose one-line message names `file_name`, for a
// file that no run of reltab can leave: a size that is no whole number of
// records, or a record that no input explains (the record number, its byte
// offset and the field). It raises the same when the check fails, naming
// the first record that differs: a fault of the decompiler.
std::string DecompileVersions(std::string_view records, std::string_view file_name);

// The same file in `format`: the text above, or its records as a CSV or JSON
// table (version_table.h). A file is refused exactly as above, whatever the
// format.
std::string DecompileVersionsAs(std::string_view records, std::string_view file_name,
                                DecompileFormat format);

}  // namespace tabs
