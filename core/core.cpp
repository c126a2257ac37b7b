// The library's calls, each a run of a program's parts over bytes in
// memory: the conversion over a MemoryFileSystem that keeps its output, the
// check and its formats writing into a string, the decompiler as it is.
// Nothing here is shared between calls.
#include "tabcompilers/core.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>

#include "common/check/check_output.h"
#include "common/check/diagnostic.h"
#include "common/check/section_walk.h"
#include "common/decompile/decompiler.h"
#include "common/files/file_system.h"
#include "common/files/memory_file_system.h"
#include "common/program/program.h"
#include "common/report/exceptions.h"
#include "common/report/report.h"
#include "reltab/reltab.h"
#include "waretab/waretab.h"

#ifndef TABS_VERSION
#error "TABS_VERSION comes from the build"
#endif

namespace tabcompilers {

namespace {

// The public enumerations are thin over the engine's (tabs::): each value
// stands for the engine's of the same name, in the same order.
template <typename Public, typename Engine>
constexpr bool SameEnumerators(std::initializer_list<std::pair<Public, Engine>> pairs) {
  // Compares each pair by its underlying integer and gives false at the first mismatch; for
  // example, if kWarning held 1 on one side and 0 on the other, the assertion below would fail the
  // build.
  for (const auto& [public_value, engine_value] : pairs) {
    if (static_cast<int>(public_value) != static_cast<int>(engine_value)) return false;
  }
  return true;
}
static_assert(SameEnumerators<Severity, tabs::Severity>(
    {{Severity::kError, tabs::Severity::kError}, {Severity::kWarning, tabs::Severity::kWarning}}));
static_assert(SameEnumerators<ReportFormat, tabs::ReportFormat>({{ReportFormat::kText, tabs::ReportFormat::kText},
                                                                 {ReportFormat::kJson, tabs::ReportFormat::kJson},
                                                                 {ReportFormat::kSarif, tabs::ReportFormat::kSarif},
                                                                 {ReportFormat::kGithub, tabs::ReportFormat::kGithub}}));
static_assert(SameEnumerators<DecompileFormat, tabs::DecompileFormat>({{DecompileFormat::kIni, tabs::DecompileFormat::kIni},
                                                                       {DecompileFormat::kCsv, tabs::DecompileFormat::kCsv},
                                                                       {DecompileFormat::kJson, tabs::DecompileFormat::kJson}}));
static_assert(std::size(tabs::kReportFormatNames) == 4 && std::size(tabs::kDecompileFormatNames) == 3);

// Any value other than kWaretab selects reltab's parts.
const tabs::ProgramParts& PartsOf(Program program) {
  return program == Program::kWaretab ? tabs::WaretabProgram() : tabs::ReltabProgram();
}

// Runs `call`, handing a failure of ours on to the caller as the standard
// exception of its meaning: memory running out as std::bad_alloc, any other
// as std::runtime_error with its message.
template <typename Call>
auto Run(Call call) {
  // Exceptions that are not tabs::Exception, such as std::invalid_argument from SwitchesOf or
  // whatever a caller's callback raises, pass through unchanged; the EOutOfMemory handler is tried
  // before the general one.
  try {
    return call();
  } catch (const tabs::EOutOfMemory&) {
    throw std::bad_alloc();
  } catch (const tabs::Exception& exception) {
    throw std::runtime_error(std::string(exception.Message()));
  }
}

// Copies the engine's place into the public range field by field: line, column and length keep
// their meaning.
TextRange RangeOf(const tabs::Place& place) { return {place.line, place.column, place.length}; }

// The report is built in a fixed stack buffer of kReportCapacity bytes; PrepareReport returns how
// many it filled, and only those are copied into the result.
CompileFailure FailureOf(const tabs::Exception& exception, std::string_view program) {
  char report[tabs::kReportCapacity];
  const std::size_t length = tabs::PrepareReport(exception, program, report);
  return {exception.ClassName(), std::string(exception.Message()), std::string(report, length)};
}

// The warnings shown and the strictness that `options` ask for: strict
// first, as --strict placed before the -W arguments, the later winning.
tabs::WarningSwitches SwitchesOf(const tabs::ProgramCheck& check, const CheckOptions& options) {
  // Strictness is set before the -W arguments are applied, so a later "no-error" among them can
  // undo it; a non-empty problem means Apply met a name it does not know, and its text becomes the
  // std::invalid_argument message.
  tabs::WarningSwitches switches(options.strict);
  if (const std::optional<std::string> problem = switches.Apply(options.warnings, check.kinds)) {
    throw std::invalid_argument(*problem);
  }
  return switches;
}

}  // namespace

// TABS_VERSION must be defined by the build, as the #error above enforces.
std::string_view Version() { return TABS_VERSION; }

ProgramFacts Facts(Program program) {
  const tabs::ProgramInfo& info = PartsOf(program).info;
  return {info.name, info.default_input, info.default_output, info.record_size};
}

// A linear search over both programs by their info name; for example, "reltab" gives kReltab, and
// any other text, an empty one included, gives nullopt.
std::optional<Program> ProgramNamed(std::string_view name) {
  for (const Program program : {Program::kWaretab, Program::kReltab}) {
    if (PartsOf(program).info.name == name) return program;
  }
  return std::nullopt;
}

// Not wrapped in Run: an engine failure is reported inside the result, not raised.
CompileResult Compile(Program program, std::string_view text) {
  const tabs::ProgramParts& parts = PartsOf(program);
  const std::string input(parts.info.default_input);
  const std::string output(parts.info.default_output);
  CompileResult result;
  // The memory file system serves `text` under the default input name and writes into
  // result.records under the default output name, so bytes written before a failure stay in the
  // result.
  tabs::MemoryFileSystem files(input, text, output, result.records);
  try {
    result.section_count = parts.convert(input, output, files).sections;
  } catch (...) {
    tabs::UseCurrentException(
        [&](const tabs::Exception& exception) { result.failure = FailureOf(exception, parts.info.name); });
  }
  // Computed after a failure too, by integer division; for example, 132 bytes of waretab records
  // with record_size 66 give 2.
  result.record_count = result.records.size() / parts.info.record_size;
  return result;
}

std::string_view SeverityName(Severity severity) {
  return tabs::SeverityName(static_cast<tabs::Severity>(severity));
}

std::vector<DiagnosticKind> DiagnosticKinds(Program program) {
  std::vector<DiagnosticKind> kinds;
  // Copies the kinds in the engine's order; the severity cast relies on the assertions above.
  for (const tabs::DiagnosticKind* kind : PartsOf(program).check.kinds) {
    kinds.push_back({kind->name, static_cast<Severity>(kind->severity), kind->description});
  }
  return kinds;
}

CheckResult Check(Program program, std::string_view text, const CheckOptions& options) {
  // Run converts engine failures; the std::invalid_argument from SwitchesOf leaves unchanged.
  return Run([&] {
    const tabs::ProgramCheck& check = PartsOf(program).check;
    const tabs::WarningSwitches switches = SwitchesOf(check, options);
    // Each diagnostic goes into the result as it is found, its message
    // moved: none is held twice.
    class Results final : public tabs::DiagnosticSink {
     public:
      explicit Results(std::vector<Diagnostic>& diagnostics) : diagnostics_(diagnostics) {}
      // Returning true asks the check to attach related places, which Add then copies.
      bool TakesRelated() const override { return true; }
      void Add(tabs::Diagnostic&& diagnostic) override {
        // The diagnostic is appended first and then given its related place and fix through the
        // returned reference; only the main message is moved, while the related message and fix
        // texts are copied.
        Diagnostic& added = diagnostics_.emplace_back(
            Diagnostic{diagnostic.kind->name, static_cast<Severity>(diagnostic.severity()), diagnostic.place.line,
                       diagnostic.place.column, diagnostic.place.length, std::move(diagnostic.message)});
        if (diagnostic.related) added.related = RelatedPlace{RangeOf(diagnostic.related->place), diagnostic.related->message};
        if (diagnostic.fix) {
          added.fix = Fix{diagnostic.fix->title, RangeOf(diagnostic.fix->range), diagnostic.fix->replacement};
        }
      }

     private:
      std::vector<Diagnostic>& diagnostics_;
    };
    CheckResult result;
    Results results(result.diagnostics);
    // The counts come from the check itself, not from the size of result.diagnostics.
    const tabs::CheckCounts counts = tabs::RunProgramCheck(check.run, text, switches, results);
    result.errors = counts.errors;
    result.warnings = counts.warnings;
    // Strict() is read after Apply, so -Werror and "no-error" in the options are already
    // reflected.
    result.failed = counts.Fail(switches.Strict());
    return result;
  });
}

std::optional<ReportFormat> ReportFormatNamed(std::string_view name) {
  // The position in the name table is the enumerator's value; for example, "sarif" at index 2
  // gives kSarif.
  const auto found = std::find(std::begin(tabs::kReportFormatNames), std::end(tabs::kReportFormatNames), name);
  if (found == std::end(tabs::kReportFormatNames)) return std::nullopt;
  return static_cast<ReportFormat>(found - std::begin(tabs::kReportFormatNames));
}

namespace {

// The report of what the check of `parts` finds in `text` as `report` asks
// for it, handed to `out`: `write(writer)` hands the diagnostics to `writer`
// and gives their counts.
template <typename Write>
void WriteReport(const tabs::ProgramParts& parts, std::string_view text, const ReportOptions& report,
                 tabs::OutputPieces& out, Write write) {
  // An empty file name falls back to the program's default input; the shown name is derived from
  // that path, not from the raw option.
  const std::string path = report.file_name.empty() ? std::string(parts.info.default_input) : report.file_name;
  const std::string shown = tabs::LocationInputName(path);
  tabs::ReportSetting setting;
  setting.format = static_cast<tabs::ReportFormat>(report.format);
  setting.path = path;
  setting.file_bytes = text;
  setting.shown = shown;
  setting.caret = report.caret;
  setting.tool = tabs::SarifTool{parts.info.name, TABS_VERSION, parts.check.kinds};
  setting.working_directory = report.working_directory;
  // The writer takes every diagnostic through `write` before End receives the counts, and Finish
  // comes last to flush what remains in `out`.
  tabs::ReportWriter writer(setting, out);
  const tabs::CheckCounts counts = write(writer);
  writer.End(counts.errors, counts.warnings);
  out.Finish();
}

// The report of the check of `text`, written as the check finds the
// diagnostics: none is held.
void WriteCheck(Program program, std::string_view text, const CheckOptions& options, const ReportOptions& report,
                tabs::OutputPieces& out) {
  const tabs::ProgramParts& parts = PartsOf(program);
  // Switches are resolved before WriteReport starts, so an unknown -W name raises before any piece
  // is produced.
  const tabs::WarningSwitches switches = SwitchesOf(parts.check, options);
  WriteReport(parts, text, report, out, [&](tabs::ReportWriter& writer) {
    return tabs::RunProgramCheck(parts.check.run, text, switches, writer);
  });
}

}  // namespace

std::string CheckReport(Program program, std::string_view text, const CheckOptions& options,
                        const ReportOptions& report) {
  return Run([&] {
    // FormattedWhole gathers every piece the writer produces into the single returned string.
    return tabs::FormattedWhole(
        [&](tabs::OutputPieces& out) { WriteCheck(program, text, options, report, out); });
  });
}

void WriteCheckReport(Program program, std::string_view text, const CheckOptions& options,
                      const ReportOptions& report, const std::function<void(std::string_view piece)>& write) {
  Run([&] {
    // Each finished piece goes straight to the caller's callback; nothing is accumulated here.
    tabs::OutputPieces out([&write](std::string_view piece) { write(piece); });
    WriteCheck(program, text, options, report, out);
  });
}

std::string FormatCheckReport(Program program, std::string_view text, const CheckResult& result,
                              const ReportOptions& report) {
  return Run([&] {
    const tabs::ProgramParts& parts = PartsOf(program);
    // Every kind is looked up before anything is written, so that an
    // unknown one is refused whatever the format.
    std::vector<const tabs::DiagnosticKind*> kinds;
    // One kind pointer per diagnostic, so that kinds[i] belongs to result.diagnostics[i] in the
    // loop below.
    kinds.reserve(result.diagnostics.size());
    for (const Diagnostic& diagnostic : result.diagnostics) {
      // A linear search of the program's kinds for each diagnostic, matched by name.
      const auto kind = std::find_if(parts.check.kinds.begin(), parts.check.kinds.end(),
                                     [&](const tabs::DiagnosticKind* known) { return known->name == diagnostic.kind; });
      if (kind == parts.check.kinds.end()) {
        throw std::invalid_argument("no diagnostic kind of " + std::string(parts.info.name) + " is named '" +
                                    std::string(diagnostic.kind) + "'");
      }
      kinds.push_back(*kind);
    }
    return tabs::FormattedWhole([&](tabs::OutputPieces& out) {
      WriteReport(parts, text, report, out, [&](tabs::ReportWriter& writer) {
        // One diagnostic of the engine's at a time, its message copied into
        // the same string: the result's diagnostics are not held twice.
        tabs::Diagnostic engine{};
        // One engine diagnostic is reused for every entry; only its kind, place and message are
        // set on each pass.
        for (std::size_t i = 0; i < kinds.size(); ++i) {
          const Diagnostic& diagnostic = result.diagnostics[i];
          engine.kind = kinds[i];
          engine.place = {diagnostic.line, diagnostic.column, diagnostic.length};
          engine.message.assign(diagnostic.message);
          writer.Write(engine);
        }
        // The counts written at the end are those stored in `result`, not recounted from the
        // diagnostics.
        return tabs::CheckCounts{result.errors, result.warnings};
      });
    });
  });
}

// Same lookup as ReportFormatNamed; for example, "json" is at index 2 and gives kJson.
std::optional<DecompileFormat> DecompileFormatNamed(std::string_view name) {
  const auto found = std::find(std::begin(tabs::kDecompileFormatNames), std::end(tabs::kDecompileFormatNames), name);
  if (found == std::end(tabs::kDecompileFormatNames)) return std::nullopt;
  return static_cast<DecompileFormat>(found - std::begin(tabs::kDecompileFormatNames));
}

DecompileResult Decompile(Program program, std::string_view records, DecompileFormat format,
                          std::string_view file_name) {
  return Run([&] {
    const tabs::ProgramParts& parts = PartsOf(program);
    DecompileResult result;
    try {
      // The refusal names the file as the program's line does: quoted where
      // it must be, "-" as standard input.
      const std::string name = tabs::InputName(file_name.empty() ? parts.info.default_output : file_name);
      result.text = parts.decompile(records, name, static_cast<tabs::DecompileFormat>(format));
    } catch (const tabs::DecompileError& refusal) {
      result.refusal = refusal.what();
    }
    return result;
  });
}

Outline OutlineOf(std::string_view text) {
  return Run([&] {
    // At turns the entry's key and value positions into places, which RangeOf makes into ranges.
    const auto entry_of = [](const tabs::WalkedEntry& entry) {
      return OutlineEntry{entry.line, RangeOf(entry.At(entry.key)), RangeOf(entry.At(entry.value))};
    };
    Outline outline;
    // The preamble is read before the first Next call; Next then refills `entries` for each
    // section until it returns none.
    tabs::SectionWalk walk(text);
    for (const tabs::WalkedEntry& entry : walk.Preamble()) outline.preamble.push_back(entry_of(entry));
    std::vector<tabs::WalkedEntry> entries;
    while (const std::optional<tabs::WalkedSection> section = walk.Next(entries)) {
      OutlineSection& added = outline.sections.emplace_back();
      added.line = section->line;
      added.name = RangeOf(section->At(section->name));
      added.last_line = walk.NextLine() - 1;
      added.entries.reserve(entries.size());
      for (const tabs::WalkedEntry& entry : entries) added.entries.push_back(entry_of(entry));
    }
    return outline;
  });
}

std::vector<std::string_view> KeyNames(Program program) {
  // waretab has no fixed key names, so its list is empty; reltab's are copied from
  // kVersionKeyNames.
  if (program == Program::kWaretab) return {};
  return {tabs::kVersionKeyNames.begin(), tabs::kVersionKeyNames.end()};
}

std::vector<std::size_t> RecordsOfLine(Program program, std::string_view text, std::size_t line) {
  // The engine computes the indexes; Run only converts its failures.
  return Run([&] { return PartsOf(program).records_of_line(text, line); });
}

std::vector<RecordField> RecordFields(Program program, std::string_view record) {
  return Run([&] {
    std::vector<RecordField> fields;
    // The engine returns its field vector as a temporary, kept alive for the loop, so each value
    // can be moved out of it rather than copied.
    for (tabs::RecordField& field : PartsOf(program).record_fields(record)) {
      fields.push_back({field.name, field.offset, field.size, std::move(field.value)});
    }
    return fields;
  });
}

}  // namespace tabcompilers
