// The hover of a line: the records its section or entry compiles to, field
// by field, with their bytes in hex.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "lsp/document.h"
#include "tabcompilers/core.h"

namespace tabs::lsp {

// At most this many records are shown in one hover (an entry that many
// repeated sections read is in many); the rest are counted.
inline constexpr std::size_t kMaxHoverRecords = 8;

// The Hover object for line `line` (0-based) of `document`, or null for a
// line that is no section's and no entry's. `compiled` is Compile's result
// for the document's text and `outline` OutlineOf's.
nlohmann::json HoverOf(const Document& document, tabcompilers::Program program, const tabcompilers::Outline& outline,
                       const tabcompilers::CompileResult& compiled, std::size_t line);

// `bytes` as rows of 16 in hex, each after its offset and before its
// printable ASCII ('.' for other bytes). Every row is written, zeros too,
// so that a reader of the hover has all the bytes without rules of
// elision.
std::string HexRows(std::string_view bytes);

}  // namespace tabs::lsp
