// JSON written straight into a string, for the one message that can be
// large: the diagnostics of a whole table. Building them as nlohmann::json
// first costs dozens of allocations per diagnostic, which for 10^5 of
// them is most of a publish's time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lsp/positions.h"

namespace tabs::lsp {

// `text` as a JSON string: quotes, backslashes and control characters
// escaped, and bytes that are not UTF-8 written as U+FFFD (as WriteJson
// does).
void AppendJsonString(std::string& out, std::string_view text);
void AppendJsonNumber(std::string& out, std::int64_t number);
// {"line":L,"character":C}
void AppendJsonPosition(std::string& out, const Position& position);
// {"start":...,"end":...}
void AppendJsonRange(std::string& out, const Range& range);

}  // namespace tabs::lsp
