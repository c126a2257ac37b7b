// Which warnings a check shows, as the -W options of the command line set
// them, in gcc's spelling:
//
//   -WNAME     shows warnings of kind NAME (all are shown to start with)
//   -Wno-NAME  hides them: they are neither printed nor counted
//   -Werror    fails the check on a warning, as --strict does
//   -Wno-error undoes -Werror and --strict
//
// A later option wins over an earlier one about the same thing. A NAME must
// be the name of a warning kind of the program: errors cannot be switched
// off, and a misspelt name would otherwise pass unnoticed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/check/diagnostic.h"

// For the argument of -W: true for "error", false for "no-error", nothing
// for any other (a warning's name, with or without "no-").
std::optional<bool> StrictnessSwitch(std::string_view argument);

class WarningSwitches {
 public:
  // Every warning shown.
  WarningSwitches() = default;

  // Applies the arguments of the -W options, in order, for a program whose
  // kinds of problem are `kinds`; "error" and "no-error" are left to the
  // caller (StrictnessSwitch). Gives the problem with the first argument
  // that names no warning kind, as a usage error tells it:
  // "unknown warning option '-Wfoo'", with "; did you mean '-Wbar'?" when a
  // name is close, or with why an error's name is refused.
  std::optional<std::string> Apply(std::span<const std::string> arguments,
                                   std::span<const DiagnosticKind* const> kinds);

  // Whether diagnostics of `kind` are shown; an error's always are.
  bool Shows(const DiagnosticKind& kind) const;

 private:
  std::vector<const DiagnosticKind*> hidden_;
};
