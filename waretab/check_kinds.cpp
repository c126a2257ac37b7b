/*
 * Defines the item-list check's own diagnostic kinds, each a name, a severity and a message, and
 * lists them with the kinds it uses from common/check/warnings.h.
 */
#include "waretab/check_kinds.h"

#include "common/check/warnings.h"

// An error because ConvertItems reads the key bytes from the pairs at positions 1 and 3 and raises
// on one that is not hex.
const DiagnosticKind kInvalidKey{"invalid-key", Severity::kError,
                                 "A key's characters 1-2 or 3-4 are not a hex pair, which stops a run."};
const DiagnosticKind kInvalidValue{
    "invalid-value", Severity::kError,
    "A value's digits, read a pair at a time from its end, are not hex pairs, which stops a run."};
const DiagnosticKind kRepeatedDefault{
    "repeated-default", Severity::kWarning,
    "A second section named Default is converted, with the keys of the first one, which is left out."};
// ConvertItems stores section_number % 256 in SectionNo, so section 258 writes the same SectionNo
// as section 2.
const DiagnosticKind kSectionNumberWrap{"section-number-wrap", Severity::kWarning,
                                        "A section numbered 256 or more has records that store its number modulo 256."};
const DiagnosticKind kLongKey{"long-key", Severity::kWarning,
                              "A key has more than four characters, and only the first four are read."};
const DiagnosticKind kShortKey{"short-key", Severity::kWarning,
                               "A key has three characters, and its third makes the second byte alone."};
const DiagnosticKind kShortValue{"short-value", Severity::kWarning,
                                 "A value is too short for its section's form, and the whole of it is the name."};
const DiagnosticKind kFlagValue{"flag-value", Severity::kWarning,
                                "The flag character of a value is neither 0 nor 1, and the flag stored is 0."};

std::span<const DiagnosticKind* const> ItemsDiagnosticKinds() {
  // The array is static, so the returned span stays valid after the call; a new kind goes among
  // the errors, or among the warnings in alphabetical order.
  static constexpr const DiagnosticKind* kKinds[] = {
      &kInvalidKey, &kInvalidRepeat,   &kInvalidValue,  &kEntryBeforeSection, &kFlagValue,
      &kLongKey,    &kRepeatedDefault, &kRepeatedKey,   &kRepeatedSection,    &kSectionNumberWrap,
      &kShortKey,   &kShortValue,      &kTruncatedText,
  };
  return kKinds;
}
