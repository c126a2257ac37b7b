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
#include "waretab/check_items.h"
#include "waretab/convert_items.h"
#include "waretab/decompile_items.h"

int main(int argc, char* argv[]) {
  const ProgramInfo program{ProgramFileName(),
                            "Compile an item list (INI text) into a file of 66-byte item records.",
                            "items.txt", "items.dat"};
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
  if (line.mode == Mode::Check) return RunCheck(files, line.strict, CheckItems, streams);
  if (const auto problem = FilesProblem(files)) return ReportUsageError(program, *problem);
  if (line.mode == Mode::Decompile) return RunDecompile(program, files, DecompileItems, streams);

  ConversionSummary summary;
  const int status = RunReported([&] {
    RequireNamedInput(files);
    summary = ConvertItems(files.input, files.output, streams);
  });
  if (status == 0 && line.verbose) WriteText(STDERR_FILENO, SummaryLine(files, summary));
  return status;
}
