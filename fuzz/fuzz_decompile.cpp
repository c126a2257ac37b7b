// Both decompilers over record files of every kind. The first byte of the
// input chooses what the rest is:
//   0, 1  an item or version record file, as it is;
//   2, 3  an item or version list, compiled by the real conversion: its
//         output, whole or as a failing run left it, is a file some run
//         writes, which must decompile;
//   4, 5  the same, then up to three bytes of that output changed (the
//         rest starts with three edits of three bytes each: a position,
//         little-endian, and the byte put there), near-valid files that
//         may or may not be ones some run writes.
// A text that a decompiler returns must compile, by the real conversion,
// to exactly the file's bytes. A refusal must be one line that names the
// file and the record, and never the compile check's (a decompiler fault).
// The CSV and JSON views of the same file are refused with the same line,
// or else have a line per record (and the header's, or the brackets'), and
// the JSON is valid UTF-8.
// The conversions run on files in memory, and for some inputs
// (UsesSystemPaths) all of it again on real files in a private scratch
// directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "common/decompile/decompiler.h"
#include "common/report/exceptions.h"
#include "common/text/quote.h"
#include "common/text/utf8.h"
#include "fuzz/fuzz_support.h"
#include "reltab/reltab.h"
#include "waretab/waretab.h"

using namespace tabs;

namespace {

using Convert = ConversionSummary (*)(const std::string&, const std::string&, FileSystem&);
using Decompile = std::string (*)(std::string_view, std::string_view);
using DecompileAs = std::string (*)(std::string_view, std::string_view, DecompileFormat);

struct Program {
  Convert convert;
  Decompile decompile;
  DecompileAs decompile_as;
  std::size_t record_size;
};

constexpr Program kPrograms[] = {{ConvertItems, DecompileItems, DecompileItemsAs, 66},
                                 {ConvertVersions, DecompileVersions, DecompileVersionsAs, 1064}};
constexpr std::string_view kFileName = "fuzz.dat";

// The output the conversion leaves for `text`, or nothing when the run
// failed for want of memory or a file (not the input's fault); `complete`
// tells whether it ran to the end.
std::optional<std::string> Compile(const Program& program, std::string_view text, bool real, bool* complete) {
  RunFiles files(real);
  const std::string input = files.Put("input", text);
  *complete = false;
  try {
    program.convert(input, files.Path("output"), files.System());
    *complete = true;
  } catch (const EConvertError&) {
    // A failed run: its whole records are a file some run writes.
  } catch (const Exception&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return files.Get("output");
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = Utf8SequenceLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// The views of `records`: refused with `refusal` when that is set, else
// written with a line per record.
void CheckViews(const Program& program, const std::string& records,
                const std::optional<std::string>& refusal) {
  for (const DecompileFormat format : {DecompileFormat::kCsv, DecompileFormat::kJson}) {
    std::string view;
    try {
      view = program.decompile_as(records, kFileName, format);
    } catch (const DecompileError& error) {
      Expect(refusal == error.what(), "a view is refused otherwise than the text");
      continue;
    }
    Expect(!refusal, "a view of a refused file");
    const std::size_t count = records.size() / program.record_size;
    const auto lines = static_cast<std::size_t>(std::count(view.begin(), view.end(), '\n'));
    if (format == DecompileFormat::kCsv) {
      Expect(lines == count + 1, "a CSV view without one line per record and the header");
    } else {
      Expect(lines == (count == 0 ? 1 : count + 2), "a JSON view without one line per record");
      Expect(IsUtf8(view), "a JSON view that is not UTF-8");
    }
  }
}

// Decompiles `records`; whatever text comes back must compile to them.
// Returns whether a text came back.
bool Decompiles(const Program& program, const std::string& records, bool real) {
  std::string text;
  try {
    text = program.decompile(records, kFileName);
  } catch (const DecompileError& error) {
    CheckViews(program, records, error.what());
    const std::string_view message = error.what();
    Expect(message.starts_with("fuzz.dat: record "), "a refusal that names no record");
    Expect(message.find(" (offset ") != std::string_view::npos, "a refusal that names no offset");
    Expect(message.find('\n') == std::string_view::npos, "a refusal of more than one line");
    Expect(message.find("a fault of the decompiler") == std::string_view::npos,
           "the decompiler's own check failed");
    return false;
  }
  CheckViews(program, records, std::nullopt);
  bool complete = false;
  const std::optional<std::string> again = Compile(program, text, real, &complete);
  Expect(again.has_value() && complete, "a decompiled text does not compile");
  Expect(*again == records, "a decompiled text compiles to other bytes");
  return true;
}

// Everything the input asks for, with the conversions on real files or in
// memory.
void Run(const std::uint8_t* data, std::size_t size, bool real) {
  const unsigned mode = data[0] % 6;
  const Program& program = kPrograms[mode % 2];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  if (mode < 2) {
    Decompiles(program, std::string(rest), real);
    return;
  }
  std::string_view edits;
  if (mode >= 4) {
    edits = rest.substr(0, std::min<std::size_t>(rest.size(), 9));
    rest.remove_prefix(edits.size());
  }
  bool complete = false;
  std::optional<std::string> records = Compile(program, rest, real, &complete);
  if (!records) return;
  if (mode < 4) {
    Expect(Decompiles(program, *records, real), "a file that a run wrote was refused");
    return;
  }
  for (std::size_t at = 0; at + 3 <= edits.size() && !records->empty(); at += 3) {
    const auto position = static_cast<std::size_t>(static_cast<std::uint8_t>(edits[at])) |
                          static_cast<std::size_t>(static_cast<std::uint8_t>(edits[at + 1])) << 8;
    (*records)[position % records->size()] = edits[at + 2];
  }
  Decompiles(program, *records, real);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Run(data, size, false);
  if (UsesSystemPaths(data, size)) Run(data, size, true);
  return 0;
}
