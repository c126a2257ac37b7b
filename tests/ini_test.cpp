#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/ini/ini_file.h"
#include "common/report/exceptions.h"
#include "tests/support/scripted_file_system.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

// The index as the programs see it: each listed section, then its keys as
// listed with the value each one reads back, one "key=value" per line.
std::string Dump(IniIndex& index) {
  StringList sections;
  StringList keys;
  index.AppendSectionNames(sections);
  std::string dump;
  for (std::size_t s = 0; s < sections.ItemCount(); ++s) {
    const Text section = sections.Item(s);
    dump.append("[").append(section).append("]\n");
    keys.Clear();
    index.AppendKeyNames(section, keys);
    for (std::size_t k = 0; k < keys.ItemCount(); ++k) {
      const auto value = index.FindValue(section, keys.Item(k));
      dump.append(keys.Item(k)).append("=").append(value ? *value : "<none>").append("\n");
    }
  }
  return dump;
}

// The same read without listings, as the conversions of large files read:
// each section by number, then its entries by number.
std::string DumpByNumber(IniIndex& index) {
  std::string dump;
  for (std::size_t s = 0; s < index.SectionCount(); ++s) {
    const Text section = index.SectionName(s);
    dump.append("[").append(section).append("]\n");
    const std::size_t count = index.ReadEntries(section);
    for (std::size_t k = 0; k < count; ++k) {
      dump.append(index.EntryKey(k)).append("=").append(index.EntryValue(k)).append("\n");
    }
  }
  return dump;
}

struct ReaderCase {
  const char* rule;
  std::string file;
  std::string dump;
};

const ReaderCase kReaderCases[] = {
    {"empty file", "", ""},
    {"lines before the first section are ignored", "a=1\n;c\n[S]\nb=2\n", "[S]\nb=2\n"},
    {"byte-order mark skipped at the very start only", "\xEF\xBB\xBF[S]\nk=v\n", "[S]\nk=v\n"},
    {"byte-order mark elsewhere is text", "[S]\n\xEF\xBB\xBFk=v\n", "[S]\n\xEF\xBB\xBFk=v\n"},
    {"LF, CR LF and lone CR end lines", "[S]\ra=1\r\nb=2\nc=3\r\r\nd=4", "[S]\na=1\nb=2\nc=3\nd=4\n"},
    {"blanks are space, tab, vertical tab", " \t\v[ S \t]\n \v k \t= \v v \t\n", "[S]\nk=v\n"},
    {"form feed and NUL are not blanks", "[S]\n\fk=v\f\n", "[S]\n\fk=v\f\n"},
    {"blank lines are ignored", "[S]\n   \n\t\n\nk=v\n", "[S]\nk=v\n"},
    {"section name ends at the first ]", "[ a ]b] tail\nk=v\n", "[a]\nk=v\n"},
    {"section name without ] runs to the line end", "[open \nk=v\n", "[open]\nk=v\n"},
    {"empty section names are listed like any other", "[]\na=1\n[B]\nb=2\n", "[]\na=1\n[B]\nb=2\n"},
    {"; starts a comment only as first non-blank", "[S]\n  ;k=v\nk=v;w\n", "[S]\nk=v;w\n"},
    {"# is not a comment", "[S]\n#k=v\n", "[S]\n#k=v\n"},
    {"a line without = is a key with an empty value", "[S]\n  lone key  \n", "[S]\nlone key=\n"},
    {"the key ends at the first =", "[S]\na=b=c\n=x\n", "[S]\na=b=c\n=x\n"},
    {"one outer pair of matching quotes goes", "[S]\na=\"x\"\nb='y'\nc=\"\"\"\"\nd=\"z'\ne=\"\nf=' q '\ng= \"h\" \n",
     "[S]\na=x\nb=y\nc=\"\"\nd=\"z'\ne=\"\nf= q \ng=h\n"},
    {"quotes around keys stay", "[S]\n\"k\"=v\n", "[S]\n\"k\"=v\n"},
    {"repeated keys are listed; each reads the first", "[S]\nk=1\nK=2\nk=3\n", "[S]\nk=1\nK=1\nk=1\n"},
    {"repeated sections are listed; each addresses the first", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3\n",
     "[A]\nx=1\n[B]\ny=2\n[a]\nx=1\n"},
    {"bytes above 127 and NUL are characters", std::string("[\xE4\0]\n\xFF=\0\n", 9),
     std::string("[\xE4\0]\n\xFF=\0\n", 9)},
    {"no final line end", "[S]\nk=v", "[S]\nk=v\n"},
    {"a section without keys", "[S]\n[T]\nk=v\n", "[S]\n[T]\nk=v\n"},
};

// Every layout of the index must read alike: both offset widths.
class ReaderRules : public testing::TestWithParam<IniIndex::Options> {
 protected:
  static std::unique_ptr<IniIndex> Index(Text file) { return IniIndex::Build(file, GetParam()); }
};

TEST_P(ReaderRules, ReadsEveryCaseAsTheRulesSay) {
  for (const ReaderCase& c : kReaderCases) {
    EXPECT_EQ(Dump(*Index(c.file)), c.dump) << c.rule;
  }
}

TEST_P(ReaderRules, ReadsEveryCaseAlikeByNumber) {
  for (const ReaderCase& c : kReaderCases) {
    EXPECT_EQ(DumpByNumber(*Index(c.file)), c.dump) << c.rule;
  }
}

// A section's own line is found again from its name when it is read out of
// file order: back over blanks, its "[", and blanks again, to the start of
// its line or of the file after a byte-order mark. Each file is read last
// section first, and then in order, where the sections read before are
// read a second time.
TEST_P(ReaderRules, FindsASectionsLineAgainFromItsName) {
  const char* const files[] = {
      "[A]\na=1\n[B]\nb=2\n[C]\nc=3\n",
      " \t[ \vA ]\na=1\n\v[B\nb=2\r\n [\t\tC]x]\nc=3",
      "\xEF\xBB\xBF[A]\na=1\r[B]\rb=2\r[C]\rc=3\r",
      "\xEF\xBB\xBF  [  A]\na=1\n[[B]\nb=2\n[ [C]\nc=3\n",
  };
  const char* const names[][3] = {{"A", "B", "C"}, {"A", "B", "C"}, {"A", "B", "C"}, {"A", "[B", "[C"}};
  for (std::size_t f = 0; f < std::size(files); ++f) {
    const auto index = Index(files[f]);
    std::string reads;
    for (const int s : {2, 1, 0, 0, 1, 2}) {
      const std::optional<Text> value = index->FindValue(names[f][s], std::string(1, static_cast<char>('a' + s)));
      reads += value ? std::string(*value) : "none";
    }
    EXPECT_EQ(reads, "321123") << files[f];
    EXPECT_EQ(DumpByNumber(*index), std::string("[") + names[f][0] + "]\na=1\n[" + names[f][1] + "]\nb=2\n[" +
                                        names[f][2] + "]\nc=3\n")
        << files[f];
  }
}

TEST_P(ReaderRules, LooksUpIgnoringAsciiCaseOnly) {
  const auto index = Index("[Sect]\nKey=v\n[\xC4]\nk=w\n");
  EXPECT_EQ(index->FindValue("sECT", "kEY"), Text("v"));
  EXPECT_EQ(index->FindValue("\xE4", "k"), std::nullopt);
  EXPECT_EQ(index->FindValue("Sect", "Key "), std::nullopt);
  EXPECT_EQ(index->FindValue("none", "Key"), std::nullopt);
  EXPECT_EQ(index->FindValue("\xC4", "Key"), std::nullopt);
}

// The first listing into an empty list takes over the one made while the
// sections were found; any other listing copies the names from the file.
// All must agree.
TEST_P(ReaderRules, ListsTheSectionsAlikeEveryTime) {
  const auto index = Index("[A]\n[ b ]\nk=v\n[A]\n[]\n");
  const std::vector<std::string> names = {"A", "b", "A", ""};
  const auto items = [](const StringList& list) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.ItemCount(); ++i) texts.emplace_back(list.Item(i));
    return texts;
  };
  StringList first;
  index->AppendSectionNames(first);
  EXPECT_EQ(items(first), names);
  StringList appended;
  appended.Append("stale");
  index->AppendSectionNames(appended);
  EXPECT_EQ(items(appended), std::vector<std::string>({"stale", "A", "b", "A", ""}));
  StringList again;
  index->AppendSectionNames(again);
  EXPECT_EQ(items(again), names);
}

TEST_P(ReaderRules, HasNoSizeLimits) {
  const std::string long_value(100000, 'v');
  std::string file = "[S]\nk=" + long_value + "\n";
  for (int i = 0; i < 5000; ++i) file += "[Section number " + std::to_string(i) + "]\n";
  const auto index = Index(file);
  EXPECT_EQ(index->FindValue("s", "K"), Text(long_value));
  StringList sections;
  index->AppendSectionNames(sections);
  ASSERT_EQ(sections.ItemCount(), 5001u);
  EXPECT_EQ(sections.Item(5000), "Section number 4999");
}

TEST_P(ReaderRules, KeepsManyKeysApartAcrossSections) {
  std::string file;
  for (int s = 0; s < 50; ++s) {
    file += "[s" + std::to_string(s) + "]\n";
    for (int k = 0; k < 200; ++k) file += "K" + std::to_string(k) + "=" + std::to_string(s * 1000 + k) + "\n";
  }
  const auto index = Index(file);
  for (int s = 0; s < 50; s += 7) {
    for (int k = 0; k < 200; k += 13) {
      const auto value = index->FindValue("S" + std::to_string(s), "k" + std::to_string(k));
      EXPECT_EQ(value, Text(std::to_string(s * 1000 + k)));
    }
  }
  EXPECT_EQ(index->FindValue("s1", "k200"), std::nullopt);
}

// Key tables have slots of one byte up to 255 entries and wider ones from
// 256 on: on both sides of the change every key must still be found, in any
// case, a repeated key must read its first value, and a missing key none.
TEST_P(ReaderRules, FindsEveryKeyWhateverTheSectionsSize) {
  for (const int count : {253, 254, 255, 256, 600}) {
    // The repeat comes before the last key, so that the last entry number
    // of each table size belongs to a key of its own.
    std::string file = "[S]\n";
    for (int k = 0; k < count; ++k) {
      if (k == count - 1) file += "KEY0=repeated\n";
      file += "key" + std::to_string(k) + "=" + std::to_string(k) + "\n";
    }
    const auto index = Index(file);
    for (int k = 0; k < count; ++k) {
      const std::string key = "Key" + std::to_string(k);
      EXPECT_EQ(index->FindValue("s", key), Text(std::to_string(k))) << count << " entries, " << key;
    }
    EXPECT_EQ(index->FindValue("S", "key0"), Text("0")) << count;
    EXPECT_EQ(index->FindValue("S", "key" + std::to_string(count)), std::nullopt) << count;
    StringList keys;
    index->AppendKeyNames("S", keys);
    ASSERT_EQ(keys.ItemCount(), static_cast<std::size_t>(count) + 1);
    EXPECT_EQ(index->FindValue("S", keys.Item(static_cast<std::size_t>(count) - 1)), Text("0")) << count;
  }
}

// A mapped input may be changed in place by another process while it is
// read. The sections are found in a first pass and found again, for their
// lines, when first looked up: a section is read only when it and the next
// one (or the file's end) are found where the first pass found them. A
// look-up of another section, or of a name in no section while any section
// is not found again, ends with the report of a failed read; other changes
// the run may see. Each case edits the file between the passes, then looks
// up every section in file order and a name that is not in the file.
TEST_P(ReaderRules, StopsIndexingWhereTheFileChangedBetweenThePasses) {
  struct Edit {
    const char* what;
    const char* from;
    const char* to;
    const char* reads;
  };
  const Edit edits[] = {
      {"a value changed", "a=1", "a=9", "A:9 B:2 C:3 D:none"},
      {"the first section line gone", "[A]", "xA]", "A:1117 B:2 C:3 D:1117"},
      {"the last section line gone", "[C]", "xC]", "A:1 B:1117 C:1117 D:1117"},
      {"a section line moved", "b=2\n[C]\n", "[C]\nb=2\n", "A:1 B:1117 C:1117 D:1117"},
      {"a section line after the last", "c=3", "[c]", "A:1 B:2 C:1117 D:1117"},
      {"a section name longer", "[B]", "[BB", "A:1117 B:1117 C:3 D:1117"},
  };
  const auto read = [](IniIndex& index, const char* section, const char* key) -> std::string {
    std::optional<Text> value;
    if (const int code = InOutErrorCode([&] { value = index.FindValue(section, key); }); code != 0) {
      return std::to_string(code);
    }
    return value ? std::string(*value) : "none";
  };
  for (const Edit& edit : edits) {
    std::string file = "[A]\na=1\n[B]\nb=2\n[C]\nc=3\n";
    const std::size_t at = file.find(edit.from);
    ASSERT_NE(at, std::string::npos) << edit.what;
    ASSERT_EQ(std::strlen(edit.from), std::strlen(edit.to)) << edit.what;
    const auto index = IniIndex::Build(file, GetParam(), [&] {
      std::memcpy(file.data() + at, edit.to, std::strlen(edit.to));  // in place, as in a mapping
    });
    std::string reads;
    for (const char* section : {"A", "B", "C", "D"}) {
      const std::string key(1, static_cast<char>(std::tolower(section[0])));
      reads += std::string(reads.empty() ? "" : " ") + section + ":" + read(*index, section, key.c_str());
    }
    EXPECT_EQ(reads, edit.reads) << edit.what;
    StringList sections;
    index->AppendSectionNames(sections);
    EXPECT_EQ(sections.ItemCount(), 3u) << edit.what;  // as the first pass found them
  }
}

std::string LayoutName(const testing::TestParamInfo<IniIndex::Options>& info) {
  return info.param.wide_offsets ? "Wide" : "Narrow";
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, ReaderRules, testing::Values(IniIndex::Options{false}, IniIndex::Options{true}),
                         LayoutName);

TEST(IniFileTest, MissingFileReadsAsNoSections) {
  TempDir dir;
  IniFile ini(dir / "missing.ini", RealFileSystem());
  StringList list;
  list.Append("stale");
  ini.ListSectionNames(list);
  EXPECT_EQ(list.ItemCount(), 0u);
  EXPECT_EQ(ini.ReadText("S", "k", "fallback"), "fallback");
}

TEST(IniFileTest, ReadsTheFileOnceAtTheFirstOperation) {
  TempDir dir;
  ScriptedFileSystem file_system;  // reads rather than maps: a copy keeps the first version
  IniFile ini(dir / "a.ini", file_system);
  EXPECT_EQ(file_system.opens, 0);  // creating the reader touches nothing
  WriteFile(dir / "a.ini", "[S]\nk=first\n");
  EXPECT_EQ(ini.ReadText("S", "k", ""), "first");
  WriteFile(dir / "a.ini", "[S]\nk=second\n[T]\n");
  StringList list;
  ini.ListSectionNames(list);
  EXPECT_EQ(list.ItemCount(), 1u);
  EXPECT_EQ(ini.ReadText("S", "k", ""), "first");
  EXPECT_EQ(file_system.opens, 1);
}

TEST(IniFileTest, ReadFailuresRaiseTheTranslatedCode) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[S]\n");
  StringList list;
  {
    IniFile ini(dir.path(), RealFileSystem());  // a directory reads as access denied
    EXPECT_EQ(InOutErrorCode([&] { ini.ListSectionNames(list); }), 5);
  }
  {
    ScriptedFileSystem file_system;
    file_system.read_error = EIO;
    IniFile ini(dir / "a.ini", file_system);
    EXPECT_EQ(InOutErrorCode([&] { ini.ListSectionNames(list); }), 1117);
  }
  {
    ScriptedFileSystem file_system;
    file_system.open_error = EMFILE;
    IniFile ini(dir / "a.ini", file_system);
    EXPECT_EQ(InOutErrorCode([&] { ini.ReadText("S", "k", ""); }), 4);
  }
  {
    ScriptedFileSystem file_system;
    file_system.interrupted_reads = 3;  // interrupted reads are repeated
    IniFile ini(dir / "a.ini", file_system);
    ini.ListSectionNames(list);
    EXPECT_EQ(list.ItemCount(), 1u);
  }
}

TEST(IniFileTest, ReadsNonRegularFilesWhole) {
  TempDir dir;
  const std::string path = dir / "fifo.ini";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::string file = "[S]\nk=";
  file += std::string(200000, 'x');  // more than one growth step of the buffer
  std::thread writer([&] { WriteFile(path, file); });
  IniFile ini(path, RealFileSystem());
  const Text value = ini.ReadText("S", "k", "");
  writer.join();
  EXPECT_EQ(value.size(), 200000u);
}

TEST(IniFileTest, ReadIntegerRaisesForAnythingButAnInteger) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[S]\nn=$10\nlong=000000000000000000042\nbad=12ab\nmin=-2147483648\n");
  IniFile ini(dir / "a.ini", RealFileSystem());
  EXPECT_EQ(ini.ReadIntegerOrRaise("S", "n", ""), 16);
  EXPECT_EQ(ini.ReadIntegerOrRaise("S", "long", ""), 42);
  EXPECT_EQ(ini.ReadIntegerOrRaise("S", "min", ""), -2147483647 - 1);
  EXPECT_EQ(ini.ReadIntegerOrRaise("S", "missing", "7"), 7);
  const auto message = [&](Text key) {
    try {
      ini.ReadIntegerOrRaise("S", key, "");
    } catch (const EConvertError& e) {
      return std::string(e.Message());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("bad"), "'12ab' ist kein gültiger Integerwert");
  EXPECT_EQ(message("missing"), "'' ist kein gültiger Integerwert");
}

TEST(IniFileTest, NumbersAndFlagsFallBackOnAnythingButAnInteger) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[S]\nn=$10\nbad=12ab\nempty=\nzero=0x0\nno=no\nminus=-1\nbig=4294967295\n");
  IniFile ini(dir / "a.ini", RealFileSystem());
  EXPECT_EQ(ini.ReadIntegerOr("S", "n", 7), 16);
  EXPECT_EQ(ini.ReadIntegerOr("S", "bad", 7), 7);
  EXPECT_EQ(ini.ReadIntegerOr("S", "empty", 7), 7);
  EXPECT_EQ(ini.ReadIntegerOr("S", "missing", 7), 7);
  EXPECT_EQ(ini.ReadIntegerOr("S", "big", 0), 0);
  EXPECT_FALSE(ini.ReadFlag("S", "zero", true));
  EXPECT_TRUE(ini.ReadFlag("S", "no", true));
  EXPECT_FALSE(ini.ReadFlag("S", "no", false));
  EXPECT_TRUE(ini.ReadFlag("S", "minus", false));
  EXPECT_TRUE(ini.ReadFlag("S", "missing", true));
}

}  // namespace
