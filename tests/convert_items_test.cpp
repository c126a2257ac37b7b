/*
 * Tests ConvertItems, which reads an INI-style items text and writes one 66-byte ItemRecord per
 * key to items.dat. Convert runs each conversion, turns a thrown Exception into Outcome.error, and
 * always reads back whatever output exists, so records written before a failure are still checked.
 * EntryInSection puts one entry at a chosen section number, because that number picks how the
 * entry's value is read. The cases pin down the record fields, the order in which hex pairs are
 * checked, state carried from one record to the next, the treatment of Default sections, and very
 * large inputs.
 */
#include "waretab/waretab.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "common/report/exceptions.h"
#include "tests/support/counted_bytes.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

// bytes is the raw file size, so a tail shorter than one record still shows; records holds only
// the whole records in it.
struct Outcome {
  std::vector<ItemRecord> records;
  std::string error;  // the message of the exception that ended the run, if any
  std::size_t bytes = 0;
};

// Runs the conversion in a fresh directory; `input` is not written when absent.
Outcome Convert(const std::optional<std::string>& input, const std::string& old_output = "") {
  TempDir dir;
  if (input) WriteFile(dir / "items.txt", *input);
  // Seeds items.dat with old bytes, so a test can see that the run replaces them. For example, a
  // 1000-byte file becomes 0 bytes in MissingOrEmptyInputGivesAnEmptyFile.
  if (!old_output.empty()) WriteFile(dir / "items.dat", old_output);
  Outcome outcome;
  try {
    ConvertItems(dir / "items.txt", dir / "items.dat", RealFileSystem());
  } catch (const Exception& e) {
    outcome.error = e.Message();
  }
  // Read even after an exception, so the records written before the failing key are still counted.
  const std::string bytes = ReadFile(dir / "items.dat");
  outcome.bytes = bytes.size();
  // Integer division drops any trailing partial record: 140 bytes give 2 records, and the 8
  // leftover bytes still show in bytes.
  outcome.records.resize(bytes.size() / sizeof(ItemRecord));
  // Skipped when not one whole record was written, so memcpy is never handed an empty vector's
  // data.
  if (!outcome.records.empty()) {
    std::memcpy(outcome.records.data(), bytes.data(), outcome.records.size() * sizeof(ItemRecord));
  }
  return outcome;
}

// An input whose section number `number` holds one entry; the sections
// before it have no keys but still take their numbers.
std::string EntryInSection(std::size_t number, const std::string& key, const std::string& value) {
  // The leading Default section holds a key but takes no number. With number 3, Empty0 to Empty2
  // become sections 0 to 2 and Target becomes section 3.
  std::string input = "[Default]\nignored=1\n";
  for (std::size_t i = 0; i < number; ++i) input += "[Empty" + std::to_string(i) + "]\n";
  return input + "[Target]\n" + key + "=" + value + "\n";
}

// The 56-byte name field expected in records of section 18 and later, where the value gives no
// name.
std::string ZeroName() { return std::string(1, '\x37') + std::string(55, '\0'); }

// Copies the whole fixed field, count and tail included, so bytes left behind by an earlier name
// would fail the comparison.
std::string NameBytes(const ItemRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record.Name), sizeof record.Name);
}

struct EntryCase {
  std::size_t section;
  const char* key;
  const char* value;
  std::string name;  // the whole 56-byte field
  std::uint8_t key_byte1, key_byte2, flag;
  std::array<std::uint8_t, 5> data;
};

// Section 0 reads "name,ten hex digits" with flag 0, and section 1 reads the same form with flag
// 1. Section 2 takes a value with no comma as both name and data. A value shorter than ten digits
// repeats its leading pair into the bytes still free: "12345678" gives 12 12 34 56 78, and "5"
// gives five 5s. Section 3 reads a flag character after the comma. Section 6 takes the flag from
// the last character and cuts "Beta1" to "Bet". Section 5 reads two data bytes. From section 18
// on, the name is zeroed. A short key such as "A1F" gives A1 and 0F, and key characters past four
// are ignored.
TEST(ConvertItemsTest, ConvertsSingleEntriesByTheFormOfTheirSection) {
  const EntryCase cases[] = {
      {0, "0A1F", "Alpha,0102030405", CountedBytes("Alpha", 55), 0x0A, 0x1F, 0, {1, 2, 3, 4, 5}},
      {1, "0a1f", "Alpha,0102030405", CountedBytes("Alpha", 55), 0x0A, 0x1F, 1, {1, 2, 3, 4, 5}},
      {2, "0A1F", "0102030405", CountedBytes("0102030405", 55), 0x0A, 0x1F, 1, {1, 2, 3, 4, 5}},
      {0, "0A1F", ",0102030405", CountedBytes("", 55), 0x0A, 0x1F, 0, {1, 2, 3, 4, 5}},
      {0, "0A1F", "12345678", CountedBytes("12345678", 55), 0x0A, 0x1F, 0, {0x12, 0x12, 0x34, 0x56, 0x78}},
      {0, "0A1F", "5", CountedBytes("5", 55), 0x0A, 0x1F, 0, {5, 5, 5, 5, 5}},
      {0, "0001", "Name;x 0aBbCcDdEe", CountedBytes("Name;x", 55), 0, 1, 0, {0x0A, 0xBB, 0xCC, 0xDD, 0xEE}},
      {3, "0001", "Beta,1", CountedBytes("Beta", 55), 0, 1, 1, {0, 0, 0, 0, 0}},
      {3, "0001", "Beta,0", CountedBytes("Beta", 55), 0, 1, 0, {0, 0, 0, 0, 0}},
      {4, "0001", "Beta,x", CountedBytes("Beta", 55), 0, 1, 0, {0, 0, 0, 0, 0}},
      {6, "0001", "Beta1", CountedBytes("Bet", 55), 0, 1, 1, {0, 0, 0, 0, 0}},
      {17, "0001", "1", CountedBytes("1", 55), 0, 1, 1, {0, 0, 0, 0, 0}},
      {3, "0001", "", CountedBytes("", 55), 0, 1, 0, {0, 0, 0, 0, 0}},
      {5, "0001", "Gamma,0A0B", CountedBytes("Gamma", 55), 0, 1, 0, {0x0A, 0x0B, 0, 0, 0}},
      {5, "0001", "0A0B", CountedBytes("0A0B", 55), 0, 1, 0, {0x0A, 0x0B, 0, 0, 0}},
      {18, "0001", "", ZeroName(), 0, 1, 0, {0, 0, 0, 0, 0}},
      {18, "0001", "anything,0102030405", ZeroName(), 0, 1, 0, {0, 0, 0, 0, 0}},
      {20, "A1F", "x", ZeroName(), 0xA1, 0x0F, 0, {0, 0, 0, 0, 0}},
      {20, "0A1F99", "x", ZeroName(), 0x0A, 0x1F, 0, {0, 0, 0, 0, 0}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + " " + c.key + "=" + c.value);
    const Outcome outcome = Convert(EntryInSection(c.section, c.key, c.value));
    ASSERT_EQ(outcome.error, "");
    // 66 bytes is exactly one record, so the single entry yields one record and nothing else.
    ASSERT_EQ(outcome.bytes, 66u);
    const ItemRecord& record = outcome.records[0];
    EXPECT_EQ(NameBytes(record), c.name);
    EXPECT_EQ(record.KeyByte1, c.key_byte1);
    EXPECT_EQ(record.KeyByte2, c.key_byte2);
    EXPECT_EQ(record.Flag, c.flag);
    EXPECT_EQ(record.Reserved, 0);
    // Equals the padded count, because the Default section ahead of the padding takes no number.
    EXPECT_EQ(record.SectionNo, c.section);
    EXPECT_EQ(std::to_array(record.Data), c.data);
  }
}

struct ErrorCase {
  std::size_t section;
  const char* key;
  const char* value;
  // The message quotes the offending pair with a "$" in front of it.
  const char* quoted;  // the text the message quotes
};

// Each input holds a single entry, so its failure leaves an empty file. In the last case,
// "Name,1234" in section 1 puts the checked pairs inside the name, and so "e," is quoted.
TEST(ConvertItemsTest, StopsAtTheFirstBadPairInConversionOrder) {
  const ErrorCase cases[] = {
      {0, "0A1F", "Alpha,01020X0405", "$0X"},  // value pairs are read last first
      {0, "0A1F", "Alpha,0G0203040Z", "$0Z"},
      {0, "0G1F", "Alpha,zz", "$0G"},          // key pairs come before the value's
      {0, "0A1G", "Alpha,zz", "$1G"},
      {9, "A1", "x", "$"},                     // a short key has an empty pair at 3
      {20, "", "x", "$"},
      {20, "0 1F", "x", "$0 "},
      {20, "+1AB", "x", "$+1"},
      {0, "0001", "", "$"},                    // empty value in the five-byte form
      {5, "0001", "", "$"},
      {5, "0001", "Gamma,0A0Q", "$0Q"},
      {1, "0001", "Name,1234", "$e,"},         // too short: the pairs reach into the name
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + " " + c.key + "=" + c.value);
    const Outcome outcome = Convert(EntryInSection(c.section, c.key, c.value));
    EXPECT_EQ(outcome.error, std::string("'") + c.quoted + "' ist kein gültiger Integerwert");
    EXPECT_EQ(outcome.bytes, 0u);
  }
}

TEST(ConvertItemsTest, KeepsTheRecordsBeforeTheFailingKey) {
  // The third key's last pair is bad, so the two records before it (132 bytes) remain.
  const Outcome outcome = Convert("[A]\n0001=a,0000000001\n0002=b,0000000002\n0003=c,000000000G\n");
  EXPECT_EQ(outcome.error, "'$0G' ist kein gültiger Integerwert");
  EXPECT_EQ(outcome.bytes, 2u * 66);
}

TEST(ConvertItemsTest, TakesOutOnlyTheFirstDefaultSection) {
  // "default" matches without regard to case; the second one is numbered.
  const Outcome outcome = Convert(
      "[A]\n0001=a,0000000001\n[default]\n0002=d,0000000002\n[B]\n0003=b,0000000003\n[DEFAULT]\n");
  // A's key gives record 0, and B's key gives record 1 in the flagged section-1 form. The second
  // Default gives record 2 and reads 0002 from the first Default, which itself writes nothing.
  ASSERT_EQ(outcome.records.size(), 3u);
  EXPECT_EQ(outcome.records[0].SectionNo, 0);
  EXPECT_EQ(outcome.records[1].SectionNo, 1);
  EXPECT_EQ(outcome.records[1].Flag, 1);
  // The second "Default" addresses the first section of that name.
  EXPECT_EQ(outcome.records[2].SectionNo, 2);
  EXPECT_EQ(outcome.records[2].KeyByte2, 0x02);
}

// Record 0 fills Data in section 0. Record 1, in section 3, reads "b,1". Records 2 and 3 fall in
// section 18, where the value gives neither flag nor data.
TEST(ConvertItemsTest, CarriesFlagAndLastDataByteIntoLaterForms) {
  std::string input = "[S0]\n0001=a,0102030405\n";
  for (int i = 1; i < 3; ++i) input += "[S" + std::to_string(i) + "]\n";
  input += "[S3]\n0002=b,1\n";
  for (int i = 4; i < 18; ++i) input += "[S" + std::to_string(i) + "]\n";
  input += "[S18]\n0003=x\n0004=y\n";
  const Outcome outcome = Convert(input);
  ASSERT_EQ(outcome.records.size(), 4u);
  const ItemRecord& flag_form = outcome.records[1];
  // Only the last byte, 05 from record 0's value, comes through; the first four bytes are zero.
  EXPECT_EQ(std::to_array(flag_form.Data), (std::array<std::uint8_t, 5>{0, 0, 0, 0, 5}));
  for (const ItemRecord& bare : {outcome.records[2], outcome.records[3]}) {
    EXPECT_EQ(NameBytes(bare), ZeroName());
    // The flag 1 set by record 1 stays in the later bare records.
    EXPECT_EQ(bare.Flag, 1);
    EXPECT_EQ(std::to_array(bare.Data), (std::array<std::uint8_t, 5>{0, 0, 0, 0, 5}));
    EXPECT_EQ(bare.SectionNo, 18);
  }
}

// The first name is cut from 60 to 55 bytes. The third record's short name must not show the Ms of
// the record before it.
TEST(ConvertItemsTest, CutsNamesAt55AndClearsEachNameField) {
  const std::string long_name(60, 'L');
  const Outcome outcome = Convert("[S]\n0001=" + long_name + ",0102030405\n0002=" +
                                  std::string(55, 'M') + ",0102030405\n0003=abc,0102030405\n");
  ASSERT_EQ(outcome.records.size(), 3u);
  EXPECT_EQ(NameBytes(outcome.records[0]), CountedBytes(std::string(55, 'L'), 55));
  EXPECT_EQ(NameBytes(outcome.records[1]), CountedBytes(std::string(55, 'M'), 55));
  EXPECT_EQ(NameBytes(outcome.records[2]), CountedBytes("abc", 55));
}

// After 256 empty sections, S256 is stored as 0. The zero name shows that the bare form is chosen
// by the full count 256, not by the stored byte 0, which would pick the section-0 form.
TEST(ConvertItemsTest, NumbersSectionsModulo256) {
  std::string input;
  for (int i = 0; i < 256; ++i) input += "[S" + std::to_string(i) + "]\n";
  input += "[S256]\n0001=x\n";
  const Outcome outcome = Convert(input);
  ASSERT_EQ(outcome.records.size(), 1u);
  EXPECT_EQ(outcome.records[0].SectionNo, 0);
  EXPECT_EQ(NameBytes(outcome.records[0]), ZeroName());
}

TEST(ConvertItemsTest, MissingOrEmptyInputGivesAnEmptyFile) {
  for (const std::optional<std::string>& input :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("[Default]\n0001=x\n[A]\n")}) {
    // The third input has keys only in its Default section and none in A, so no record is written.
    // In each case the 1000 old bytes are replaced by an empty file.
    const Outcome outcome = Convert(input, std::string(1000, 'x'));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.bytes, 0u);
  }
}

// The 5000-byte name is cut to 55, and the data still comes from the ten digits after the comma.
TEST(ConvertItemsTest, ValuesHaveNoLengthLimit) {
  const std::string name(5000, 'n');
  const Outcome outcome = Convert("[S]\n0001=" + name + ",ABCDEF0123\n");
  ASSERT_EQ(outcome.records.size(), 1u);
  EXPECT_EQ(NameBytes(outcome.records[0]), CountedBytes(std::string(55, 'n'), 55));
  EXPECT_EQ(std::to_array(outcome.records[0].Data),
            (std::array<std::uint8_t, 5>{0xAB, 0xCD, 0xEF, 0x01, 0x23}));
}

}  // namespace

// An input of several MiB, whose sections are read one at a time as the
// records are written (the block of one section taken over by the next):
// every record reads its own section's keys, and a bad key late in the
// file stops the run there.
TEST(ConvertItemsTest, LargeInputsReadAsSmallOnesDo) {
  constexpr int kSections = 300;
  constexpr int kKeys = 400;
  std::string input = "[Default]\nx=1\n";
  for (int s = 0; s < kSections; ++s) {
    input += "[S" + std::to_string(s) + "]\n";
    for (int k = 0; k < kKeys; ++k) {
      char line[64];
      std::snprintf(line, sizeof line, "%04X=Item %d,%010X\n", k, s, s * kKeys + k);
      input += line;
    }
  }
  // Makes sure the input is over 2 MiB before any conversion is checked.
  ASSERT_GT(input.size(), std::size_t{2} << 20);
  const Outcome complete = Convert(input);
  ASSERT_EQ(complete.error, "");
  ASSERT_EQ(complete.records.size(), std::size_t{kSections} * kKeys);
  // Checks every 9973rd record, a sample that reaches across all 300 sections.
  for (std::size_t i = 0; i < complete.records.size(); i += 9973) {
    const ItemRecord& record = complete.records[i];
    const auto s = static_cast<int>(i / kKeys);
    const auto k = static_cast<int>(i % kKeys);
    // Section numbers past 255 wrap around, so for example S299 is stored as 43.
    EXPECT_EQ(record.SectionNo, s % 256) << i;
    EXPECT_EQ(record.KeyByte1 * 256 + record.KeyByte2, k) << i;
    // Only sections 0 to 2 read "Item s,digits" as name and data. The low byte of the ten-digit
    // hex number s*400+k is Data[4].
    if (s <= 2) {
      EXPECT_EQ(record.Name.AsText(), "Item " + std::to_string(s)) << i;
      EXPECT_EQ(record.Data[4], (s * kKeys + k) & 0xFF) << i;
    }
  }

  // The late bad key stops the run before [After], so only the 120000 earlier records remain.
  const Outcome failed = Convert(input + "[Late]\n0G01=x\n[After]\n0001=x\n");
  EXPECT_EQ(failed.error, "'$0G' ist kein gültiger Integerwert");
  EXPECT_EQ(failed.records.size(), std::size_t{kSections} * kKeys);
}
