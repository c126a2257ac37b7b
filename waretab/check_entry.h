// The check of one entry of an item list, judged as the conversion reads
// it: the key's two hex pairs, and the value in the form of its section.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/check/section_walk.h"
#include "common/text/text.h"
#include "waretab/value_forms.h"

namespace tabs {

// How the texts name an entry: "key '0A1F'", followed by " at line N" when
// they stand at another line than the entry's. Made only for a text that
// is given, since most entries give none.
struct EntryName {
  Text key;
  std::size_t other_line = 0;  // 0: none
  std::string Subject() const;
};

// An error's text, and the bytes of the entry it is about.
struct EntryError {
  std::string text;
  Text about;
};

// The error that stops a run at this key, naming its first pair that is not
// hex (characters 1-2 before 3-4), or nothing when both pairs are hex.
std::optional<EntryError> KeyError(const EntryName& entry);

// The error that stops a run at this value in `form`, naming its first pair
// that is not hex in the order the conversion reads them (the last pair
// first), or nothing.
std::optional<EntryError> ValueError(Text value, ValueForm form, const EntryName& entry);

// Warnings for a key without error: characters after the fourth, which are
// ignored, or only three, the last one making the second byte alone. The
// decompiler's suffix of a repeated key ("_2", "_3", ... after exactly four
// characters) is no warning: it keeps the repeats apart on purpose.
void WarnKey(const WalkedEntry& entry, std::vector<Diagnostic>& diagnostics);

// Warnings for a value without error in `form`: shorter than the form, a
// flag character other than 0 or 1, a name that the record cuts short.
void WarnValue(const WalkedEntry& entry, ValueForm form, std::vector<Diagnostic>& diagnostics);

}  // namespace tabs
