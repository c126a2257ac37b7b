// The kinds of problem the check of an item list finds (besides those that
// both programs share, common/check/warnings.h), and the list of them all.
#pragma once

#include <span>

#include "common/check/diagnostic.h"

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
