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

namespace tabs {

// The one home of both: which kinds are hidden, and whether a warning
// fails the check (its strictness). --strict is "-Werror" placed where it
// stands on the command line.
class WarningSwitches {
 public:
  // Every warning shown; a warning fails the check when `strict`.
  explicit WarningSwitches(bool strict = false) : strict_(strict) {}

  // Applies the arguments of the -W options, in order, for a program whose
  // kinds of problem are `kinds`: "error" and "no-error" set and clear the
  // strictness, the others show or hide a kind. Gives the problem with the
  // first argument that names no warning kind, as a usage error tells it:
  // "unknown warning option '-Wfoo'", with "; did you mean '-Wbar'?" when a
  // name is close, or with why an error's name is refused.
  std::optional<std::string> Apply(std::span<const std::string> arguments,
                                   std::span<const DiagnosticKind* const> kinds);

  // Whether diagnostics of `kind` are shown; an error's always are.
  bool Shows(const DiagnosticKind& kind) const;

  // Whether a warning shown fails the check, as an error does.
  bool Strict() const { return strict_; }

 private:
  std::vector<const DiagnosticKind*> hidden_;
  bool strict_ = false;
};

}  // namespace tabs
