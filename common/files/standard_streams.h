// The path "-" as the process's standard streams, so that a conversion
// reads standard input or writes standard output without knowing it.
#pragma once

#include <string_view>

#include "common/files/forwarding_file_system.h"

namespace tabs {

inline constexpr std::string_view kStandardStreamPath = "-";

// Passes every call to `inner`, except that opening "-" gives a copy of
// standard input when opened for reading only, else a copy of standard
// output (never truncated: the shell's redirection decides that). Closing
// the copy leaves the stream itself open.
//
// Standard input is read from where it stands: a regular file that the
// caller has partly read already is read to its end rather than mapped
// from its start.
class StandardStreams final : public ForwardingFileSystem {
 public:
  explicit StandardStreams(FileSystem& inner) : ForwardingFileSystem(inner) {}

  int Open(const char* path, int flags, mode_t mode) override;
  int Close(int fd) override;
  void* MapFile(int fd, std::size_t size) override;

 private:
  int input_copy_ = -1;  // the open copy of standard input, or -1
};

}  // namespace tabs
