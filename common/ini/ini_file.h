// The INI reader. Creating it only keeps the file name; the file is read
// once, whole, at the first operation, and every operation answers from that
// one reading. A missing file reads as a file without sections; a file that
// exists but cannot be read raises EInOutError, and so does a look-up that
// another process's change to a mapped file leaves unanswered (IniIndex,
// ini_index.h, which answers). The reading rules are in rules.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/files/file_system.h"
#include "common/files/read_file.h"
#include "common/ini/ini_index.h"
#include "common/text/parse_integer.h"
#include "common/text/string_list.h"
#include "common/text/text.h"

namespace tabs {

class IniFile {
 public:
  explicit IniFile(std::string file_name, FileSystem& file_system);

  // Empties `list`, then appends every section name in file order.
  void ListSectionNames(StringList& list);
  // Empties `list`, then appends the key names of `section` in file order.
  void ListKeyNames(Text section, StringList& list);
  // The reads are inline: a run makes one for every key it converts.

  // The value of `key` in `section`, or `fallback` when there is none. The
  // text stays valid as long as the reader.
  Text ReadText(Text section, Text key, Text fallback) { return Index().FindValue(section, key).value_or(fallback); }
  // The integer reads are the grammar's conversions (parse_integer.h) applied
  // to the ReadText value, named after the one each applies:
  //   ReadInteger is ParseInteger of ReadText, and raises;
  //   ReadNumber is ParseIntegerOr of ReadText, and falls back.

  // ParseInteger of ReadText: raises EConvertError when the text, or the
  // fallback for a missing key, is not an integer text.
  std::int32_t ReadInteger(Text section, Text key, Text fallback) {
    return ParseInteger(ReadText(section, key, fallback));
  }
  // ParseIntegerOr of ReadText: the value as an integer text, or `fallback`
  // when the key is missing or its value is not an integer text. Never
  // raises.
  std::int32_t ReadNumber(Text section, Text key, std::int32_t fallback) {
    const std::optional<Text> value = Index().FindValue(section, key);
    return value ? ParseIntegerOr(*value, fallback) : fallback;
  }
  // True when ReadNumber (with 1 or 0 as the fallback) is not 0.
  bool ReadFlag(Text section, Text key, bool fallback) { return ReadNumber(section, key, fallback ? 1 : 0) != 0; }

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
