#include "common/cli/decompile_mode.h"

#include <unistd.h>

#include <algorithm>

#include "common/cli/failures.h"
#include "common/cli/summary_line.h"
#include "common/cli/whole_input.h"
#include "common/files/text_file.h"

namespace tabs {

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
