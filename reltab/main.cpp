#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/cli/check_mode.h"
#include "common/cli/chosen_files.h"
#include "common/cli/decompile_mode.h"
#include "common/cli/parse_command_line.h"
#include "common/cli/summary_line.h"
#include "common/cli/usage.h"
#include "common/files/standard_streams.h"
#include "common/program/run_reported.h"
#include "common/report/report.h"
#include "reltab/check_versions.h"
#include "reltab/convert_versions.h"
#include "reltab/decompile_versions.h"

int main(int argc, char* argv[]) {
  const ProgramInfo program{
      ProgramFileName(),
      "Compile a version list (INI text) into a file of 1064-byte version records.",
      "versions.ini", "versions.dat"};
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (parsed.problem) return ReportUsageError(program, *parsed.problem);
  const CommandLine& line = parsed.line;
  switch (line.mode) {
    case Mode::Help:
      return PrintInformation(program, HelpText(program));
    case Mode::Version:
      return PrintInformation(program, VersionText(program));
    case Mode::Check:
    case Mode::Decompile:
    case Mode::Convert:
      break;
  }

  // Every path is taken relative to the directories of -C, as make, tar and
  // git take theirs.
  for (const std::string& directory : line.directories) {
    if (chdir(directory.c_str()) != 0) {
      return ReportUsageError(program, DirectoryProblem(directory, errno));
    }
  }
  const ChosenFiles files = ChooseFiles(line, program);
  StandardStreams streams;
  if (line.mode == Mode::Check) return RunCheck(files, line.strict, CheckVersions, streams);
  if (const auto problem = FilesProblem(files)) return ReportUsageError(program, *problem);
  if (line.mode == Mode::Decompile) return RunDecompile(program, files, DecompileVersions, streams);

  ConversionSummary summary;
  const int status = RunReported([&] {
    RequireNamedInput(files);
    summary = ConvertVersions(files.input, files.output, streams);
  });
  if (status == 0 && line.verbose) WriteText(STDERR_FILENO, SummaryLine(files, summary));
  return status;
}
