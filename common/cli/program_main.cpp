#include "common/cli/program_main.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/uio.h>
#include <unistd.h>

#include "common/cli/modes.h"
#include "common/cli/chosen_files.h"
#include "common/cli/command_line.h"
#include "common/decompile/decompiler.h"
#include "common/files/read_file.h"
#include "common/files/file_system.h"
#include "common/files/text_file.h"
#include "common/files/write_behind.h"
#include "common/report/exceptions.h"
#include "common/report/report.h"

namespace tabs {

namespace {

// --- The process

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

// What a program sets up for its whole process before it reads its command
// line, whatever the mode:
//
// - SIGXFSZ ignored, so that a file-size limit fails the write with EFBIG,
//   which the run reports, instead of killing the process;
// - the bus-error handler, so that an input cut short while mapped ends
//   the run as a failed read does (common/files/read_file.h);
// - descriptors 0, 1 and 2 open. One that was closed is opened on
//   /dev/null, so that no file the run opens lands there and is taken for
//   a standard stream; the run still knows it was closed.
//
// Which standard streams were closed, or nothing when a closed one could
// not be filled (errno set).
std::optional<ClosedStreams> SetUpProcess() {
  std::signal(SIGXFSZ, SIG_IGN);
  ReportMappedInputFaults();
  const std::optional<bool> input = FillWhenClosed(STDIN_FILENO);
  const std::optional<bool> output = FillWhenClosed(STDOUT_FILENO);
  const std::optional<bool> error = FillWhenClosed(STDERR_FILENO);
  if (!input || !output || !error) return std::nullopt;
  return ClosedStreams{*input, *output};
}

// For the modes that write a text by rename (the check's -o FILE, the
// decompiler): a run ended by one of the ending signals
// (common/files/text_file.h) removes the temporary file it is writing
// and then ends by that signal, as it would have without. A signal ignored
// when the program started stays ignored.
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

// --- The modes

// The plain run, and a compile with options, over the files of a run
// stacked in this one place. Each layer passes on what it does not change:
//
//   the conversion (parts.convert)
//     WriteBehind      the record writes, on a thread of their own, where
//                      the program asks for it (write_behind.h)
//     PreopenedFile    the INPUT named on the command line, opened before
//                      the output is created (file_system.h)
//     StandardStreams  "-" as standard input or output (file_system.h)
//     file_system      the system's own, or a test's
//
// An input named on the command line is opened before the output is
// created, so that an input that cannot be read ends the run before an
// existing output is truncated; the conversion then reads that same
// opening. The default input is opened by the conversion itself, in its
// own order.
int RunConversion(const ChosenFiles& files, bool verbose, const ProgramParts& parts, FileSystem& file_system) {
  ConversionSummary summary;
  const int status = RunReported([&] {
    StandardStreams streams(file_system);
    std::optional<PreopenedFile> preopened;
    if (files.input_named) {
      const int fd = OpenForReading(streams, files.input);
      if (fd < 0) RaiseSystemError(errno);
      preopened.emplace(streams, files.input, fd);
    }
    FileSystem& input = preopened ? static_cast<FileSystem&>(*preopened) : streams;
    summary = parts.writes_behind ? ConvertWritingBehind(parts.convert, files.input, files.output, input)
                                  : parts.convert(files.input, files.output, input);
  });
  if (status == 0 && verbose) WriteText(STDERR_FILENO, SummaryLine(files, summary));
  return status;
}

}  // namespace

int RunProgram(int argc, const char* const* argv, const ProgramParts& parts, FileSystem& file_system) {
  const ProgramInfo& program = parts.info;
  const std::optional<ClosedStreams> closed = SetUpProcess();
  if (!closed) {
    WriteFailureLine(program.name, "/dev/null", std::strerror(errno));
    return 1;
  }
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (parsed.problem) return ReportUsageError(program, *parsed.problem);
  const CommandLine& line = parsed.line;
  if (line.mode == Mode::kHelp) return PrintInformation(program, HelpText(program));
  if (line.mode == Mode::kVersion) return PrintInformation(program, VersionText(program));
  const ParsedCheckOptions check = CheckOptionsOf(line, parts.check.kinds);
  if (check.problem) return ReportUsageError(program, *check.problem);

  // Every path is taken relative to the directories of -C, as make, tar and
  // git take theirs.
  for (const std::string& directory : line.directories) {
    if (chdir(directory.c_str()) != 0) {
      return ReportUsageError(program, DirectoryProblem(directory, errno));
    }
  }
  const ChosenFiles files = ChooseFiles(line, program);
  if (const auto problem = FilesProblem(files)) return ReportUsageError(program, *problem);
  if (const auto problem = ClosedStreamProblem(files, *closed)) {
    WriteFailureLine(program.name, {}, *problem);
    return 1;
  }
  if (line.mode == Mode::kConvert) return RunConversion(files, line.verbose, parts, file_system);
  StandardStreams streams(file_system);

  // The plain run writes no file by rename and keeps the signals' actions.
  RemoveTemporaryFileOnEndingSignals();
  // The check and the decompiler end a failure with a line of their own,
  // an input cut short under them included.
  SetMappedInputFaultMessage(std::string(program.name) + ": " + InputName(files.input) + ": " +
                             std::string(kCutShortWhat) + "\n");
  if (line.mode == Mode::kCheck) return RunCheck(program, files, check.options, parts.check, streams);
  return RunDecompile(program, files, line.verbose, line.format, parts.write_decompiled, streams);
}

int RunReported(const std::function<void()>& conversion) {
  try {
    conversion();
    return 0;
  } catch (...) {
    UseCurrentException([](const Exception& exception) { ReportException(exception); });
  }
  return 1;
}

namespace {

// What a failed file operation was, in the system's English words.
const char* InOutWhat(const EInOutError& error) {
  if (error.ErrorNumber() != 0) return std::strerror(error.ErrorNumber());
  return error.Code() == kPartialWriteCode ? "short write" : std::strerror(EIO);
}

}  // namespace

void WriteFailureLine(std::string_view program, std::string_view subject, std::string_view what) {
  const auto piece = [](std::string_view text) {
    return iovec{const_cast<char*>(text.data()), text.size()};
  };
  iovec pieces[] = {piece(program), piece(": "), piece(subject), piece(": "), piece(what), piece("\n")};
  if (subject.empty()) pieces[2] = pieces[3] = piece({});
  while (writev(STDERR_FILENO, pieces, sizeof pieces / sizeof pieces[0]) < 0 && errno == EINTR) {
  }
}

int EndWithFailureLine(std::string_view program, std::string_view subject) {
  try {
    throw;
  } catch (const DecompileError& refusal) {
    WriteFailureLine(program, {}, refusal.what());
  } catch (const EOutOfMemory&) {
    WriteFailureLine(program, {}, "memory exhausted");
  } catch (const std::bad_alloc&) {
    WriteFailureLine(program, {}, "memory exhausted");
  } catch (const EInOutError& error) {
    WriteFailureLine(program, subject, InOutWhat(error));
  } catch (const std::exception& error) {
    WriteFailureLine(program, subject, error.what());
  } catch (...) {
    WriteFailureLine(program, subject, "failed for a reason unknown");
  }
  return 1;
}

namespace {

std::string Count(std::uintmax_t number, std::string_view noun) {
  std::string text = GroupThousands(number) + " " + std::string(noun);
  if (number != 1) text += 's';
  return text;
}

}  // namespace

std::string GroupThousands(std::uintmax_t number) {
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string SummaryLine(const ChosenFiles& files, const ConversionSummary& summary) {
  const std::uintmax_t bytes = std::uintmax_t{summary.records} * summary.record_size;
  return InputName(files.input) + ": " + Count(summary.records, "record") + " in " +
         Count(summary.sections, "section") + " -> " + OutputName(files.output) + " (" +
         Count(bytes, "byte") + ")\n";
}

std::string DecompileSummaryLine(const ChosenFiles& files, std::size_t records, std::size_t lines) {
  return InputName(files.input) + ": " + Count(records, "record") + " -> " + OutputName(files.output) + " (" +
         Count(lines, "line") + ")\n";
}

}  // namespace tabs
