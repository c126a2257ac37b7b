/*
 * Tests ConvertVersions, which writes one 1064-byte VersionRecord to versions.dat for each section
 * header in the listed order. Convert runs the conversion, keeps the message of any thrown
 * Exception, and reads back the raw output. Outcome then reads whole records, or slices of bytes
 * at record offsets, so both typed fields and raw layout can be checked. Section adds VcrAdress=0
 * to a section, because a section lacking a valid VcrAdress stops the run. The tests cover field
 * defaults, integer parsing, text fields that keep the tails of earlier longer texts,
 * case-insensitive repeats that read the first section of their name, and very large inputs.
 */
#include "reltab/reltab.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "common/report/exceptions.h"
#include "tests/support/counted_bytes.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

struct Outcome {
  std::string bytes;
  std::string error;  // the message of the exception that ended the run, if any

  // Counts whole records only; a partial tail is ignored.
  std::size_t RecordCount() const { return bytes.size() / sizeof(VersionRecord); }
  // Copied out of the string, whose data need not be aligned for VersionRecord.
  VersionRecord Record(std::size_t i) const {
    VersionRecord record;
    std::memcpy(&record, bytes.data() + i * sizeof record, sizeof record);
    return record;
  }
  std::string Bytes(std::size_t record, std::size_t offset, std::size_t length) const {
    return bytes.substr(record * sizeof(VersionRecord) + offset, length);
  }
};

Outcome Convert(const std::optional<std::string>& input, const std::string& old_output = "") {
  TempDir dir;
  if (input) WriteFile(dir / "versions.ini", *input);
  if (!old_output.empty()) WriteFile(dir / "versions.dat", old_output);
  Outcome outcome;
  try {
    ConvertVersions(dir / "versions.ini", dir / "versions.dat", RealFileSystem());
  } catch (const Exception& e) {
    outcome.error = e.Message();
  }
  outcome.bytes = ReadFile(dir / "versions.dat");
  return outcome;
}

std::string Section(const std::string& name, const std::string& keys) {
  // A section missing VcrAdress would stop the run, so every section built here gets one.
  return "[" + name + "]\n" + keys + "VcrAdress=0\n";
}

// Layout at each offset: build, version and the section name are 256-byte counted texts at 0, 256
// and 512. Soad is at 768 and Moad at 776, each 8 bytes little-endian and sign-extended (-5 gives
// FB then seven FF). VcrString is at 788. VcrAdress is at 1048, where $FFFFFFFF reads as -1 and so
// fills all 8 bytes with FF. Unicode is at 1056. The bytes at 784 and 1044 stay zero.
TEST(ConvertVersionsTest, FillsEveryFieldOfTheRecord) {
  const Outcome outcome = Convert(
      "[1.0]\nbuild=b1\nversion=v1\nVcrString=vs\nVcrAdress=$FFFFFFFF\nunicode=0\nsoad=-5\n"
      "moad=$7FFFFFFF\nother=ignored\n");
  ASSERT_EQ(outcome.error, "");
  ASSERT_EQ(outcome.bytes.size(), 1064u);
  EXPECT_EQ(outcome.Bytes(0, 0, 256), CountedBytes("b1", 255));
  EXPECT_EQ(outcome.Bytes(0, 256, 256), CountedBytes("v1", 255));
  EXPECT_EQ(outcome.Bytes(0, 512, 256), CountedBytes("1.0", 255));
  EXPECT_EQ(outcome.Bytes(0, 768, 8), "\xFB\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
  EXPECT_EQ(outcome.Bytes(0, 776, 8), std::string("\xFF\xFF\xFF\x7F\0\0\0\0", 8));
  EXPECT_EQ(outcome.Bytes(0, 784, 4), std::string(4, '\0'));
  EXPECT_EQ(outcome.Bytes(0, 788, 256), CountedBytes("vs", 255));
  EXPECT_EQ(outcome.Bytes(0, 1044, 4), std::string(4, '\0'));
  EXPECT_EQ(outcome.Bytes(0, 1048, 8), std::string(8, '\xFF'));
  EXPECT_EQ(outcome.Bytes(0, 1056, 8), std::string(8, '\0'));  // Unicode 0 and the gap
}

TEST(ConvertVersionsTest, KeysAbsentReadAsTheirDefaults) {
  // Only VcrAdress is given: all texts are empty, Soad and Moad are 0, and Unicode defaults to 1.
  const Outcome outcome = Convert("[v]\nVcrAdress=7\n");
  ASSERT_EQ(outcome.RecordCount(), 1u);
  const VersionRecord record = outcome.Record(0);
  EXPECT_EQ(outcome.Bytes(0, 0, 512), std::string(512, '\0'));
  EXPECT_EQ(record.Soad, 0);
  EXPECT_EQ(record.Moad, 0);
  EXPECT_EQ(record.VcrAdress, 7);
  EXPECT_EQ(record.Unicode, 1);
}

// Unicode is 0 only when the text parses as integer zero, in decimal or hex ("0x0", "$0"). Words,
// empty text and any nonzero number give 1.
TEST(ConvertVersionsTest, UnicodeIsFalseOnlyForAZeroInteger) {
  const std::pair<const char*, int> cases[] = {
      {"", 1},  {"true", 1}, {"false", 1}, {"yes", 1}, {"no", 1}, {"1", 1},
      {"2", 1}, {"-1", 1},   {"0", 0},     {"00", 0},  {"0x0", 0}, {"$0", 0},
  };
  for (const auto& [text, flag] : cases) {
    const Outcome outcome = Convert(Section("v", std::string("unicode=") + text + "\n"));
    ASSERT_EQ(outcome.RecordCount(), 1u) << text;
    EXPECT_EQ(outcome.Record(0).Unicode, flag) << text;
  }
}

// Text that does not parse gives 0, and so does decimal text beyond 32 bits ("4294967295"). Hex
// wraps into 32 bits, so "$80000000" gives -2147483648.
TEST(ConvertVersionsTest, NumbersFallBackToZeroAndSignExtend) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"abc", 0}, {"4294967295", 0}, {"-5", -5}, {"$7FFFFFFF", 2147483647}, {"$80000000", -2147483648},
  };
  for (const auto& [text, value] : cases) {
    const Outcome outcome =
        Convert(Section("v", std::string("soad=") + text + "\nmoad=" + text + "\n"));
    ASSERT_EQ(outcome.RecordCount(), 1u) << text;
    EXPECT_EQ(outcome.Record(0).Soad, value) << text;
    EXPECT_EQ(outcome.Record(0).Moad, value) << text;
  }
}

// "0x", "$", "x" and "X" all start hex, and leading spaces are skipped.
TEST(ConvertVersionsTest, VcrAdressTakesEveryIntegerText) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"0x10", 16}, {"$10", 16}, {"x10", 16}, {"X10", 16}, {"$FFFFFFFF", -1},
      {"-2147483648", -2147483648}, {"2147483647", 2147483647}, {"  12", 12},
  };
  for (const auto& [text, value] : cases) {
    const Outcome outcome = Convert(std::string("[v]\nVcrAdress=") + text + "\n");
    ASSERT_EQ(outcome.error, "") << text;
    EXPECT_EQ(outcome.Record(0).VcrAdress, value) << text;
  }
}

// A bad or missing VcrAdress in the second section throws and quotes its text; a missing key
// quotes an empty text. The first section's record is already written.
TEST(ConvertVersionsTest, StopsAtABadOrMissingVcrAdress) {
  const std::pair<const char*, const char*> cases[] = {
      {"[a]\nVcrAdress=1\n[b]\nVcrAdress=12ab\n[c]\nVcrAdress=3\n", "12ab"},
      {"[a]\nVcrAdress=1\n[b]\nbuild=x\n", ""},
      {"[a]\nVcrAdress=1\n[b]\nVcrAdress=\n", ""},
      {"[a]\nVcrAdress=1\n[b]\nVcrAdress=2147483648\n", "2147483648"},
      {"[a]\nVcrAdress=1\n[b]\nVcrAdress=$100000000\n", "$100000000"},
      {"[a]\nVcrAdress=1\n[b]\nVcrAdress=-$10\n", "-$10"},
      {"[a]\nVcrAdress=1\n[b]\nVcrAdress=1e3\n", "1e3"},
  };
  for (const auto& [input, quoted] : cases) {
    const Outcome outcome = Convert(input);
    EXPECT_EQ(outcome.error, std::string("'") + quoted + "' ist kein gültiger Integerwert");
    EXPECT_EQ(outcome.bytes.size(), 1064u) << "only the first section's record";
  }
  // When the first section fails, no record has been written.
  const Outcome only = Convert("[a]\nbuild=x\n");
  EXPECT_EQ(only.error, "'' ist kein gültiger Integerwert");
  EXPECT_EQ(only.bytes.size(), 0u);
}

// Each record starts from the previous one, and a counted text writes only its new count and
// bytes. "xy" over "ABCDEFG" leaves "\x02xyCDEFG". An absent version gives count 0 but keeps
// "ABC". The name "n" over "long-name" leaves "\x01nong-name".
TEST(ConvertVersionsTest, TextFieldsKeepTheTailsOfEarlierLongerTexts) {
  const Outcome outcome = Convert(Section("long-name", "build=ABCDEFG\nversion=ABC\n") +
                                  Section("n", "build=xy\n"));
  ASSERT_EQ(outcome.RecordCount(), 2u);
  EXPECT_EQ(outcome.Bytes(1, 0, 256), std::string("\x02xyCDEFG") + std::string(248, '\0'));
  EXPECT_EQ(outcome.Bytes(1, 256, 256), std::string("\0ABC", 4) + std::string(252, '\0'));
  EXPECT_EQ(outcome.Bytes(1, 512, 256), std::string("\x01nong-name") + std::string(246, '\0'));
}

// 300 bytes are cut to 255, the most a one-byte count can give (FF).
TEST(ConvertVersionsTest, CutsTextsAt255) {
  const std::string long_text(300, 'b');
  const Outcome outcome = Convert(Section("v", "build=" + long_text + "\nVcrString=" + long_text + "\n"));
  ASSERT_EQ(outcome.RecordCount(), 1u);
  EXPECT_EQ(outcome.Bytes(0, 0, 256), "\xFF" + std::string(255, 'b'));
  EXPECT_EQ(outcome.Bytes(0, 788, 256), "\xFF" + std::string(255, 'b'));
}

// The stored name is cut to 255 bytes, but keys are looked up by the full 300-byte name. The
// second record therefore reads "long" and not the keys of the section named by its cut name.
TEST(ConvertVersionsTest, LooksUpLongSectionNamesByTheWholeName) {
  const std::string cut(255, 's');
  const std::string full = cut + std::string(45, 't');
  const Outcome outcome =
      Convert(Section(cut, "build=short\n") + Section(full, "build=long\n"));
  ASSERT_EQ(outcome.error, "");
  ASSERT_EQ(outcome.RecordCount(), 2u);
  // The tail of "short" stays behind "long".
  EXPECT_EQ(outcome.Bytes(1, 0, 256), "\x04longt" + std::string(250, '\0'));
  EXPECT_EQ(outcome.Bytes(1, 512, 256), "\xFF" + cut);
}

// The output keeps listing order, not sorted order. [b] matches [B] without regard to case and
// reads B's VcrAdress 0, not its own 9, while storing its own spelling.
TEST(ConvertVersionsTest, KeepsListingOrderAndRepeats) {
  const Outcome outcome = Convert(Section("B", "build=b\n") + Section("A", "build=a\n") +
                                  Section("C", "build=c\n") + "[b]\nVcrAdress=9\n");
  ASSERT_EQ(outcome.RecordCount(), 4u);
  EXPECT_EQ(outcome.Record(0).SectionName.AsText(), "B");
  EXPECT_EQ(outcome.Record(1).SectionName.AsText(), "A");
  EXPECT_EQ(outcome.Record(2).SectionName.AsText(), "C");
  // A repeated section reads the keys of the first one of its name.
  EXPECT_EQ(outcome.Record(3).SectionName.AsText(), "b");
  EXPECT_EQ(outcome.Record(3).Build.AsText(), "b");
  EXPECT_EQ(outcome.Record(3).VcrAdress, 0);
}

TEST(ConvertVersionsTest, MissingOrEmptyInputGivesAnEmptyFile) {
  for (const std::optional<std::string>& input :
       {std::optional<std::string>(), std::optional<std::string>("; nothing\n")}) {
    // A text holding only a comment has no sections, so the 5000 old bytes become an empty file.
    const Outcome outcome = Convert(input, std::string(5000, 'x'));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.bytes.size(), 0u);
  }
}

}  // namespace

// An input of several MiB, whose sections are read one at a time as the
// records are written: every section must still read its own keys,
// repeats the first one's, and an error late in the file stop the run there.
TEST(ConvertVersionsTest, LargeInputsReadAsSmallOnesDo) {
  constexpr int kSections = 30000;
  std::string input;
  for (int i = 0; i < kSections; ++i) {
    const std::string n = std::to_string(i);
    // CRLF line ends, a comment line in each section, and the lowercase key "vcradress" all read
    // like their plain forms.
    input += "[Version " + n + "]\r\nbuild=" + n + "\r\n; " + std::string(40, 'c') +
             "\r\nVcrString=s" + n + "\r\nvcradress=" + n + "\r\nsoad=-" + n + "\r\n";
  }
  // "[version 7]" repeats "Version 7" without regard to case, so it reads VcrAdress 7 and never
  // sees its own "bad". "[Last]" reads $10 as 16.
  input += "[version 7]\nVcrAdress=bad\n[Last]\nVcrAdress=$10\n";
  ASSERT_GT(input.size(), std::size_t{2} << 20);
  const Outcome complete = Convert(input);
  ASSERT_EQ(complete.error, "");
  ASSERT_EQ(complete.RecordCount(), kSections + 2u);
  for (int i = 0; i < kSections; i += 997) {
    const VersionRecord record = complete.Record(static_cast<std::size_t>(i));
    EXPECT_EQ(record.Build.AsText(), std::to_string(i));
    EXPECT_EQ(record.VcrAdress, i);
    EXPECT_EQ(record.Soad, -i);
  }
  EXPECT_EQ(complete.Record(kSections).VcrAdress, 7);  // reads "Version 7"
  EXPECT_EQ(complete.Record(kSections + 1).VcrAdress, 16);

  // Everything before [Broken] is written; [After] is never reached.
  const Outcome failed = Convert(input + "[Broken]\nVcrAdress=12ab\n[After]\nVcrAdress=1\n");
  EXPECT_EQ(failed.error, "'12ab' ist kein gültiger Integerwert");
  EXPECT_EQ(failed.RecordCount(), kSections + 2u);
}
