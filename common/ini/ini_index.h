// The parsed form of an INI file (rules.h): every section in file order,
// the entries of the sections looked up, and hash tables on the
// ASCII-folded names so that no look-up scans a section or the file. The
// sections are found at once; a section's entries are read when it is
// first looked up.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "common/text/string_list.h"
#include "common/text/text.h"

namespace tabs {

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
};

}  // namespace tabs
