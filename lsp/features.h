// What the server answers, made from a document and the library's results:
// the diagnostics of a check, the symbols and folds of the outline, the
// completions at a position, and the quick fixes of a range. Each works in
// one pass over what it converts; none keeps anything.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/document.h"
#include "lsp/positions.h"
#include "tabcompilers/core.h"

namespace tabs::lsp {

// A published diagnostic that has a fix, as the quick fix needs it.
struct Fixable {
  Range range;              // the diagnostic's
  std::string diagnostic;   // its JSON, as published
  std::string title;
  Range edit_range;         // the fix's
  std::string new_text;
};

struct PublishedCheck {
  std::string diagnostics = "[]";  // the JSON array, written straight (json_text.h)
  std::vector<Fixable> fixable;
};

// The check's diagnostics as the protocol's Diagnostic objects: severity 1
// for errors, 2 for warnings; code the kind's name; source the program's
// name; relatedInformation the related place; data the fix (title, range,
// newText).
PublishedCheck DiagnosticsOf(const Document& document, tabcompilers::Program program,
                             const tabcompilers::CheckResult& check, Encoding encoding);

// The CodeAction objects (kind "quickfix") of the fixes whose diagnostic
// meets `range`.
nlohmann::json CodeActionsOf(const std::string& uri, const std::vector<Fixable>& fixable, const Range& range);

// The sections as Namespace symbols with their entries as Field symbols,
// and the entries before the first section at the top.
nlohmann::json DocumentSymbolsOf(const Document& document, const tabcompilers::Outline& outline, Encoding encoding);

// A fold from each section's line to its last line that is not blank.
nlohmann::json FoldingRangesOf(const Document& document, const tabcompilers::Outline& outline);

// The CompletionList at `position`: after "[" the section names of the
// table; at a key the program's key names and the keys of the table;
// nothing in a comment or a value.
nlohmann::json CompletionsAt(const Document& document, const tabcompilers::Outline& outline,
                             std::optional<tabcompilers::Program> program, Position position, Encoding encoding);

// At most this many completions are listed (the rest are asked for again
// as the user types: isIncomplete).
inline constexpr std::size_t kMaxCompletions = 1000;

}  // namespace tabs::lsp
