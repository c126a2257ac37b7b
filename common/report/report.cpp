#include "common/report/report.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace tabs {

namespace {

// Appends to a fixed buffer, dropping whatever does not fit.
class Appender {
 public:
  Appender(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
  void Add(std::string_view text) {
    const std::size_t n = std::min(text.size(), capacity_ - size_);
    std::memcpy(out_ + size_, text.data(), n);
    size_ += n;
  }
  std::size_t size() const { return size_; }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// The running program's file name, from the kernel's link to it, or from
// how it was started when that link cannot be read.
std::string_view ModuleName(char (&buffer)[PATH_MAX]) {
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  std::string_view path = (length > 0 && static_cast<std::size_t>(length) < sizeof buffer)
                  ? std::string_view(buffer, static_cast<std::size_t>(length))
                  : std::string_view(program_invocation_name);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::uintptr_t OffsetInModule(const void* address) {
  Dl_info info{};
  const auto base = dladdr(address, &info) != 0 ? reinterpret_cast<std::uintptr_t>(info.dli_fbase)
                                                : std::uintptr_t{0};
  return reinterpret_cast<std::uintptr_t>(address) - base;
}

}  // namespace

std::size_t FormatReport(const Exception& exception, std::string_view module, std::uintptr_t offset,
                         char* out) {
  char address[8];
  for (int i = 7; i >= 0; --i) {
    address[i] = "0123456789ABCDEF"[offset & 0xF];
    offset >>= 4;
  }
  const std::string_view message = exception.Message();

  Appender report(out, kReportCapacity);
  report.Add("Anwendungsfehler\n");
  Appender text(out + report.size(), kReportTextLimit);
  text.Add("Exception ");
  text.Add(exception.ClassName());
  text.Add(" in Modul ");
  text.Add(module);
  text.Add(" bei ");
  text.Add(std::string_view(address, sizeof address));
  text.Add(".\n");
  text.Add(message);
  if (!message.empty() && message.back() != '.') text.Add(".");
  const std::size_t length = report.size() + text.size();
  out[length] = '\n';
  return length + 1;
}

std::size_t PrepareReport(const Exception& exception, char* out) {
  static char path[PATH_MAX];
  return FormatReport(exception, ModuleName(path), OffsetInModule(exception.Address()), out);
}

std::size_t PrepareReport(const Exception& exception, std::string_view module, char* out) {
  return FormatReport(exception, module, OffsetInModule(exception.Address()), out);
}

void WriteReport(const char* report, std::size_t length) {
  // SIGPIPE is held back for this thread while the report is written, and
  // one that the write raised is taken off again before it is let through.
  sigset_t pipe_only;
  sigset_t previous;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  const bool held = pthread_sigmask(SIG_BLOCK, &pipe_only, &previous) == 0;
  bool broken = false;
  std::size_t written = 0;
  while (written < length) {
    const ssize_t n = write(STDERR_FILENO, report + written, length - written);
    if (n < 0 && errno == EINTR) continue;
    broken = n < 0 && errno == EPIPE;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  if (!held) return;
  if (broken && sigismember(&previous, SIGPIPE) == 0) {
    const timespec now{};
    while (sigtimedwait(&pipe_only, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void ReportException(const Exception& exception) {
  static char report[kReportCapacity];
  WriteReport(report, PrepareReport(exception, report));
}

std::string_view ProgramFileName() {
  // Its own buffer: PrepareReport's may be rewritten by a signal handler.
  static char path[PATH_MAX];
  return ModuleName(path);
}

}  // namespace tabs
