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
//   (item_placement.h); a number that no record has gets an empty section.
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
#include "waretab/decompile_items.h"

#include <cstdint>

#include "common/decompile/decompiler.h"
#include "common/ini/rules.h"
#include "common/text/text.h"
#include "common/text/names.h"
#include "waretab/convert_items.h"
#include "waretab/decoded_items.h"
#include "waretab/item_table.h"

namespace tabs {

namespace {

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

}  // namespace

std::string DecompileItems(std::string_view records, std::string_view file_name) {
  return DecompileItemsAs(records, file_name, DecompileFormat::kIni);
}

std::string DecompileItemsAs(std::string_view records, std::string_view file_name, DecompileFormat format) {
  std::string text = ItemsText(records, file_name);
  CheckCompilesBack(ConvertItems, text, records, sizeof(ItemRecord), file_name);
  if (format == DecompileFormat::kIni) return text;
  // The same records again, which the text has shown to be sound.
  return ItemTable(records, file_name, TableFormatOf(format));
}

}  // namespace tabs
