// reltab's conversion in-process over arbitrary bytes as "versions.ini", in
// files in memory, and for some inputs (UsesSystemPaths) again in real files
// in a private scratch directory. A run must finish or raise one of the
// system's exceptions; anything else escapes and the fuzzer reports it.
// Afterwards "versions.dat" must hold whole records: one per section, up to
// the first section whose "VcrAdress" is no integer text, where the run must
// stop with the conversion error that quotes it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "common/report/exceptions.h"
#include "common/text/text.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/ini_reference.h"
#include "fuzz/integer_reference.h"
#include "reltab/reltab.h"

using namespace tabs;

namespace {

struct Outcome {
  std::size_t records;
  std::optional<std::string> error;  // the conversion error's message
};

Outcome ExpectedOutcome(const IniReference& reference) {
  const auto& sections = reference.Sections();
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const Text text = reference.FindValue(sections[i].name, "VcrAdress").value_or(Text());
    if (!ReferenceInteger(text)) {
      return {i, "'" + std::string(text) + "' ist kein gültiger Integerwert"};
    }
  }
  return {sections.size(), std::nullopt};
}

bool AllZero(const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

void CheckRecords(const std::string& output, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char* record = output.data() + i * sizeof(VersionRecord);
    Expect(AllZero(record + offsetof(VersionRecord, Reserved), 4), "Reserved is not 0");
    Expect(AllZero(record + offsetof(VersionRecord, Gap1), 4), "the first gap is not 0");
    Expect(AllZero(record + offsetof(VersionRecord, Gap2), 7), "the second gap is not 0");
    const char unicode = record[offsetof(VersionRecord, Unicode)];
    Expect(unicode == 0 || unicode == 1, "Unicode is neither 0 nor 1");
  }
}

// Runs the conversion on the bytes, in real files or in memory, and checks
// what it leaves.
void ConvertAndCheck(Text bytes, const Outcome& expected, bool real) {
  RunFiles files(real);
  const std::string input = files.Put("versions.ini", bytes);
  bool complete = false;
  bool system_failure = false;
  try {
    ConvertVersions(input, files.Path("versions.dat"), files.System());
    complete = true;
  } catch (const EConvertError& error) {
    Expect(expected.error.has_value(), "a conversion error where every VcrAdress is valid");
    Expect(error.Message() == *expected.error, "the conversion error quotes the wrong text");
  } catch (const Exception&) {
    system_failure = true;  // EInOutError or EOutOfMemory: allowed
  } catch (const std::bad_alloc&) {
    system_failure = true;
  }
  if (complete) Expect(!expected.error, "a complete run despite an invalid VcrAdress");

  // A failure while listing comes before the output is created.
  const std::optional<std::string> file = files.Get("versions.dat");
  Expect(file.has_value() || system_failure, "versions.dat is missing");
  const std::string output = file.value_or(std::string());
  Expect(output.size() % sizeof(VersionRecord) == 0, "versions.dat holds a part of a record");
  const std::size_t count = output.size() / sizeof(VersionRecord);
  if (!system_failure) Expect(count == expected.records, "wrong number of records");
  CheckRecords(output, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text bytes = AsText(data, size);
  const Outcome expected = ExpectedOutcome(IniReference(bytes));
  ConvertAndCheck(bytes, expected, false);
  if (UsesSystemPaths(data, size)) ConvertAndCheck(bytes, expected, true);
  return 0;
}
