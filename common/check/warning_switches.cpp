/*
 * Turns -W arguments into two settings, the hidden kinds and the strictness, which Shows and
 * Strict then read. Apply stops at the first argument it cannot place, and what earlier arguments
 * set stays set.
 */
#include "common/check/warning_switches.h"

#include <algorithm>

#include "common/text/closest_name.h"

namespace tabs {

namespace {

constexpr std::string_view kNo = "no-";

std::string Option(std::string_view argument) { return "'-W" + std::string(argument) + "'"; }

}  // namespace

std::optional<std::string> WarningSwitches::Apply(std::span<const std::string> arguments,
                                                  std::span<const DiagnosticKind* const> kinds) {
  for (const std::string& argument : arguments) {
    // Checked before kind names, so "error" is never looked up as a kind.
    if (argument == "error" || argument == "no-error") {
      strict_ = argument == "error";
      continue;
    }
    const bool off = std::string_view(argument).starts_with(kNo);
    const std::string_view name = off ? std::string_view(argument).substr(kNo.size()) : argument;
    const auto named = std::find_if(kinds.begin(), kinds.end(),
                                    [name](const DiagnosticKind* kind) { return kind->name == name; });
    if (named != kinds.end() && (*named)->severity == Severity::kWarning) {
      // Erasing first and pushing back only when off lets a later option override an earlier one
      // and keeps each kind at most once in hidden_.
      std::erase(hidden_, *named);
      if (off) hidden_.push_back(*named);
      continue;
    }
    std::string problem = "unknown warning option " + Option(argument);
    if (named != kinds.end()) {
      return problem + ": '" + std::string(name) + "' is an error, which cannot be switched off";
    }
    std::vector<Text> warnings;
    for (const DiagnosticKind* kind : kinds) {
      if (kind->severity == Severity::kWarning) warnings.push_back(kind->name);
    }
    if (const std::optional<Text> closest = ClosestName(name, warnings)) {
      // The suggestion keeps the "no-" the user wrote, so "no-X" is answered with '-Wno-' before
      // the closest warning name.
      problem += "; did you mean " + Option((off ? std::string(kNo) : std::string()) + std::string(*closest)) + "?";
    }
    return problem;
  }
  return std::nullopt;
}

bool WarningSwitches::Shows(const DiagnosticKind& kind) const {
  // Kinds are compared by address, so `kind` must be the very object listed in `kinds`.
  return kind.severity == Severity::kError || std::find(hidden_.begin(), hidden_.end(), &kind) == hidden_.end();
}

}  // namespace tabs
