#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"

namespace tabs {

// Checks a version list (the bytes of "versions.ini") without converting
// it. Errors are what would stop a run, each at its line, and the check goes
// on past them; warnings are what a run accepts but is likely a mistake. A
// section is judged as a run reads it: a repeated section reads the keys of
// the first one of its name, and a repeated key the first one's value.
// The diagnostics come in line order.
std::vector<Diagnostic> CheckVersions(std::string_view file_bytes);

// The kinds of problem the check of a version list finds (besides those
// that both programs share, common/check/section_walk.h), and the list of them
// all.
extern const DiagnosticKind kMissingVcrAdress;
extern const DiagnosticKind kInvalidVcrAdress;
extern const DiagnosticKind kUnknownKey;
extern const DiagnosticKind kNotInteger;

// Every kind CheckVersions gives, errors first, then warnings by name.
std::span<const DiagnosticKind* const> VersionsDiagnosticKinds();

}  // namespace tabs
