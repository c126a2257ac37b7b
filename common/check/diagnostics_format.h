// How the check writes what it finds: text for people, on standard error;
// the others for programs, on standard output or to a FILE.
//
//   text    FILE:LINE:COL: warning: TEXT [-WNAME], as gcc writes it
//   json    one document: the file, every diagnostic and the counts
//   sarif   a SARIF 2.1.0 log, for code scanning services
//   github  GitHub Actions workflow commands, one line per diagnostic
#pragma once

#include <array>
#include <optional>
#include <string_view>

enum class DiagnosticsFormat { kText, kJson, kSarif, kGithub };

// The names, in the order of the enumeration.
inline constexpr std::array<std::string_view, 4> kDiagnosticsFormatNames = {"text", "json", "sarif", "github"};

// The format of that name, or none.
inline std::optional<DiagnosticsFormat> DiagnosticsFormatNamed(std::string_view name) {
  for (std::size_t i = 0; i < kDiagnosticsFormatNames.size(); ++i) {
    if (kDiagnosticsFormatNames[i] == name) return static_cast<DiagnosticsFormat>(i);
  }
  return std::nullopt;
}
