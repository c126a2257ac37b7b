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

#include "reltab/version_record.h"

struct SectionNaming {
  std::string name;                     // the full name to write
  std::optional<std::size_t> repeats;   // the earlier record whose keys this section reads
  bool lengthened = false;              // `name` is longer than the stored one
};

class SectionNamer {
 public:
  // `records` is the whole file: a repeat is compared with the record it
  // repeats. Messages name `file_name`.
  SectionNamer(std::string_view records, std::string_view file_name)
      : records_(records), file_name_(file_name) {}

  // The name of record `index`'s section, after those named so far. Raises
  // DecompileError when its stored name must be a repeat of an earlier one
  // whose values differ.
  SectionNaming Name(const TVersionRecord& record, std::size_t index);

 private:
  TVersionRecord RecordAt(std::size_t index) const;

  std::string_view records_;
  std::string_view file_name_;
  std::unordered_map<std::string, std::size_t> first_of_name_;  // folded name: record
  std::unordered_map<std::string, std::size_t> next_suffix_;    // folded stored name: next "~N"
};
