/*
 * Writes texts whole to descriptors and files: TextFileWriter writes a FIFO, device or standard
 * output directly, or else fills a registered hidden file beside the target, which Commit closes
 * and renames over it.
 */
#include "common/files/text_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files/file_system.h"
#include "common/report/exceptions.h"

namespace tabs {

namespace {

// ".NAME.PID-N" in the directory of `path`.
std::string NameBeside(const std::string& path, unsigned attempt) {
  // For "out/a.txt", pid 42, attempt 3: base is 4, giving "out/.a.txt.42-3"; with no slash, base
  // is 0 and the name is ".a.txt.42-3".
  const std::size_t slash = path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, base) + "." + path.substr(base) + "." + std::to_string(getpid()) + "-" +
         std::to_string(attempt);
}

}  // namespace

bool WriteAll(FileSystem& file_system, int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = file_system.Write(fd, text.data(), text.size());
    // Retried with the same text; a partial write loops on with what is left.
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;  // the system took nothing, and says no more
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool WriteText(int fd, std::string_view text) { return WriteAll(RealFileSystem(), fd, text); }

void WriteTextFile(FileSystem& file_system, const std::string& path, std::string_view text) {
  TextFileWriter writer(file_system, path);
  writer.Write(text);
  writer.Commit();
}

TextFileWriter::TextFileWriter(FileSystem& file_system, const std::string& path)
    : file_system_(file_system), path_(path) {
  struct stat status {};
  // "-" is never looked up by name, and an existing file that is not regular, such as a FIFO, is
  // opened as it is rather than replaced.
  const bool exists = path != kStandardStreamPath && file_system.PathStatus(path.c_str(), &status) == 0;
  if (path == kStandardStreamPath || (exists && !S_ISREG(status.st_mode))) {
    fd_ = file_system.Open(path.c_str(), O_WRONLY | O_CLOEXEC, 0);
    if (fd_ < 0) RaiseSystemError(errno);
    return;
  }
  // Each name is registered before the file is made, with the ending
  // signals held, so that a run they end removes it (RegisterTemporary, text_file.h).
  const mode_t mode = exists ? status.st_mode & 07777 : 0666;
  const EndingSignalsHeld held;
  // Up to 100 names are tried; only EEXIST, a file already holding that name, moves on to the next
  // attempt, and any other error ends the loop.
  for (unsigned attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
    temporary_ = NameBeside(path, attempt);
    RegisterTemporary(temporary_.c_str());
    fd_ = file_system.Open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    UnregisterTemporary();  // the name is another's, or nothing's
    RaiseSystemError(error);
  }
}

TextFileWriter::~TextFileWriter() {
  if (fd_ < 0) return;  // committed, or given up by a failed Commit()
  file_system_.Close(fd_);
  // With no temporary file, the descriptor was the target itself, which is only closed.
  if (temporary_.empty()) return;
  const EndingSignalsHeld held;
  file_system_.Remove(temporary_.c_str());
  UnregisterTemporary();
}

void TextFileWriter::Write(std::string_view piece) {
  if (!WriteAll(file_system_, fd_, piece)) RaiseSystemError(errno);
}

void TextFileWriter::Commit() {
  const int fd = fd_;
  fd_ = -1;  // closed below, whatever happens
  const bool closed = file_system_.Close(fd) == 0;
  if (temporary_.empty()) {
    if (!closed) RaiseSystemError(errno);
    return;
  }
  const EndingSignalsHeld held;
  // A failed close skips the rename, so a file that may be incomplete never replaces the target;
  // errno is saved before Remove can change it.
  if (!closed || file_system_.Rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    file_system_.Remove(temporary_.c_str());
    UnregisterTemporary();
    RaiseSystemError(error);
  }
  // The name now belongs to the committed file, so it is forgotten; a later signal would otherwise
  // unlink it.
  UnregisterTemporary();
}

namespace {

char registered_path[PATH_MAX];
volatile sig_atomic_t registered = 0;

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : kEndingSignals) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

bool RegisterTemporary(const char* path) {
  // Cleared before the copy and set after it, so a handler that runs between them never unlinks
  // half a name.
  registered = 0;
  const std::size_t length = std::strlen(path);
  if (length >= sizeof registered_path) return false;
  std::memcpy(registered_path, path, length + 1);
  registered = 1;
  return true;
}

void UnregisterTemporary() { registered = 0; }

void RemoveRegisteredTemporary() {
  if (registered != 0) unlink(registered_path);
}

}  // namespace tabs
