// The parsed form of an INI file (rules.h): every section in file order,
// every entry of each section, and hash tables on the ASCII-folded names so
// that no look-up scans a section or the file. The sections are found at
// once; the entries of a large file are indexed on a second thread, section
// by section, while the caller goes on (see Options).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "common/ini/index_parts.h"
#include "common/text/string_list.h"
#include "common/text/text.h"

class IniIndex {
 public:
  struct Options {
    // Offsets of 64 bits whatever the file's size; otherwise 32 bits where
    // the file allows, which nearly halves the index.
    bool wide_offsets = false;
    // The sections' entries are indexed on a thread of their own while the
    // caller goes on. A look-up of either of the two sections after the one
    // last looked up waits until that section's entries are in; any other
    // waits until every section's are, for the complete section table.
    bool in_background = false;
  };

  virtual ~IniIndex() = default;

  // Parses `file`, which must outlive the index: every name and value it
  // hands out views those bytes. Large files are indexed in the background.
  static std::unique_ptr<IniIndex> Build(Text file);
  // The same with the layout chosen, so that tests can check every one.
  static std::unique_ptr<IniIndex> Build(Text file, Options options);
  // The same, calling `between_passes` once the sections are found and
  // before their entries are indexed: for tests that change the file there,
  // as another process may change a mapped input.
  static std::unique_ptr<IniIndex> Build(Text file, Options options, const std::function<void()>& between_passes);

  // AppendSectionNames never waits. The others may wait for the background
  // indexing (see Options), and raise when it stopped before the section
  // they wait for: EOutOfMemory when it ran out of memory, EInOutError with
  // the code of a failed read when another process changed the file so
  // that the sections were not found again as at first.
  virtual void AppendSectionNames(StringList& list) const = 0;
  virtual void AppendKeyNames(Text section, StringList& list) const = 0;
  // The value of `key` in `section`, if any.
  virtual std::optional<IniValue> Find(Text section, Text key) const = 0;

  // The same, the text only.
  std::optional<Text> FindValue(Text section, Text key) const {
    const std::optional<IniValue> value = Find(section, key);
    if (!value) return std::nullopt;
    return value->text;
  }
};
