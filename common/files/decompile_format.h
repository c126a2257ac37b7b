// What a decompiler writes: the program's own INI text, which compiles back
// to the record file, or a view of the records' fields as a table in CSV or
// JSON (common/text/table_writing.h), which no program reads.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "common/text/table_writing.h"

enum class DecompileFormat { Ini, Csv, Json };

// The names --format takes, in the order of the enum.
inline constexpr std::string_view kDecompileFormatNames[] = {"ini", "csv", "json"};

// The format of that name (exactly as listed), or none.
constexpr std::optional<DecompileFormat> DecompileFormatNamed(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kDecompileFormatNames); ++i) {
    if (kDecompileFormatNames[i] == name) return static_cast<DecompileFormat>(i);
  }
  return std::nullopt;
}

// The table format of a view: CSV or JSON (not for Ini).
constexpr TableFormat TableFormatOf(DecompileFormat format) {
  return format == DecompileFormat::Json ? TableFormat::Json : TableFormat::Csv;
}
