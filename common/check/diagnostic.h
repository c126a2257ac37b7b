// What the check of a table finds: errors, which would stop a run, and
// warnings, which a run accepts but which are likely mistakes. Each names
// the line of the entry or section concerned. The texts are formatted here,
// so that the command line only prints them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Diagnostic {
  std::size_t line;  // 1-based line of the entry or section concerned
  enum class Severity { kError, kWarning } severity;
  std::string text;  // English, no trailing newline, no "error:" prefix

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// "FILE:LINE: error: TEXT" or "FILE:LINE: warning: TEXT".
std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic);

// "FILE: 1 error, 2 warnings": the counts with their nouns in the singular
// for exactly one, the plural otherwise (also for none).
std::string FormatSummary(std::string_view file, std::size_t errors, std::size_t warnings);

// Puts the diagnostics in line order; those of one line keep their order.
void SortByLine(std::vector<Diagnostic>& diagnostics);

// A text of the input as a diagnostic shows it: in single quotes, control
// characters written as \xNN so that none reaches a terminal, and a text of
// more than kExcerptLength bytes shortened to its start, cut before a
// UTF-8 character rather than within it, with "..." after the quotes. The
// command line quotes its own texts (file names, options) its own way.
inline constexpr std::size_t kExcerptLength = 60;
std::string QuotedExcerpt(std::string_view text);
