#include "reltab/version_table.h"

#include <string_view>

namespace {

constexpr std::string_view kColumns[] = {"Record", "SectionName", "Build",   "Version", "VcrString",
                                         "VcrAdress", "Unicode",  "Soad",    "Moad"};

}  // namespace

std::string VersionTable(const std::vector<DecodedVersion>& versions, TableFormat format) {
  TableWriter table(format, kColumns);
  for (std::size_t i = 0; i < versions.size(); ++i) {
    const VersionRecord& record = versions[i].record;
    table.AddNumber(static_cast<std::int64_t>(i));
    table.AddText(versions[i].naming.stored);
    table.AddText(record.Build.AsText());
    table.AddText(record.Version.AsText());
    table.AddText(record.VcrString.AsText());
    table.AddText(AddressText(record.VcrAdress));
    table.AddNumber(record.Unicode);
    table.AddNumber(record.Soad);
    table.AddNumber(record.Moad);
  }
  return table.Finish();
}
