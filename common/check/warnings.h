// The kinds of problem that both checks find, and the warnings they both
// give: texts that a record field of fixed capacity cuts short, and
// entries before the first section.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/check/section_walk.h"
#include "common/text/text.h"

namespace tabs {

extern const DiagnosticKind kTruncatedText;
extern const DiagnosticKind kEntryBeforeSection;
extern const DiagnosticKind kRepeatedKey;
extern const DiagnosticKind kRepeatedSection;
extern const DiagnosticKind kInvalidRepeat;

// True when the first `kept` bytes of `text` end within a UTF-8 character:
// the first byte left out continues a character whose lead byte is kept.
bool SplitsUtf8Character(Text text, std::size_t kept);

// For a text stored into a field of `capacity` characters: nothing when it
// fits, else "WHAT 'TEXT' is longer than N characters: only the first N are
// stored", with ", and they end within a UTF-8 character" where the cut
// splits one.
std::optional<std::string> CutWarning(std::string_view what, Text text, std::size_t capacity);

// One warning for each entry before the first section: no run reads them.
void WarnPreamble(const std::vector<WalkedEntry>& preamble, std::vector<Diagnostic>& diagnostics);

}  // namespace tabs
