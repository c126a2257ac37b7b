/*
 * Declares the diagnostic kinds that only the version-list check reports, each with a name, a
 * severity and a description. VersionsDiagnosticKinds puts them in one list with the kinds
 * included from common/check/warnings.h.
 */
#include "reltab/check_kinds.h"

#include "common/check/warnings.h"

// Both kinds of error mean a run stops.
const DiagnosticKind kMissingVcrAdress{"missing-vcradress", Severity::kError,
                                       "A section has no VcrAdress, which every section needs, and a run stops."};
const DiagnosticKind kInvalidVcrAdress{"invalid-vcradress", Severity::kError,
                                       "A VcrAdress is not an integer text, and a run stops."};
const DiagnosticKind kUnknownKey{"unknown-key", Severity::kWarning,
                                 "A key is none of the seven that reltab reads, and it is never read."};
const DiagnosticKind kNotInteger{"not-integer", Severity::kWarning,
                                 "A unicode, soad or moad value is not an integer text, and its default is stored."};

std::span<const DiagnosticKind* const> VersionsDiagnosticKinds() {
  // Being static, the array outlives each call, so the returned span never dangles. Adding a kind
  // means adding it here too.
  static constexpr const DiagnosticKind* kKinds[] = {
      &kInvalidRepeat, &kInvalidVcrAdress, &kMissingVcrAdress, &kEntryBeforeSection, &kNotInteger,
      &kRepeatedKey,   &kRepeatedSection,  &kTruncatedText,    &kUnknownKey,
  };
  return kKinds;
}
