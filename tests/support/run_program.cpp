/*
 * Runs a program with no arguments in a given directory, collects its standard output and error
 * through pipes, and reports how it ended; it also builds and masks the error reports such
 * programs write. For root asked to run unprivileged, RunProgram copies the program into a fresh
 * directory anyone may enter and runs the copy. RunCopy forks and lets ExecChild apply the limits
 * and identity in the child, then drains both pipes to their end before reaping the child.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <cctype>
#include <stdexcept>

namespace {

// Runs only in the forked child: each failing step exits with its own code from 120 to 124, so a
// test can tell which step failed. dup2 leaves the new descriptors without close-on-exec, so only
// the standard streams outlive execl.
[[noreturn]] void ExecChild(const std::string& program, const std::string& working_dir,
                            const RunOptions& options, int out_fd, int err_fd) {
  dup2(out_fd, STDOUT_FILENO);
  dup2(err_fd, STDERR_FILENO);
  if (chdir(working_dir.c_str()) != 0) _exit(120);
  if (options.file_size_limit) {
    const rlimit limit{*options.file_size_limit, *options.file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
  }
  if (options.address_space_limit) {
    const rlimit limit{*options.address_space_limit, *options.address_space_limit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(122);
  }
  if (options.unprivileged && geteuid() == 0) {
    // Groups first, then the user: once the user id is no longer root, the group calls are
    // refused.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(123);
  }
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(124);
}

std::filesystem::path PublicDirectory() {
  std::string pattern = "/tmp/tabbin.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp creates the directory for its owner alone; 0755 lets the lowered user reach the copy
  // inside.
  std::filesystem::permissions(pattern, std::filesystem::perms(0755));
  return pattern;
}

RunResult RunCopy(const std::string& program, const std::string& working_dir,
                  const RunOptions& options);

}  // namespace

RunResult RunProgram(const std::string& program, const std::string& working_dir,
                     const RunOptions& options) {
  // Dropping privileges must not cost the program itself: run a copy from a
  // directory anyone may enter, whatever the build directory's permissions.
  if (options.unprivileged && geteuid() == 0) {
    const std::filesystem::path copy_dir = PublicDirectory();
    const std::filesystem::path copy = copy_dir / std::filesystem::path(program).filename();
    std::filesystem::copy_file(program, copy);
    RunOptions inner = options;
    inner.unprivileged = true;
    RunResult result = RunCopy(copy.string(), working_dir, inner);
    std::filesystem::remove_all(copy_dir);
    return result;
  }
  return RunCopy(program, working_dir, options);
}

namespace {

RunResult RunCopy(const std::string& program, const std::string& working_dir,
                  const RunOptions& options) {
  // Pipes, not files: a file-size limit must apply to the output file only,
  // never to what the program reports.
  int out_pipe[2];
  int err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) ExecChild(program, working_dir, options, out_pipe[1], err_pipe[1]);
  close(out_pipe[1]);
  close(err_pipe[1]);

  RunResult result;
  // Both pipes are polled together, so a child that fills one pipe while the parent waits on the
  // other cannot stall.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&result.stdout_text, &result.stderr_text};
  int open_pipes = 2;
  while (open_pipes > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace

std::string MaskAddress(const std::string& report) {
  const std::string marker = " bei ";
  const std::size_t at = report.find(marker);
  // A match needs eight characters after the marker and then ".\n": " bei 0040A1B2.\n" becomes "
  // bei XXXXXXXX.\n", while lowercase digits or any other tail return the report as it is.
  if (at == std::string::npos || report.size() < at + marker.size() + 10) return report;
  const std::size_t digits = at + marker.size();
  for (std::size_t i = digits; i < digits + 8; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(report[i])) && (report[i] < 'A' || report[i] > 'F')) {
      return report;
    }
  }
  if (report.compare(digits + 8, 2, ".\n") != 0) return report;
  std::string masked = report;
  masked.replace(digits, 8, "XXXXXXXX");
  return masked;
}

std::string ExpectedReport(const std::string& class_name, const std::string& module,
                           const std::string& message) {
  std::string text = "Exception " + class_name + " in Modul " + module + " bei XXXXXXXX.\n" +
                     message;
  // A message already ending in a period gets none added; the text after the first line is cut to
  // 1023 bytes.
  if (!message.empty() && message.back() != '.') text += ".";
  return "Anwendungsfehler\n" + text.substr(0, 1023) + "\n";
}
