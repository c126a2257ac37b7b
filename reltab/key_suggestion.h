// Suggestions for keys that reltab does not read but that are close to one
// it does, such as "VcrAddress" for "VcrAdress".
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "common/text/text.h"

// The edits (a character inserted, removed or replaced, or two neighbours
// swapped) that turn `a` into `b` with ASCII case ignored, counted up to
// `limit`: any number above it gives limit + 1. Takes time in proportion
// to the shorter text times `limit` at most.
std::size_t EditDistance(Text a, Text b, std::size_t limit);

// The known name closest to `key`, when it is within one edit for names of
// up to five characters and two edits for longer ones; the first of equally
// close names. Nothing when none is that close.
std::optional<Text> ClosestName(Text key, std::span<const Text> known);
