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
//   that it reads its own keys (SectionNamer, below); a comment says so.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/check/check_output.h"
#include "common/decompile/decompiler.h"
#include "common/decompile/table_writing.h"
#include "common/ini/rules.h"
#include "common/text/names.h"
#include "common/text/text.h"
#include "reltab/reltab.h"

namespace tabs {

namespace {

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
// Which section a name finds is left to SectionNamer, below.

using Text255 = CountedString<kVersionTextCapacity>;

std::string Hex(char c) { return HexByteName(static_cast<std::uint8_t>(c)); }

template <std::size_t N>
std::optional<std::string> WhyNotZero(std::string_view field, const std::uint8_t (&bytes)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (bytes[i] != 0) {
      return std::string(field) + " byte " + std::to_string(i) + " is " + std::to_string(bytes[i]) +
             ", a compiled file always has 0";
    }
  }
  return std::nullopt;
}

std::optional<std::string> WhyNot32Bit(std::string_view field, std::int64_t value) {
  if (value == static_cast<std::int32_t>(value)) return std::nullopt;
  return std::string(field) + " is " + std::to_string(value) +
         ", a compiled file holds a 32-bit value there, sign-extended";
}

std::optional<std::string> WhyNotText(std::string_view field, const Text255& text, const Text255& before,
                                      bool first) {
  const Text chars = text.AsText();
  if (const std::size_t at = FindLineEnd(chars); at != Text::npos) {
    return std::string(field) + " holds a line end (" + Hex(chars[at]) + ") at byte " + std::to_string(at + 1) +
           ", which no value or name can hold";
  }
  const std::size_t length = text.Length;
  if (std::memcmp(text.Chars + length, before.Chars + length, kVersionTextCapacity - length) == 0) {
    return std::nullopt;
  }
  for (std::size_t i = length; i < kVersionTextCapacity; ++i) {
    if (text.Chars[i] == before.Chars[i]) continue;
    return std::string(field) + " byte " + std::to_string(i + 1) + " is " + Hex(text.Chars[i]) +
           " after a text of length " + std::to_string(text.Length) + ", but " +
           (first ? std::string("the first record has 0 there")
                  : "the record before left " + Hex(before.Chars[i]) + " there");
  }
  return std::nullopt;
}

std::optional<std::string> WhyNotSectionName(const Text255& name) {
  const Text chars = name.AsText();
  if (const std::size_t at = chars.find(']'); at != Text::npos) {
    return "SectionName holds a \"]\" at byte " + std::to_string(at + 1) + ", which ends a section name";
  }
  if (!chars.empty() && IsBlank(chars.front())) {
    return "SectionName starts with a blank (" + Hex(chars.front()) + "), which the reader trims from a section name";
  }
  if (!chars.empty() && IsBlank(chars.back()) && chars.size() < kVersionTextCapacity) {
    return "SectionName ends with a blank (" + Hex(chars.back()) + ") at byte " + std::to_string(chars.size()) +
           ", which the reader trims from a section name";
  }
  return std::nullopt;
}

// Why no run writes `record` after the record buffer held `before`, naming
// the first field at fault in the record's order; nothing when some run may.
std::optional<std::string> WhyNoVersionRecord(const VersionRecord& record, const VersionRecord& before,
                                              bool first) {
  std::optional<std::string> why = WhyNotText("Build", record.Build, before.Build, first);
  if (!why) why = WhyNotText("Version", record.Version, before.Version, first);
  if (!why) why = WhyNotText("SectionName", record.SectionName, before.SectionName, first);
  if (!why) why = WhyNotSectionName(record.SectionName);
  if (!why) why = WhyNot32Bit("Soad", record.Soad);
  if (!why) why = WhyNot32Bit("Moad", record.Moad);
  if (!why) why = WhyNotZero("Reserved", record.Reserved);
  if (!why) why = WhyNotText("VcrString", record.VcrString, before.VcrString, first);
  if (!why) why = WhyNotZero("Gap1", record.Gap1);
  if (!why) why = WhyNot32Bit("VcrAdress", record.VcrAdress);
  if (!why && record.Unicode > 1) {
    why = "Unicode is " + std::to_string(record.Unicode) + ", a compiled file has 0 or 1";
  }
  if (!why) why = WhyNotZero("Gap2", record.Gap2);
  return why;
}

// The full section names of a decompiled version list.
//
// A section is looked up by its full name, with ASCII case ignored, and a
// repeated name finds the first section of that name; only the stored
// SectionName is cut to 255 characters. So
//  - a name shorter than 255 characters is the whole name: where an earlier
//    record has the same name (case aside), this record's section is a
//    repeat that reads the earlier one's keys, and its values must be the
//    same, or no input explains the record;
//  - a name of 255 characters may have been longer: it stays as it is
//    where that finds this record's own values (a first section of that
//    name, or a repeat of one with the same values), and is otherwise made
//    longer by "~2", "~3", ... (the same where its last character is a
//    blank, which the reader would trim), which the record does not keep.

// The full name to write is `stored` followed by `suffix`.
struct SectionNaming {
  std::string_view stored;             // the stored name
  std::string suffix;                  // "~N", or empty
  std::optional<std::size_t> repeats;  // the earlier record whose keys this section reads
};

class SectionNamer {
 public:
  // `records` is the whole file, which must outlive the namer: a repeat is
  // compared with the record it repeats, and names are views of it.
  // Messages name `file_name`.
  SectionNamer(std::string_view records, std::string_view file_name);

  // The name of record `index`'s section, after those named so far. Raises
  // DecompileError when its stored name must be a repeat of an earlier one
  // whose values differ.
  SectionNaming Name(const VersionRecord& record, std::size_t index);

 private:
  // A case-blind hash for the map of suffixes, which few names need.
  struct FoldedHasher {
    std::size_t operator()(std::string_view name) const { return static_cast<std::size_t>(FoldedHash(name)); }
  };
  struct SameFolded {
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
  };

  VersionRecord RecordAt(std::size_t index) const;

  std::string_view records_;
  std::string_view file_name_;
  // The record of the first section of each name written as it is stored,
  // and the next "~N" for each stored name (a view of `records_`) that got one.
  FirstNames first_of_name_;
  std::unordered_map<std::string_view, std::size_t, FoldedHasher, SameFolded> next_suffix_;
};

// The first field, in the record's order, in which the values that a
// section's keys give differ; nothing when they are the same.
std::optional<std::string_view> DifferingValue(const VersionRecord& a, const VersionRecord& b) {
  if (a.Build.AsText() != b.Build.AsText()) return "Build";
  if (a.Version.AsText() != b.Version.AsText()) return "Version";
  if (a.Soad != b.Soad) return "Soad";
  if (a.Moad != b.Moad) return "Moad";
  if (a.VcrString.AsText() != b.VcrString.AsText()) return "VcrString";
  if (a.VcrAdress != b.VcrAdress) return "VcrAdress";
  if (a.Unicode != b.Unicode) return "Unicode";
  return std::nullopt;
}

SectionNamer::SectionNamer(std::string_view records, std::string_view file_name)
    : records_(records), file_name_(file_name) {}

VersionRecord SectionNamer::RecordAt(std::size_t index) const {
  VersionRecord record;
  std::memcpy(&record, records_.data() + index * sizeof record, sizeof record);
  return record;
}

SectionNaming SectionNamer::Name(const VersionRecord& record, std::size_t index) {
  // The stored name as a view of the file, which outlives the maps.
  const Text stored = records_.substr(index * sizeof record + offsetof(VersionRecord, SectionName) + 1,
                                      record.SectionName.Length);
  const bool whole = stored.size() < kVersionTextCapacity;
  const bool as_stored = whole || !IsBlank(stored.back());

  if (as_stored) {
    const std::size_t first = first_of_name_.FirstOf(index, stored, [this](std::size_t i) {
      const char* const name = records_.data() + i * sizeof(VersionRecord) + offsetof(VersionRecord, SectionName);
      return Text(name + 1, static_cast<unsigned char>(name[0]));
    });
    if (first == index) return {stored, {}, std::nullopt};
    const std::optional<std::string_view> differing = DifferingValue(record, RecordAt(first));
    if (!differing) return {stored, {}, first};
    if (whole) {
      RefuseRecord(file_name_, index, sizeof record,
                   std::string(*differing) + " differs from record " + std::to_string(first) +
                       "'s, yet a section of this SectionName reads the keys of record " + std::to_string(first) +
                       "'s, the first of that name");
    }
  }
  // A name cut from a longer one: what follows the 255 characters is free.
  const auto [next, ignored] = next_suffix_.try_emplace(stored, 2);
  return {stored, RepeatSuffix(kCutNameMark, next->second++), std::nullopt};
}

// A version record file read record by record for the decompiler: what each
// record's section shows, which the INI text and the CSV and JSON views are
// all written from.

struct DecodedVersion {
  std::size_t index;  // the record's number, from 0
  const VersionRecord& record;
  const SectionNaming& naming;  // its stored name views the file's bytes
};

// Calls `visit` with each record of `records`, in file order. Raises
// DecompileError, naming `file_name`, the record and the field, at the
// first record that no run of reltab can leave (DecompileVersions),
// after the records before it were visited.
void DecodeVersions(std::string_view records, std::string_view file_name,
                    const std::function<void(const DecodedVersion&)>& visit) {
  constexpr std::size_t kSize = sizeof(VersionRecord);
  RequireWholeRecords(records, kSize, file_name);
  const std::size_t count = records.size() / kSize;

  SectionNamer namer(records, file_name);
  VersionRecord before{};
  VersionRecord record;
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&record, records.data() + i * kSize, kSize);
    if (std::optional<std::string> why = WhyNoVersionRecord(record, before, i == 0)) {
      RefuseRecord(file_name, i, kSize, *why);
    }
    const SectionNaming naming = namer.Name(record, i);
    visit({i, record, naming});
    before = record;
  }
}

}  // namespace

std::string AddressText(std::int64_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::string text = "$";
  for (int shift = 24; shift >= 0; shift -= 8) AppendHexByte(text, static_cast<std::uint8_t>(bits >> shift));
  return text;
}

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
  text += kVersionKeyNames[kVcrAdress];
  text += '=';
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
  AppendText(text, kVersionKeyNames[kBuild], record.Build.AsText());
  AppendText(text, kVersionKeyNames[kVersion], record.Version.AsText());
  AppendText(text, kVersionKeyNames[kVcrString], record.VcrString.AsText());
  AppendAddress(text, record.VcrAdress);
  AppendNumber(text, kVersionKeyNames[kUnicode], record.Unicode);
  AppendNumber(text, kVersionKeyNames[kSoad], record.Soad);
  AppendNumber(text, kVersionKeyNames[kMoad], record.Moad);
}

std::string VersionsText(std::string_view records, std::string_view file_name) {
  std::string text(kHeader);
  text.reserve(kHeader.size() + records.size() / sizeof(VersionRecord) * 160);
  DecodeVersions(records, file_name,
                 [&](const DecodedVersion& version) { AppendSection(text, version.record, version.naming); });
  return text;
}

// The records of a version record file as a table
// (common/decompile/table_writing.h), one row per record in file order, with
// these columns:
//
//   Record       the record's number, from 0, as the decompiler's messages count
//   SectionName  the stored name (without the "~2" a text may add after it)
//   Build, Version, VcrString
//                texts
//   VcrAdress    "$" and eight upper-case hex digits, as the text writes it
//   Unicode      0 or 1
//   Soad, Moad   signed numbers
//
// A section that repeats an earlier name shows the values it reads, which
// are that section's.

constexpr std::string_view kColumns[] = {"Record",    "SectionName", "Build", "Version", "VcrString",
                                         "VcrAdress", "Unicode",     "Soad",  "Moad"};

// The table of `records`, a version record file that DecodeVersions takes
// (above), which raises what it raises.
void VersionTable(std::string_view records, std::string_view file_name, TableFormat format, OutputPieces& out) {
  TableWriter table(format, kColumns, out);
  DecodeVersions(records, file_name, [&](const DecodedVersion& version) {
    const VersionRecord& record = version.record;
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
  table.End();
}

constexpr DecompilerParts kVersions{ConvertVersions, sizeof(VersionRecord), VersionsText, VersionTable};

}  // namespace

std::string DecompileVersions(std::string_view records, std::string_view file_name) {
  return DecompileVersionsAs(records, file_name, DecompileFormat::kIni);
}

std::string DecompileVersionsAs(std::string_view records, std::string_view file_name,
                                DecompileFormat format) {
  return DecompileWith(kVersions, records, file_name, format);
}

void WriteDecompiledVersions(std::string_view records, std::string_view file_name, DecompileFormat format,
                       OutputPieces& out) {
  WriteDecompiledWith(kVersions, records, file_name, format, out);
}

}  // namespace tabs
