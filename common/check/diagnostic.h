// What the check of a table finds: errors, which would stop a run, and
// warnings, which a run accepts but which are likely mistakes. Each is of a
// named kind and points at the bytes of the line it is about. The texts are
// formatted here, so that the command line only prints them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tabs {

enum class Severity : unsigned char { kError, kWarning };

// "error" or "warning": the word every format gives a severity.
constexpr std::string_view SeverityName(Severity severity) {
  return severity == Severity::kError ? "error" : "warning";
}

// A kind of problem. Its name is an interface: scripts switch warnings off
// by it (-Wno-NAME) and machine formats carry it, so a name, once given,
// stays. Each kind is one object; diagnostics point at it.
struct DiagnosticKind {
  std::string_view name;  // lower case words joined by '-', e.g. "repeated-key"
  Severity severity;
  std::string_view description;  // one sentence, for rule lists and the help
};

// Where a diagnostic points: a line, and the bytes of it the diagnostic is
// about. Columns count bytes from 1; the byte-order mark is not part of the
// first line. A length of 0 points between two bytes (an empty value).
struct Place {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based
  std::size_t length = 0;

  friend bool operator==(const Place&, const Place&) = default;
};

struct Diagnostic {
  using Severity = tabs::Severity;

  const DiagnosticKind* kind;
  Place place;
  std::string message;  // English, no trailing newline, no "error:" prefix

  Severity severity() const { return kind->severity; }

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// "FILE:LINE:COL: error: TEXT" or "FILE:LINE:COL: warning: TEXT [-WNAME]".
std::string FormatDiagnostic(std::string_view file, const Diagnostic& diagnostic);

// "FILE: 1 error, 2 warnings": the counts with their nouns in the singular
// for exactly one, the plural otherwise (also for none).
std::string FormatSummary(std::string_view file, std::size_t errors, std::size_t warnings);

// Puts the diagnostics in line order; those of one line keep their order.
void SortByLine(std::vector<Diagnostic>& diagnostics);

// A text of the input as a diagnostic shows it: in single quotes, with
// nothing that steers a terminal or hides, and read back to one text only:
// a backslash doubled ("\\"), a C0 control, DEL or a byte that is no part
// of a valid UTF-8 character written "\xNN", and the other characters that
// the source line shows as "<U+XXXX>" (C1 controls, bidirectional
// formatting, zero-width and other invisible ones; IsShownByCodePoint in
// utf8.h) written "\uXXXX" ("\UXXXXXXXX" past U+FFFF). A text of
// more than kExcerptLength bytes is shortened to its start, cut before a
// UTF-8 character rather than within it, with "..." after the quotes. The
// command line quotes its own texts (file names, options) its own way.
inline constexpr std::size_t kExcerptLength = 60;
std::string QuotedExcerpt(std::string_view text);

}  // namespace tabs
