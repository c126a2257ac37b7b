// The check's report in the format chosen, written in pieces as it is
// formatted (output_pieces.h), so that what is held beside the diagnostics
// stays one piece whatever their number.
#pragma once

#include <string_view>

#include "common/check/check_report.h"
#include "common/check/diagnostics_format.h"
#include "common/check/output_pieces.h"
#include "common/check/sarif_log.h"

// The text form, for people: each diagnostic as FormatDiagnostic writes it
// (the input shown as `shown`), with `caret` the source and caret lines
// under it (source_excerpt.h), then the summary line.
void WriteTextDiagnostics(const CheckReport& report, std::string_view shown, bool caret, OutputPieces& out);

// A machine format: json, sarif or github (nothing for text). `tool` and
// `working_directory` are the SARIF log's.
void WriteMachineDiagnostics(const CheckReport& report, DiagnosticsFormat format, const SarifTool& tool,
                             std::string_view working_directory, OutputPieces& out);
