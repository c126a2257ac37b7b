// A list of texts, numbered from 0, kept in the order appended, duplicates
// included. The characters of all items live in one buffer, so filling a
// list of many short names costs no allocation per item.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/text/text.h"

namespace tabs {

class StringList {
 public:
  void Append(Text text) {
    chars_.append(text);
    ends_.push_back(chars_.size());
  }
  // Appends `count` items, item i being `text_of(i)`, for long listings:
  // the buffers grow once, to their final size, and are written once.
  // `text_of` is asked twice for each item: for its size, then for its
  // characters.
  template <typename TextOf>
  void AppendEach(std::size_t count, TextOf text_of) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < count; ++i) chars += text_of(i).size();
    Reserve(count, chars);
    for (std::size_t i = 0; i < count; ++i) Append(text_of(i));
  }
  void Clear();
  // Makes room for `items` more items of `chars` characters in all, so that
  // a listing of about that size grows its buffers once at most.
  void Reserve(std::size_t items, std::size_t chars) {
    ends_.reserve(ends_.size() + items);
    chars_.reserve(chars_.size() + chars);
  }

  std::size_t ItemCount() const { return ends_.size(); }
  // Valid until the list changes.
  Text Item(std::size_t index) const {
    const std::size_t begin = Begin(index);
    return Text(chars_).substr(begin, ends_[index] - begin);
  }
  // The first index whose item equals `text` with ASCII letters compared
  // without regard to case (all other bytes exactly), or -1.
  std::ptrdiff_t Locate(Text text) const;
  // Removes the item; later items move down by one.
  void RemoveAt(std::size_t index);

 private:
  std::size_t Begin(std::size_t index) const { return index == 0 ? 0 : ends_[index - 1]; }

  std::string chars_;
  std::vector<std::size_t> ends_;  // item i is chars_[Begin(i), ends_[i])
};

}  // namespace tabs
