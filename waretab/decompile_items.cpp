// The decompiled item list. One section per section number, in order, one
// line per record, and comments for what the records hold but the lines do
// not show:
//
//   ; (a fixed header that tells how to read the text)
//   [0 five-byte]
//   0A01=Short sword,0100200010
//   [3 flag]
//   ; kept from earlier records: Data[4] = 0x10
//   0D01=Healing draught,1
//   ; sections 4 to 17 have no keys: they keep the numbering
//   [4 flag]
//   ...
//   [17 flag]
//   [18 bare]
//   ; kept from earlier records: Flag = 1, Data[4] = 0x10
//   1201=
//
// - The records hold only the section number (modulo 256), so each section
//   is named by its number and value form ("five-byte", "flag", "two-byte",
//   "bare"). The numbers are the smallest that explain the records
//   (ItemPlacer, below); a number that no record has gets an empty section.
// - A key is KeyByte1 and KeyByte2 as four upper-case hex digits. Where a
//   section holds the same two bytes again, the key gets "_2", "_3", ...
//   after its fourth character, which the record does not keep, so that each
//   line reads its own value.
// - A value is the name, a "," and the form's field: ten hex digits (Data[0]
//   to Data[4]), the flag "1" or "0", or four hex digits (Data[0], Data[1]);
//   a bare-form value is empty. A value that the reader would trim or
//   unquote stands in double quotes. A name may hold any byte but a line
//   end, as it is.
// - Fields that a form does not set keep what earlier records left. A
//   comment after the header of a section of such a form says what they
//   hold, where it differs from what the last such comment said.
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
#include "common/text/text.h"
#include "common/text/names.h"
#include "waretab/waretab.h"

namespace tabs {

namespace {

// Where the records of an item record file come from: the section number
// that wrote each, inferred from the records alone, or the refusal of a
// record that no input explains.
//
// A record holds only its section number modulo 256, and the number's value
// form decides which fields the record sets and which it keeps from the
// record before it (the record buffer is never cleared but for the per-key
// reset of Name and Data[0..3]). A record fits a section number when
//  - in any form: Reserved is 0, Flag 0 or 1, the name at most 55
//    characters long with no line end in it and 0 after it;
//  - five-byte form (0..2): Flag is the one the section sets;
//  - flag form (3, 4, 6..17): Data[0..3] are 0 and Data[4] is the one before;
//  - two-byte form (5): Flag and Data[2..3] are 0 and Data[4] is the one before;
//  - bare form (18 on): Name is the zero name, Data[0..3] are 0, and Flag
//    and Data[4] are the ones before.
// Sections come in ascending order, and a section without keys still takes
// its number. Whether a record fits a number depends only on the record, the
// one before it and the number's form, so each record takes the smallest
// number, not below the last record's, that has its SectionNo and that it
// fits: that leaves every later record the most room, and a record that fits
// none of them fits no input at all.

class ItemPlacer {
 public:
  explicit ItemPlacer(std::string_view file_name) : file_name_(file_name) {}

  // The section number of record `index`, which follows those placed so
  // far. Raises DecompileError, naming the record and the field, when the
  // record fits no section number.
  std::size_t Place(const ItemRecord& record, std::size_t index);

 private:
  std::string_view file_name_;
  ItemRecord before_{};  // the record buffer as the last record placed left it
  std::size_t section_ = 0;  // that of the last record placed
};

std::string DataName(std::size_t i) { return "Data[" + std::to_string(i) + "]"; }

bool IsZeroName(const ItemRecord& record) {
  if (record.Name.Length != kItemNameCapacity) return false;
  for (const char c : record.Name.Chars) {
    if (c != 0) return false;
  }
  return true;
}

// Why no input at all writes `record`, or nothing when some input may.
std::optional<std::string> WhyNoRecord(const ItemRecord& record) {
  if (record.Reserved != 0) {
    return "Reserved is " + std::to_string(record.Reserved) + ", a compiled file always has 0";
  }
  if (record.Flag > 1) return "Flag is " + std::to_string(record.Flag) + ", a compiled file has 0 or 1";
  const std::size_t length = record.Name.Length;
  if (length > kItemNameCapacity) {
    return "Name has the length " + std::to_string(length) + ", a compiled file at most " +
           std::to_string(kItemNameCapacity);
  }
  const Text name = record.Name.AsText();
  if (const std::size_t at = FindLineEnd(name); at != Text::npos) {
    return "Name holds a line end (" + HexByteName(static_cast<std::uint8_t>(name[at])) + ") at byte " +
           std::to_string(at + 1) + ", which no value can hold";
  }
  for (std::size_t i = length; i < kItemNameCapacity; ++i) {
    if (record.Name.Chars[i] != 0) {
      return "Name byte " + std::to_string(i + 1) + " is " +
             HexByteName(static_cast<std::uint8_t>(record.Name.Chars[i])) + " after a name of length " +
             std::to_string(length) + ", a compiled file has 0 there";
    }
  }
  return std::nullopt;
}

// Why `record`, which some input may write, is no record of section
// `number`, given the record buffer `before` it (all 0 for the `first`
// record); nothing when it is. Flag is shown in decimal, Data in hex.
std::optional<std::string> WhyNotInSection(const ItemRecord& record, const ItemRecord& before,
                                           std::size_t number, bool first) {
  const ValueForm form = FormOfSection(number);
  // Messages are made only for a record that does not fit.
  const auto in_section = [&] {
    return "a record of section " + std::to_string(number) + " (" + std::string(FormName(form)) + " form)";
  };
  const auto must_be = [&](const std::string& field, const std::string& value, const std::string& wanted) {
    return field + " is " + value + ", " + in_section() + " has " + wanted;
  };
  const auto must_keep = [&](const std::string& field, const std::string& value, const std::string& kept) {
    return field + " is " + value + ", " + in_section() + " keeps the one " +
           (first ? "it starts with, " : "the record before it left, ") + kept;
  };
  switch (form) {
    case ValueForm::kBare:
      if (!IsZeroName(record)) {
        return "Name is not the zero name (length 55, all 55 characters 0), which " + in_section() + " has";
      }
      if (record.Flag != before.Flag) {
        return must_keep("Flag", std::to_string(record.Flag), std::to_string(before.Flag));
      }
      break;
    case ValueForm::kFiveByte:  // sets every Data byte
      if (record.Flag != FiveByteFlag(number)) {
        return must_be("Flag", std::to_string(record.Flag), std::to_string(FiveByteFlag(number)));
      }
      return std::nullopt;
    case ValueForm::kTwoByte:
      if (record.Flag != 0) return must_be("Flag", std::to_string(record.Flag), "0");
      break;
    case ValueForm::kFlag:
      break;
  }
  // What the per-key reset cleared and the form does not set stays 0.
  for (std::size_t i = form == ValueForm::kTwoByte ? 2 : 0; i < 4; ++i) {
    if (record.Data[i] != 0) return must_be(DataName(i), HexByteName(record.Data[i]), "0x00");
  }
  if (record.Data[4] != before.Data[4]) {
    return must_keep("Data[4]", HexByteName(record.Data[4]), HexByteName(before.Data[4]));
  }
  return std::nullopt;
}

std::size_t ItemPlacer::Place(const ItemRecord& record, std::size_t index) {
  if (std::optional<std::string> why = WhyNoRecord(record)) {
    RefuseRecord(file_name_, index, sizeof record, *why);
  }
  // The smallest number not below the last one with this SectionNo; past
  // 17 every number has the bare form, so one more try 256 on is the last.
  std::size_t number = section_ + ((record.SectionNo + 256 - section_ % 256) % 256);
  std::optional<std::string> why = WhyNotInSection(record, before_, number, index == 0);
  if (why && FormOfSection(number) != ValueForm::kBare) {
    std::optional<std::string> why_later = WhyNotInSection(record, before_, number + 256, index == 0);
    if (!why_later) {
      number += 256;
      why.reset();
    } else if (IsZeroName(record)) {
      why = std::move(why_later);  // a record of the bare form gone wrong, most likely
    }
  }
  if (why) RefuseRecord(file_name_, index, sizeof record, *why);
  section_ = number;
  before_ = record;
  return number;
}

// An item record file read record by record for the decompiler: what each
// record's text shows, which the INI text and the CSV and JSON views are
// all written from.

struct DecodedItem {
  std::size_t index;        // the record's number, from 0
  ItemRecord record;
  std::size_t section;      // the section number (ItemPlacer)
  std::uint32_t key_count;  // 1 for the first record of its key in the section, 2 for a repeat, ...

  ValueForm Form() const { return FormOfSection(section); }
  // The name as a line of the text gives it: the record's name, or nothing
  // in the bare form, whose value is not read (the record holds the zero
  // name there).
  Text ShownName() const { return Form() == ValueForm::kBare ? Text() : record.Name.AsText(); }
};

// How often each key has come up in the current section. Sections hold a
// few keys each, and a table of every possible key (2^16 counts) would cost
// more to make than most files take to decompile.
class SectionKeys {
 public:
  // The count of this key in the section so far, this one included.
  std::uint32_t Count(const ItemRecord& record) {
    return ++counts_[static_cast<std::uint16_t>(record.KeyByte1 << 8 | record.KeyByte2)];
  }
  // clear() would sweep every bucket: after a section of many keys, each
  // short section after it would pay for them.
  void Clear() {
    if (counts_.bucket_count() > kFewBuckets) {
      counts_ = {};
    } else {
      counts_.clear();
    }
  }

 private:
  static constexpr std::size_t kFewBuckets = 64;
  std::unordered_map<std::uint16_t, std::uint32_t> counts_;
};

// Calls `visit` with each record of `records`, in file order. Raises
// DecompileError, naming `file_name`, the record and the field, at the
// first record that no run of waretab can leave (DecompileItems), after
// the records before it were visited.
void DecodeItems(std::string_view records, std::string_view file_name,
                 const std::function<void(const DecodedItem&)>& visit) {
  constexpr std::size_t kSize = sizeof(ItemRecord);
  RequireWholeRecords(records, kSize, file_name);
  const std::size_t count = records.size() / kSize;

  ItemPlacer placer(file_name);
  SectionKeys keys;
  DecodedItem item{};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t section_before = item.section;
    item.index = i;
    std::memcpy(&item.record, records.data() + i * kSize, kSize);
    item.section = placer.Place(item.record, i);
    if (i > 0 && item.section != section_before) keys.Clear();
    item.key_count = keys.Count(item.record);
    visit(item);
  }
}

// KeyByte1 and KeyByte2 as four upper-case hex digits: "0A1F".
std::string KeyDigits(const ItemRecord& record) {
  std::string digits;
  AppendHexByte(digits, record.KeyByte1);
  AppendHexByte(digits, record.KeyByte2);
  return digits;
}

constexpr std::string_view kHeader =
    "; An item list decompiled from its record file: waretab compiles it back\n"
    "; to the same bytes. Sections are named by number and value form; only the\n"
    "; number reaches the records, and it decides how a value is read:\n"
    ";   0 to 2        five-byte  name,ten hex digits (Data[0] to Data[4])\n"
    ";   3, 4, 6-17    flag       name,flag (\"1\" sets Flag)\n"
    ";   5             two-byte   name,four hex digits (Data[0], Data[1])\n"
    ";   18 and above  bare       the value is not used\n"
    "; A key is KeyByte1 and KeyByte2 in hex; \"_2\", \"_3\", ... after them only\n"
    "; keep a repeated key apart from the first.\n";

void AppendSectionHeader(std::string& text, std::size_t number) {
  text += '[';
  text += NumberedSectionName(number);
  text += "]\n";
}

// The sections from `first` to `last`, the last one with its records to
// come, which start with `record`. Where the last one's form keeps fields
// from earlier records, a comment says what they hold, unless the comment
// would repeat `kept_comment`, the last such comment.
void AppendSections(std::string& text, std::size_t first, std::size_t last, const ItemRecord& record,
                    std::string& kept_comment) {
  text += '\n';
  if (first + 1 == last) {
    text += "; section " + std::to_string(first) + " has no keys: it keeps the numbering\n";
  } else if (first < last) {
    text += "; sections " + std::to_string(first) + " to " + std::to_string(last - 1) +
            " have no keys: they keep the numbering\n";
  }
  for (std::size_t number = first; number <= last; ++number) AppendSectionHeader(text, number);

  const ValueForm form = FormOfSection(last);
  if (form == ValueForm::kFiveByte) return;
  std::string comment = "; kept from earlier records: ";
  if (form == ValueForm::kBare) comment += record.Flag != 0 ? "Flag = 1, " : "Flag = 0, ";
  comment += "Data[4] = 0x";
  AppendHexByte(comment, record.Data[4]);
  comment += '\n';
  if (comment == kept_comment) return;
  text += comment;
  kept_comment = std::move(comment);
}

void AppendRecordLine(std::string& text, std::string& value, const DecodedItem& item) {
  const ItemRecord& record = item.record;
  text += KeyDigits(record);
  if (item.key_count > 1) text += RepeatSuffix(kRepeatedKeyMark, item.key_count);
  text += '=';
  const ValueForm form = item.Form();
  if (form == ValueForm::kBare) {
    text += '\n';
    return;
  }
  value.assign(item.ShownName());
  value += ',';
  switch (form) {
    case ValueForm::kFiveByte:
      for (const std::uint8_t byte : record.Data) AppendHexByte(value, byte);
      break;
    case ValueForm::kFlag:
      value += record.Flag != 0 ? '1' : '0';
      break;
    case ValueForm::kTwoByte:
      AppendHexByte(value, record.Data[0]);
      AppendHexByte(value, record.Data[1]);
      break;
    case ValueForm::kBare:
      break;
  }
  AppendValue(text, value);
  text += '\n';
}

std::string ItemsText(std::string_view records, std::string_view file_name) {
  std::string text(kHeader);
  text.reserve(kHeader.size() + records.size() / sizeof(ItemRecord) * 40);
  std::size_t next_section = 0;  // the first number without a header yet
  std::string value;
  std::string kept_comment;
  DecodeItems(records, file_name, [&](const DecodedItem& item) {
    if (item.section + 1 != next_section) {
      AppendSections(text, next_section, item.section, item.record, kept_comment);
      next_section = item.section + 1;
    }
    AppendRecordLine(text, value, item);
  });
  return text;
}

// The records of an item record file as a table (common/decompile/table_writing.h),
// one row per record in file order, with these columns:
//
//   Record   the record's number, from 0, as the decompiler's messages count
//   Section  the section number (of which SectionNo holds the low byte)
//   Key      KeyByte1 and KeyByte2 as four upper-case hex digits
//   Name     the name as the text's line gives it; empty in the bare form
//   Flag     0 or 1
//   Data     Data[0] to Data[4] as ten upper-case hex digits
//
// Flag and Data are the record's bytes, those a form keeps from earlier
// records included.
constexpr std::string_view kColumns[] = {"Record", "Section", "Key", "Name", "Flag", "Data"};

// The table of `records`, an item record file that DecodeItems takes
// (above), which raises what it raises.
void ItemTable(std::string_view records, std::string_view file_name, TableFormat format, OutputPieces& out) {
  TableWriter table(format, kColumns, out);
  std::string data;
  DecodeItems(records, file_name, [&](const DecodedItem& item) {
    table.AddNumber(static_cast<std::int64_t>(item.index));
    table.AddNumber(static_cast<std::int64_t>(item.section));
    table.AddText(KeyDigits(item.record));
    table.AddText(item.ShownName());
    table.AddNumber(item.record.Flag);
    data.clear();
    for (const std::uint8_t byte : item.record.Data) AppendHexByte(data, byte);
    table.AddText(data);
  });
  table.End();
}

constexpr DecompilerParts kItems{ConvertItems, sizeof(ItemRecord), ItemsText, ItemTable};

}  // namespace

std::string DecompileItems(std::string_view records, std::string_view file_name) {
  return DecompileItemsAs(records, file_name, DecompileFormat::kIni);
}

std::string DecompileItemsAs(std::string_view records, std::string_view file_name, DecompileFormat format) {
  return DecompileWith(kItems, records, file_name, format);
}

void WriteDecompiledItems(std::string_view records, std::string_view file_name, DecompileFormat format,
                       OutputPieces& out) {
  WriteDecompiledWith(kItems, records, file_name, format, out);
}

}  // namespace tabs
