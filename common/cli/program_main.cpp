#include "common/cli/program_main.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/cli/check_options.h"
#include "common/cli/chosen_files.h"
#include "common/cli/failure_line.h"
#include "common/cli/command_line.h"
#include "common/cli/process_setup.h"
#include "common/cli/reported_run.h"
#include "common/cli/summary_line.h"
#include "common/files/mapping_faults.h"
#include "common/files/preopened_file.h"
#include "common/files/standard_streams.h"
#include "common/report/exceptions.h"

namespace {

// The plain run, and a compile with options. An input named on the command
// line is opened before the output is created, so that an input that cannot
// be read ends the run before an existing output is truncated; the
// conversion then reads that same opening. The default input is opened by
// the conversion itself, in its own order.
int RunConversion(const ChosenFiles& files, bool verbose, Conversion convert, FileSystem& file_system) {
  ConversionSummary summary;
  const int status = RunReported([&] {
    if (!files.input_named) {
      summary = convert(files.input, files.output, file_system);
      return;
    }
    const int fd = OpenForReading(file_system, files.input);
    if (fd < 0) RaiseSystemError(errno);
    PreopenedFile input(file_system, files.input, fd);
    summary = convert(files.input, files.output, input);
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
  if (line.mode == Mode::Help) return PrintInformation(program, HelpText(program));
  if (line.mode == Mode::Version) return PrintInformation(program, VersionText(program));
  const ReadCheckOptions check = CheckOptionsOf(line, parts.check.kinds);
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
  StandardStreams streams(file_system);
  if (line.mode == Mode::Convert) return RunConversion(files, line.verbose, parts.convert, streams);

  // The plain run writes no file by rename and keeps the signals' actions.
  RemoveTemporaryFileOnEndingSignals();
  // The check and the decompiler end a failure with a line of their own,
  // an input cut short under them included.
  SetMappedInputFaultMessage(std::string(program.name) + ": " + InputName(files.input) + ": " +
                             std::string(kCutShortWhat) + "\n");
  if (line.mode == Mode::Check) return RunCheck(program, files, check.options, parts.check, streams);
  return RunDecompile(program, files, line.verbose, line.format, parts.decompile, streams);
}
