#include "common/cli/process_setup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/files/mapping_faults.h"
#include "common/files/temporary_slot.h"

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

// Removes the temporary file of a text being written, then ends the process
// by the same signal: SA_RESETHAND has put back its default action, and
// SA_NODEFER has left it unblocked, so that the signal raised again ends the
// process here, with the status it would have had.
void OnEndingSignal(int signal) {
  const int error = errno;
  RemoveRegisteredTemporary();
  raise(signal);
  errno = error;  // an action other than ending: back to the run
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

void RemoveTemporaryFileOnEndingSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction previous {};
    // One ignored from the start (nohup, a shell's background job) stays so.
    if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    // The others wait until this one has ended the process.
    sigemptyset(&action.sa_mask);
    for (const int other : kEndingSignals) {
      if (other != signal) sigaddset(&action.sa_mask, other);
    }
    sigaction(signal, &action, nullptr);
  }
}
