// What the check of a table finds: errors, which would stop a run, and
// warnings, which a run accepts but which are likely mistakes. Each is of a
// named kind and points at the bytes of the line it is about. The texts are
// formatted here, so that the command line only prints them.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// A value that most diagnostics lack, kept apart so that it costs those
// only a null pointer: an optional on the heap, copied and compared by value.
template <typename T>
class Rare {
 public:
  Rare() = default;
  Rare(T value) : value_(std::make_unique<T>(std::move(value))) {}  // NOLINT: made as the value
  Rare(const Rare& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
  Rare(Rare&&) noexcept = default;
  Rare& operator=(const Rare& other) {
    if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
    return *this;
  }
  Rare& operator=(Rare&&) noexcept = default;
  ~Rare() = default;

  explicit operator bool() const { return value_ != nullptr; }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }

  friend bool operator==(const Rare& a, const Rare& b) {
    return a.value_ == nullptr ? b.value_ == nullptr : b.value_ != nullptr && *a.value_ == *b.value_;
  }

 private:
  std::unique_ptr<T> value_;
};

// Another place a diagnostic is about: the first key or section that a
// repeated one repeats, or the entry whose error a repeated section meets.
struct RelatedPlace {
  Place place;
  std::string message;  // what is there, e.g. "the first key '0A1F' of the section"

  friend bool operator==(const RelatedPlace&, const RelatedPlace&) = default;
};

// A mend the check can state exactly: the bytes of `range` replaced by
// `replacement`. The range starts at a place of a line, and its length may
// run on past the line's end over whole lines (their line ends counted).
// It changes only what its title says.
struct Fix {
  std::string title;  // e.g. "Replace 'bulid' with 'build'"
  Place range;
  std::string replacement;

  friend bool operator==(const Fix&, const Fix&) = default;
};

struct Diagnostic {
  using Severity = tabs::Severity;

  const DiagnosticKind* kind;
  Place place;
  std::string message;  // English, no trailing newline, no "error:" prefix
  // Only for the library: no report shows them.
  Rare<RelatedPlace> related{};
  Rare<Fix> fix{};

  Severity severity() const { return kind->severity; }

  friend bool operator==(const Diagnostic&, const Diagnostic&) = default;
};

// Where a check hands on what it finds: each diagnostic as it is found, in
// line order (those of one line in the order the check finds them), so that
// no diagnostic needs to be held until the check ends: the report is
// written, or the caller's result filled, as the check goes.
class DiagnosticSink {
 public:
  virtual void Add(Diagnostic&& diagnostic) = 0;
  // Whether the diagnostics' related places and fixes are wanted: a check
  // makes them only then, so that a report, which shows neither, costs no
  // more for them.
  virtual bool TakesRelated() const { return false; }

 protected:
  ~DiagnosticSink() = default;
};

// A sink that keeps every diagnostic: for tests and short inputs.
class DiagnosticList final : public DiagnosticSink {
 public:
  void Add(Diagnostic&& diagnostic) override { diagnostics.push_back(std::move(diagnostic)); }
  bool TakesRelated() const override { return true; }
  std::vector<Diagnostic> diagnostics;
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

// Which warnings a check shows, as the -W options of the command line set
// them, in gcc's spelling:
//
//   -WNAME     shows warnings of kind NAME (all are shown to start with)
//   -Wno-NAME  hides them: they are neither printed nor counted
//   -Werror    fails the check on a warning, as --strict does
//   -Wno-error undoes -Werror and --strict
//
// A later option wins over an earlier one about the same thing. A NAME must
// be the name of a warning kind of the program: errors cannot be switched
// off, and a misspelt name would otherwise pass unnoticed.

// The one home of both: which kinds are hidden, and whether a warning
// fails the check (its strictness). --strict is "-Werror" placed where it
// stands on the command line.
class WarningSwitches {
 public:
  // Every warning shown; a warning fails the check when `strict`.
  explicit WarningSwitches(bool strict = false) : strict_(strict) {}

  // Applies the arguments of the -W options, in order, for a program whose
  // kinds of problem are `kinds`: "error" and "no-error" set and clear the
  // strictness, the others show or hide a kind. Gives the problem with the
  // first argument that names no warning kind, as a usage error tells it:
  // "unknown warning option '-Wfoo'", with "; did you mean '-Wbar'?" when a
  // name is close, or with why an error's name is refused.
  std::optional<std::string> Apply(std::span<const std::string> arguments,
                                   std::span<const DiagnosticKind* const> kinds);

  // Whether diagnostics of `kind` are shown; an error's always are.
  bool Shows(const DiagnosticKind& kind) const;

  // Whether a warning shown fails the check, as an error does.
  bool Strict() const { return strict_; }

 private:
  std::vector<const DiagnosticKind*> hidden_;
  bool strict_ = false;
};

}  // namespace tabs
