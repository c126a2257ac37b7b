// waretab's conversion in-process over arbitrary bytes as "items.txt", in
// files in memory, and for some inputs (UsesSystemPaths) again in real files
// in a private scratch directory. A run must finish or raise one of the
// system's exceptions; anything else escapes and the fuzzer reports it.
// Afterwards "items.dat" must hold whole records: one per key of every
// section but the first "Default" after a complete run, fewer after a
// conversion error.
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>

#include "common/report/exceptions.h"
#include "common/text/text.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/ini_reference.h"
#include "waretab/waretab.h"

using namespace tabs;

namespace {

// One record per key of every section but the first named "Default"; a
// section listed twice is read twice, through the first of its name.
std::size_t ExpectedRecords(const IniReference& reference) {
  std::size_t records = 0;
  bool default_taken = false;
  for (const auto& section : reference.Sections()) {
    if (!default_taken && SameText(section.name, "Default")) {
      default_taken = true;
      continue;
    }
    records += reference.FindSection(section.name)->entries.size();
  }
  return records;
}

// A failing pair is named as "$" and at most two characters.
bool IsPairMessage(Text message) {
  const Text tail = "' ist kein gültiger Integerwert";
  return message.starts_with("'$") && message.ends_with(tail) &&
         message.size() <= 2 + 2 + tail.size();
}

void CheckRecords(const std::string& output, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char* record = output.data() + i * sizeof(ItemRecord);
    Expect(static_cast<unsigned char>(record[0]) <= kItemNameCapacity, "a name is too long");
    Expect(record[58] == 0 || record[58] == 1, "Flag is neither 0 nor 1");
    Expect(record[59] == 0, "Reserved is not 0");
  }
}

// Runs the conversion on the bytes, in real files or in memory, and checks
// what it leaves.
void ConvertAndCheck(Text bytes, std::size_t expected, bool real) {
  RunFiles files(real);
  const std::string input = files.Put("items.txt", bytes);
  bool complete = false;
  bool convert_error = false;
  try {
    ConvertItems(input, files.Path("items.dat"), files.System());
    complete = true;
  } catch (const EConvertError& error) {
    Expect(IsPairMessage(error.Message()), "a conversion error that names no pair");
    convert_error = true;
  } catch (const Exception&) {
    // EInOutError or EOutOfMemory: the system's own failures, allowed.
  } catch (const std::bad_alloc&) {
  }

  // The output is created before anything else can fail.
  const std::optional<std::string> file = files.Get("items.dat");
  Expect(file.has_value(), "items.dat is missing");
  const std::string& output = *file;
  Expect(output.size() % sizeof(ItemRecord) == 0, "items.dat holds a part of a record");
  const std::size_t count = output.size() / sizeof(ItemRecord);
  if (complete) Expect(count == expected, "a complete run wrote the wrong number of records");
  if (convert_error) Expect(count < expected, "a failed run wrote every record");
  CheckRecords(output, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text bytes = AsText(data, size);
  const std::size_t expected = ExpectedRecords(IniReference(bytes));
  ConvertAndCheck(bytes, expected, false);
  if (UsesSystemPaths(data, size)) ConvertAndCheck(bytes, expected, true);
  return 0;
}
