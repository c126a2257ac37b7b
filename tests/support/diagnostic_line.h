// A diagnostic as the check tests compare it: the printed form's location
// and severity with the kind's name before the text, on one line, so that a
// table of cases shows where each problem points and what kind it is.
//
//   FILE:LINE:COL: warning [NAME]: TEXT
#pragma once

#include <string>
#include <string_view>

#include "common/check/diagnostic.h"

using namespace tabs;

inline std::string DiagnosticLine(std::string_view file, const Diagnostic& diagnostic) {
  std::string line(file);
  line.append(":").append(std::to_string(diagnostic.place.line));
  line.append(":").append(std::to_string(diagnostic.place.column));
  line.append(diagnostic.severity() == Severity::kError ? ": error [" : ": warning [");
  return line.append(diagnostic.kind->name).append("]: ").append(diagnostic.message);
}
