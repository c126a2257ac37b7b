#include "common/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/files/standard_streams.h"
#include "common/files/temporary_slot.h"
#include "common/report/exceptions.h"

namespace {

// Writes all of `text`; false, with errno set, when that fails.
bool WriteAll(FileSystem& file_system, int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = file_system.Write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;  // the system took nothing, and says no more
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes and closes; false, with the first failure's errno, when either fails.
bool WriteAndClose(FileSystem& file_system, int fd, std::string_view text) {
  const bool written = WriteAll(file_system, fd, text);
  const int error = errno;
  const bool closed = file_system.Close(fd) == 0;
  if (!written) errno = error;
  return written && closed;
}

// ".NAME.PID-N" in the directory of `path`.
std::string NameBeside(const std::string& path, unsigned attempt) {
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, base) + "." + path.substr(base) + "." + std::to_string(getpid()) + "-" +
         std::to_string(attempt);
}

}  // namespace

void WriteTextFile(FileSystem& file_system, const std::string& path, std::string_view text) {
  struct stat status {};
  const bool exists = path != kStandardStreamPath && file_system.PathStatus(path.c_str(), &status) == 0;
  if (path == kStandardStreamPath || (exists && !S_ISREG(status.st_mode))) {
    const int fd = file_system.Open(path.c_str(), O_WRONLY | O_CLOEXEC, 0);
    if (fd < 0 || !WriteAndClose(file_system, fd, text)) RaiseSystemError(errno);
    return;
  }

  const mode_t mode = exists ? status.st_mode & 07777 : 0666;
  std::string temporary;
  int fd = -1;
  {
    // Each name is registered before the file is made, with the ending
    // signals held, so that a run they end removes it (temporary_slot.h).
    const EndingSignalsHeld held;
    for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      temporary = NameBeside(path, attempt);
      RegisterTemporary(temporary.c_str());
      fd = file_system.Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      const int error = errno;
      UnregisterTemporary();  // the name is another's, or nothing's
      RaiseSystemError(error);
    }
  }
  const bool written = WriteAndClose(file_system, fd, text);
  const EndingSignalsHeld held;
  if (!written || file_system.Rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    file_system.Remove(temporary.c_str());
    UnregisterTemporary();
    RaiseSystemError(error);
  }
  UnregisterTemporary();
}
