// A version record file read record by record for the decompiler: what each
// record's section shows, which the INI text and the CSV and JSON views are
// all written from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reltab/section_naming.h"
#include "reltab/version_record.h"

struct DecodedVersion {
  VersionRecord record;
  SectionNaming naming;  // its stored name views the file's bytes
};

// The records of `records`, in file order; the names view `records`, which
// must outlive them. Raises DecompileError, naming `file_name`, the record
// and the field, for a file that no run of reltab can leave
// (decompile_versions.h).
std::vector<DecodedVersion> DecodeVersions(std::string_view records, std::string_view file_name);

// VcrAdress as the text writes it: "$" and eight upper-case hex digits, the
// 32-bit value in two's complement ("$FFFFFFFF" for -1).
std::string AddressText(std::int64_t value);
