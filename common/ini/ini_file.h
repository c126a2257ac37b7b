// The INI reader. Creating it only keeps the file name; the file is read
// once, whole, at the first operation, and every operation answers from that
// one reading. A missing file reads as a file without sections; a file that
// exists but cannot be read raises EInOutError, and so does a look-up that
// another process's change to a mapped file leaves unanswered (IniIndex,
// below, which answers). The reading rules are in rules.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/files/file_system.h"
#include "common/files/read_file.h"
#include "common/text/parse_integer.h"
#include "common/text/names.h"
#include "common/text/text.h"

namespace tabs {

// The parsed form of an INI file (rules.h): every section in file order,
// the entries of the sections looked up, and hash tables on the
// ASCII-folded names so that no look-up scans a section or the file. The
// sections are found at once; a section's entries are read when it is
// first looked up.

class IniIndex {
 public:
  struct Options {
    // Offsets of std::size_t (64 bits natively) whatever the file's size;
    // otherwise 32 bits where the file allows, which nearly halves the index.
    bool wide_offsets = false;
  };

  virtual ~IniIndex() = default;

  // Parses `file`, which must outlive the index: every name and value it
  // hands out views those bytes.
  static std::unique_ptr<IniIndex> Build(Text file);
  // The same with the layout chosen, so that tests can check every one.
  static std::unique_ptr<IniIndex> Build(Text file, Options options);
  // The same, calling `between_passes` once the sections are found and
  // before any entries are read: for tests that change the file there, as
  // another process may change a mapped input.
  static std::unique_ptr<IniIndex> Build(Text file, Options options, const std::function<void()>& between_passes);

  // AppendSectionNames lists the sections the first pass found. The others
  // read the entries of the section they address when it is first looked
  // up (so they are not const) and keep hints for the next look-up. They
  // raise EInOutError with the code of a failed read when another process
  // changed the file so that the section, or the one after it, is not found
  // again as at first; a name that is in no section raises so unless every
  // section is found again. Running out of memory raises std::bad_alloc.
  virtual void AppendSectionNames(StringList& list) const = 0;
  virtual void AppendKeyNames(Text section, StringList& list) = 0;
  // The value of `key` in `section`, if any.
  virtual std::optional<Text> FindValue(Text section, Text key) = 0;

  // The same answers without a listing, for runs over files of millions of
  // names, where a copy of every name would pass the memory a run may take
  // (2 x the file + 16 MiB): the names and values view the file.
  //
  // The sections AppendSectionNames lists: how many, and each by its number
  // in file order.
  virtual std::size_t SectionCount() const = 0;
  virtual Text SectionName(std::size_t number) const = 0;
  // Reads the entries of `section` as AppendKeyNames does, and returns how
  // many keys it would list. Until another section is looked up,
  // EntryKey(i) is the i-th of those keys and EntryValue(i) the value that
  // FindValue gives for it.
  virtual std::size_t ReadEntries(Text section) = 0;
  virtual Text EntryKey(std::size_t i) const = 0;
  virtual Text EntryValue(std::size_t i) const = 0;
};

class IniFile {
 public:
  explicit IniFile(std::string file_name, FileSystem& file_system);

  // Empties `list`, then appends every section name in file order.
  void ListSectionNames(StringList& list);
  // Empties `list`, then appends the key names of `section` in file order.
  void ListKeyNames(Text section, StringList& list);
  // The sections and entries by number, viewing the file (IniIndex::
  // SectionCount and after): the same as the listings, without them.
  std::size_t SectionCount() { return Index().SectionCount(); }
  Text SectionName(std::size_t number) { return Index().SectionName(number); }
  std::size_t ReadEntries(Text section) { return Index().ReadEntries(section); }
  // After ReadEntries.
  Text EntryKey(std::size_t i) const { return index_->EntryKey(i); }
  Text EntryValue(std::size_t i) const { return index_->EntryValue(i); }

  // The reads are inline: a run makes one for every key it converts.

  // The value of `key` in `section`, or `fallback` when there is none. The
  // text stays valid as long as the reader.
  Text ReadText(Text section, Text key, Text fallback) { return Index().FindValue(section, key).value_or(fallback); }
  // The integer reads are the grammar's conversions (parse_integer.h) applied
  // to the ReadText value, named for what a text outside the grammar gives:
  //   ReadIntegerOrRaise is ParseInteger of ReadText, and raises;
  //   ReadIntegerOr is ParseIntegerOr of ReadText, and falls back.

  // ParseInteger of ReadText: raises EConvertError when the text, or the
  // fallback for a missing key, is not an integer text.
  std::int32_t ReadIntegerOrRaise(Text section, Text key, Text fallback) {
    return ParseInteger(ReadText(section, key, fallback));
  }
  // ParseIntegerOr of ReadText: the value as an integer text, or `fallback`
  // when the key is missing or its value is not an integer text. Never
  // raises.
  std::int32_t ReadIntegerOr(Text section, Text key, std::int32_t fallback) {
    const std::optional<Text> value = Index().FindValue(section, key);
    return value ? ParseIntegerOr(*value, fallback) : fallback;
  }
  // True when ReadIntegerOr (with 1 or 0 as the fallback) is not 0.
  bool ReadFlag(Text section, Text key, bool fallback) { return ReadIntegerOr(section, key, fallback ? 1 : 0) != 0; }

 private:
  IniIndex& Index() { return index_ != nullptr ? *index_ : ReadAndIndex(); }
  // Reads the file and indexes it: the first operation's work.
  IniIndex& ReadAndIndex();

  std::string file_name_;
  FileSystem& file_system_;
  std::optional<FileContents> contents_;
  std::unique_ptr<IniIndex> index_;
};

}  // namespace tabs
