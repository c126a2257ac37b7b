/*
 * Turns a path into a file's bytes, or into one phrase telling why they cannot be had.
 * ReadInputBytes first opens the path itself to catch a file that cannot be opened or is a
 * directory. It then reads the whole file through the file system object, and turns an absent
 * result, a raised Exception or exhausted memory into the problem text.
 */
#include "common/cli/input_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "common/files/standard_streams.h"
#include "common/report/exceptions.h"

namespace {

// Why the file cannot be opened for reading, in the system's words, or
// nothing when it opens as one that can be read.
std::optional<std::string> UnreadableBecause(const std::string& path) {
  // Standard input has no path to open, so it goes straight to ReadWholeFile.
  if (path == kStandardStreamPath) return std::nullopt;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  // A directory opens read-only without error, so it is caught by its mode and told as EISDIR.
  const bool directory = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
  close(fd);
  if (directory) return std::strerror(EISDIR);
  return std::nullopt;
}

}  // namespace

InputBytes ReadInputBytes(const std::string& path, FileSystem& file_system) {
  InputBytes input;
  if (std::optional<std::string> problem = UnreadableBecause(path)) {
    input.problem = std::move(*problem);
    return input;
  }
  try {
    input.contents = ReadWholeFile(file_system, path.c_str());
    // An absent result from ReadWholeFile is told as a missing file.
    if (!input.contents) input.problem = std::strerror(ENOENT);
  } catch (const Exception& exception) {
    input.problem = "cannot be read (" + std::string(exception.Message()) + ")";
  } catch (const std::bad_alloc&) {
    input.problem = "cannot be read (memory exhausted)";
  }
  return input;
}

std::string ShownName(const std::string& path) { return path == kStandardStreamPath ? "<stdin>" : path; }
