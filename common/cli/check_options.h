// The options of a check as the command line gives them. The names of the
// -W options are judged here, where the program and so its kinds of
// problem are known: the parser serves both programs alike.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/check/diagnostic.h"
#include "common/cli/check_mode.h"
#include "common/cli/command_line.h"

struct ReadCheckOptions {
  CheckOptions options;
  std::optional<std::string> problem;  // set: a usage error with a -W option
};

// The options of `line` for a check that finds problems of `kinds`.
ReadCheckOptions CheckOptionsOf(const CommandLine& line, std::span<const DiagnosticKind* const> kinds);
