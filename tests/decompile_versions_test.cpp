#include "reltab/reltab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/round_trip.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

std::vector<RoundTripCase> RoundTripCases() {
  const std::string long_name = std::string(250, 'n') + "0123456789";  // 260 characters
  const std::string cut_name = long_name.substr(0, 255);
  const std::string blank_cut = std::string(254, 'b') + " tail";  // cut after its blank
  return {
      {"the bundled example", ReadFile(EXAMPLES_DIR "/versions.ini"), 3, false},
      {"no sections", "; nothing\n", 0, false},
      {"bytes after each text kept from longer texts of earlier sections",
       "[long name]\nbuild=ABCDEFG\nversion=" + std::string(300, 'v') + "\nVcrString=abc\nVcrAdress=1\n"
       "[x]\nbuild=xy\nversion=short\nVcrAdress=2\n[]\nVcrAdress=3\nVcrString=\n",
       3, false},
      {"a section named by a long name's first 255 characters reads its own keys",
       "[" + long_name + "]\nbuild=long\nVcrAdress=1\n[" + cut_name + "]\nbuild=cut\nVcrAdress=2\n[" + long_name +
           "x]\nbuild=other\nVcrAdress=3\n[" + long_name + "]\n",
       4, false},
      {"a long name cut after a blank", "[" + blank_cut + "]\nVcrAdress=1\n[" + blank_cut + "]\n", 2, false},
      {"repeated names, in any case, read the first section's keys",
       "[A]\nbuild=first\nVcrAdress=$10\n[B]\nVcrAdress=0\n[a]\nbuild=ignored\nVcrAdress=x\n[b]\n[A]\n", 5, false},
      {"values that need quotes, hold the reader's marks or any byte",
       std::string("[s]\nbuild=\" lead\"\nversion='trail\t'\nVcrString=\"\"q\"\"\nVcrAdress=0\n") +
           "[t]\nbuild=\"'\"'\nversion=a=b;c [d] #e\nVcrString=" + std::string("\0\xff\x7f", 3) + "\nVcrAdress=0\n" +
           "[u]\nbuild=\"\"\"\nversion='\nVcrString=\v\nVcrAdress=0\n",
       3, false},
      {"section names with the reader's marks", "[[x]\nVcrAdress=1\n[;y]\nVcrAdress=2\n[a=b]\nVcrAdress=3\n", 3, false},
      {"numbers at their limits",
       "[a]\nVcrAdress=-2147483648\nsoad=-5\nmoad=$7FFFFFFF\nunicode=0\n"
       "[b]\nVcrAdress=$FFFFFFFF\nsoad=2147483647\nmoad=-2147483648\nunicode=no\n"
       "[c]\nVcrAdress=2147483647\nsoad=4294967295\nunicode=$0\n",
       3, false},
      {"a failed run's whole records",
       "[a]\nbuild=ABCDEFG\nVcrAdress=1\n[b]\nbuild=xy\nVcrAdress=2\n[c]\nVcrAdress=12ab\n[d]\nVcrAdress=4\n", 2, true},
  };
}

TEST(DecompileVersionsTest, TextCompilesBackToTheSameBytes) {
  for (const RoundTripCase& c : RoundTripCases()) {
    ExpectRoundTrip(ConvertVersions, DecompileVersions, CheckVersions, 1064, c);
  }
}

TEST(DecompileVersionsTest, WritesOneLinePerKeyAndMarksRepeatedAndLengthenedNames) {
  const std::string cut_name(255, 'c');
  const Compiled compiled =
      Compile(ConvertVersions, "[1.0]\nbuild=\" 7 \"\nVcrAdress=-1\nsoad=-5\nunicode=0\n[1.0]\n[" + cut_name +
                                   "x]\nVcrAdress=16\n[" + cut_name + "y]\nVcrAdress=17\n");
  std::string text;
  ASSERT_EQ(Refusal(DecompileVersions, compiled.records, &text), "");
  const std::string body = text.substr(text.find("\n\n") + 2);
  EXPECT_EQ(body,
            "[1.0]\nbuild=\" 7 \"\nversion=\nVcrString=\nVcrAdress=$FFFFFFFF\nunicode=0\nsoad=-5\nmoad=0\n"
            "\n[1.0]\n; the same name as an earlier section: this one reads that one's keys\n"
            "\n[" + cut_name + "]\nbuild=\nversion=\nVcrString=\nVcrAdress=$00000010\nunicode=1\nsoad=0\nmoad=0\n"
            "\n[" + cut_name + "~2]\n"
            "; SectionName keeps the first 255 characters; \"~2\" after them keeps this section apart\n"
            "build=\nversion=\nVcrString=\nVcrAdress=$00000011\nunicode=1\nsoad=0\nmoad=0\n");
}

// Three records for the impossible files below to change: "one" (build
// ABCDEFG, VcrAdress 1), "two" (build xy, VcrAdress -2, soad -5), "three".
std::string ThreeRecords() {
  return Compile(ConvertVersions,
                 "[one]\nbuild=ABCDEFG\nVcrAdress=1\n[two]\nbuild=xy\nVcrAdress=-2\nsoad=-5\n[three]\nVcrAdress=3\n")
      .records;
}

TEST(DecompileVersionsTest, RefusesWhatNoRunWritesNamingRecordOffsetAndField) {
  const std::string nul(1, '\0');
  const ImpossibleCase cases[] = {
      {1, 786, "\x07", "name.dat: record 1 (offset 1064): Reserved byte 2 is 7, a compiled file always has 0"},
      {0, 1045, "\x01", "name.dat: record 0 (offset 0): Gap1 byte 1 is 1, a compiled file always has 0"},
      {2, 1063, "\xff", "name.dat: record 2 (offset 2128): Gap2 byte 6 is 255, a compiled file always has 0"},
      {0, 1056, "\x02", "name.dat: record 0 (offset 0): Unicode is 2, a compiled file has 0 or 1"},
      {0, 772, "\x01",
       "name.dat: record 0 (offset 0): Soad is 4294967296, a compiled file holds a 32-bit value there, "
       "sign-extended"},
      {1, 783, "\x80",
       "name.dat: record 1 (offset 1064): Moad is -9223372036854775808, a compiled file holds a 32-bit value "
       "there, sign-extended"},
      {2, 1052, "\xff",
       "name.dat: record 2 (offset 2128): VcrAdress is 1095216660483, a compiled file holds a 32-bit value there, "
       "sign-extended"},
      {1, 4, "Z",
       "name.dat: record 1 (offset 1064): Build byte 4 is 0x5A after a text of length 2, but the record before "
       "left 0x44 there"},
      {0, 259, "q",
       "name.dat: record 0 (offset 0): Version byte 3 is 0x71 after a text of length 0, but the first record has "
       "0 there"},
      {0, 1, "\n",
       "name.dat: record 0 (offset 0): Build holds a line end (0x0A) at byte 1, which no value or name can hold"},
      {1, 790, "\r",
       "name.dat: record 1 (offset 1064): VcrString byte 2 is 0x0D after a text of length 0, but the record "
       "before left 0x00 there"},
      {0, 514, "]", "name.dat: record 0 (offset 0): SectionName holds a \"]\" at byte 2, which ends a section name"},
      {0, 513, " ",
       "name.dat: record 0 (offset 0): SectionName starts with a blank (0x20), which the reader trims from a "
       "section name"},
      {0, 515, "\t",
       "name.dat: record 0 (offset 0): SectionName ends with a blank (0x09) at byte 3, which the reader trims "
       "from a section name"},
      // "ONE" repeats "one", whose section gives other keys.
      {2, 512, "\x03ONE" + nul + nul,
       "name.dat: record 2 (offset 2128): Build differs from record 0's, yet a section of this SectionName reads "
       "the keys of record 0's, the first of that name"},
  };
  const std::string valid = ThreeRecords();
  ASSERT_EQ(Refusal(DecompileVersions, valid), "");
  ExpectRefusals(DecompileVersions, 1064, valid, cases);
  EXPECT_EQ(Refusal(DecompileVersions, valid + "12345"),
            "name.dat: record 3 (offset 3192): the file ends 5 bytes into this record, a compiled file holds "
            "whole 1064-byte records");
}

}  // namespace
