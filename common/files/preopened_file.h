// A file opened before the run that reads it, so that it is opened once:
// the input named on the command line is opened before the output is
// created, and the conversion's own open of it then gets that descriptor.
#pragma once

#include <string>

#include "common/files/forwarding_file_system.h"

namespace tabs {

class PreopenedFile final : public ForwardingFileSystem {
 public:
  // Takes `fd`, open for reading on `path`; closes it unless it was handed out.
  PreopenedFile(FileSystem& inner, std::string path, int fd)
      : ForwardingFileSystem(inner), path_(std::move(path)), fd_(fd) {}
  ~PreopenedFile() override;
  PreopenedFile(const PreopenedFile&) = delete;
  PreopenedFile& operator=(const PreopenedFile&) = delete;

  // The first open of `path` for reading gets the descriptor; any other
  // open goes on to the inner file system.
  int Open(const char* path, int flags, mode_t mode) override;

 private:
  std::string path_;
  int fd_;
};

// Opens `path` for reading through `file_system` and makes sure it is a file
// that can be read whole: a directory fails with EISDIR. The descriptor, or
// -1 with errno set.
int OpenForReading(FileSystem& file_system, const std::string& path);

}  // namespace tabs
