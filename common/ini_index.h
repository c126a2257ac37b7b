// The parsed form of an INI file: every section in file order, every entry
// of each section, and hash tables on the ASCII-folded names so that no
// look-up scans a section or the file. The sections are found at once; the
// entries of a large file are indexed on a second thread, section by
// section, while the caller goes on (see Options).
//
// The reading rules:
//  1. The file is bytes; a UTF-8 byte-order mark at its very start is
//     skipped. Lines end at LF, CR LF or a lone CR.
//  2. Blanks are space, tab and vertical tab. Blanks at the start of a line
//     are ignored; blank lines are ignored.
//  3. A line whose first non-blank character is "[" starts a section. Its
//     name is the text after "[" up to the first "]", or to the end of the
//     line when there is none, with blanks at both ends removed; text after
//     the "]" is ignored. The name may be empty.
//  4. A line whose first non-blank character is ";" is a comment. "#" is
//     not a comment character.
//  5. Lines before the first section are ignored.
//  6. Every other line is an entry of the current section: the key is the
//     text before the first "=", the value the text after it, each with
//     blanks at both ends removed. A line with no "=" is a key with an empty
//     value. Then, if the value has at least two characters and its first
//     and last are the same quotation mark (" or '), that one outer pair is
//     removed. ";" inside a value is part of it.
//  7. Sections are listed in file order, repeats included. Key listings and
//     look-ups address the first section whose name matches with ASCII case
//     ignored; keys are listed in file order, repeats included, and a
//     look-up finds the first matching key.
//  8. There are no size limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "common/string_list.h"
#include "common/text.h"

// A value as the index hands it out: its text, and that text read as an
// integer text, which the index works out while it indexes, so that reading
// numbers costs the caller next to nothing. `number` is kNumberUnknown where
// the index leaves the text to be read: a text that is no integer text, one
// longer than any integer text without leading spaces or zeros, and one that
// reads as kNumberUnknown itself.
struct IniValue {
  Text text;
  std::int32_t number;
};
inline constexpr std::int32_t kNumberUnknown = std::numeric_limits<std::int32_t>::min();

class IniIndex {
 public:
  struct Options {
    // Offsets of 64 bits whatever the file's size; otherwise 32 bits where
    // the file allows, which halves the index.
    bool wide_offsets = false;
    // The sections' entries are indexed on a thread of their own while the
    // caller goes on; a look-up of a section waits until its entries are in.
    bool in_background = false;
  };

  virtual ~IniIndex() = default;

  // Parses `file`, which must outlive the index: every name and value it
  // hands out views those bytes. Large files are indexed in the background.
  static std::unique_ptr<IniIndex> Build(Text file);
  // The same with the layout chosen, so that tests can check every one.
  static std::unique_ptr<IniIndex> Build(Text file, Options options);

  // AppendSectionNames never waits. The others may wait for the background
  // indexing, and raise EOutOfMemory when it ran out of memory.
  virtual void AppendSectionNames(TStringList& list) const = 0;
  virtual void AppendKeyNames(Text section, TStringList& list) const = 0;
  // The value of `key` in `section`, if any.
  virtual std::optional<IniValue> Find(Text section, Text key) const = 0;

  // The same, the text only.
  std::optional<Text> FindValue(Text section, Text key) const {
    const std::optional<IniValue> value = Find(section, key);
    if (!value) return std::nullopt;
    return value->text;
  }
};
