// The INI reader over arbitrary bytes. The index is built in both widths,
// and each must agree with the plain reading in ini_reference.cpp and with
// the other: every section and key listed in file order, and taken by
// number as the conversions take them, every listed key readable,
// look-ups that ignore ASCII case (and nothing else), and every value a
// view of the input's own bytes. IniFile is then run over the same
// bytes from a file in memory, which it reads, and must answer alike.
// Some inputs (UsesSystemPaths) have IniFile run again over a real file,
// which it maps.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ini/ini_file.h"
#include "common/text/names.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/ini_reference.h"
#include "fuzz/integer_reference.h"

using namespace tabs;

namespace {

std::string SwapCase(Text text) {
  std::string swapped(text);
  for (char& c : swapped) {
    if (('a' <= c && c <= 'z') || ('A' <= c && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
  }
  return swapped;
}

// Flips the case bit of every byte, letters or not: only the letters may
// still match.
std::string FlipBit5(Text text) {
  std::string flipped(text);
  for (char& c : flipped) c = static_cast<char>(c ^ 0x20);
  return flipped;
}

bool Inside(Text part, Text file) {
  const std::less_equal<const char*> at_most;
  return at_most(file.data(), part.data()) && at_most(part.data() + part.size(), file.data() + file.size());
}

bool SameList(const StringList& list, const std::vector<Text>& expected) {
  if (list.ItemCount() != expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (list.Item(i) != expected[i]) return false;
  }
  return true;
}

std::vector<Text> SectionNames(const IniReference& reference) {
  std::vector<Text> names;
  for (const auto& section : reference.Sections()) names.push_back(section.name);
  return names;
}

std::vector<Text> KeyNames(const IniReference& reference, Text section) {
  std::vector<Text> keys;
  if (const auto* found = reference.FindSection(section)) {
    for (const auto& entry : found->entries) keys.push_back(entry.key);
  }
  return keys;
}

// One look-up in the index, held against the reference.
void CheckLookUp(IniIndex& index, const IniReference& reference, Text file, Text section, Text key) {
  const std::optional<Text> expected = reference.FindValue(section, key);
  const std::optional<Text> got = index.FindValue(section, key);
  Expect(got.has_value() == expected.has_value(), "a key is found by one reading only");
  if (!got) return;
  Expect(Inside(*got, file), "a value lies outside the input");
  Expect(*got == *expected, "a look-up gives the wrong value");
  Expect(got->empty() || got->data() == expected->data(), "a look-up gives another key's value");
}

bool SameView(std::optional<Text> a, std::optional<Text> b) {
  return a.has_value() == b.has_value() && (!a || (a->data() == b->data() && a->size() == b->size()));
}

void CheckIndex(IniIndex& index, const IniReference& reference, Text file) {
  StringList list;
  index.AppendSectionNames(list);
  Expect(SameList(list, SectionNames(reference)), "section listing differs");

  for (const auto& section : reference.Sections()) {
    // A repeated section lists and reads the keys of the first of its name,
    // which are read back once, at that first one.
    const std::vector<Text> keys = KeyNames(reference, section.name);
    list.Clear();
    index.AppendKeyNames(section.name, list);
    Expect(SameList(list, keys), "key listing differs");
    if (reference.FindSection(section.name) == &section) {
      list.Clear();
      index.AppendKeyNames(SwapCase(section.name), list);
      Expect(SameList(list, keys), "key listing depends on case");
      for (const Text key : keys) {
        const std::optional<Text> value = index.FindValue(section.name, key);
        Expect(value.has_value(), "a listed key cannot be read back");
        Expect(SameView(index.FindValue(SwapCase(section.name), SwapCase(key)), value), "a look-up depends on case");
      }
    }

    // Every key of this occurrence, and near misses: other bytes of the
    // same case bit, one byte more or less.
    for (const auto& entry : section.entries) {
      const std::string flipped = FlipBit5(entry.key);
      const std::string longer = std::string(entry.key) + "x";
      const Text shorter = entry.key.substr(0, entry.key.empty() ? 0 : entry.key.size() - 1);
      for (const std::string& name : {std::string(section.name), FlipBit5(section.name)}) {
        for (const Text key : {entry.key, Text(flipped), Text(longer), shorter}) {
          CheckLookUp(index, reference, file, name, key);
        }
      }
    }
  }
}

// The sections and entries by number, as the conversions walk them: every
// section in file order, viewing its name in the input; each one's entries
// those of the first section of its name, each key viewing the input, and
// each value the one a look-up of that key gives (a repeated key's, its
// first one's).
void CheckByNumber(IniIndex& index, const IniReference& reference, Text file) {
  const auto& sections = reference.Sections();
  Expect(index.SectionCount() == sections.size(), "section count differs");
  for (std::size_t i = 0; i < sections.size() && i < index.SectionCount(); ++i) {
    const Text name = index.SectionName(i);
    Expect(name == sections[i].name && Inside(name, file), "section by number differs");
    const std::vector<Text> keys = KeyNames(reference, name);
    const std::size_t count = index.ReadEntries(name);
    Expect(count == keys.size(), "entry count differs");
    for (std::size_t k = 0; k < count && k < keys.size(); ++k) {
      const Text key = index.EntryKey(k);
      Expect(key == keys[k] && Inside(key, file), "entry key by number differs");
      const Text value = index.EntryValue(k);
      Expect(Inside(value, file), "an entry's value lies outside the input");
      Expect(value == *reference.FindValue(name, key), "entry value by number differs");
    }
  }
}

// Both indexes must give the very same views.
void CheckWidthsAgree(IniIndex& narrow, IniIndex& wide, const IniReference& reference) {
  for (const auto& section : reference.Sections()) {
    for (const auto& entry : section.entries) {
      Expect(SameView(narrow.FindValue(section.name, entry.key), wide.FindValue(section.name, entry.key)),
             "the indexes disagree");
    }
  }
}

// The reader as the programs use it, over the same bytes in a real file or
// in memory.
void CheckReader(Text bytes, const IniReference& reference, bool real) {
  RunFiles files(real);
  IniFile ini(files.Put("input.ini", bytes), files.System());
  StringList list;
  ini.ListSectionNames(list);
  Expect(SameList(list, SectionNames(reference)), "reader: section listing differs");

  const Text fallback = "fallback";
  for (const auto& section : reference.Sections()) {
    ini.ListKeyNames(section.name, list);
    Expect(SameList(list, KeyNames(reference, section.name)), "reader: key listing differs");
    if (reference.FindSection(section.name) != &section) continue;
    for (const Text key : KeyNames(reference, section.name)) {
      const Text value = *reference.FindValue(section.name, key);
      Expect(ini.ReadText(section.name, key, fallback) == value, "reader: wrong value");
      const std::optional<std::int32_t> number = ReferenceInteger(value);
      Expect(ini.ReadIntegerOr(section.name, key, -3) == number.value_or(-3), "reader: wrong number");
      if (number) Expect(ini.ReadIntegerOrRaise(section.name, key, "") == *number, "reader: wrong integer");
      Expect(ini.ReadFlag(section.name, key, true) == (number.value_or(1) != 0), "reader: wrong flag");
    }
    // No key can hold a line end, so this one is missing everywhere.
    Expect(ini.ReadText(section.name, "\n", fallback).data() == fallback.data(),
           "reader: a missing key does not give the fallback");
  }
  Expect(ini.ReadIntegerOr("\n", "\n", 42) == 42, "reader: a missing section gives a number");

  // A missing file reads as a file without sections.
  IniFile missing(files.Path("missing.ini"), files.System());
  missing.ListSectionNames(list);
  Expect(list.ItemCount() == 0, "reader: a missing file has sections");
  Expect(missing.ReadText("", "", fallback).data() == fallback.data(), "reader: a missing file has keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text file = AsText(data, size);
  const IniReference reference(file);
  const bool system_paths = UsesSystemPaths(data, size);
  const std::unique_ptr<IniIndex> narrow = IniIndex::Build(file, {.wide_offsets = false});
  const std::unique_ptr<IniIndex> wide = IniIndex::Build(file, {.wide_offsets = true});
  CheckByNumber(*narrow, reference, file);
  CheckByNumber(*wide, reference, file);
  CheckIndex(*narrow, reference, file);
  CheckIndex(*wide, reference, file);
  CheckWidthsAgree(*narrow, *wide, reference);
  CheckReader(file, reference, false);
  if (system_paths) CheckReader(file, reference, true);
  return 0;
}
