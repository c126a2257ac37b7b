// The library through its public header only, against the built programs
// run as a user runs them: the same bytes, reports and texts, in memory.
#include <tabcompilers/core.h>

#include <gtest/gtest.h>


#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/built_program.h"
#include "tests/support/check_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

namespace tc = tabcompilers;

// One program under test. Its failing text must fail only after producing records, since the first
// test asserts a failed record_count above zero.
struct ProgramCase {
  tc::Program program;
  const char* binary;
  const char* example;  // the bundled input
  const char* failing;  // an input whose run fails after some records
};

// Tests walk this table in order. The thread test maps text indices 0 and 1 to waretab and 2 and 3
// to reltab, which holds only while waretab stays first.
const ProgramCase kPrograms[] = {
    {tc::Program::kWaretab, WARETAB_PATH, EXAMPLES_DIR "/items.txt", "[A]\n0001=a,0102030405\n0002=b,0102030405\n0003=x,010203040G\n"},
    {tc::Program::kReltab, RELTAB_PATH, EXAMPLES_DIR "/versions.ini",
     "[v1]\nVcrAdress=1\n[v2]\nVcrAdress=12ab\n[v3]\n"},
};

// Only the arguments are set; stdin data is added afterwards by the tests that need it.
RunOptions Arguments(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

tc::ReportOptions Json() {
  tc::ReportOptions options;
  options.format = tc::ReportFormat::kJson;
  return options;
}

// These are the names a run without arguments reads and writes in its working directory, taken
// from the program's facts.
std::string Input(const ProgramCase& c) { return std::string(tc::Facts(c.program).default_input); }
std::string Output(const ProgramCase& c) { return std::string(tc::Facts(c.program).default_output); }

// The plain run of `text` in a fresh directory: its output file and report.
struct PlainRun {
  std::string records;
  std::string report;
  int exit_code;
};
// Mimics a user's plain run: the text becomes the default input of a fresh temporary directory,
// and the binary runs there with no arguments.
PlainRun RunPlain(const ProgramCase& c, const std::string& text) {
  TempDir dir;
  WriteFile(dir / Input(c), text);
  const RunResult run = RunBuiltProgram(c.binary, dir.path());
  // A run that fails before writing leaves no output file. That gives an empty string, so a
  // missing file and an empty one compare alike.
  return {FileExists(dir / Output(c)) ? ReadFile(dir / Output(c)) : std::string(), run.stderr_text, run.exit_code};
}

TEST(CoreCompile, GivesTheProgramsBytesAndReports) {
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(tc::Facts(c.program).name);
    const std::string example = ReadFile(c.example);
    const tc::CompileResult compiled = tc::Compile(c.program, example);
    ASSERT_FALSE(compiled.failure) << compiled.failure->report;
    EXPECT_EQ(compiled.records, RunPlain(c, example).records);
    // The count is derived from the byte length: reltab records are 1064 bytes, so 2128 bytes
    // would give 2.
    EXPECT_EQ(compiled.record_count, compiled.records.size() / tc::Facts(c.program).record_size);
    EXPECT_GT(compiled.section_count, 0u);

    const tc::CompileResult failed = tc::Compile(c.program, c.failing);
    const PlainRun run = RunPlain(c, c.failing);
    ASSERT_TRUE(failed.failure);
    ASSERT_EQ(run.exit_code, 1);
    EXPECT_EQ(failed.records, run.records);  // what the run left in its output
    EXPECT_EQ(failed.record_count, run.records.size() / tc::Facts(c.program).record_size);
    EXPECT_GT(failed.record_count, 0u);
    // The reports are compared after MaskAddress on both sides, so only what that helper leaves
    // has to match; the message must also occur inside the report.
    EXPECT_EQ(failed.failure->class_name, "EConvertError");
    EXPECT_EQ(MaskAddress(failed.failure->report), MaskAddress(run.report));
    EXPECT_NE(failed.failure->report.find(failed.failure->message), std::string::npos);
  }
}

TEST(CoreCompile, EmptyTableGivesNoRecords) {
  for (const ProgramCase& c : kPrograms) {
    const tc::CompileResult compiled = tc::Compile(c.program, "");
    EXPECT_FALSE(compiled.failure);
    EXPECT_EQ(compiled.records, "");
    EXPECT_EQ(compiled.record_count, 0u);
  }
}

// On every fixture and in every format, CheckReport must equal what the program prints for
// --check, and Check and FormatCheckReport must agree with it.
TEST(CoreCheck, EveryFormatIsTheProgramsOnEveryFixture) {
  for (const ProgramCase& c : kPrograms) {
    const std::string name(tc::Facts(c.program).name);
    for (const std::string& fixture : CheckFixtures(name)) {
      SCOPED_TRACE(fixture);
      const std::string text = ReadFile(fixture);
      TempDir dir;
      WriteFile(dir / Input(c), text);
      for (const char* format : {"text", "json", "sarif", "github"}) {
        SCOPED_TRACE(format);
        const RunResult run =
            RunBuiltProgram(c.binary, dir.path(), Arguments({"--check", "--diagnostics-format", format}));
        tc::ReportOptions options;
        options.format = *tc::ReportFormatNamed(format);
        options.working_directory = dir.path();
        const std::string report = tc::CheckReport(c.program, text, {}, options);
        // The text format goes to standard error and the other formats to standard output.
        EXPECT_EQ(report, std::string(format) == "text" ? run.stderr_text : run.stdout_text);
        const tc::CheckResult checked = tc::Check(c.program, text);
        EXPECT_EQ(checked.failed, run.exit_code == 1);
        // The report of a check already made is the same report.
        EXPECT_EQ(tc::FormatCheckReport(c.program, text, checked, options), report);
      }
    }
  }
}

// Reports large enough to split are streamed through the callback and rejoined. Afterwards, an
// exception thrown from the callback must stop the output.
TEST(CoreCheck, WriteCheckReportHandsOnTheReportInPiecesOfWholeCharacters) {
  // Enough warnings, each quoting a name of two- to four-byte characters,
  // for a report of many pieces in every format.
  std::string items = "[A]\n";
  // This builds 3000 keys from 010000 to 012999. Each names an item holding a two-, a three- and a
  // four-byte UTF-8 sequence, so piece boundaries often meet multibyte characters.
  for (int i = 0; i < 3000; ++i) items += "0" + std::to_string(10000 + i) + "=H\xC3\xA4mmer\xE2\x82\xAC\xF0\x9D\x84\x9E,0102030401\n";
  std::string versions;
  for (int i = 0; i < 300; ++i) {
    // Builds 300 reltab sections, each with a two-byte sequence in VcrAdress and ten soad lines
    // holding a three-byte one.
    versions += "[V" + std::to_string(i) + "]\nVcrAdress=x\xC3\xA4\n";
    for (int k = 0; k < 10; ++k) versions += "soad=\xE2\x82\xAC" + std::to_string(k) + "\n";
  }
  for (const auto& [program, text] : {std::pair{tc::Program::kWaretab, items}, std::pair{tc::Program::kReltab, versions}}) {
    for (const char* format : {"text", "json", "sarif", "github"}) {
      SCOPED_TRACE(format);
      tc::ReportOptions options;
      options.format = *tc::ReportFormatNamed(format);
      std::vector<std::string> pieces;
      tc::WriteCheckReport(program, text, {}, options, [&](std::string_view piece) { pieces.emplace_back(piece); });
      ASSERT_GT(pieces.size(), 2u);
      std::string joined;
      for (const std::string& piece : pieces) {
        ASSERT_FALSE(piece.empty());
        // A piece ends after a whole character: its last byte is ASCII.
        EXPECT_LT(static_cast<unsigned char>(piece.back()), 0x80);
        EXPECT_LT(piece.size(), 128u * 1024);
        joined += piece;
      }
      EXPECT_EQ(joined, tc::CheckReport(program, text, {}, options));
    }
  }
  // What `write` raises goes on up, and nothing more is written.
  int written = 0;
  EXPECT_THROW(tc::WriteCheckReport(tc::Program::kWaretab, items, {}, {},
                                    [&](std::string_view) {
                                      ++written;
                                      throw std::length_error("full");
                                    }),
               std::length_error);
  EXPECT_EQ(written, 1);
}

TEST(CoreCheck, WarningSwitchesAndStrictnessAsOnTheCommandLine) {
  // A repeated key is a warning of waretab's check.
  const std::string text = "[A]\n0001=a,0102030405\n0001=b,0102030405\n";
  const tc::CheckResult all = tc::Check(tc::Program::kWaretab, text);
  ASSERT_EQ(all.warnings, 1u);
  EXPECT_EQ(all.errors, 0u);
  EXPECT_FALSE(all.failed);
  const tc::Diagnostic& d = all.diagnostics.at(0);
  EXPECT_EQ(d.kind, "repeated-key");
  EXPECT_EQ(d.severity, tc::Severity::kWarning);
  EXPECT_EQ(d.line, 3u);
  EXPECT_EQ(d.column, 1u);

  struct Case {
    std::vector<std::string> warnings;
    bool strict;
    std::size_t shown;
    bool failed;
  };
  // The switches are written without their -W prefix. Strict alone fails on the warning, and so
  // does -Werror, but a later -Wno-error cancels -Werror. A disabled warning is neither shown nor
  // counted, so strictness has nothing to fail on, and a later -Wrepeated-key turns it back on.
  const Case cases[] = {
      {{}, true, 1, true},
      {{"error"}, false, 1, true},
      {{"error", "no-error"}, false, 1, false},
      {{"no-error"}, true, 1, false},  // -W after --strict wins
      {{"no-repeated-key"}, true, 0, false},
      {{"no-repeated-key", "repeated-key"}, false, 1, false},
  };
  for (const Case& c : cases) {
    const tc::CheckResult result = tc::Check(tc::Program::kWaretab, text, {c.warnings, c.strict});
    EXPECT_EQ(result.diagnostics.size(), c.shown);
    EXPECT_EQ(result.warnings, c.shown);
    EXPECT_EQ(result.failed, c.failed);
  }
}

TEST(CoreCheck, UnknownWarningIsTheUsageErrorsText) {
  try {
    tc::Check(tc::Program::kWaretab, "", {{"no-repeated-kee"}});
    FAIL() << "no exception";
  } catch (const std::invalid_argument& error) {
    // The message puts the -W prefix back and suggests the nearest known option.
    EXPECT_STREQ(error.what(), "unknown warning option '-Wno-repeated-kee'; did you mean '-Wno-repeated-key'?");
  }
  EXPECT_THROW(tc::CheckReport(tc::Program::kReltab, "", {{"invalid-integer"}}), std::invalid_argument);
  // A result that names a kind the program lacks is no result of its check.
  tc::CheckResult foreign;
  // This hand-made result names a kind waretab does not have, so formatting it throws instead of
  // producing a report.
  foreign.diagnostics.push_back({"repeated-kee", tc::Severity::kWarning, 1, 1, 0, "x"});
  EXPECT_THROW(tc::FormatCheckReport(tc::Program::kWaretab, "", foreign), std::invalid_argument);
}

TEST(CoreDecompile, EveryFormatIsTheProgramsAndRefusalsToo) {
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(tc::Facts(c.program).name);
    TempDir dir;
    const std::string records = tc::Compile(c.program, ReadFile(c.example)).records;
    WriteFile(dir / Output(c), records);
    for (const char* format : {"ini", "csv", "json"}) {
      const RunResult run = RunBuiltProgram(c.binary, dir.path(), Arguments({"--decompile", "--format", format}));
      const tc::DecompileResult result = tc::Decompile(c.program, records, *tc::DecompileFormatNamed(format));
      EXPECT_FALSE(result.refusal);
      EXPECT_EQ(result.text, run.stdout_text) << format;
    }
    // The ini text compiles back to the records.
    EXPECT_EQ(tc::Compile(c.program, tc::Decompile(c.program, records).text).records, records);

    // Dropping the last byte leaves a partial record. The run prints the refusal after the
    // program's name on standard error, and the library returns no text.
    const std::string cut = records.substr(0, records.size() - 1);
    WriteFile(dir / Output(c), cut);
    const RunResult run = RunBuiltProgram(c.binary, dir.path(), Arguments({"--decompile"}));
    const tc::DecompileResult refused = tc::Decompile(c.program, cut);
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.text, "");
    EXPECT_EQ(std::string(tc::Facts(c.program).name) + ": " + *refused.refusal + "\n", run.stderr_text);
  }
}

// A file name as the programs name the file they read: quoted in a refusal
// as the program's line quotes it, its bytes kept in every report, and "-"
// standard input, read by the program from there.
TEST(CoreFileNames, AsTheProgramsNameTheFileTheyRead) {
  // The \xfc literal is split because a hex escape takes every hex digit after it, so one literal
  // would swallow the b. The names cover a space, a line end, a quote, a byte that is not UTF-8
  // and the standard-input dash.
  const char* const names[] = {"odd", "sp ace", "a\nb", "it's", "D\xfc" "bel", "-"};
  for (const ProgramCase& c : kPrograms) {
    SCOPED_TRACE(tc::Facts(c.program).name);
    const std::string refused(tc::Facts(c.program).record_size, '\xff');
    std::string checked;  // a fixture that the check finds fault with
    // Takes the first fixture that produces a diagnostic. If none does, checked ends as the last
    // fixture and the assert after the loop fails.
    for (const std::string& fixture : CheckFixtures(tc::Facts(c.program).name)) {
      checked = ReadFile(fixture);
      if (!tc::Check(c.program, checked).diagnostics.empty()) break;
    }
    ASSERT_FALSE(tc::Check(c.program, checked).diagnostics.empty());
    // Each name is copied into a string, so the comparison with "-" compares text rather than
    // pointers.
    for (const std::string stem : names) {
      const bool stream = stem == "-";
      // For "-" both arguments are the dash itself: the program reads standard input, and the
      // library gets "-" as the file name.
      const std::string records = stream ? stem : stem + ".dat";
      const std::string table = stream ? stem : stem + ".txt";
      SCOPED_TRACE(table);
      TempDir dir;
      RunOptions decompile = Arguments({"--decompile", records});
      if (stream) {
        decompile.stdin_data = refused;
      } else {
        WriteFile(dir / records, refused);
      }
      const RunResult run = RunBuiltProgram(c.binary, dir.path(), decompile);
      const tc::DecompileResult result = tc::Decompile(c.program, refused, tc::DecompileFormat::kIni, records);
      ASSERT_TRUE(result.refusal);
      EXPECT_EQ(std::string(tc::Facts(c.program).name) + ": " + *result.refusal + "\n", run.stderr_text);

      if (!stream) WriteFile(dir / table, checked);
      for (const char* format : {"text", "json", "sarif", "github"}) {
        SCOPED_TRACE(format);
        RunOptions check = Arguments({"--check", "--diagnostics-format", format, table});
        if (stream) check.stdin_data = checked;
        const RunResult shown = RunBuiltProgram(c.binary, dir.path(), check);
        tc::ReportOptions options;
        options.format = *tc::ReportFormatNamed(format);
        options.file_name = table;
        options.working_directory = dir.path();
        EXPECT_EQ(tc::CheckReport(c.program, checked, {}, options),
                  std::string(format) == "text" ? shown.stderr_text : shown.stdout_text);
      }
    }
  }
}

// Look-ups match exact spelling only, so wrong case, a trailing space and the empty string all
// give nullopt.
TEST(CoreNames, LookUpsAreTotal) {
  EXPECT_EQ(tc::ProgramNamed("reltab"), tc::Program::kReltab);
  EXPECT_EQ(tc::ProgramNamed("Waretab"), std::nullopt);
  EXPECT_EQ(tc::ReportFormatNamed("sarif"), tc::ReportFormat::kSarif);
  EXPECT_EQ(tc::ReportFormatNamed(""), std::nullopt);
  EXPECT_EQ(tc::DecompileFormatNamed("csv"), tc::DecompileFormat::kCsv);
  EXPECT_EQ(tc::DecompileFormatNamed("ini "), std::nullopt);
  EXPECT_EQ(tc::Facts(tc::Program::kReltab).record_size, 1064u);
  EXPECT_EQ(tc::Version(), TABS_VERSION);
  const std::vector<tc::DiagnosticKind> kinds = tc::DiagnosticKinds(tc::Program::kWaretab);
  EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](const tc::DiagnosticKind& k) {
    return k.name == "repeated-key" && k.severity == tc::Severity::kWarning && !k.description.empty();
  }));
}

// Independent calls on several threads at once give what each gives alone.
TEST(CoreThreads, CallsAtOnceGiveTheSequentialResults) {
  struct Expected {
    tc::CompileResult compiled;
    std::string report;
    std::string view;
  };
  std::vector<std::string> texts;
  std::vector<Expected> expected;
  for (const ProgramCase& c : kPrograms) {
    for (const std::string& text : {ReadFile(c.example), std::string(c.failing)}) {
      texts.push_back(text);
      // The expected results are computed on this thread before any worker starts, so the workers
      // only read texts and expected.
      const tc::CompileResult compiled = tc::Compile(c.program, text);
      expected.push_back({compiled, tc::CheckReport(c.program, text, {}, Json()),
                          tc::Decompile(c.program, compiled.records, tc::DecompileFormat::kCsv).text});
    }
  }
  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  // There is one counter per thread, so each worker writes only its own element and needs no lock.
  std::vector<int> mismatches(kThreads, 0);
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < kRounds; ++round) {
          // Threads start at different texts and cycle through them; for example, thread 3 in
          // round 2 takes index 5 % 4 = 1, waretab's failing text.
          const std::size_t i = static_cast<std::size_t>(t + round) % texts.size();
          const tc::Program program = i < 2 ? tc::Program::kWaretab : tc::Program::kReltab;
          const tc::CompileResult compiled = tc::Compile(program, texts[i]);
          const bool same =
              compiled.records == expected[i].compiled.records &&
              compiled.failure.has_value() == expected[i].compiled.failure.has_value() &&
              (!compiled.failure || compiled.failure->report == expected[i].compiled.failure->report) &&
              tc::CheckReport(program, texts[i], {}, Json()) == expected[i].report &&
              tc::Decompile(program, compiled.records, tc::DecompileFormat::kCsv).text == expected[i].view;
          if (!same) ++mismatches[static_cast<std::size_t>(t)];
        }
      });
    }
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
