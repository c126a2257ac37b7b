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
#include <cstring>
#include <vector>

#include "common/ini/ini_writing.h"
#include "common/files/decompile_check.h"
#include "common/text/repeat_suffix.h"
#include "waretab/convert_items.h"
#include "waretab/item_placement.h"
#include "waretab/item_record.h"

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

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, std::uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 15];
}

// How often each key has come up in the current section.
class SectionKeys {
 public:
  // The count of this key in the section so far, this one included.
  std::uint32_t Count(const ItemRecord& record) {
    const std::size_t key = std::size_t{record.KeyByte1} << 8 | record.KeyByte2;
    if (counts_[key] == 0) seen_.push_back(key);
    return ++counts_[key];
  }
  void Clear() {
    for (const std::size_t key : seen_) counts_[key] = 0;
    seen_.clear();
  }

 private:
  std::vector<std::uint32_t> counts_ = std::vector<std::uint32_t>(1 << 16);
  std::vector<std::size_t> seen_;
};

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
  if (form == ValueForm::FiveByte) return;
  std::string comment = "; kept from earlier records: ";
  if (form == ValueForm::Bare) comment += record.Flag != 0 ? "Flag = 1, " : "Flag = 0, ";
  comment += "Data[4] = 0x";
  AppendHex(comment, record.Data[4]);
  comment += '\n';
  if (comment == kept_comment) return;
  text += comment;
  kept_comment = std::move(comment);
}

void AppendRecordLine(std::string& text, std::string& value, const ItemRecord& record,
                      ValueForm form, std::uint32_t key_count) {
  AppendHex(text, record.KeyByte1);
  AppendHex(text, record.KeyByte2);
  if (key_count > 1) text += RepeatSuffix(kRepeatedKeyMark, key_count);
  text += '=';
  if (form == ValueForm::Bare) {
    text += '\n';
    return;
  }
  value.assign(record.Name.AsText());
  value += ',';
  switch (form) {
    case ValueForm::FiveByte:
      for (const std::uint8_t byte : record.Data) AppendHex(value, byte);
      break;
    case ValueForm::Flag:
      value += record.Flag != 0 ? '1' : '0';
      break;
    case ValueForm::TwoByte:
      AppendHex(value, record.Data[0]);
      AppendHex(value, record.Data[1]);
      break;
    case ValueForm::Bare:
      break;
  }
  AppendValue(text, value);
  text += '\n';
}

}  // namespace

std::string DecompileItems(std::string_view records, std::string_view file_name) {
  constexpr std::size_t kSize = sizeof(ItemRecord);
  RequireWholeRecords(records, kSize, file_name);
  const std::size_t count = records.size() / kSize;

  std::string text(kHeader);
  text.reserve(kHeader.size() + count * 40);
  ItemPlacer placer(file_name);
  SectionKeys keys;
  std::size_t next_section = 0;  // the first number without a header yet
  std::string value;
  std::string kept_comment;
  ItemRecord record;
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&record, records.data() + i * kSize, kSize);
    const std::size_t section = placer.Place(record, i);
    if (section + 1 != next_section) {
      AppendSections(text, next_section, section, record, kept_comment);
      next_section = section + 1;
      keys.Clear();
    }
    AppendRecordLine(text, value, record, FormOfSection(section), keys.Count(record));
  }

  CheckCompilesBack(ConvertItems, text, records, kSize, file_name);
  return text;
}
