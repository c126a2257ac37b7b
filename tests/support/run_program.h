// Runs a built program as a user would: no arguments, in a given working
// directory, with limits and privileges applied to the child alone.
#pragma once

#include <sys/resource.h>

#include <optional>
#include <string>

struct RunOptions {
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

RunResult RunProgram(const std::string& program, const std::string& working_dir,
                     const RunOptions& options = {});

// The report with the eight address digits replaced by "XXXXXXXX", for
// comparing with an expected text.
std::string MaskAddress(const std::string& report);

// The report the programs write for an exception, with the address masked.
std::string ExpectedReport(const std::string& class_name, const std::string& module,
                           const std::string& message);
