/*
 * Runs a check that returns all its diagnostics at once, removes those that `shown` hides, and
 * then counts the rest by severity, so hidden warnings are never counted.
 */
#include "common/program/program.h"

namespace tabs {

CheckFindings RunProgramCheck(Checker check, std::string_view file_bytes, const WarningSwitches& shown) {
  CheckFindings findings{check(file_bytes)};
  std::erase_if(findings.diagnostics, [&shown](const Diagnostic& d) { return !shown.Shows(*d.kind); });
  for (const Diagnostic& diagnostic : findings.diagnostics) {
    ++(diagnostic.severity() == Severity::kError ? findings.errors : findings.warnings);
  }
  return findings;
}

}  // namespace tabs
