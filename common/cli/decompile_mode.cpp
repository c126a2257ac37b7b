#include "common/cli/decompile_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "common/cli/input_bytes.h"
#include "common/files/standard_streams.h"
#include "common/report/decompile_error.h"

namespace {

// Writes the whole text to `path` ("-": standard output); false, with
// errno set, when that fails.
bool WriteOutput(const std::string& path, std::string_view text) {
  if (path == kStandardStreamPath) return WriteText(STDOUT_FILENO, text);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = WriteText(fd, text);
  const int saved = errno;
  if (close(fd) != 0 && written) return false;
  errno = saved;
  return written;
}

int Fail(std::string_view message) {
  WriteText(STDERR_FILENO, std::string(message) + "\n");
  return 1;
}

}  // namespace

int RunDecompile(const ProgramInfo& program, const ChosenFiles& files, Decompiler decompile,
                 FileSystem& file_system) {
  const std::string shown = ShownName(files.input);
  const InputBytes input = ReadInputBytes(files.input, file_system);
  if (!input.contents) return Fail(shown + ": " + input.problem);
  std::string text;
  try {
    text = decompile(input.contents->AsText(), shown);
  } catch (const DecompileError& refusal) {
    return Fail(refusal.what());
  } catch (const std::bad_alloc&) {
    return Fail(std::string(program.name) + ": memory exhausted");
  }
  if (!WriteOutput(files.output, text)) {
    return Fail(std::string(program.name) + ": " + ShownName(files.output) + ": " + std::strerror(errno));
  }
  return 0;
}
