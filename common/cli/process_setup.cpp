#include "common/cli/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/files/mapping_faults.h"

namespace {

// Opens /dev/null on `fd` when it is closed; whether it was.
std::optional<bool> FillWhenClosed(int fd) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  // The lower descriptors are open, so the lowest free one is `fd`.
  const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (null < 0) return std::nullopt;
  if (null != fd) {
    dup2(null, fd);
    close(null);
  }
  return true;
}

}  // namespace

std::optional<ClosedStreams> SetUpProcess() {
  std::signal(SIGXFSZ, SIG_IGN);
  ReportMappedInputFaults();
  const std::optional<bool> input = FillWhenClosed(STDIN_FILENO);
  const std::optional<bool> output = FillWhenClosed(STDOUT_FILENO);
  const std::optional<bool> error = FillWhenClosed(STDERR_FILENO);
  if (!input || !output || !error) return std::nullopt;
  return ClosedStreams{*input, *output};
}
