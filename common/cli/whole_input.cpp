/*
 * Reads an input whole and keeps its descriptor open, so CutShort can later compare the file's
 * current size with what was read. A missing file (ENOENT) under Missing::kEmpty becomes an empty
 * input.
 */
#include "common/cli/whole_input.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "common/files/preopened_file.h"
#include "common/report/exceptions.h"

namespace tabs {

WholeInput::WholeInput(FileSystem& file_system, const std::string& path, Missing missing)
    : file_system_(file_system) {
  fd_ = OpenForReading(file_system, path);
  if (fd_ < 0) {
    if (errno == ENOENT && missing == Missing::kEmpty) {
      missing_ = true;
      return;
    }
    RaiseSystemError(errno);
  }
  // The destructor does not run for a constructor that throws, so the descriptor is closed here
  // before rethrowing.
  try {
    contents_ = ReadOpenFile(file_system, fd_);
  } catch (...) {
    file_system.Close(fd_);
    throw;
  }
}

WholeInput::~WholeInput() {
  if (fd_ >= 0) file_system_.Close(fd_);
}

bool WholeInput::CutShort() const {
  struct stat status {};
  return fd_ >= 0 && file_system_.FileStatus(fd_, &status) == 0 && S_ISREG(status.st_mode) &&
         static_cast<std::uintmax_t>(status.st_size) < contents_.AsText().size();
}

}  // namespace tabs
