#include "waretab/waretab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/round_trip.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

// `count` sections without keys, named from `first` on.
std::string EmptySections(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) text += "[E" + std::to_string(i) + "]\n";
  return text;
}

// The number after each text matches the records it yields, and the flag is set for the two texts
// whose compile fails. For example, the repeated-section case has [A] at sections 0, 3, 7 and 19
// and [a] at 5, since the 11 empty sections fill 8 to 18; each repetition gives the first [A]'s
// record again, five in all.
std::vector<RoundTripCase> RoundTripCases() {
  // A name of 55 NUL bytes has to be built with a count, just as the later four-byte name passes
  // its length, because a string literal would stop at its first NUL.
  const std::string nul55(55, '\0');
  return {
      {"the bundled example", ReadFile(EXAMPLES_DIR "/items.txt"), 15, false},
      {"no records", "[Default]\n0001=x\n[A]\n", 0, false},
      {"Flag and Data[4] carried into the flag, two-byte and bare forms",
       "[S0]\n0001=a,0102030405\n[S1]\n0002=b,00000000AA\n[S2]\n[S3]\n0003=c,1\n[S4]\n0004=d,0\n"
       "[S5]\n0005=e,0A0B\n" + EmptySections(6, 11) + "[S17]\n0006=f,1\n[S18]\n0007=\n0008=zzz\n",
       8, false},
      {"a bare-form record first: the start's Flag and Data[4]", EmptySections(0, 20) + "[B]\n0001=x\n", 1, false},
      {"keys repeated in a section, in any case, and with more characters",
       "[A]\n0A1F=a,0000000001\n0a1f=b,0000000002\n0A1Fxy=c,0000000003\n0A1F=d,0000000004\n"
       "[B]\n0A1F=e,0000000005\nA1F=f,0000000006\n0A1F99=g,0000000007\n",
       7, false},
      {"a repeated section reads the first one's keys in its own form",
       "[A]\n0001=abc,0102030405\n[B]\n[A]\n[C]\n[a]\n[D]\n[A]\n" + EmptySections(7, 11) + "[A]\n", 5, false},
      {"names cut to 55 characters, empty names, the zero name's bytes and short values",
       "[A]\n0001=" + std::string(60, 'L') + ",0102030405\n0002=,0102030405\n0003=" + nul55 +
           ",0102030405\n0004=12345678\n0005=5\n0006=" + std::string(66, 'a') + "\n",
       6, false},
      {"names that need quotes or hold the reader's marks",
       std::string("[A]\n0001=\" \tlead,0102030405\"\n0002=trail \t,0102030405\n") +
           "0003==;[]#\xff,0102030405\n0004=\"q\",0102030405\n0005='\"',0102030405'\n" +
           "0006=\"\",0102030405\n0007=" + std::string("\0\v\f\x7f", 4) + ",0102030405\n",
       7, false},
      {"flag-form values without a separator, or empty",
       EmptySections(0, 3) + "[F]\n0001=\n0002=1\n0003=Beta1\n0004=x\n0005=\" \"\n", 5, false},
      {"Default sections: the first one taken out, later ones numbered",
       "[A]\n0001=a,0000000001\n[default]\n0002=d,0000000002\n[B]\n0003=b,0000000003\n[DEFAULT]\n", 3, false},
      {"section numbers past 255, and SectionNo going down",
       "[S0]\n0001=a,0102030405\n" + EmptySections(1, 2) + "[S3]\n0002=x,1\n" + EmptySections(4, 257) +
           "[S261]\n0003=y\n" + EmptySections(262, 13) + "[S275]\n0004=z\n" + EmptySections(276, 250) +
           "[S526]\n0005=w\n",
       5, false},
      {"the first record in section 256", EmptySections(0, 256) + "[S256]\n0001=x\n", 1, false},
      {"a five-byte record after Flag 1, in section 256",
       "[S0]\n" + EmptySections(1, 1) + "[S2]\n0001=a,0102030405\n" + EmptySections(3, 253) + "[S256]\n0002=\n",
       2, false},
      {"a failed run's whole records", "[A]\n0001=a,0000000001\n0002=b,0000000002\n0003=c,000000000G\n", 2, true},
      {"a failed run in the bare form",
       "[A]\n0001=a,0000000001\n" + EmptySections(1, 18) + "[T]\n0002=x\nA1=y\n", 2, true},
  };
}

TEST(DecompileItemsTest, TextCompilesBackToTheSameBytes) {
  // 66 is the record size in bytes, which matches the offsets 66, 132 and 198 quoted in the
  // refusals below.
  for (const RoundTripCase& c : RoundTripCases()) ExpectRoundTrip(ConvertItems, DecompileItems, CheckItems, 66, c);
}

TEST(DecompileItemsTest, WritesOneReadableLinePerRecord) {
  // The sections are numbered by position: Weapons is 0, four empty ones fill 1 to 4, Keys is 5,
  // twelve empty ones fill 6 to 17, and Quest is 18.
  const Compiled compiled = Compile(
      ConvertItems,
      "[Weapons]\n0A01=Short sword,0100200010\n0a01= Dagger ,0000000001\n" + EmptySections(1, 4) +
          "[Keys]\n0F01=Iron key,1A2B\n" + EmptySections(6, 12) + "[Quest]\n1201=anything\n");
  std::string text;
  ASSERT_EQ(Refusal(DecompileItems, compiled.records, &text), "");
  // The text starts with a header that ends at its first blank line, and only what follows is
  // compared.
  const std::string body = text.substr(text.find("\n\n") + 2);
  // The repeated key 0a01 comes back upper-case as 0A01_2, carrying the first entry's name and
  // data. The two-byte record keeps Data[4] = 0x10, the last byte of 0100200010.
  EXPECT_EQ(body,
            "[0 five-byte]\n"
            "0A01=Short sword,0100200010\n"
            "0A01_2=Short sword,0100200010\n"
            "\n"
            "; sections 1 to 4 have no keys: they keep the numbering\n"
            "[1 five-byte]\n[2 five-byte]\n[3 flag]\n[4 flag]\n"
            "[5 two-byte]\n"
            "; kept from earlier records: Data[4] = 0x10\n"
            "0F01=Iron key,1A2B\n"
            "\n"
            "; sections 6 to 17 have no keys: they keep the numbering\n"
            "[6 flag]\n[7 flag]\n[8 flag]\n[9 flag]\n[10 flag]\n[11 flag]\n[12 flag]\n[13 flag]\n"
            "[14 flag]\n[15 flag]\n[16 flag]\n[17 flag]\n"
            "[18 bare]\n"
            "; kept from earlier records: Flag = 0, Data[4] = 0x10\n"
            "1201=\n");
}

// A file of four records, one of each form, for the impossible files below
// to change: section 0 (five-byte), 3 (flag), 5 (two-byte) and 18 (bare).
std::string FourForms() {
  // Record i starts at byte 66 * i, so the four records sit at offsets 0, 66, 132 and 198.
  return Compile(ConvertItems, "[S0]\n0001=Alpha,0102030405\n" + EmptySections(1, 2) + "[S3]\n0002=Beta,1\n" +
                                   EmptySections(4, 1) + "[S5]\n0003=Gamma,0A0B\n" + EmptySections(6, 12) +
                                   "[S18]\n0004=\n")
      .records;
}

TEST(DecompileItemsTest, RefusesWhatNoRunWritesNamingRecordOffsetAndField) {
  const std::string cr = "\r";
  // Each case gives a record, an offset within it, the bytes written there and the expected
  // refusal. The offsets shown are the name length at 0, Flag at 58, Reserved at 59 and Data[i] at
  // 61 + i. In the Data[4] case, record 1 must keep 0x05, the last byte of Alpha's 0102030405. The
  // last case writes 59 bytes from offset 0: the length 55, then 57 zero bytes through offset 57,
  // then 1 at Flag's offset 58.
  const ImpossibleCase cases[] = {
      {0, 59, "\x07", "name.dat: record 0 (offset 0): Reserved is 7, a compiled file always has 0"},
      {1, 58, "\x02", "name.dat: record 1 (offset 66): Flag is 2, a compiled file has 0 or 1"},
      {0, 0, "\x38", "name.dat: record 0 (offset 0): Name has the length 56, a compiled file at most 55"},
      {0, 7, "x",
       "name.dat: record 0 (offset 0): Name byte 7 is 0x78 after a name of length 5, a compiled file has 0 there"},
      {0, 2, cr, "name.dat: record 0 (offset 0): Name holds a line end (0x0D) at byte 2, which no value can hold"},
      {0, 58, "\x01", "name.dat: record 0 (offset 0): Flag is 1, a record of section 0 (five-byte form) has 0"},
      {1, 61, "\x05", "name.dat: record 1 (offset 66): Data[0] is 0x05, a record of section 3 (flag form) has 0x00"},
      {1, 65, "\x09",
       "name.dat: record 1 (offset 66): Data[4] is 0x09, a record of section 3 (flag form) keeps the one the "
       "record before it left, 0x05"},
      {2, 58, "\x01", "name.dat: record 2 (offset 132): Flag is 1, a record of section 5 (two-byte form) has 0"},
      {2, 63, "\x01",
       "name.dat: record 2 (offset 132): Data[2] is 0x01, a record of section 5 (two-byte form) has 0x00"},
      {3, 1, "x",
       "name.dat: record 3 (offset 198): Name is not the zero name (length 55, all 55 characters 0), which a "
       "record of section 18 (bare form) has"},
      {3, 58, "\x01",
       "name.dat: record 3 (offset 198): Flag is 1, a record of section 18 (bare form) keeps the one the record "
       "before it left, 0"},
      {3, 64, "\x01",
       "name.dat: record 3 (offset 198): Data[3] is 0x01, a record of section 18 (bare form) has 0x00"},
      // Neither section 0 nor 256: a zero name points to the bare form.
      {0, 0, std::string("\x37") + std::string(57, '\0') + "\x01",
       "name.dat: record 0 (offset 0): Flag is 1, a record of section 256 (bare form) keeps the one it starts "
       "with, 0"},
  };
  const std::string valid = FourForms();
  ASSERT_EQ(Refusal(DecompileItems, valid), "");
  ExpectRefusals(DecompileItems, 66, valid, cases);
  // The four records end at byte 264, so ten extra bytes start a record 4 that is cut short after
  // 10 bytes.
  EXPECT_EQ(Refusal(DecompileItems, valid + "0123456789"),
            "name.dat: record 4 (offset 264): the file ends 10 bytes into this record, a compiled file holds "
            "whole 66-byte records");
}

TEST(DecompileItemsTest, AnEmptyFileGivesATextWithoutSections) {
  std::string text;
  ASSERT_EQ(Refusal(DecompileItems, "", &text), "");
  EXPECT_EQ(text.find("\n["), std::string::npos);
  EXPECT_EQ(Compile(ConvertItems, text).records, "");
}

}  // namespace
