// The known name closest to a misspelt one, for suggestions such as
// "VcrAdress" for a key "VcrAddress" or "repeated-key" for a warning
// option "-Wrepeated-keys".
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "common/text/text.h"

namespace tabs {

// The edits (a character inserted, removed or replaced, or two neighbours
// swapped) that turn `a` into `b` with ASCII case ignored, counted up to
// `limit`: any number above it gives limit + 1. Texts whose lengths differ
// by more than `limit` are answered at once. Otherwise the table is filled
// one row (a character of `a`) at a time, each row across the whole of `b`,
// until a row holds nothing within `limit`: the time is in proportion to
// the length of `b` times the rows filled, at most the product of the two
// lengths, so two long texts that stay close take time in proportion to
// the square of their length.
std::size_t EditDistance(Text a, Text b, std::size_t limit);

// The known name closest to `key`, when it is within one edit for names of
// up to five characters and two edits for longer ones; the first of equally
// close names. Nothing when none is that close. Each known name costs at
// most (its length + 2) times its length table cells, whatever the length
// of `key`: a key whose length differs from the name's by more than the
// limit is dismissed at once.
std::optional<Text> ClosestName(Text key, std::span<const Text> known);

}  // namespace tabs
