// What the fuzz targets share: a private scratch directory for their files,
// a few file helpers, and the way a target reports a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/text/text.h"

// Stops the process on a broken invariant, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what);

// Checks `condition`; on failure stops the process naming `what`.
inline void Expect(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// The path of the file `name` in one private scratch directory, made on
// first use and removed when the process exits.
std::string ScratchFile(const char* name);

// Replaces the file at `path` with the bytes.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The bytes of the file at `path`, or nothing when it does not exist; stops
// the process when it cannot be read.
std::optional<std::string> ReadWholeOutput(const std::string& path);

// The fuzzer's bytes as a text.
inline Text AsText(const std::uint8_t* data, std::size_t size) {
  return Text(reinterpret_cast<const char*>(data), size);
}
