// A version record file read record by record for the decompiler: what each
// record's section shows, which the INI text and the CSV and JSON views are
// all written from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "reltab/section_naming.h"
#include "reltab/version_record.h"

namespace tabs {

struct DecodedVersion {
  std::size_t index;  // the record's number, from 0
  const VersionRecord& record;
  const SectionNaming& naming;  // its stored name views the file's bytes
};

// Calls `visit` with each record of `records`, in file order. Raises
// DecompileError, naming `file_name`, the record and the field, at the
// first record that no run of reltab can leave (decompile_versions.h),
// after the records before it were visited.
void DecodeVersions(std::string_view records, std::string_view file_name,
                    const std::function<void(const DecodedVersion&)>& visit);

// VcrAdress as the text writes it: "$" and eight upper-case hex digits, the
// 32-bit value in two's complement ("$FFFFFFFF" for -1).
std::string AddressText(std::int64_t value);

}  // namespace tabs
