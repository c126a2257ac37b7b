// The decompiled version list: one section per record, in order, named by
// the record's SectionName, with one line for each of the seven keys:
//
//   ; (a fixed header that tells how to read the text)
//   [1.0.0]
//   build=1000
//   version=1.0.0 (first release)
//   VcrString=Release 1
//   VcrAdress=$00401000
//   unicode=0
//   soad=-5
//   moad=4096
//
// - Texts are written as they are; one that the reader would trim or
//   unquote stands in double quotes. They may hold any byte but a line end.
// - VcrAdress is "$" and eight upper-case hex digits, the 32-bit value in
//   two's complement ($FFFFFFFF is -1); soad and moad are signed decimal;
//   unicode is 1 or 0.
// - The bytes after each text's length are those that longer texts of
//   earlier sections left; they follow from the sections before and need no
//   line of their own.
// - A section whose name, case aside, is that of an earlier section reads
//   that section's keys: it is written as a header and a comment that says
//   so, without keys. A name that fills all 255 characters of SectionName
//   may get "~2", "~3", ... after them, which the record does not keep, so
//   that it reads its own keys (section_naming.h); a comment says so.
#include "reltab/decompile_versions.h"

#include <cstdint>

#include "common/decompile/decompiler.h"
#include "common/ini/rules.h"
#include "reltab/convert_versions.h"
#include "reltab/decoded_versions.h"
#include "reltab/version_table.h"

namespace tabs {

namespace {

constexpr std::string_view kHeader =
    "; A version list decompiled from its record file: reltab compiles it back\n"
    "; to the same bytes. One section per record, in order. VcrAdress is \"$\"\n"
    "; and eight hex digits; a text in quotes is read without them. The bytes\n"
    "; after each text, kept from longer texts of earlier sections, follow from\n"
    "; the sections before.\n";

void AppendText(std::string& text, std::string_view key, Text value) {
  text += key;
  text += '=';
  AppendValue(text, value);
  text += '\n';
}

void AppendNumber(std::string& text, std::string_view key, std::int64_t value) {
  text += key;
  text += '=';
  text += std::to_string(value);
  text += '\n';
}

void AppendAddress(std::string& text, std::int64_t value) {
  text += "VcrAdress=";
  text += AddressText(value);
  text += '\n';
}

void AppendSection(std::string& text, const VersionRecord& record, const SectionNaming& naming) {
  text += "\n[";
  text += naming.stored;
  text += naming.suffix;
  text += "]\n";
  if (naming.repeats) {
    text += "; the same name as an earlier section: this one reads that one's keys\n";
    return;
  }
  if (!naming.suffix.empty()) {
    text += "; SectionName keeps the first 255 characters; \"";
    text += naming.suffix;
    text += "\" after them keeps this section apart\n";
  }
  AppendText(text, "build", record.Build.AsText());
  AppendText(text, "version", record.Version.AsText());
  AppendText(text, "VcrString", record.VcrString.AsText());
  AppendAddress(text, record.VcrAdress);
  AppendNumber(text, "unicode", record.Unicode);
  AppendNumber(text, "soad", record.Soad);
  AppendNumber(text, "moad", record.Moad);
}

std::string VersionsText(std::string_view records, std::string_view file_name) {
  std::string text(kHeader);
  text.reserve(kHeader.size() + records.size() / sizeof(VersionRecord) * 160);
  DecodeVersions(records, file_name,
                 [&](const DecodedVersion& version) { AppendSection(text, version.record, version.naming); });
  return text;
}

}  // namespace

std::string DecompileVersions(std::string_view records, std::string_view file_name) {
  return DecompileVersionsAs(records, file_name, DecompileFormat::kIni);
}

std::string DecompileVersionsAs(std::string_view records, std::string_view file_name,
                                DecompileFormat format) {
  std::string text = VersionsText(records, file_name);
  CheckCompilesBack(ConvertVersions, text, records, sizeof(VersionRecord), file_name);
  if (format == DecompileFormat::kIni) return text;
  // The same records again, which the text has shown to be sound.
  return VersionTable(records, file_name, TableFormatOf(format));
}

}  // namespace tabs
