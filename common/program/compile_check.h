// The check a decompiler makes before it hands out its text: the text,
// compiled in memory by the program's own conversion, must give back the
// record file it came from, byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/files/conversion_summary.h"
#include "common/files/file_system.h"

// A whole conversion run, as ConvertItems and ConvertVersions are.
using Conversion = ConversionSummary (*)(const std::string& input, const std::string& output,
                                         FileSystem& file_system);

// Compiles `text` with `convert` over a MemoryFileSystem and compares the
// output with `records`, a file of `record_size`-byte records. Raises
// DecompileError naming `file_name` and the first record that differs, or
// the first one missing when the conversion raised.
void CheckCompilesBack(Conversion convert, std::string_view text, std::string_view records,
                       std::size_t record_size, std::string_view file_name);
