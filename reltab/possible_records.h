// Which version records some run of reltab can write, field by field: how
// the decompiler tells a record file that no input explains.
//
// The record buffer is never cleared, and storing a text writes only its
// length byte and characters, so the bytes after a text's length are those
// the record before left there (0 in the first record). A record is one
// that some input explains, given the record before it, when
//  - the reserved bytes and both gaps are 0 and Unicode is 0 or 1;
//  - Soad, Moad and VcrAdress are 32-bit values, sign-extended;
//  - no text holds a line end, and every byte after a text's length is the
//    one the record before left;
//  - the section name holds no "]" and does not start with a blank, nor end
//    with one unless it fills all 255 characters (a longer name, cut).
// Which section a name finds is left to section_naming.h.
#pragma once

#include <optional>
#include <string>

#include "reltab/version_record.h"

namespace tabs {

// Why no run writes `record` after the record buffer held `before`, naming
// the first field at fault in the record's order; nothing when some run may.
std::optional<std::string> WhyNoVersionRecord(const VersionRecord& record,
                                              const VersionRecord& before, bool first);

}  // namespace tabs
