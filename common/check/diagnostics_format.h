// How the check writes what it finds: text for people, on standard error;
// the others for programs, on standard output or to a FILE.
//
//   text    FILE:LINE:COL: warning: TEXT [-WNAME], as gcc writes it
//   json    one document: the file, every diagnostic and the counts
//   sarif   a SARIF 2.1.0 log, for code scanning services
//   github  GitHub Actions workflow commands, one line per diagnostic
#pragma once

#include <string_view>

namespace tabs {

enum class ReportFormat { kText, kJson, kSarif, kGithub };

// The names --diagnostics-format takes, in the order of the enumeration.
inline constexpr std::string_view kReportFormatNames[] = {"text", "json", "sarif", "github"};

}  // namespace tabs
