/*
 * Tests CheckItems, the check of an item list, against ConvertItems, the run, on the same bytes.
 * Each case gives the exact diagnostic lines, rendered by DiagnosticLine as file:line:column:
 * severity [kind]: message. Most cases then state whether converting the input in a temporary
 * directory throws EConvertError. The helpers build inputs whose sections and entries sit at known
 * line and section numbers, since several messages depend on a section's number and the form it
 * gives its entries' values.
 */
#include "waretab/waretab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/report/exceptions.h"
#include "tests/support/diagnostic_line.h"
#include "tests/support/line_ends.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

// The diagnostics, each with its place and kind.
std::vector<std::string> Check(const std::string& file) {
  // Collects what CheckItems returns, each diagnostic as one line naming items.txt.
  std::vector<std::string> lines;
  for (const Diagnostic& diagnostic : CheckItems(file)) lines.push_back(DiagnosticLine("items.txt", diagnostic));
  return lines;
}

// Whether converting the same bytes stops with a conversion error.
bool ConversionFails(const std::string& file) {
  // Each call writes into its own TempDir.
  TempDir dir;
  WriteFile(dir / "items.txt", file);
  try {
    // Only EConvertError counts as failing; any other exception leaves the test.
    ConvertItems(dir / "items.txt", dir / "items.dat", RealFileSystem());
  } catch (const EConvertError&) {
    return true;
  }
  return false;
}

// An input whose section number `number` holds one entry, at line
// `number` + 4; the sections before it have no keys.
std::string EntryInSection(std::size_t number, const std::string& entry) {
  std::string input = "[Default]\nignored=1\n";
  for (std::size_t i = 0; i < number; ++i) input += "[Empty" + std::to_string(i) + "]\n";
  return input + "[Target]\n" + entry + "\n";
}

// `count` sections without keys, one a line, named S0, S1, ...
std::string Sections(int count) {
  std::string sections;
  for (int i = 0; i < count; ++i) sections += "[S" + std::to_string(i) + "]\n";
  return sections;
}

// Zero or fewer `times` give an empty string.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

TEST(CheckItemsTest, ReportsEveryProblemAtItsLineInEveryEncoding) {
  const std::string fixture =
      "; an item list with known problems\n"  // 1
      "stray=1\n"                             // 2
      "[Default]\n"                           // 3
      "0000=not checked\n"                    // 4
      "[Weapons]\n"                           // 5: number 0, five-byte form
      "0A1F=Alpha,01020X0405\n"               // 6
      "0G1F=Beta,0102030405\n"                // 7
      "0A1F=Gamma,zz\n"                       // 8
      "0B01=Delta,0102030405\n"               // 9
      "[Armour]\n"                            // 10: number 1
      "\n"                                    // 11
      "0C01=12345678\n"                       // 12
      "[Rings]\n"                             // 13: number 2
      "[Potions]\n"                           // 14: number 3, flag form
      "0D01=Healing,x\n"                      // 15
      "[weapons]\n"                           // 16: number 4, flag form, reads Weapons
      "[Keys]\n"                              // 17: number 5, two-byte form
      "0F01=Iron key,1A2Q\n"                  // 18
      "[default]\n";                          // 19: number 6, flag form
  const std::vector<std::string> expected = {
      "items.txt:2:1: warning [entry-before-section]: entry 'stray' stands before the first section and is never read",
      "items.txt:6:16: error [invalid-value]: key '0A1F': value 'Alpha,01020X0405' is not valid for the five-byte form "
      "(name, "
      "separator, ten hex digits): '$0X' is not a hex pair",
      "items.txt:7:1: error [invalid-key]: key '0G1F' is not valid (its characters 1-2 and 3-4 are hex pairs): '$0G' "
      "is not a hex "
      "pair",
      "items.txt:8:1: warning [repeated-key]: key '0A1F' repeats the one at line 6: its record takes that line's "
      "value, and this "
      "line's value is never read",
      "items.txt:12:6: warning [short-value]: key '0C01': value '12345678' is shorter than the five-byte form (name, "
      "separator, ten "
      "hex digits), which needs at least 11 characters: the whole value is the name",
      "items.txt:15:14: warning [flag-value]: key '0D01': the flag character 'x' of value 'Healing,x' is neither '0' "
      "nor '1': Flag "
      "is 0",
      "items.txt:16:2: error [invalid-repeat]: section 'weapons' repeats the section at line 5 and converts its keys "
      "as section number "
      "4: key '0G1F' at line 7 is not valid (its characters 1-2 and 3-4 are hex pairs): '$0G' is not a hex pair",
      "items.txt:18:17: error [invalid-value]: key '0F01': value 'Iron key,1A2Q' is not valid for the two-byte form "
      "(name, separator, "
      "four hex digits): '$2Q' is not a hex pair",
      "items.txt:19:2: warning [repeated-default]: section 'default' is not left out like the first section of that "
      "name at line 3: as "
      "section number 6 it converts that one's keys, and its own lines are never read",
  };
  // Every encoding must give the same lines and columns. The conversion runs only on the fixture
  // as written, and must fail on its errors.
  for (const Encoding& encoding : InEveryEncoding(fixture)) {
    SCOPED_TRACE(encoding.name);
    EXPECT_EQ(Check(encoding.text), expected);
  }
  EXPECT_TRUE(ConversionFails(fixture));
}

struct ErrorCase {
  std::size_t section;
  const char* entry;
  // At the entry's line: the column of the pair each error names, its kind
  // and its text. A pair the text ends before is named where it ends.
  std::vector<std::string> errors;
};

TEST(CheckItemsTest, NamesTheBadPairThatTheRunWouldName) {
  const std::string five = "the five-byte form (name, separator, ten hex digits)";
  const std::string two = "the two-byte form (name, separator, four hex digits)";
  const std::string key = " is not valid (its characters 1-2 and 3-4 are hex pairs): ";
  const std::string bad_key = " error [invalid-key]: key '";
  const std::string bad_value = " error [invalid-value]: key '";
  // Where a value has several bad pairs, one is named: in '0G0203040Z' it is '0Z' at column 20,
  // not '0G' at 12, and in 'Name,1234' it is 'e,' at column 9. An empty value or a missing '='
  // names '$' just past the text, at column 6 or 5. The two-character key 'A1' names its missing
  // second pair at column 3. Leading blanks are no part of the key, so the bad pair '0 ' of '0 1F'
  // is at column 3. A sign is no hex digit.
  const ErrorCase cases[] = {
      {0,
       "0A1F=Alpha,0G0203040Z",
       {"20:" + bad_value + "0A1F': value 'Alpha,0G0203040Z' is not valid for " + five + ": '$0Z' is not a hex pair"}},
      {1,
       "0001=Name,1234",
       {"9:" + bad_value + "0001': value 'Name,1234' is not valid for " + five + ": '$e,' is not a hex pair"}},
      {0, "0001=", {"6:" + bad_value + "0001': value '' is not valid for " + five + ": '$' is not a hex pair"}},
      {0, "0001", {"5:" + bad_value + "0001': value '' is not valid for " + five + ": '$' is not a hex pair"}},
      {5, "0001=", {"6:" + bad_value + "0001': value '' is not valid for " + two + ": '$' is not a hex pair"}},
      {5,
       "0001=Gamma,0A0Q",
       {"14:" + bad_value + "0001': value 'Gamma,0A0Q' is not valid for " + two + ": '$0Q' is not a hex pair"}},
      {9, "A1=x,1", {"3:" + bad_key + "A1'" + key + "'$' is not a hex pair"}},
      {20, "=x", {"1:" + bad_key + "'" + key + "'$' is not a hex pair"}},
      {20, "  0 1F=x", {"3:" + bad_key + "0 1F'" + key + "'$0 ' is not a hex pair"}},
      {20, "+1AB=x", {"1:" + bad_key + "+1AB'" + key + "'$+1' is not a hex pair"}},
      {3, "0A1G=Beta,1", {"3:" + bad_key + "0A1G'" + key + "'$1G' is not a hex pair"}},
      // The run stops at the key; the check goes on to the value.
      {0,
       "0G1F=Alpha,zz",
       {"1:" + bad_key + "0G1F'" + key + "'$0G' is not a hex pair",
        "12:" + bad_value + "0G1F': value 'Alpha,zz' is not valid for " + five + ": '$zz' is not a hex pair"}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + " " + c.entry);
    // Each case gets its own input, so the section number sets which form reads the entry.
    const std::string input = EntryInSection(c.section, c.entry);
    std::vector<std::string> expected;
    for (const std::string& error : c.errors) {
      // Every error of a case lies at the entry's line, `section` + 4.
      expected.push_back("items.txt:" + std::to_string(c.section + 4) + ":" + error);
    }
    EXPECT_EQ(Check(input), expected);
    EXPECT_TRUE(ConversionFails(input));
  }
}

struct FileCase {
  const char* what;
  std::string file;
  std::vector<std::string> diagnostics;
};

TEST(CheckItemsTest, JudgesRepeatsByWhatTheRunReads) {
  // A repeat reads the first section's key lines in the form of its own number. In the first case
  // F (number 3) takes 'x,y' with only a flag warning, while f (number 5) fails reading it in the
  // two-byte form. In the last case f reads the first 0001 value 'x,1', not the valid 'x,0A0B'
  // after it.
  const FileCase cases[] = {
      {"a repeat in another form reads the first one's values in its own",
       "[Default]\n[a]\n[b]\n[c]\n[F]\n0001=x,y\n[e]\n[f]\n",
       {"items.txt:6:8: warning [flag-value]: key '0001': the flag character 'y' of value 'x,y' is neither '0' nor "
        "'1': Flag is 0",
        "items.txt:8:2: error [invalid-repeat]: section 'f' repeats the section at line 5 and converts its keys as "
        "section number 5: key "
        "'0001' at line 6: value 'x,y' is not valid for the two-byte form (name, separator, four hex digits): '$,y' "
        "is not a hex pair"}},
      {"a later Default converts the keys of the one left out",
       "[Default]\r\n0001=x\r\n[A]\r\n[default]\r\n",
       {"items.txt:4:2: error [invalid-repeat]: section 'default' is not left out like the first section of that name "
        "at line 1, and "
        "converts that one's keys as section number 1: key '0001' at line 2: value 'x' is not valid for the "
        "five-byte form (name, separator, ten hex digits): '$x' is not a hex pair"}},
      {"the repeat's own lines are never read",
       "[A]\n0001=a,0102030405\n[B]\n[C]\n[D]\n[a]\n0001=bad\nzz=bad\n",
       {"items.txt:6:2: warning [repeated-section]: section 'a' repeats the section at line 1: as section number 4 it "
        "converts that "
        "section's keys again, and its own lines are never read"}},
      {"a repeated key's record takes the first one's value",
       "[A]\n0001=a,0102030405\n0001=bad\n[B]\n[C]\n[D]\n[E]\n[a]\n",
       {"items.txt:3:1: warning [repeated-key]: key '0001' repeats the one at line 2: its record takes that line's "
        "value, and this "
        "line's value is never read",
        "items.txt:8:2: warning [repeated-section]: section 'a' repeats the section at line 1: as section number 5 it "
        "converts that "
        "section's keys again, and its own lines are never read"}},
      {"a repeated key's first value fails the run again at a repeat",
       "[Default]\n[a]\n[b]\n[c]\n[F]\n0001=x,1\n0001=x,0A0B\n[e]\n[f]\n",
       {"items.txt:7:1: warning [repeated-key]: key '0001' repeats the one at line 6: its record takes that line's "
        "value, and this "
        "line's value is never read",
        "items.txt:9:2: error [invalid-repeat]: section 'f' repeats the section at line 5 and converts its keys as "
        "section number 5: key "
        "'0001' at line 6: value 'x,1' is not valid for the two-byte form (name, separator, four hex digits): '$,1' "
        "is not a hex pair"}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(c.file), c.diagnostics);
    bool has_error = false;
    // A case expects the conversion to fail exactly when one of its lines is an error.
    for (const std::string& line : c.diagnostics) has_error = has_error || line.find(": error [") != std::string::npos;
    EXPECT_EQ(ConversionFails(c.file), has_error);
  }
}

TEST(CheckItemsTest, EachWarningFiresAndTheRunCompletes) {
  std::string past_256;
  for (int i = 0; i < 256; ++i) past_256 += "[S" + std::to_string(i) + "]\n";
  past_256 += "[S256]\n0001=x\n[S257]\n0001=y\n";
  const std::string accents = Repeated("\xC3\xA9", 30);  // 60 bytes: byte 56 continues the 28th

  // The key suffixes "_1", "_02", a bare "_", "_2x", "__2" and "2_2" all draw the long-key
  // warning, while the clean inputs below accept "_2", "_3" and "_10". Likewise "257 bare" as
  // number 256 warns where "256 bare" does not. 55 characters of name fit, and 56 do not.
  const FileCase cases[] = {
      {"entry before the first section",
       "k=v\n[A]\n0001=a,0102030405\n",
       {"items.txt:1:1: warning [entry-before-section]: entry 'k' stands before the first section and is never read"}},
      {"repeated key",
       "[A]\n0001=a,0102030405\n0001=b,0102030405\n",
       {"items.txt:3:1: warning [repeated-key]: key '0001' repeats the one at line 2: its record takes that line's "
        "value, and this "
        "line's value is never read"}},
      {"repeated section",
       "[A]\n0001=a,0102030405\n[B]\n[a]\n",
       {"items.txt:4:2: warning [repeated-section]: section 'a' repeats the section at line 1: as section number 2 it "
        "converts that "
        "section's keys again, and its own lines are never read"}},
      {"second Default",
       "[Default]\n0000=x\n[A]\n[B]\n[C]\n[DEFAULT]\n",
       {"items.txt:6:2: warning [repeated-default]: section 'DEFAULT' is not left out like the first section of that "
        "name at line 1: as "
        "section number 3 it converts that one's keys, and its own lines are never read"}},
      {"key longer than 4 characters",
       "[A]\n0A1F99=a,0102030405\n",
       {"items.txt:2:1: warning [long-key]: key '0A1F99' is longer than 4 characters: only '0A1F' is read"}},
      {"keys longer than 4 characters, close to the decompiler's suffix",
       "[A]\n0A1F_1=a,0102030405\n0A1F_02=b,0102030405\n0A1F_=c,0102030405\n0A1F_2x=d,0102030405\n"
       "0A1F__2=e,0102030405\n0A1F2_2=f,0102030405\n",
       {"items.txt:2:1: warning [long-key]: key '0A1F_1' is longer than 4 characters: only '0A1F' is read",
        "items.txt:3:1: warning [long-key]: key '0A1F_02' is longer than 4 characters: only '0A1F' is read",
        "items.txt:4:1: warning [long-key]: key '0A1F_' is longer than 4 characters: only '0A1F' is read",
        "items.txt:5:1: warning [long-key]: key '0A1F_2x' is longer than 4 characters: only '0A1F' is read",
        "items.txt:6:1: warning [long-key]: key '0A1F__2' is longer than 4 characters: only '0A1F' is read",
        "items.txt:7:1: warning [long-key]: key '0A1F2_2' is longer than 4 characters: only '0A1F' is read"}},
      {"key of 3 characters",
       "[A]\nA1F=a,0102030405\n",
       {"items.txt:2:1: warning [short-key]: key 'A1F' has 3 characters: its second byte is read from 'F' alone"}},
      {"value shorter than the five-byte form",
       "[A]\n0001=0102030405\n",
       {"items.txt:2:6: warning [short-value]: key '0001': value '0102030405' is shorter than the five-byte form "
        "(name, separator, "
        "ten hex digits), which needs at least 11 characters: the whole value is the name"}},
      {"value shorter than the two-byte form",
       EntryInSection(5, "0001=0A0B"),
       {"items.txt:9:6: warning [short-value]: key '0001': value '0A0B' is shorter than the two-byte form (name, "
        "separator, four hex "
        "digits), which needs at least 5 characters: the whole value is the name"}},
      {"value shorter than the flag form",
       EntryInSection(6, "0001=1"),
       {"items.txt:10:6: warning [short-value]: key '0001': value '1' is shorter than the flag form (name, separator, "
        "one flag "
        "character), which needs at least 2 characters: the whole value is the name"}},
      {"empty value in the flag form",
       EntryInSection(17, "0001="),
       {"items.txt:21:6: warning [short-value]: key '0001': value '' is shorter than the flag form (name, separator, "
        "one flag "
        "character), which needs at least 2 characters: the whole value is the name"}},
      {"flag character other than 0 or 1",
       EntryInSection(3, "0001=Beta,x"),
       {"items.txt:7:11: warning [flag-value]: key '0001': the flag character 'x' of value 'Beta,x' is neither '0' nor "
        "'1': Flag is "
        "0"}},
      {"name longer than the record holds",
       "[A]\n0001=" + std::string(56, 'n') + ",0102030405\n",
       {"items.txt:2:6: warning [truncated-text]: key '0001': name '" + std::string(56, 'n') +
        "' is longer than 55 characters: only the first 55 are stored"}},
      {"name cut within a UTF-8 character",
       "[A]\n0001=" + accents + ";0102030405\n",
       {"items.txt:2:6: warning [truncated-text]: key '0001': name '" + accents +
        "' is longer than 55 characters: only the first 55 are stored, and they end within a UTF-8 character"}},
      {"section number past 255",
       past_256,
       {"items.txt:257:2: warning [section-number-wrap]: section 'S256' is section number 256: records hold the number "
        "modulo 256, so its "
        "records store 0, and later sections' numbers wrap likewise"}},
      {"section number past 255, named as the decompiler names another number",
       Sections(256) + "[257 bare]\n0001=x\n",
       {"items.txt:257:2: warning [section-number-wrap]: section '257 bare' is section number 256: records hold the "
        "number modulo 256, so "
        "its records store 0, and later sections' numbers wrap likewise"}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(c.file), c.diagnostics);
    // None of these warnings stops the conversion.
    EXPECT_FALSE(ConversionFails(c.file));
  }
}

// The check hands each diagnostic on as it finds it, which is line order:
// the warning at the line of a section numbered past 255 comes before
// those of its entries.
TEST(CheckItemsTest, HandsOnItsDiagnosticsInLineOrder) {
  std::string file;
  for (int i = 0; i < 256; ++i) file += "[S" + std::to_string(i) + "]\n";  // lines 1-256, numbers 0-255
  file += "[Wrap]\n"        // 257: number 256
          "00012=x\n"       // 258: long key
          "0002=y\n"        // 259: nothing to say
          "[S3]\n";         // 260: repeats section 3
  class Order final : public DiagnosticSink {
   public:
    void Add(Diagnostic&& diagnostic) override {
      seen += std::to_string(diagnostic.place.line) + " " + std::string(diagnostic.kind->name) + "\n";
    }
    std::string seen;
  };
  Order order;
  CheckItems(file, order);
  EXPECT_EQ(order.seen, "257 section-number-wrap\n258 long-key\n260 repeated-section\n");
}

TEST(CheckItemsTest, CleanInputsGiveNoDiagnostics) {
  // One record in section A, then 300 empty sections numbered up to 300, none of which holds a
  // record.
  std::string many_sections = "[A]\n0001=a,0102030405\n";
  for (int i = 0; i < 300; ++i) many_sections += "[S" + std::to_string(i) + "]\n";
  // The check accepts these inputs in full. The Default section's contents are not checked, and
  // lowercase hex and lowercase keys are accepted. At number 18 an empty value or any value
  // passes. Values may be quoted and padded with blanks, and only ASCII letters fold, so [Ä] and
  // [ä] are two sections.
  const std::string cases[] = {
      ReadFile(EXAMPLES_DIR "/items.txt"),
      "",
      "; only a comment\n\n",
      "[Default]\nnot hex at all\n=\n[A]\n0A1F=Alpha,0102030405\n",
      "[A]\n0001=a,0102030405\n[B]\n[C]\n[D]\n0001=b,1\n[E]\n0001=c 0\n[F]\n0001=d,0a0B\n",
      EntryInSection(18, "0001=") + "0002=anything at all\n",
      "[A]\n 0001 = \"Name, with a comma;0102030405\" \n0002='" + std::string(55, 'n') + ",0102030405'\n",
      "[\xC3\x84]\n0001=a,0102030405\n[\xC3\xA4]\n0001=b,0102030405\n",  // only ASCII letters fold
      many_sections,                                                     // numbers past 255, but no records there
      // The decompiler's text: repeated keys kept apart by "_2", "_3", ...,
      // and a section past 255 named by its number.
      "[A]\n0A1F=a,0102030405\n0A1F_2=b,0102030405\n0a1f_3=c,0102030405\n0A1F_10=d,0102030405\n",
      Sections(256) + "[256 bare]\n0001=x\n[257 bare]\n0001=y\n",
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file.substr(0, 80));
    // Clean means no diagnostics and a conversion that completes.
    EXPECT_EQ(Check(file), std::vector<std::string>());
    EXPECT_FALSE(ConversionFails(file));
  }
}

}  // namespace
