// Where the records of an item record file come from: the section number
// that wrote each, inferred from the records alone, or the refusal of a
// record that no input explains.
//
// A record holds only its section number modulo 256, and the number's value
// form decides which fields the record sets and which it keeps from the
// record before it (the record buffer is never cleared but for the per-key
// reset of Name and Data[0..3]). A record fits a section number when
//  - in any form: Reserved is 0, Flag 0 or 1, the name at most 55
//    characters long with no line end in it and 0 after it;
//  - five-byte form (0..2): Flag is the one the section sets;
//  - flag form (3, 4, 6..17): Data[0..3] are 0 and Data[4] is the one before;
//  - two-byte form (5): Flag and Data[2..3] are 0 and Data[4] is the one before;
//  - bare form (18 on): Name is the zero name, Data[0..3] are 0, and Flag
//    and Data[4] are the ones before.
// Sections come in ascending order, and a section without keys still takes
// its number. Whether a record fits a number depends only on the record, the
// one before it and the number's form, so each record takes the smallest
// number, not below the last record's, that has its SectionNo and that it
// fits: that leaves every later record the most room, and a record that fits
// none of them fits no input at all.
#pragma once

#include <cstddef>
#include <string_view>

#include "waretab/item_record.h"
#include "waretab/value_forms.h"

namespace tabs {

class ItemPlacer {
 public:
  explicit ItemPlacer(std::string_view file_name) : file_name_(file_name) {}

  // The section number of record `index`, which follows those placed so
  // far. Raises DecompileError, naming the record and the field, when the
  // record fits no section number.
  std::size_t Place(const ItemRecord& record, std::size_t index);

 private:
  std::string_view file_name_;
  ItemRecord before_{};  // the record buffer as the last record placed left it
  std::size_t section_ = 0;  // that of the last record placed
};

}  // namespace tabs
