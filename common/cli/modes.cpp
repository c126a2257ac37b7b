#include "common/cli/modes.h"

#include <algorithm>
#include <cerrno>
#include <optional>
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

// What the piece writer of the check raises when the input was cut short
// under it: nothing more is written, and the run ends with the line of the
// cut.
struct InputCutShort {};

}  // namespace

// The report is written as the check finds its diagnostics, in pieces of
// about 64 KiB (OutputPieces), so that none is held. Before each piece goes
// out, and before the end, the input is asked whether it was cut short: a
// report of up to a piece, which is every report of a few hundred
// diagnostics, is then never written, as the line of the cut takes its
// place. The output file is opened when the first piece is written, so that
// an input's failure is told before an output's.
int RunCheck(const ProgramInfo& program, const ChosenFiles& files, const CheckModeOptions& options,
             const ProgramCheck& check, FileSystem& file_system) {
  const std::string shown = InputName(files.input);
  const std::string location = LocationInputName(files.input);
  const bool text = options.format == ReportFormat::kText;
  // Only the failing outlives the input and the writers, which point into it.
  bool failed = false;
  bool output_failed = false;  // a failure raised is the output's
  try {
    // A missing default input is the empty table the plain run reads.
    const WholeInput input(file_system, files.input,
                           files.input_named ? WholeInput::Missing::kError : WholeInput::Missing::kEmpty);
    // A file cut inside its last page reads as zeros there, which the
    // check would blame on the table.
    const auto require_whole_input = [&input] {
      if (input.CutShort()) throw InputCutShort{};
    };
    // Runs `step` of a machine format's output, a failure it raises being
    // the output's.
    const auto as_output = [&output_failed](const auto& step) {
      try {
        step();
      } catch (...) {
        output_failed = true;
        throw;
      }
    };
    std::optional<TextFileWriter> output;  // opened with the first piece
    const auto open_output = [&] {
      if (!output) output.emplace(file_system, files.output);
    };
    OutputPieces pieces([&](std::string_view piece) {
      require_whole_input();
      if (text) {
        WriteText(STDERR_FILENO, piece);
        return;
      }
      as_output([&] {
        open_output();
        output->Write(piece);
      });
    });
    const std::string working_directory =
        options.format == ReportFormat::kSarif ? WorkingDirectory() : std::string();
    ReportSetting setting;
    setting.format = options.format;
    setting.path = files.input;
    setting.file_bytes = input.AsText();
    setting.shown = location;
    setting.caret = options.caret;
    setting.tool = SarifTool{program.name, TABS_VERSION, check.kinds};
    setting.working_directory = working_directory;
    if (text && input.WasMissing()) {
      pieces.text() += std::string(program.name) + ": " + shown + ": note: " + std::string(kMissingDefaultNote) + "\n";
    }
    ReportWriter writer(setting, pieces);
    const CheckCounts counts = RunProgramCheck(check.run, input.AsText(), options.warnings, writer);
    writer.End(counts.errors, counts.warnings);
    require_whole_input();
    failed = counts.Fail(options.warnings.Strict());
    pieces.Finish();
    if (!text) {
      as_output([&] {
        open_output();
        output->Commit();
      });
    }
  } catch (const InputCutShort&) {
    WriteFailureLine(program.name, shown, kCutShortWhat);
    return 1;
  } catch (...) {
    return EndWithFailureLine(program.name, output_failed ? OutputName(files.output) : shown);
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

// The text or table is written in pieces of about 64 KiB as it is made
// (OutputPieces), so that a table is never held whole beside the records.
// The first piece goes out only once the file has passed every check, and
// before each piece, and before the end, the input is asked whether it was
// cut short, as the check's report does; a FILE is written beside its place
// and put there only once the whole is written.
int RunDecompile(const ProgramInfo& program, const ChosenFiles& files, bool verbose, DecompileFormat format,
                 DecompileWriter decompile, FileSystem& file_system) {
  const std::string input_name = InputName(files.input);
  bool output_failed = false;  // a failure raised is the output's
  try {
    const WholeInput input(file_system, files.input);
    const auto require_whole_input = [&input] {
      if (input.CutShort()) throw InputCutShort{};
    };
    const auto as_output = [&output_failed](const auto& step) {
      try {
        step();
      } catch (...) {
        output_failed = true;
        throw;
      }
    };
    std::optional<TextFileWriter> output;  // opened with the first piece
    const auto open_output = [&] {
      if (!output) output.emplace(file_system, files.output);
    };
    std::size_t lines = 0;
    OutputPieces pieces([&](std::string_view piece) {
      require_whole_input();
      lines += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
      as_output([&] {
        open_output();
        output->Write(piece);
      });
    });
    try {
      decompile(input.AsText(), input_name, format, pieces);
      pieces.Finish();
    } catch (...) {
      // A file cut inside its last page reads as zeros there: a refusal, a
      // failed compile check, or a text that is not the file's.
      if (output_failed || !input.CutShort()) throw;
      throw InputCutShort{};
    }
    require_whole_input();
    as_output([&] {
      open_output();
      output->Commit();
    });
    if (verbose) {
      const std::size_t records = input.AsText().size() / program.record_size;
      as_output([&] { WriteText(STDERR_FILENO, DecompileSummaryLine(files, records, lines)); });
    }
  } catch (const InputCutShort&) {
    WriteFailureLine(program.name, input_name, kCutShortWhat);
    return 1;
  } catch (...) {
    return EndWithFailureLine(program.name, output_failed ? OutputName(files.output) : input_name);
  }
  return 0;
}

}  // namespace tabs
