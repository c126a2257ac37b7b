#include "common/cli/program_main.h"

#include <unistd.h>

#include <cerrno>

#include "common/cli/chosen_files.h"
#include "common/cli/parse_command_line.h"
#include "common/cli/summary_line.h"
#include "common/files/standard_streams.h"
#include "common/program/run_reported.h"

int RunProgram(int argc, const char* const* argv, const ProgramParts& parts) {
  const ProgramInfo& program = parts.info;
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (parsed.problem) return ReportUsageError(program, *parsed.problem);
  const CommandLine& line = parsed.line;
  if (line.mode == Mode::Help) return PrintInformation(program, HelpText(program));
  if (line.mode == Mode::Version) return PrintInformation(program, VersionText(program));

  // Every path is taken relative to the directories of -C, as make, tar and
  // git take theirs.
  for (const std::string& directory : line.directories) {
    if (chdir(directory.c_str()) != 0) {
      return ReportUsageError(program, DirectoryProblem(directory, errno));
    }
  }
  const ChosenFiles files = ChooseFiles(line, program);
  StandardStreams streams(RealFileSystem());
  if (line.mode == Mode::Check) return RunCheck(files, line.strict, parts.check, streams);
  if (const auto problem = FilesProblem(files)) return ReportUsageError(program, *problem);
  if (line.mode == Mode::Decompile) return RunDecompile(program, files, parts.decompile, streams);

  ConversionSummary summary;
  const int status = RunReported([&] {
    RequireNamedInput(files);
    summary = parts.convert(files.input, files.output, streams);
  });
  if (status == 0 && line.verbose) WriteText(STDERR_FILENO, SummaryLine(files, summary));
  return status;
}
