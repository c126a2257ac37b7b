/*
 * Starts a built program in a forked child and collects what it writes. RunBuiltProgram may first
 * copy the program into a world-readable temporary directory so that a child without privileges
 * can still execute it, and then calls RunCopy. RunCopy builds the pipes (or a pseudo-terminal),
 * argv and the environment before the fork. The child then sets up its streams, limits and
 * identity in ExecChild and execs. Meanwhile the parent feeds standard input and drains standard
 * output and error through poll until both close, then waits for the exit status. MaskAddress and
 * ExpectedReport put exception reports into a comparable form.
 */
#include "tests/support/built_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// The descriptors the child's standard streams come from; -1: inherited.
struct ChildStreams {
  int in = -1;
  int out = -1;
  int err = -1;
};

// Builds nothing: everything it needs is made before the fork.
[[noreturn]] void ExecChild(char* const* argv, char* const* envp, const std::string& working_dir,
                            const RunOptions& options, const ChildStreams& streams) {
  // The test ignores SIGPIPE while it feeds standard input; the program
  // starts with the default action, as from a shell.
  std::signal(SIGPIPE, SIG_DFL);
  // A given stdin_file overrides the pipe, and must open and seek to exactly stdin_offset. Each
  // failing step exits with its own status from 120 to 126, so a failed setup can be told apart.
  int in = streams.in;
  if (options.stdin_file) {
    in = open(options.stdin_file->c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0 || lseek(in, options.stdin_offset, SEEK_SET) != options.stdin_offset) _exit(125);
  }
  int out = streams.out;
  if (options.stdout_file) {
    out = open(options.stdout_file->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  }
  if (out < 0) _exit(126);
  // Without stdin_data or stdin_file, `in` stays -1 and the child keeps the test's own standard
  // input.
  if (in >= 0) dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(streams.err, STDERR_FILENO);
  // The close comes after dup2, so the descriptor is closed whatever was placed on it.
  if (options.close_stdin) close(STDIN_FILENO);
  if (options.close_stdout) close(STDOUT_FILENO);
  // The alarm outlives execve, so the program itself gets SIGALRM when the time is up.
  if (options.time_limit_seconds > 0) alarm(options.time_limit_seconds);
  if (chdir(working_dir.c_str()) != 0) _exit(120);
  if (options.file_size_limit) {
    // Soft and hard limits are both set, so the program cannot raise either one again.
    const rlimit limit{*options.file_size_limit, *options.file_size_limit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(121);
  }
  if (options.address_space_limit) {
    const rlimit limit{*options.address_space_limit, *options.address_space_limit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(122);
  }
  if (options.unprivileged && geteuid() == 0) {
    // Supplementary groups and the gid are dropped before the uid, because once the uid is no
    // longer root those calls would fail.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(123);
  }
  execve(argv[0], argv, envp);
  _exit(124);
}

std::filesystem::path PublicDirectory() {
  std::string pattern = "/tmp/tabbin.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp creates the directory accessible to its owner only; 0755 lets the unprivileged child
  // enter it and run the copy.
  std::filesystem::permissions(pattern, std::filesystem::perms(0755));
  return pattern;
}

RunResult RunCopy(const std::string& program, const std::string& working_dir,
                  const RunOptions& options);

}  // namespace

RunResult RunBuiltProgram(const std::string& program, const std::string& working_dir,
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
    // The copy and its directory are removed once the run has ended, before the result is
    // returned.
    std::filesystem::remove_all(copy_dir);
    return result;
  }
  return RunCopy(program, working_dir, options);
}

namespace {

// A pseudo-terminal: its controlling side, and its terminal, opened here
// so that the controlling side never sees a terminal no one has opened.
void OpenTerminal(int& master, int& terminal) {
  // The terminal side is opened with O_NOCTTY, so it never becomes the test's controlling
  // terminal.
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname_r(master, name, sizeof name) != 0 ||
      (terminal = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
}

RunResult RunCopy(const std::string& program, const std::string& working_dir,
                  const RunOptions& options) {
  // Pipes, not files: a file-size limit must apply to the output file only,
  // never to what the program reports.
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2];
  // Only stdin_data gets an input pipe; otherwise in_pipe stays at -1 and the child inherits or
  // opens its input in ExecChild.
  if (pipe2(err_pipe, O_CLOEXEC) != 0 || (options.stdin_data && pipe2(in_pipe, O_CLOEXEC) != 0) ||
      pipe2(out_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (options.stdout_terminal) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    // The pipe is swapped for the pseudo-terminal: index 0 becomes the controlling side that the
    // parent reads, and index 1 the terminal given to the child.
    OpenTerminal(out_pipe[0], out_pipe[1]);
  }
  const ChildStreams streams{in_pipe[0], out_pipe[1], err_pipe[1]};
  // The program path serves both as argv[0] and as the path given to execve.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  // The given variables replace inherited ones of the same name.
  std::vector<char*> envp;
  for (const std::string& variable : options.environment) envp.push_back(const_cast<char*>(variable.c_str()));
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view inherited(*variable);
    // The name keeps its '=', so "PATH=" does not match "PATHEXT=...". An entry without '=' yields
    // an empty name, which every given variable starts with, so that entry is dropped whenever any
    // variable is given.
    const std::string_view name = inherited.substr(0, inherited.find('=') + 1);
    const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                      [&](const std::string& given) { return given.starts_with(name); });
    if (!replaced) envp.push_back(*variable);
  }
  envp.push_back(nullptr);
  // A program that stops reading early must not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) ExecChild(argv.data(), envp.data(), working_dir, options, streams);
  // The parent closes its copies of the child's ends; otherwise the reads below would never see
  // end of file or EIO.
  for (const int fd : {in_pipe[0], out_pipe[1], err_pipe[1]}) {
    if (fd >= 0) close(fd);
  }

  RunResult result;
  std::string_view input = options.stdin_data ? std::string_view(*options.stdin_data) : "";
  // Non-blocking writes fail with EAGAIN on a full pipe instead of stalling the loop while the
  // child's own output piles up.
  if (in_pipe[1] >= 0) fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  // A descriptor of -1 is ignored by poll, so a run without stdin_data polls only the two outputs.
  pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_pipe[1], POLLOUT, 0}};
  std::string* texts[2] = {&result.stdout_text, &result.stderr_text};
  auto close_input = [&] {
    close(fds[2].fd);
    fds[2].fd = -1;
  };
  // Empty stdin_data closes the pipe at once, so the child reads end of file straight away.
  if (fds[2].fd >= 0 && input.empty()) close_input();
  int open_outputs = 2;
  while (open_outputs > 0) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      const ssize_t n = write(fds[2].fd, input.data(), input.size());
      if (n > 0) input.remove_prefix(static_cast<std::size_t>(n));
      // With SIGPIPE ignored, a child that stops reading makes write fail with EPIPE, which closes
      // the input.
      if ((n < 0 && errno != EINTR && errno != EAGAIN) || input.empty()) close_input();
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {  // a terminal with no one left on it gives EIO
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_outputs;
      }
    }
  }
  // Both outputs may close before all of the input is written; this closes the remaining write
  // end.
  if (fds[2].fd >= 0) close_input();
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // After a signal, exit_code stays at its default of -1 and only `signal` is set.
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace

std::string MaskAddress(const std::string& report) {
  const std::string marker = " bei ";
  const std::size_t at = report.find(marker);
  // This needs at least ten characters after the marker: eight address digits, then ".\n".
  if (at == std::string::npos || report.size() < at + marker.size() + 10) return report;
  const std::size_t digits = at + marker.size();
  for (std::size_t i = digits; i < digits + 8; ++i) {
    // Only digits and upper-case A to F are accepted; anything else leaves the report unchanged.
    if (!std::isdigit(static_cast<unsigned char>(report[i])) && (report[i] < 'A' || report[i] > 'F')) {
      return report;
    }
  }
  if (report.compare(digits + 8, 2, ".\n") != 0) return report;
  std::string masked = report;
  // For example, "bei 0040A1F3.\n" becomes "bei XXXXXXXX.\n".
  masked.replace(digits, 8, "XXXXXXXX");
  return masked;
}

std::string ExpectedReport(const std::string& class_name, const std::string& module,
                           const std::string& message) {
  std::string text = "Exception " + class_name + " in Modul " + module + " bei XXXXXXXX.\n" +
                     message;
  // A period is added only to a message that is not empty and does not already end in one.
  if (!message.empty() && message.back() != '.') text += ".";
  // Everything after the header line is cut to 1023 characters before the final line break.
  return "Anwendungsfehler\n" + text.substr(0, 1023) + "\n";
}
