// The integer text grammar over arbitrary texts: TryParseInteger,
// ParseInteger and ParseIntegerOr must agree with the plain formulation in
// integer_reference.cpp, and ParseInteger must raise EConvertError quoting
// the whole text for everything outside the grammar.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/report/exceptions.h"
#include "common/text/parse_integer.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/integer_reference.h"

using namespace tabs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Text text = AsText(data, size);
  const std::optional<std::int32_t> expected = ReferenceInteger(text);

  Expect(TryParseInteger(text) == expected, "TryParseInteger disagrees with the grammar");

  // A fallback that cannot be mistaken for the value: derived from it.
  const std::int32_t fallback = expected ? static_cast<std::int32_t>(~*expected) : -7;
  Expect(ParseIntegerOr(text, fallback) == expected.value_or(fallback),
         "ParseIntegerOr disagrees with the grammar");

  try {
    const std::int32_t value = ParseInteger(text);
    Expect(expected.has_value(), "ParseInteger accepted a text outside the grammar");
    Expect(value == *expected, "ParseInteger gave the wrong value");
  } catch (const EConvertError& error) {
    Expect(!expected.has_value(), "ParseInteger rejected a valid text");
    const std::string message = "'" + std::string(text) + "' ist kein gültiger Integerwert";
    Expect(error.Message() == message, "ParseInteger's message is not the fixed one");
    Expect(std::strcmp(error.ClassName(), "EConvertError") == 0, "wrong class name");
    Expect(error.Address() != nullptr, "no raising address");
  }
  return 0;
}
