// What the fuzz targets share: a private scratch directory for the programs'
// fixed file names, a few file helpers, and the way a target reports a
// broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/text.h"

// Stops the process on a broken invariant, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what);

// Checks `condition`; on failure stops the process naming `what`.
inline void Expect(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// Runs its body with the working directory switched to one private scratch
// directory, made on first use and removed when the process exits. The
// fuzzer's own paths stay relative to where it was started, because the
// switch lasts only as long as the object.
class InScratchDirectory {
 public:
  InScratchDirectory();
  ~InScratchDirectory();
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  int previous_;  // descriptor of the directory to return to
};

// Replaces the file `name` in the working directory with the bytes.
void WriteWholeFile(const char* name, const std::uint8_t* data, std::size_t size);

// The bytes of the file `name` in the working directory, or nothing when it
// does not exist; stops the process when it cannot be read.
std::optional<std::string> ReadWholeOutput(const char* name);

// The fuzzer's bytes as a text.
inline Text AsText(const std::uint8_t* data, std::size_t size) {
  return Text(reinterpret_cast<const char*>(data), size);
}
