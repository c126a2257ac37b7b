/*
 * Turns a version record file into a table. DecodeVersions calls back once for each record it
 * decodes, and each call adds one row to a TableWriter, whose finished text is returned.
 */
#include "reltab/version_table.h"

#include "reltab/decoded_versions.h"

namespace tabs {

namespace {

constexpr std::string_view kColumns[] = {"Record",    "SectionName", "Build", "Version", "VcrString",
                                         "VcrAdress", "Unicode",     "Soad",  "Moad"};

}  // namespace

std::string VersionTable(std::string_view records, std::string_view file_name, TableFormat format) {
  TableWriter table(format, kColumns);
  DecodeVersions(records, file_name, [&](const DecodedVersion& version) {
    const VersionRecord& record = version.record;
    // Cells go in the order of kColumns, so a column added there needs its cell here at the same
    // place.
    table.AddNumber(static_cast<std::int64_t>(version.index));
    table.AddText(version.naming.stored);
    table.AddText(record.Build.AsText());
    table.AddText(record.Version.AsText());
    table.AddText(record.VcrString.AsText());
    table.AddText(AddressText(record.VcrAdress));
    table.AddNumber(record.Unicode);
    table.AddNumber(record.Soad);
    table.AddNumber(record.Moad);
  });
  return table.Finish();
}

}  // namespace tabs
