#pragma once

#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"

// Checks an item list (the bytes of "items.txt") without converting it.
// Errors are what would stop a run, each at its line, and the check goes on
// past them; warnings are what a run accepts but is likely a mistake. A
// section is judged as a run reads it: a repeated section converts the keys
// of the first one of its name, and a repeated key the first one's value.
// The diagnostics come in line order.
std::vector<Diagnostic> CheckItems(std::string_view file_bytes);
