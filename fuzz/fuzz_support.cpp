#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool every_input_uses_system_paths = false;

std::string& ScratchPath() {
  static std::string path;
  return path;
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchPath(), ignored);
}

// $TMPDIR when set, else memory-backed /dev/shm where there is one: files
// there are created and truncated tens of thousands of times a second, and a
// disk that discards freed blocks makes each truncation wait for it.
const std::string& Scratch() {
  std::string& path = ScratchPath();
  if (!path.empty()) return path;
  const char* tmpdir = std::getenv("TMPDIR");
  for (const char* parent : {tmpdir, "/dev/shm", "/tmp"}) {
    if (parent == nullptr || *parent == '\0') continue;
    std::string pattern = std::string(parent) + "/tabs-fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      path = pattern;
      std::atexit(RemoveScratch);
      return path;
    }
  }
  Fail("cannot make the scratch directory");
}

}  // namespace

// libFuzzer calls this once, before any input. Given only files, and no
// directory, it runs each once and fuzzes nothing: a replay.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  bool files = false;
  bool directories = false;
  for (int i = 1; i < *argc; ++i) {
    const char* argument = (*argv)[i];
    struct stat status {};
    if (argument[0] == '-' || stat(argument, &status) != 0) continue;
    (S_ISDIR(status.st_mode) ? directories : files) = true;
  }
  every_input_uses_system_paths = files && !directories;
  return 0;
}

bool UsesSystemPaths(const std::uint8_t* data, std::size_t size) {
  if (every_input_uses_system_paths) return true;
  // FNV-1a: every byte counts, and no structure of the input steers it.
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash % kSystemPathShare == 0;
}

void Fail(const char* what) {
  std::fprintf(stderr, "\n*** invariant broken: %s\n", what);
  std::fflush(stderr);
  __builtin_trap();
}

std::string ScratchFile(const char* name) { return Scratch() + "/" + name; }

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot create the input file");
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) Fail("cannot write the input file");
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  if (close(fd) != 0) Fail("cannot close the input file");
}

std::optional<std::string> ReadWholeOutput(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) Fail("cannot open the output file");
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail("cannot read the output file");
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

std::string RunFiles::Put(const char* name, std::string_view bytes) {
  std::string path = Path(name);
  if (real_) {
    WriteWholeFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  } else {
    memory_.Put(path, bytes);
  }
  return path;
}

std::optional<std::string> RunFiles::Get(const char* name) const {
  if (real_) return ReadWholeOutput(Path(name));
  const std::optional<std::string_view> bytes = memory_.Get(name);
  if (!bytes) return std::nullopt;
  return std::string(*bytes);
}
