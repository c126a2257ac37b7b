// The check's findings as GitHub Actions workflow commands, which the
// runner shows as annotations on the lines they name:
//
//   ::warning file=items.txt,line=5,col=1,title=repeated-key::key '0001' repeats ...
//   ::error file=items.txt,line=4,col=17,title=invalid-value::key '0A1F': value ...
//
// In the message, '%', CR and LF are written %25, %0D and %0A; in the
// properties ',' and ':' too (%2C, %3A), as the runner reads them. A byte
// that is no part of a UTF-8 character is written as the six characters
// \udcNN, as the JSON formats escape it, so that the commands are UTF-8.
// The column counts UTF-16 code units, as SARIF's does (check_report.h).
// Standard input is named by no file.
#pragma once

#include <string>

#include "common/check/check_report.h"
#include "common/check/output_pieces.h"

void WriteGithubCommands(const CheckReport& report, OutputPieces& out);
std::string GithubCommands(const CheckReport& report);
