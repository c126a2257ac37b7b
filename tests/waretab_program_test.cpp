// waretab run as a user runs it, in a fresh directory.
#include <gtest/gtest.h>

#include "tests/support/built_program.h"
#include "tests/support/counted_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds the 66 bytes the tests expect for one record: the counted name fills offsets 0-55, then
// key bytes at 56 and 57, the flag at 58, the section number at 60 and five data bytes at 61-65,
// while offset 59 stays zero.
std::string Record(const std::string& name, std::uint8_t key1, std::uint8_t key2,
                   std::uint8_t flag, std::uint8_t section, const std::string& data) {
  std::string record = CountedBytes(name, 55) + std::string(10, '\0');
  record[56] = static_cast<char>(key1);
  record[57] = static_cast<char>(key2);
  record[58] = static_cast<char>(flag);
  record[60] = static_cast<char>(section);
  record.replace(61, 5, data);
  return record;
}

class WaretabProgramTest : public testing::Test {
 protected:
  // Each call rewrites items.txt in the same directory and runs the program there, so a second
  // call finds the items.dat that the first call left.
  RunResult Run(const std::string& input) {
    WriteFile(dir_ / "items.txt", input);
    return RunBuiltProgram(WARETAB_PATH, dir_.path());
  }
  std::string Output() { return ReadFile(dir_ / "items.dat"); }

  TempDir dir_;
};

TEST_F(WaretabProgramTest, CompleteRunWritesEveryRecordAndNothingElse) {
  // Mixes CRLF, lone CR and LF line ends, quoted and spaced entries, a comment line, a Default
  // section that is left out, and a section with no keys.
  const std::string input =
      "\xEF\xBB\xBF; an item list\r\n"
      "[Default]\r\n0000=not converted\r\n"
      "[Weapons]\r\n0A1F = \"Sword,0102030405\"\r\n"
      "[Armour]\r0B01=Shield;big 0A0B0C0D0E\r"
      "[empty]\n[Potions]\n0C01=Heal,1\n";
  const RunResult result = Run(input);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stderr_text, "");
  EXPECT_EQ(result.stdout_text, "");
  // Potions is section 3, not 2: the keyless [empty] section still takes a number, while Default
  // takes none.
  EXPECT_EQ(Output(), Record("Sword", 0x0A, 0x1F, 0, 0, "\x01\x02\x03\x04\x05") +
                          Record("Shield;big", 0x0B, 0x01, 1, 1, "\x0A\x0B\x0C\x0D\x0E") +
                          Record("Heal", 0x0C, 0x01, 1, 3, std::string("\0\0\0\0\x0E", 5)));

  // A second run over the same input gives the same bytes.
  const std::string first = Output();
  // The items.dat from the first run is still present, so equal bytes show that the file is
  // replaced, not appended to.
  EXPECT_EQ(Run(input).exit_code, 0);
  EXPECT_EQ(Output(), first);
}

TEST_F(WaretabProgramTest, ConversionErrorReportsThePairAndKeepsEarlierRecords) {
  const RunResult result = Run("[A]\n0001=a,0102030405\n0G1F=b,0102030405\n0003=c,0102030405\n");
  EXPECT_EQ(result.exit_code, 1);
  // The bad pair 0G is named with a $ in front of it, and the address varies between runs, so it
  // is compared masked.
  EXPECT_EQ(MaskAddress(result.stderr_text),
            "Anwendungsfehler\n"
            "Exception EConvertError in Modul waretab bei XXXXXXXX.\n"
            "'$0G' ist kein gültiger Integerwert.\n");
  // Only the record for 0001 remains: the run stops at 0G1F and never reaches 0003.
  EXPECT_EQ(Output().size(), 66u);
}

TEST_F(WaretabProgramTest, MalformedTextIsReadByTheRules) {
  const std::string input = std::string("junk before any section\n")
      + "[A\n"                                 // no "]": the name runs to the line end
      + "   \t \n"                             // blanks only
      + "0001=\"unbalanced,0102030405\n"       // one quote stays in the name
      + "0002=nul" + '\0' + "byte,0102030405\r"  // NUL is a character; lone CR ends the line
      + "[]]\n"                                // an empty name
      + "0003=x]y,0A0B0C0D0E";                 // no final line end
  const RunResult result = Run(input);
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
  // The text before any section and the blank line make no records, and the section with an empty
  // name still counts as section 1.
  EXPECT_EQ(Output(), Record("\"unbalanced", 0, 1, 0, 0, "\x01\x02\x03\x04\x05") +
                          Record(std::string("nul\0byte", 8), 0, 2, 0, 0, "\x01\x02\x03\x04\x05") +
                          Record("x]y", 0, 3, 1, 1, "\x0A\x0B\x0C\x0D\x0E"));
}

TEST_F(WaretabProgramTest, ConvertsHugeValuesAndManyKeysWithoutLimit) {
  std::string input = "[Big]\n0001=" + std::string(30 << 20, 'n') + ",0102030405\n";
  input += "[Many]\n";
  for (int i = 0; i < 50000; ++i) {
    char key[5];
    // i stays below 50000, so %04X gives four digits plus the NUL, which fits the five-byte
    // buffer.
    std::snprintf(key, sizeof key, "%04X", i & 0xFFFF);
    input += std::string(key) + "=item,0000000001\n";
  }
  const RunResult result = Run(input);
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
  const std::string output = Output();
  ASSERT_EQ(output.size(), 66u * 50001);
  // The 30 MiB name (30 << 20 bytes) is cut to the 55 bytes that the record keeps.
  EXPECT_EQ(output.substr(0, 66), Record(std::string(55, 'n'), 0, 1, 0, 0, "\x01\x02\x03\x04\x05"));
  // The last key, 49999, is C34F, which gives the key bytes 0xC3 and 0x4F.
  EXPECT_EQ(output.substr(66 * 50000), Record("item", 0xC3, 0x4F, 1, 1, std::string("\0\0\0\0\x01", 5)));
}

}  // namespace
