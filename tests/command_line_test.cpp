// The shared command-line parser, on the options both programs take.
#include "common/cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "common/check/diagnostic.h"

using namespace tabs;

// The cases below name only the members that differ from the defaults;
// GCC 12 warns about the others even for designated initializers.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

ParsedCommandLine Parse(const std::vector<const char*>& arguments) {
  return ParseCommandLine(std::span<const char* const>(arguments));
}

// Whether the -W arguments of a command line leave the check strict, as
// the check's switches read them.
bool Strict(const std::vector<std::string>& warnings) {
  // Only "error" and "no-error" change strictness, so all other warning names are dropped before
  // the switches are applied in command-line order.
  std::vector<std::string> strictness;
  std::copy_if(warnings.begin(), warnings.end(), std::back_inserter(strictness),
               [](const std::string& argument) { return argument == "error" || argument == "no-error"; });
  WarningSwitches switches;
  switches.Apply(strictness, {});
  return switches.Strict();
}

// The defaults mirror a bare command line: convert mode, no input or output, no directories, caret
// on and ini format; each case designates only what differs.
struct Expected {
  Mode mode = Mode::kConvert;
  std::optional<std::string> input;
  std::optional<std::string> output;
  std::vector<std::string> directories;
  bool verbose = false;
  bool strict = false;
  DecompileFormat format = DecompileFormat::kIni;
  bool caret = true;
  std::vector<std::string> warnings;
};

TEST(ParseCommandLineTest, ReadsOptionsAndOperandAsGnuGetoptDoes) {
  struct Case {
    std::vector<const char*> arguments;
    Expected expected;
  };
  // The last -o and the last --format win, -C arguments accumulate in order, an option's argument
  // is taken verbatim even when it looks like an option, and an empty operand is still an input.
  const std::vector<Case> cases = {
      {{}, {}},
      {{"in.txt"}, {.input = "in.txt"}},
      {{"-"}, {.input = "-"}},
      {{""}, {.input = ""}},
      {{"-o", "out"}, {.output = "out"}},
      {{"-oout"}, {.output = "out"}},
      {{"--output=out"}, {.output = "out"}},
      {{"--output", "out"}, {.output = "out"}},
      {{"--out=out"}, {.output = "out"}},
      {{"--output="}, {.output = ""}},
      {{"-o", "-"}, {.output = "-"}},
      {{"-o", "--verbose"}, {.output = "--verbose"}},
      {{"-o", "a", "-o", "b"}, {.output = "b"}},
      {{"in", "-v"}, {.input = "in", .verbose = true}},
      {{"-v", "in", "-o", "out"}, {.input = "in", .output = "out", .verbose = true}},
      {{"-vo", "out"}, {.output = "out", .verbose = true}},
      {{"-voout"}, {.output = "out", .verbose = true}},
      {{"-vCdir"}, {.directories = {"dir"}, .verbose = true}},
      {{"-C", "a", "--directory=b", "--dir", "c"}, {.directories = {"a", "b", "c"}}},
      {{"--", "-v"}, {.input = "-v"}},
      {{"-v", "--", "-"}, {.input = "-", .verbose = true}},
      {{"--help", "--frobnicate"}, {.mode = Mode::kHelp}},
      {{"a", "b", "-h"}, {.mode = Mode::kHelp}},
      {{"-hx"}, {.mode = Mode::kHelp}},
      {{"-o", "out", "--vers"}, {.mode = Mode::kVersion, .output = "out"}},
      {{"-V"}, {.mode = Mode::kVersion}},
      {{"--check", "--strict", "in"}, {.mode = Mode::kCheck, .input = "in", .strict = true, .warnings = {"error"}}},
      {{"--check", "--check"}, {.mode = Mode::kCheck}},
      // -W: "-WNAME", "-W NAME" and in a bundle, every one kept in order;
      // -Werror and -Wno-error set and clear the strictness where they
      // stand; --strict is -Werror.
      {{"--check", "-Wno-repeated-key", "-W", "long-key", "-vWx"},
       {.mode = Mode::kCheck, .verbose = true, .warnings = {"no-repeated-key", "long-key", "x"}}},
      {{"--check", "-Werror"}, {.mode = Mode::kCheck, .strict = true, .warnings = {"error"}}},
      {{"--check", "--strict", "-Wno-error"}, {.mode = Mode::kCheck, .warnings = {"error", "no-error"}}},
      {{"--check", "-Wno-error", "--strict"}, {.mode = Mode::kCheck, .strict = true, .warnings = {"no-error", "error"}}},
      {{"--check", "-Werror", "-Wno-error", "-Werror"},
       {.mode = Mode::kCheck, .strict = true, .warnings = {"error", "no-error", "error"}}},
      {{"--check", "--no-caret"}, {.mode = Mode::kCheck, .caret = false}},
      {{"--no-c", "--check"}, {.mode = Mode::kCheck, .caret = false}},
      {{"--decompile", "items.dat", "-o", "-"},
       {.mode = Mode::kDecompile, .input = "items.dat", .output = "-"}},
      {{"--decompile", "--format=csv"}, {.mode = Mode::kDecompile, .format = DecompileFormat::kCsv}},
      {{"--format", "json", "--decompile", "in"}, {.mode = Mode::kDecompile, .input = "in", .format = DecompileFormat::kJson}},
      {{"--format=csv", "--decompile", "--format=ini"}, {.mode = Mode::kDecompile, .format = DecompileFormat::kIni}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.arguments));
    const ParsedCommandLine parsed = Parse(test.arguments);
    // ASSERT stops the case here, because a line parsed with a problem has no defined fields to
    // compare.
    ASSERT_EQ(parsed.problem, std::nullopt);
    EXPECT_EQ(parsed.line.mode, test.expected.mode);
    EXPECT_EQ(parsed.line.input, test.expected.input);
    EXPECT_EQ(parsed.line.output, test.expected.output);
    EXPECT_EQ(parsed.line.directories, test.expected.directories);
    EXPECT_EQ(parsed.line.verbose, test.expected.verbose);
    // Strictness is derived from the warnings list as the check would read it, so the order of
    // --strict and -Wno-error decides the result.
    EXPECT_EQ(Strict(parsed.line.warnings), test.expected.strict);
    EXPECT_EQ(parsed.line.format, test.expected.format);
    EXPECT_EQ(parsed.line.caret, test.expected.caret);
    EXPECT_EQ(parsed.line.warnings, test.expected.warnings);
  }
}

TEST(ParseCommandLineTest, NamesTheFirstProblem) {
  struct Case {
    std::vector<const char*> arguments;
    const char* problem;
  };
  // Only the first problem is named: "--frobnicate" before "-v", operand 'b' before 'c'; an
  // abbreviation is reported under its full name, as "--out" becomes '--output'.
  const std::vector<Case> cases = {
      {{"--frobnicate", "-v"}, "unrecognized option '--frobnicate'"},
      {{"--=x"}, "unrecognized option '--=x'"},
      {{"---"}, "unrecognized option '---'"},
      {{"-v-"}, "invalid option -- '-'"},
      {{"-o"}, "option requires an argument -- 'o'"},
      {{"--output"}, "option '--output' requires an argument"},
      {{"--out"}, "option '--output' requires an argument"},
      {{"--help=me"}, "option '--help' doesn't allow an argument"},
      {{"--v"}, "option '--v' is ambiguous; possibilities: '--verbose' '--version'"},
      {{"a", "b", "c"}, "extra operand 'b'"},
      {{"--decompile", "--check"}, "options '--decompile' and '--check' cannot be used together"},
      {{"--format=csv"}, "option '--format' needs '--decompile'"},
      {{"--check", "--format", "json"}, "option '--format' needs '--decompile'"},
      {{"--decompile", "--format"}, "option '--format' requires an argument"},
      {{"--decompile", "--format=xml"},
       "invalid argument 'xml' for '--format'; valid arguments are 'ini', 'csv' and 'json'"},
      {{"--decompile", "--format=CSV"},
       "invalid argument 'CSV' for '--format'; valid arguments are 'ini', 'csv' and 'json'"},
      {{"--format="}, "invalid argument '' for '--format'; valid arguments are 'ini', 'csv' and 'json'"},
      {{"--check", "-W"}, "option requires an argument -- 'W'"},
      {{"-Wno-repeated-key"}, "option '-W' needs '--check'"},
      {{"--decompile", "-Werror"}, "option '-W' needs '--check'"},
      {{"--strict", "-Wno-error"}, "option '-W' needs '--check'"},
      {{"--no-caret"}, "option '--no-caret' needs '--check'"},
      {{"--W=x"}, "unrecognized option '--W=x'"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.arguments));
    EXPECT_EQ(Parse(test.arguments).problem, test.problem);
  }
}

// --help and --version answer whatever else the command line holds; the
// first of them counts. Only where they stand as options do they count.
TEST(ParseCommandLineTest, HelpAndVersionWinOverEveryProblem) {
  struct Case {
    std::vector<const char*> arguments;
    Mode mode;
  };
  const std::vector<Case> cases = {
      {{"--check", "--decompile", "--help"}, Mode::kHelp},
      {{"--frobnicate", "--help"}, Mode::kHelp},
      {{"a", "b", "--version"}, Mode::kVersion},
      {{"--strict", "-V"}, Mode::kVersion},
      {{"--check", "-o", "x", "--he"}, Mode::kHelp},
      {{"--version", "--help"}, Mode::kVersion},
      {{"-vh", "--output"}, Mode::kHelp},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.arguments));
    const ParsedCommandLine parsed = Parse(test.arguments);
    EXPECT_EQ(parsed.problem, std::nullopt);
    EXPECT_EQ(parsed.line.mode, test.mode);
  }
  // An option's argument and an operand after "--" are not options, so "--help" there neither sets
  // help mode nor counts as a problem.
  EXPECT_EQ(Parse({"-o", "--help"}).line.output, "--help");
  EXPECT_EQ(Parse({"--", "--help"}).line.input, "--help");
}

TEST(ParseCommandLineTest, TakesMainsArgumentsAfterTheProgramName) {
  const char* argv[] = {"waretab", "-o", "out", nullptr};
  // argc 3 covers argv[0], the program name, which is skipped, and the two arguments after it.
  EXPECT_EQ(ParseCommandLine(3, argv).line.output, "out");
  // A caller of execve may pass no name at all.
  EXPECT_EQ(ParseCommandLine(0, argv + 3).problem, std::nullopt);
}

}  // namespace
