#include "common/cli/modes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <unistd.h>

#include "common/check/check_output.h"
#include "common/cli/program_main.h"
#include "common/files/read_file.h"
#include "common/files/text_file.h"
#include "common/report/exceptions.h"

namespace tabs {

namespace {

// What the text form says, before the summary, of a missing default input.
constexpr std::string_view kMissingDefaultNote = "no such file; it reads as an empty table";

// The directory that relative paths start from, for the SARIF log.
std::string WorkingDirectory() {
  std::string directory(256, '\0');
  while (getcwd(directory.data(), directory.size()) == nullptr) {
    if (errno != ERANGE) RaiseSystemError(errno);
    directory.resize(directory.size() * 2);
  }
  directory.resize(directory.find('\0'));
  return directory;
}

// Writes a machine format to the chosen output as it is formatted; a
// regular file is replaced only once the whole is written. Returns the
// exit code of a failure, or 0.
int WriteMachineOutput(const ProgramInfo& program, const ChosenFiles& files, ReportFormat format,
                       const SarifTool& tool, std::string_view working_directory, const CheckedFile& report,
                       FileSystem& file_system) {
  try {
    TextFileWriter writer(file_system, files.output);
    OutputPieces pieces([&writer](std::string_view piece) { writer.Write(piece); });
    WriteMachineDiagnostics(report, format, tool, working_directory, pieces);
    pieces.Finish();
    writer.Commit();
  } catch (...) {
    return EndWithFailureLine(program.name, OutputName(files.output));
  }
  return 0;
}

}  // namespace

int RunCheck(const ProgramInfo& program, const ChosenFiles& files, const CheckModeOptions& options,
             const ProgramCheck& check, FileSystem& file_system) {
  const std::string shown = InputName(files.input);
  // Only the failing outlives the input and its diagnostics, which the
  // report below points into.
  bool failed = false;
  try {
    // A missing default input is the empty table the plain run reads.
    const WholeInput input(file_system, files.input,
                           files.input_named ? WholeInput::Missing::kError : WholeInput::Missing::kEmpty);
    const CheckFindings findings = RunProgramCheck(check.run, input.AsText(), options.warnings);
    // A file cut inside its last page reads as zeros there, which the
    // check would blame on the table.
    if (input.CutShort()) {
      WriteFailureLine(program.name, shown, kCutShortWhat);
      return 1;
    }
    failed = findings.Fail(options.warnings.Strict());
    const CheckedFile report{files.input, input.AsText(), findings.diagnostics, findings.errors, findings.warnings};
    if (options.format == ReportFormat::kText) {
      if (input.WasMissing()) {
        WriteText(STDERR_FILENO,
                  std::string(program.name) + ": " + shown + ": note: " + std::string(kMissingDefaultNote) + "\n");
      }
      OutputPieces pieces([](std::string_view piece) { WriteText(STDERR_FILENO, piece); });
      WriteTextDiagnostics(report, LocationInputName(files.input), options.caret, pieces);
      pieces.Finish();
    } else {
      const std::string working_directory =
          options.format == ReportFormat::kSarif ? WorkingDirectory() : std::string();
      const SarifTool tool{program.name, TABS_VERSION, check.kinds};
      if (const int status = WriteMachineOutput(program, files, options.format, tool, working_directory, report,
                                                file_system)) {
        return status;
      }
    }
  } catch (...) {
    return EndWithFailureLine(program.name, shown);
  }
  return failed ? 1 : 0;
}

ParsedCheckOptions CheckOptionsOf(const CommandLine& line, std::span<const DiagnosticKind* const> kinds) {
  ParsedCheckOptions parsed;
  parsed.options.format = line.diagnostics_format;
  parsed.options.caret = line.caret;
  parsed.problem = parsed.options.warnings.Apply(line.warnings, kinds);
  return parsed;
}

int RunDecompile(const ProgramInfo& program, const ChosenFiles& files, bool verbose, DecompileFormat format,
                 Decompiler decompile, FileSystem& file_system) {
  const std::string input_name = InputName(files.input);
  std::string text;
  std::size_t records = 0;
  try {
    const WholeInput input(file_system, files.input);
    bool cut_short = false;
    try {
      text = decompile(input.AsText(), input_name, format);
    } catch (...) {
      if (!input.CutShort()) throw;
      cut_short = true;
    }
    // A file cut inside its last page reads as zeros there: a refusal, a
    // failed compile check, or a text that is not the file's.
    if (cut_short || input.CutShort()) {
      WriteFailureLine(program.name, input_name, kCutShortWhat);
      return 1;
    }
    records = input.AsText().size() / program.record_size;
  } catch (...) {
    return EndWithFailureLine(program.name, input_name);
  }
  try {
    WriteTextFile(file_system, files.output, text);
    if (verbose) {
      const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
      WriteText(STDERR_FILENO, DecompileSummaryLine(files, records, lines));
    }
  } catch (...) {
    return EndWithFailureLine(program.name, OutputName(files.output));
  }
  return 0;
}

}  // namespace tabs
