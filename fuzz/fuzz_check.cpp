// Both checks over arbitrary bytes, each then held against its conversion
// run in-process on the same bytes, in files in memory, and for some inputs
// (UsesSystemPaths) again in real files in a private scratch directory:
//  - a check never crashes and gives only errors and warnings with a text;
//  - every diagnostic names a line of the input (1 to the number of lines),
//    in line order;
//  - a check that reports no error means the conversion does not stop with
//    EConvertError, and one that reports an error means it does;
//  - the source and caret lines under each diagnostic are two lines of
//    valid UTF-8 without a control character, and the caret line holds one
//    "^".
// A conversion that fails on the system's own account (EInOutError,
// EOutOfMemory) decides nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/check/check_output.h"
#include "common/check/diagnostic.h"
#include "common/report/exceptions.h"
#include "common/text/quote.h"
#include "common/text/text.h"
#include "common/text/utf8.h"
#include "fuzz/fuzz_support.h"
#include "reltab/reltab.h"
#include "waretab/waretab.h"

using namespace tabs;

namespace {

// The lines of the input, counted plainly: a byte-order mark at the start
// is none; LF, CR LF and a lone CR each end one; text after the last line
// end is one more.
std::size_t LineCount(Text bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::size_t lines = 0;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    ++lines;
    line_start = i + 1;
  }
  return line_start < bytes.size() ? lines + 1 : lines;
}

// The invariants of any list of diagnostics; whether it holds an error.
bool CheckDiagnostics(const std::vector<Diagnostic>& diagnostics, std::size_t lines) {
  bool error = false;
  std::size_t previous = 1;
  for (const Diagnostic& diagnostic : diagnostics) {
    const Place& place = diagnostic.place;
    Expect(place.line >= 1 && place.line <= lines, "a diagnostic names a line the input lacks");
    Expect(place.line >= previous, "diagnostics out of line order");
    previous = place.line;
    Expect(place.column >= 1, "a diagnostic without a column");
    Expect(diagnostic.kind != nullptr && !diagnostic.kind->name.empty(), "a diagnostic of no kind");
    Expect(!diagnostic.message.empty(), "a diagnostic without text");
    Expect(diagnostic.message.find_first_of("\r\n") == std::string::npos, "a line end in a diagnostic");
    error = error || diagnostic.severity() == Severity::kError;
  }
  return error;
}

// The invariants of the source and caret lines under each diagnostic.
void CheckExcerpts(Text bytes, const std::vector<Diagnostic>& diagnostics) {
  const std::vector<Text> lines = SourceLines(CheckedFile{"f", bytes, diagnostics, 0, 0});
  for (std::size_t i = 0; i < diagnostics.size(); ++i) {
    const std::string excerpt = SourceExcerpt(lines[i], diagnostics[i].place);
    const std::size_t first_end = excerpt.find('\n');
    Expect(first_end != std::string::npos && excerpt.find('\n', first_end + 1) == excerpt.size() - 1,
           "a source excerpt that is not two lines");
    Text rest = excerpt;
    while (!rest.empty()) {
      const auto byte = static_cast<unsigned char>(rest.front());
      Expect(byte == '\n' || (byte >= 0x20 && byte != 0x7F), "a control byte in a source excerpt");
      const std::size_t length = Utf8SequenceLength(rest);
      Expect(length > 0, "invalid UTF-8 in a source excerpt");
      rest.remove_prefix(length > 0 ? length : 1);
    }
    const std::string caret = excerpt.substr(first_end + 1);
    Expect(std::count(caret.begin(), caret.end(), '^') == 1, "a caret line without one caret");
  }
}

// Runs `convert`: true for EConvertError, false for a complete run, nothing
// for a failure of the system's own.
template <typename Convert>
std::optional<bool> StopsWithConvertError(Convert convert) {
  try {
    convert();
    return false;
  } catch (const EConvertError&) {
    return true;
  } catch (const Exception&) {
  } catch (const std::bad_alloc&) {
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text bytes = AsText(data, size);
  const std::size_t lines = LineCount(bytes);
  const std::vector<Diagnostic> items_diagnostics = CheckItems(bytes);
  const std::vector<Diagnostic> versions_diagnostics = CheckVersions(bytes);
  const bool items_error = CheckDiagnostics(items_diagnostics, lines);
  const bool versions_error = CheckDiagnostics(versions_diagnostics, lines);
  CheckExcerpts(bytes, items_diagnostics);
  CheckExcerpts(bytes, versions_diagnostics);

  for (const bool real : {false, true}) {
    if (real && !UsesSystemPaths(data, size)) break;
    RunFiles files(real);
    const std::string items = files.Put("items.txt", bytes);
    if (const std::optional<bool> stops =
            StopsWithConvertError([&] { ConvertItems(items, files.Path("items.dat"), files.System()); })) {
      Expect(*stops == items_error, items_error ? "waretab: the check reports an error, the run completes"
                                                : "waretab: the run stops at an error the check misses");
    }
    const std::string versions = files.Put("versions.ini", bytes);
    if (const std::optional<bool> stops =
            StopsWithConvertError([&] { ConvertVersions(versions, files.Path("versions.dat"), files.System()); })) {
      Expect(*stops == versions_error, versions_error ? "reltab: the check reports an error, the run completes"
                                                      : "reltab: the run stops at an error the check misses");
    }
  }
  return 0;
}
