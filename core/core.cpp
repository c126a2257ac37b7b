// The library's calls, each a run of a program's parts over bytes in
// memory: the conversion over a MemoryFileSystem that keeps its output, the
// check and its formats writing into a string, the decompiler as it is.
// Nothing here is shared between calls.
#include "tabcompilers/core.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>

#include "common/check/check_output.h"
#include "common/check/check_report.h"
#include "common/check/check_run.h"
#include "common/check/warning_switches.h"
#include "common/decompile/decompiler.h"
#include "common/files/memory_file_system.h"
#include "common/program/program.h"
#include "common/report/current_exception.h"
#include "common/report/exceptions.h"
#include "common/report/report.h"
#include "common/text/quote.h"
#include "reltab/reltab_program.h"
#include "waretab/waretab_program.h"

#ifndef TABS_VERSION
#error "TABS_VERSION comes from the build"
#endif

namespace tabcompilers {

namespace {

// The public enumerations are the engine's own, in the same order.
static_assert(static_cast<int>(ReportFormat::kGithub) == static_cast<int>(DiagnosticsFormat::kGithub));
static_assert(static_cast<int>(DecompileFormat::kJson) == static_cast<int>(::DecompileFormat::kJson));

const ProgramParts& PartsOf(Program program) {
  return program == Program::kWaretab ? WaretabProgram() : ReltabProgram();
}

// Runs `call`, handing a failure of ours on to the caller as the standard
// exception of its meaning: memory running out as std::bad_alloc, any other
// as std::runtime_error with its message.
template <typename Call>
auto Run(Call call) {
  try {
    return call();
  } catch (const EOutOfMemory&) {
    throw std::bad_alloc();
  } catch (const ::Exception& exception) {
    throw std::runtime_error(std::string(exception.Message()));
  }
}

CompileFailure FailureOf(const ::Exception& exception, std::string_view program) {
  char report[kReportCapacity];
  const std::size_t length = PrepareReport(exception, program, report);
  return {exception.ClassName(), std::string(exception.Message()), std::string(report, length)};
}

// The warnings shown and the strictness that `options` ask for: --strict
// first, then the -W arguments in order, the later winning.
struct Switches {
  WarningSwitches shown;
  bool strict = false;
};

Switches SwitchesOf(const ProgramCheck& check, const CheckOptions& options) {
  Switches switches;
  switches.strict = options.strict;
  for (const std::string& argument : options.warnings) {
    if (const std::optional<bool> strict = StrictnessSwitch(argument)) switches.strict = *strict;
  }
  if (const std::optional<std::string> problem = switches.shown.Apply(options.warnings, check.kinds)) {
    throw std::invalid_argument(*problem);
  }
  return switches;
}

tabcompilers::Severity SeverityOf(::Severity severity) {
  return severity == ::Severity::kError ? tabcompilers::Severity::kError : tabcompilers::Severity::kWarning;
}

}  // namespace

std::string_view Version() { return TABS_VERSION; }

ProgramFacts Facts(Program program) {
  const ProgramInfo& info = PartsOf(program).info;
  return {info.name, info.default_input, info.default_output, info.record_size};
}

std::optional<Program> ProgramNamed(std::string_view name) {
  for (const Program program : {Program::kWaretab, Program::kReltab}) {
    if (PartsOf(program).info.name == name) return program;
  }
  return std::nullopt;
}

CompileResult Compile(Program program, std::string_view text) {
  const ProgramParts& parts = PartsOf(program);
  const std::string input(parts.info.default_input);
  const std::string output(parts.info.default_output);
  CompileResult result;
  MemoryFileSystem files(input, text, output, result.records);
  try {
    result.section_count = parts.convert(input, output, files).sections;
  } catch (...) {
    UseCurrentException(
        [&](const ::Exception& exception) { result.failure = FailureOf(exception, parts.info.name); });
  }
  result.record_count = result.records.size() / parts.info.record_size;
  return result;
}

std::string_view SeverityName(Severity severity) {
  return ::SeverityName(severity == Severity::kError ? ::Severity::kError : ::Severity::kWarning);
}

std::vector<DiagnosticKind> DiagnosticKinds(Program program) {
  std::vector<DiagnosticKind> kinds;
  for (const ::DiagnosticKind* kind : PartsOf(program).check.kinds) {
    kinds.push_back({kind->name, SeverityOf(kind->severity), kind->description});
  }
  return kinds;
}

CheckResult Check(Program program, std::string_view text, const CheckOptions& options) {
  return Run([&] {
    const ProgramCheck& check = PartsOf(program).check;
    const Switches switches = SwitchesOf(check, options);
    const CheckFindings findings = RunProgramCheck(check.run, text, switches.shown);
    CheckResult result;
    result.diagnostics.reserve(findings.diagnostics.size());
    for (const ::Diagnostic& diagnostic : findings.diagnostics) {
      result.diagnostics.push_back({diagnostic.kind->name, SeverityOf(diagnostic.severity()),
                                    diagnostic.place.line, diagnostic.place.column, diagnostic.place.length,
                                    diagnostic.text});
    }
    result.errors = findings.errors;
    result.warnings = findings.warnings;
    result.failed = findings.Fail(switches.strict);
    return result;
  });
}

std::optional<ReportFormat> ReportFormatNamed(std::string_view name) {
  const auto found = std::find(std::begin(kDiagnosticsFormatNames), std::end(kDiagnosticsFormatNames), name);
  if (found == std::end(kDiagnosticsFormatNames)) return std::nullopt;
  return static_cast<ReportFormat>(found - std::begin(kDiagnosticsFormatNames));
}

std::string CheckReport(Program program, std::string_view text, const CheckOptions& options,
                        const ReportOptions& report) {
  return Run([&] {
    const ProgramParts& parts = PartsOf(program);
    const Switches switches = SwitchesOf(parts.check, options);
    const CheckFindings findings = RunProgramCheck(parts.check.run, text, switches.shown);
    const std::string path = report.file_name.empty() ? std::string(parts.info.default_input) : report.file_name;
    const ::CheckReport whole{path, text, findings.diagnostics, findings.errors, findings.warnings};
    return FormattedWhole([&](OutputPieces& out) {
      if (report.format == ReportFormat::kText) {
        WriteTextDiagnostics(whole, LocationName(path), report.caret, out);
        return;
      }
      const SarifTool tool{parts.info.name, TABS_VERSION, parts.check.kinds};
      WriteMachineDiagnostics(whole, static_cast<DiagnosticsFormat>(report.format), tool,
                              report.working_directory, out);
    });
  });
}

std::optional<DecompileFormat> DecompileFormatNamed(std::string_view name) {
  const auto found = std::find(std::begin(kDecompileFormatNames), std::end(kDecompileFormatNames), name);
  if (found == std::end(kDecompileFormatNames)) return std::nullopt;
  return static_cast<DecompileFormat>(found - std::begin(kDecompileFormatNames));
}

DecompileResult Decompile(Program program, std::string_view records, DecompileFormat format,
                          std::string_view file_name) {
  return Run([&] {
    const ProgramParts& parts = PartsOf(program);
    DecompileResult result;
    try {
      result.text = parts.decompile(records, file_name.empty() ? parts.info.default_output : file_name,
                                    static_cast<::DecompileFormat>(format));
    } catch (const DecompileError& refusal) {
      result.refusal = refusal.what();
    }
    return result;
  });
}

}  // namespace tabcompilers
