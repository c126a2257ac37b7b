/*
 * Judges one entry of an item list the way the conversion reads it. KeyError and ValueError look
 * for the first pair of characters that is not hex, in reading order, and return the message along
 * with the bytes it should point at. WarnKey and WarnValue append warnings to the caller's vector
 * for entries that pass those checks. All four name the entry through EntryName::Subject, and both
 * error checks pass pairs through BadPair and PairPlace, so an error about a missing pair still
 * gets a place.
 */
#include "waretab/check_entry.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "common/check/section_walk.h"
#include "common/text/names.h"
#include "waretab/check_items.h"
#include "waretab/item_record.h"

namespace tabs {

namespace {

// The form with the value layout it expects, as the check's messages name it.
const char* FormDescription(ValueForm form) {
  switch (form) {
    case ValueForm::kFiveByte:
      return "five-byte form (name, separator, ten hex digits)";
    case ValueForm::kFlag:
      return "flag form (name, separator, one flag character)";
    case ValueForm::kTwoByte:
      return "two-byte form (name, separator, four hex digits)";
    case ValueForm::kBare:
      return "bare form";
  }
  // Reached only for a value outside the enum's four cases.
  return "";
}

// The pair at `position`, when it is not hex.
std::optional<Text> BadPair(Text text, std::ptrdiff_t position) {
  const Text pair = PairAt(text, position);
  if (HexPairByte(pair)) return std::nullopt;
  return pair;
}

// What a diagnostic about the pair at `position` points at: the pair, or
// where the text ends before it (its start, for a position before it).
Text PairPlace(Text text, Text pair, std::ptrdiff_t position) {
  // An empty pair means the text has no characters there, and the place becomes an empty view at
  // the 1-based position minus one, clamped to the text: position -1 gives its start, and position
  // 9 in a four-character key gives its end.
  if (!pair.empty()) return pair;
  const auto at = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(position - 1, 0, std::ssize(text)));
  return text.substr(at, 0);
}

// The $ prefix names the pair the same way the run's own conversion error does, for example '$0G'.
std::string NotAHexPair(Text pair) { return QuotedExcerpt("$" + std::string(pair)) + " is not a hex pair"; }

void Warn(const DiagnosticKind& kind, Place place, std::string text, std::vector<Diagnostic>& diagnostics) {
  diagnostics.push_back({&kind, place, std::move(text)});
}

}  // namespace

std::string EntryName::Subject() const {
  std::string subject = "key " + QuotedExcerpt(key);
  if (other_line != 0) subject.append(" at line ").append(std::to_string(other_line));
  return subject;
}

std::optional<EntryError> KeyError(const EntryName& entry) {
  const Text key = entry.key;
  // Positions are 1-based, with 1 for characters 1-2 and 3 for characters 3-4, so a key that is
  // bad in both reports only its first pair.
  for (const std::ptrdiff_t position : {1, 3}) {
    if (const std::optional<Text> pair = BadPair(key, position)) {
      return EntryError{
          entry.Subject() + " is not valid (its characters 1-2 and 3-4 are hex pairs): " + NotAHexPair(*pair),
          PairPlace(key, *pair, position)};
    }
  }
  return std::nullopt;
}

std::optional<EntryError> ValueError(Text value, ValueForm form, const EntryName& entry) {
  // The form's field is read from the end backwards, a pair at a time.
  const auto length = static_cast<std::ptrdiff_t>(value.size());
  // The flag form reads no hex pairs, so its values never give an error here, while a ten-digit
  // field gives five pairs.
  const auto pairs = static_cast<std::ptrdiff_t>(form == ValueForm::kFlag ? 0 : FieldWidth(form) / 2);
  for (std::ptrdiff_t k = 0; k < pairs; ++k) {
    // For "Sword,0102030405", which is 16 characters, k=0 reads position 15, the pair 05, and k=4
    // reads position 7, the pair 01.
    if (const std::optional<Text> pair = BadPair(value, length - 1 - 2 * k)) {
      return EntryError{entry.Subject() + ": value " + QuotedExcerpt(value) + " is not valid for the " +
                            FormDescription(form) + ": " + NotAHexPair(*pair),
                        PairPlace(value, *pair, length - 1 - 2 * k)};
    }
  }
  return std::nullopt;
}

void WarnKey(const WalkedEntry& walked, std::vector<Diagnostic>& diagnostics) {
  const Text key = walked.key;
  const EntryName entry{key};
  // The decompiler's "_2", "_3", ... keep a repeated key apart on purpose.
  if (key.size() > 4 && !IsRepeatSuffix(key.substr(4), kRepeatedKeyMark)) {
    Warn(kLongKey, walked.At(key),
         entry.Subject() + " is longer than 4 characters: only " + QuotedExcerpt(key.substr(0, 4)) + " is read",
         diagnostics);
  } else if (key.size() == 3) {
    Warn(kShortKey, walked.At(key),
         entry.Subject() + " has 3 characters: its second byte is read from " + QuotedExcerpt(key.substr(2)) + " alone",
         diagnostics);
  }
}

void WarnValue(const WalkedEntry& walked, ValueForm form, std::vector<Diagnostic>& diagnostics) {
  if (form == ValueForm::kBare) return;
  const Text value = walked.value;
  const EntryName entry{walked.key};
  const std::size_t width = FieldWidth(form);
  // The field needs one separator character before it, so the ten digits of the five-byte form
  // need at least 11 characters.
  if (value.size() < width + 1) {
    Warn(kShortValue, walked.At(value),
         entry.Subject() + ": value " + QuotedExcerpt(value) + " is shorter than the " + FormDescription(form) +
             ", which needs at least " + std::to_string(width + 1) + " characters: the whole value is the name",
         diagnostics);
    // A value that is too short has no field, so no flag or name check follows.
    return;
  }
  if (form == ValueForm::kFlag && value.back() != '0' && value.back() != '1') {
    Warn(kFlagValue, walked.At(value.substr(value.size() - 1)),
         entry.Subject() + ": the flag character " + QuotedExcerpt(value.substr(value.size() - 1)) + " of value " +
             QuotedExcerpt(value) + " is neither '0' nor '1': Flag is 0",
         diagnostics);
  }
  const Text name = NameBefore(value, width);
  if (name.size() <= kItemNameCapacity) return;  // the common case: no text to make
  // CutWarning may still give no text, and then no warning is added.
  if (std::optional<std::string> cut = CutWarning(entry.Subject() + ": name", name, kItemNameCapacity)) {
    Warn(kTruncatedText, walked.At(name), std::move(*cut), diagnostics);
  }
}

}  // namespace tabs
