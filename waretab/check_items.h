#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"

namespace tabs {

// Checks an item list (the bytes of "items.txt") without converting it.
// Errors are what would stop a run, each at its line, and the check goes on
// past them; warnings are what a run accepts but is likely a mistake. A
// section is judged as a run reads it: a repeated section converts the keys
// of the first one of its name, and a repeated key the first one's value.
// The diagnostics come in line order.
std::vector<Diagnostic> CheckItems(std::string_view file_bytes);

// The kinds of problem the check of an item list finds (besides those that
// both programs share, common/check/section_walk.h), and the list of them all.
extern const DiagnosticKind kInvalidKey;
extern const DiagnosticKind kInvalidValue;
extern const DiagnosticKind kRepeatedDefault;
extern const DiagnosticKind kSectionNumberWrap;
extern const DiagnosticKind kLongKey;
extern const DiagnosticKind kShortKey;
extern const DiagnosticKind kShortValue;
extern const DiagnosticKind kFlagValue;

// Every kind CheckItems gives, errors first, then warnings by name.
std::span<const DiagnosticKind* const> ItemsDiagnosticKinds();

}  // namespace tabs
