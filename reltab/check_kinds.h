// The kinds of problem the check of a version list finds (besides those
// that both programs share, common/check/warnings.h), and the list of them
// all.
#pragma once

#include <span>

#include "common/check/diagnostic.h"

extern const DiagnosticKind kMissingVcrAdress;
extern const DiagnosticKind kInvalidVcrAdress;
extern const DiagnosticKind kUnknownKey;
extern const DiagnosticKind kNotInteger;

// Every kind CheckVersions gives, errors first, then warnings by name.
std::span<const DiagnosticKind* const> VersionsDiagnosticKinds();
