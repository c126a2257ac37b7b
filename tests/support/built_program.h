// Runs a built program as a user would: with the given arguments (none by
// default), in a given working directory, with its standard streams, limits
// and privileges set up for the child alone.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct RunOptions {
  std::vector<std::string> arguments;  // after the program's name
  // Standard input: these bytes through a pipe, or the file at this path
  // read from `stdin_offset` on; else the test's own standard input.
  std::optional<std::string> stdin_data;
  std::optional<std::string> stdin_file;
  off_t stdin_offset = 0;
  // Standard output: a pipe, read into RunResult::stdout_text; or the file
  // at this path, opened for writing without truncating it; or a terminal
  // (a pseudo-terminal, whose output is read into stdout_text).
  std::optional<std::string> stdout_file;
  bool stdout_terminal = false;
  // Standard input or output closed, as the shell's <&- and >&- leave them.
  bool close_stdin = false;
  bool close_stdout = false;
  // Variables added to the program's environment, "NAME=value".
  std::vector<std::string> environment;
  // The program is ended by SIGALRM after this many seconds: a run that
  // would hang fails the test instead.
  unsigned time_limit_seconds = 0;
  std::optional<rlim_t> file_size_limit;      // RLIMIT_FSIZE, bytes
  std::optional<rlim_t> address_space_limit;  // RLIMIT_AS, bytes
  // Run as uid/gid 65534 when started as root, so that file permissions
  // apply; an unprivileged test run is subject to them already.
  bool unprivileged = false;
};

struct RunResult {
  int exit_code = -1;    // -1 when a signal ended the child
  int signal = 0;        // the signal that ended it, or 0
  std::string stderr_text;
  std::string stdout_text;
};

RunResult RunBuiltProgram(const std::string& program, const std::string& working_dir,
                          const RunOptions& options = {});

// The report with the eight address digits replaced by "XXXXXXXX", for
// comparing with an expected text.
std::string MaskAddress(const std::string& report);

// The report the programs write for an exception, with the address masked.
std::string ExpectedReport(const std::string& class_name, const std::string& module,
                           const std::string& message);
