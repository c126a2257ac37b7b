// The check's findings as a SARIF 2.1.0 log, for code scanning services:
// one run of the program, each kind of problem a rule (its name the rule's
// id, its description the rule's), each diagnostic a result at a region of
// the input. The run declares the kind of column it counts, UTF-16 code
// units (check_report.h), which is also the kind a reader assumes where a
// log names none, and the line ends the programs read (LF, CR LF and a
// lone CR), so that a line number means the same line to a reader. A
// region that points at no bytes is empty (endColumn == startColumn). The
// tool's informationUri is its manual page, as a man: URI.
//
// The input is named by a URI reference relative to the working directory,
// which the log names as %SRCROOT%; an input outside it by a file: URI.
// Standard input is an artifact without a URI.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/check/check_report.h"
#include "common/check/output_pieces.h"

struct SarifTool {
  std::string_view name;     // the program's
  std::string_view version;  // the project's
  std::span<const DiagnosticKind* const> kinds;  // every kind the program's check finds
};

// `working_directory` is absolute.
void WriteSarifLog(const CheckReport& report, const SarifTool& tool, std::string_view working_directory,
                   OutputPieces& out);
std::string SarifLog(const CheckReport& report, const SarifTool& tool, std::string_view working_directory);

// The URI of a file `path` for a log written in `working_directory`: a
// relative reference where the path is relative or within the directory,
// else a file: URI. Every byte but the unreserved ones and '/' is
// percent-encoded. Sets `relative` accordingly.
std::string ArtifactUri(std::string_view path, std::string_view working_directory, bool& relative);
