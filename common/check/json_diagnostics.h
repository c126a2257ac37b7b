// The check's findings as one JSON document, for scripts:
//
//   {
//     "file": "items.txt",
//     "diagnostics": [
//       {"line": 5, "column": 1, "length": 4, "severity": "warning", "name": "repeated-key", "message": "..."}
//     ],
//     "errors": 0,
//     "warnings": 1
//   }
//
// "file" is the input's path as named, "-" for standard input. Line and
// column are those of the text format (the column and the length
// count bytes); "name" is the kind's, for errors too. Texts are written as
// common/text/json_writing.h writes them.
#pragma once

#include <string>

#include "common/check/check_report.h"
#include "common/check/output_pieces.h"

void WriteJsonDiagnostics(const CheckReport& report, OutputPieces& out);
std::string JsonDiagnostics(const CheckReport& report);
