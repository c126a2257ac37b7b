/*
 * Copies a check's settings from the parsed command line, and lets the warning settings judge the
 * -W arguments against this program's kinds.
 */
#include "common/cli/check_options.h"

ReadCheckOptions CheckOptionsOf(const CommandLine& line, std::span<const DiagnosticKind* const> kinds) {
  ReadCheckOptions read;
  read.options.strict = line.strict;
  read.options.format = line.diagnostics_format;
  read.options.caret = line.caret;
  read.problem = read.options.warnings.Apply(line.warnings, kinds);
  return read;
}
