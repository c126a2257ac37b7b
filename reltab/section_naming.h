// The full section names of a decompiled version list.
//
// A section is looked up by its full name, with ASCII case ignored, and a
// repeated name finds the first section of that name; only the stored
// SectionName is cut to 255 characters. So
//  - a name shorter than 255 characters is the whole name: where an earlier
//    record has the same name (case aside), this record's section is a
//    repeat that reads the earlier one's keys, and its values must be the
//    same, or no input explains the record;
//  - a name of 255 characters may have been longer: it stays as it is
//    where that finds this record's own values (a first section of that
//    name, or a repeat of one with the same values), and is otherwise made
//    longer by "~2", "~3", ... (the same where its last character is a
//    blank, which the reader would trim), which the record does not keep.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/text/names.h"
#include "common/text/text.h"
#include "reltab/version_record.h"

namespace tabs {

// The mark of the "~2", "~3", ... that lengthen a stored name
// (common/text/names.h); the check of a version list knows it.
inline constexpr char kCutNameMark = '~';

// The full name to write is `stored` followed by `suffix`.
struct SectionNaming {
  std::string_view stored;             // the stored name
  std::string suffix;                  // "~N", or empty
  std::optional<std::size_t> repeats;  // the earlier record whose keys this section reads
};

class SectionNamer {
 public:
  // `records` is the whole file, which must outlive the namer: a repeat is
  // compared with the record it repeats, and names are views of it.
  // Messages name `file_name`.
  SectionNamer(std::string_view records, std::string_view file_name);

  // The name of record `index`'s section, after those named so far. Raises
  // DecompileError when its stored name must be a repeat of an earlier one
  // whose values differ.
  SectionNaming Name(const VersionRecord& record, std::size_t index);

 private:
  // A case-blind hash for the map of suffixes, which few names need.
  struct FoldedHasher {
    std::size_t operator()(std::string_view name) const { return static_cast<std::size_t>(FoldedHash(name)); }
  };
  struct SameFolded {
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
  };

  VersionRecord RecordAt(std::size_t index) const;

  std::string_view records_;
  std::string_view file_name_;
  // The record of the first section of each name written as it is stored,
  // and the next "~N" for each stored name (a view of `records_`) that got one.
  FirstNames first_of_name_;
  std::unordered_map<std::string_view, std::size_t, FoldedHasher, SameFolded> next_suffix_;
};

}  // namespace tabs
