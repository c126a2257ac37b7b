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

// What a mode's output raises when the input was cut short under it:
// nothing more is written, and the run ends with the line of the cut.
struct InputCutShort {};

// The output of a mode that is written in pieces as it is made, to FILE or
// standard output. Before each piece goes out, and before the end, the
// input is asked whether it was cut short (a file cut inside its last page
// reads as zeros there). FILE is opened with the first piece, so that an
// input's failure is told before an output's, and is put in its place only
// once whole. A failure raised while writing sets `failed`, which outlives
// the output, so that the failure line names the output.
class PieceOutput {
 public:
  PieceOutput(FileSystem& file_system, const std::string& path, const WholeInput& input, bool& failed)
      : file_system_(file_system), path_(path), input_(input), failed_(failed) {}

  void RequireWholeInput() const {
    if (input_.CutShort()) throw InputCutShort{};
  }

  void Write(std::string_view piece) {
    RequireWholeInput();
    AsOutput([&] {
      Open();
      output_->Write(piece);
    });
  }

  void Commit() {
    RequireWholeInput();
    AsOutput([&] {
      Open();
      output_->Commit();
    });
  }

  // Runs `step`, a failure it raises being the output's.
  template <typename Step>
  void AsOutput(const Step& step) {
    try {
      step();
    } catch (...) {
      failed_ = true;
      throw;
    }
  }

 private:
  void Open() {
    if (!output_) output_.emplace(file_system_, path_);
  }

  FileSystem& file_system_;
  const std::string& path_;
  const WholeInput& input_;
  bool& failed_;
  std::optional<TextFileWriter> output_;
};

}  // namespace

// The report is written as the check finds its diagnostics, in pieces of
// about 64 KiB (OutputPieces, PieceOutput), so that none is held. A report
// of up to a piece, which is every report of a few hundred diagnostics, is
// never written when the input was cut short, as the line of the cut takes
// its place.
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
    // The text form goes to standard error, the others to their output.
    PieceOutput output(file_system, files.output, input, output_failed);
    OutputPieces pieces([&](std::string_view piece) {
      if (text) {
        output.RequireWholeInput();
        WriteText(STDERR_FILENO, piece);
      } else {
        output.Write(piece);
      }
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
    output.RequireWholeInput();
    failed = counts.Fail(options.warnings.Strict());
    pieces.Finish();
    if (!text) output.Commit();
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
// goes out as the check's report does (PieceOutput).
int RunDecompile(const ProgramInfo& program, const ChosenFiles& files, bool verbose, DecompileFormat format,
                 DecompileWriter decompile, FileSystem& file_system) {
  const std::string input_name = InputName(files.input);
  bool output_failed = false;  // a failure raised is the output's
  try {
    const WholeInput input(file_system, files.input);
    PieceOutput output(file_system, files.output, input, output_failed);
    std::size_t lines = 0;
    OutputPieces pieces([&](std::string_view piece) {
      output.Write(piece);
      lines += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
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
    output.Commit();
    if (verbose) {
      const std::size_t records = input.AsText().size() / program.record_size;
      output.AsOutput([&] { WriteText(STDERR_FILENO, DecompileSummaryLine(files, records, lines)); });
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
