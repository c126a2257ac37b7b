/*
 * Walks a version record file in order, checking each record against the one before it, naming its
 * section and handing it to the visitor; AddressText formats VcrAdress.
 */
#include "reltab/decoded_versions.h"

#include <cstring>
#include <optional>

#include "common/decompile/decompiler.h"
#include "common/text/text.h"
#include "reltab/possible_records.h"

namespace tabs {

void DecodeVersions(std::string_view records, std::string_view file_name,
                    const std::function<void(const DecodedVersion&)>& visit) {
  constexpr std::size_t kSize = sizeof(VersionRecord);
  RequireWholeRecords(records, kSize, file_name);
  const std::size_t count = records.size() / kSize;

  SectionNamer namer(records, file_name);
  // Zeroed, so in the first record every byte after a text's length must be 0.
  VersionRecord before{};
  VersionRecord record;
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&record, records.data() + i * kSize, kSize);
    if (std::optional<std::string> why = WhyNoVersionRecord(record, before, i == 0)) {
      RefuseRecord(file_name, i, kSize, *why);
    }
    const SectionNaming naming = namer.Name(record, i);
    visit({i, record, naming});
    // The next record's tail bytes are checked against this one.
    before = record;
  }
}

std::string AddressText(std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string text = "$";
  // Example: 0x401000 gives the bytes 00, 40, 10, 00, so "$00401000".
  for (int shift = 24; shift >= 0; shift -= 8) AppendHexByte(text, static_cast<std::uint8_t>(bits >> shift));
  return text;
}

}  // namespace tabs
