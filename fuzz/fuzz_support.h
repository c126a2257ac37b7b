// What the fuzz targets share: the choice of the inputs that take the slow
// paths, a private scratch directory for their files, a few file helpers,
// and the way a target reports a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/files/file_system.h"
#include "common/text/text.h"
#include "fuzz/memory_files.h"

using namespace tabs;

// Stops the process on a broken invariant, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what);

// Checks `condition`; on failure stops the process naming `what`.
inline void Expect(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// Whether this input also takes the paths that cost the system's time:
// the conversions and the reader on real files (mapped, written by the
// system). One input in kSystemPathShare does, chosen by a hash of its
// bytes so that it does again when replayed; when the fuzzer only replays
// the files it is given (a regression case, or a finding), every input
// does.
inline constexpr unsigned kSystemPathShare = 16;
bool UsesSystemPaths(const std::uint8_t* data, std::size_t size);

// The path of the file `name` in one private scratch directory, made on
// first use and removed when the process exits.
std::string ScratchFile(const char* name);

// Replaces the file at `path` with the bytes.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// The bytes of the file at `path`, or nothing when it does not exist; stops
// the process when it cannot be read.
std::optional<std::string> ReadWholeOutput(const std::string& path);

// The files of one run, named plainly: in memory, or real ones in the
// scratch directory.
class RunFiles {
 public:
  explicit RunFiles(bool real) : real_(real) {}
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  FileSystem& System() { return real_ ? RealFileSystem() : memory_; }
  // The path of the file `name`.
  std::string Path(const char* name) const { return real_ ? ScratchFile(name) : name; }
  // Makes the file `name` hold the bytes; returns its path.
  std::string Put(const char* name, std::string_view bytes);
  // The bytes of the file `name`, or nothing when it does not exist.
  std::optional<std::string> Get(const char* name) const;

 private:
  bool real_;
  MemoryFiles memory_;
};

// The fuzzer's bytes as a text.
inline Text AsText(const std::uint8_t* data, std::size_t size) {
  return Text(reinterpret_cast<const char*>(data), size);
}
