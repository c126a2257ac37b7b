/*
 * Turns the words after a program's name into a CommandLine by one table of options, and builds
 * the help, version and usage-error texts from that same table. Parser::Run reads each word once
 * and hands options to LongOption or ShortOptions, which find the row and pass it to Apply. Apply
 * sets the mode, picks a choice and calls the row's effect, and Note keeps one Given per row met.
 * After the reading, --help or --version overrides everything; otherwise the single operand is
 * taken and CheckCombination judges the rows met. Fail keeps only the first problem.
 */
#include "common/cli/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "common/check/diagnostic.h"
#include "common/files/text_file.h"
#include "common/text/quote.h"

namespace tabs {

namespace {

// -W: every argument is kept, in order, for the check, which knows the
// names of its warnings (common/check/diagnostic.h).
void AddWarningSwitch(CommandLine& line, std::string_view argument, std::size_t) {
  // The argument is stored unjudged, and the choice number is unused because -W lists no choices;
  // the order is kept so that "-Werror -Wno-error" ends with the later one.
  line.warnings.emplace_back(argument);
}

// The options that need a mode are checked in the order of the table, so
// -W comes before --strict: "--strict -Wno-error" is told about -W, which
// cleared what --strict set.
constexpr Option kOptions[] = {
    {'o', "output", "FILE", std::nullopt, std::nullopt, {},
     [](CommandLine& line, std::string_view file, std::size_t) { line.output = std::string(file); },
     "write the output to FILE; - writes standard output"},
    {'C', "directory", "DIR", std::nullopt, std::nullopt, {},
     [](CommandLine& line, std::string_view dir, std::size_t) { line.directories.emplace_back(dir); },
     "change to directory DIR before anything else"},
    {'v', "verbose", {}, std::nullopt, std::nullopt, {},
     [](CommandLine& line, std::string_view, std::size_t) { line.verbose = true; },
     "after a complete run, tell what was written"},
    {'\0', "check", {}, Mode::kCheck, std::nullopt, {}, nullptr,
     "list every problem of INPUT with its line; write no file"},
    {'W', {}, "NAME", std::nullopt, Mode::kCheck, {}, AddWarningSwitch, "-WNAME shows, -Wno-NAME hides a warning"},
    {'\0', "no-caret", {}, std::nullopt, Mode::kCheck, {},
     [](CommandLine& line, std::string_view, std::size_t) { line.caret = false; },
     "show no source line under a problem"},
    {'\0', "strict", {}, std::nullopt, Mode::kCheck, {},
     // --strict is -Werror where it stands, so that the later of it and
     // -Wno-error wins.
     [](CommandLine& line, std::string_view, std::size_t) { line.warnings.emplace_back("error"); },
     "fail on warnings too (also -Werror)"},
    {'\0', "diagnostics-format", "FORMAT", std::nullopt, Mode::kCheck, kReportFormatNames,
     [](CommandLine& line, std::string_view, std::size_t choice) {
       // `choice` is the index Apply found in kReportFormatNames, so the enum's values must follow
       // the order of those names for the cast to pick the named format.
       line.diagnostics_format = static_cast<ReportFormat>(choice);
     },
     "write text (default), json, sarif or github"},
    {'\0', "decompile", {}, Mode::kDecompile, std::nullopt, {}, nullptr,
     "write record file INPUT as text that compiles back to it"},
    {'\0', "format", "FMT", std::nullopt, Mode::kDecompile, kDecompileFormatNames,
     [](CommandLine& line, std::string_view, std::size_t choice) {
       line.format = static_cast<DecompileFormat>(choice);
     },
     "write ini (the default), csv or json"},
    {'h', "help", {}, Mode::kHelp, std::nullopt, {}, nullptr, "display this help and exit"},
    {'V', "version", {}, Mode::kVersion, std::nullopt, {}, nullptr, "output version information and exit"},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run, and pointers to its rows
// can be compared as identities.
std::span<const Option> OptionTable() { return kOptions; }

const Option& OptionSelecting(Mode mode) {
  return *std::find_if(std::begin(kOptions), std::end(kOptions), [mode](const Option& option) {
    return option.mode == mode;
  });
}

namespace {

std::string Quoted(std::string_view text) { return QuoteAlways(text); }

// "invalid argument 'x' for '--option'; valid arguments are 'a', 'b' and 'c'".
std::string InvalidArgument(std::string_view option, std::string_view argument,
                            std::span<const std::string_view> valid) {
  // With valid = {a, b, c}, the separators are " " for i 0, ", " for i 1 and " and " for i 2,
  // giving the form above; one choice gets just a space, and two are joined by " and ".
  std::string problem = "invalid argument " + Quoted(argument) + " for " + Quoted(option) + "; valid arguments are";
  for (std::size_t i = 0; i < valid.size(); ++i) {
    problem += i == 0 ? " " : i + 1 == valid.size() ? " and " : ", ";
    problem += Quoted(valid[i]);
  }
  return problem;
}

// Reads one argument after another. The first problem is the one told,
// but the reading goes on: --help and --version, wherever they stand, win
// over any problem.
class Parser {
 public:
  // Both spans are kept as views: the argument strings must outlive the parser because operands_
  // points into them, and the option table must outlive it because mode_option_ and given_ hold
  // pointers to its rows.
  Parser(std::span<const char* const> arguments, std::span<const Option> options)
      : arguments_(arguments), options_(options) {}

  ParsedCommandLine Run() {
    bool options_ended = false;
    while (next_ < arguments_.size()) {
      const std::string_view argument = arguments_[next_++];
      // An empty word or a lone "-" is an operand, and so is every word after "--", even one that
      // starts with '-'.
      if (options_ended || argument.size() < 2 || argument[0] != '-') {
        operands_.push_back(argument);
      } else if (argument == "--") {
        options_ended = true;
      } else if (argument[1] == '-') {
        LongOption(argument);
      } else {
        ShortOptions(argument);
      }
    }
    // --help or --version drops any problem already met and skips the operand and combination
    // checks, so "--bogus --help" still prints the help.
    if (information_) {
      result_.line.mode = *information_;
      result_.problem.reset();
      return std::move(result_);
    }
    // Only the second operand is named, however many follow it.
    if (operands_.size() > 1) Fail("extra operand " + Quoted(operands_[1]));
    if (operands_.size() == 1) result_.line.input = std::string(operands_[0]);
    // This runs even after a problem, but Fail keeps the earlier one.
    CheckCombination();
    return std::move(result_);
  }

 private:
  // Later problems are dropped, so the message is always the first one met in reading order.
  void Fail(std::string problem) {
    if (!result_.problem) result_.problem = std::move(problem);
  }

  // Options that only make sense with a mode, and arguments that are not
  // among an option's choices (the last one given counts).
  void CheckCombination() {
    // Rows are visited in table order, not in the order given, so the table decides which problem
    // is told; for each row an invalid argument is told before a missing mode.
    const CommandLine& line = result_.line;
    for (const Option& option : options_) {
      const auto given =
          std::find_if(given_.begin(), given_.end(), [&option](const Given& g) { return g.option == &option; });
      if (given == given_.end()) continue;
      if (given->invalid) {
        return Fail(InvalidArgument("--" + std::string(option.long_name), *given->invalid, option.choices));
      }
      if (option.needs && line.mode != *option.needs) {
        return Fail("option " + Quoted(NameOf(option)) + " needs " +
                    Quoted("--" + std::string(OptionSelecting(*option.needs).long_name)));
      }
    }
    // A text check writes no output (ChooseFiles gives it an empty one), so "--check -o FILE"
    // without a machine format is refused rather than the path being silently ignored.
    if (line.output && line.mode == Mode::kCheck && line.diagnostics_format == ReportFormat::kText) {
      return Fail("option '--output' with '--check' needs a '--diagnostics-format' other than 'text'");
    }
  }

  // "--output", or "-W" for a short form alone.
  static std::string NameOf(const Option& option) {
    // A row with no long name, such as -W, is named by its letter.
    return option.long_name.empty() ? std::string("-") + option.short_name : "--" + std::string(option.long_name);
  }

  // "--name", "--name=value" or "--name value".
  void LongOption(std::string_view argument) {
    // With no '=', `equals` is npos and `name` is the whole body.
    const std::string_view body = argument.substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const Option* found = nullptr;
    std::vector<const Option*> candidates;
    for (const Option& option : options_) {
      if (option.long_name.empty()) continue;  // a short form alone
      // An exact name stops the search at once, even if it is also a prefix of a later row.
      if (option.long_name == name) {
        found = &option;
        break;
      }
      if (option.long_name.starts_with(name)) candidates.push_back(&option);
    }
    if (found == nullptr && candidates.size() == 1) found = candidates.front();
    // An empty name, as in "--=x", is a prefix of every long name, so it is treated as
    // unrecognized rather than ambiguous.
    if (found == nullptr && (candidates.empty() || name.empty())) {
      return Fail("unrecognized option " + Quoted(argument));
    }
    if (found == nullptr) {
      std::string problem = "option " + Quoted(argument) + " is ambiguous; possibilities:";
      for (const Option* option : candidates) problem += " " + Quoted("--" + std::string(option->long_name));
      return Fail(std::move(problem));
    }
    const std::string full_name = "--" + std::string(found->long_name);
    // A flag given "=value" is refused, e.g. "--verbose=1"; "--output=" instead applies an empty
    // argument.
    if (found->argument.empty()) {
      if (equals != std::string_view::npos) {
        return Fail("option " + Quoted(full_name) + " doesn't allow an argument");
      }
      return Apply(*found, {});
    }
    if (equals != std::string_view::npos) return Apply(*found, body.substr(equals + 1));
    if (next_ == arguments_.size()) {
      return Fail("option " + Quoted(full_name) + " requires an argument");
    }
    // The next word is taken whatever it looks like, so "--output -v" writes to a file named "-v".
    Apply(*found, arguments_[next_++]);
  }

  // "-abc": each a flag, up to one that takes an argument: the rest of the
  // word, or else the next argument.
  void ShortOptions(std::string_view argument) {
    // Letters are applied one by one until a problem; for "-vxo", -v is already applied when 'x'
    // fails.
    for (std::size_t at = 1; at < argument.size(); ++at) {
      const char letter = argument[at];
      const Option* found = nullptr;
      for (const Option& option : options_) {
        if (option.short_name != '\0' && option.short_name == letter) found = &option;
      }
      if (found == nullptr) return Fail("invalid option -- " + Quoted(std::string(1, letter)));
      if (found->argument.empty()) {
        Apply(*found, {});
        continue;
      }
      // An option that takes an argument ends the word: "-voFILE" gives -o "FILE", and
      // "-Wno-error" gives -W "no-error".
      if (at + 1 < argument.size()) return Apply(*found, argument.substr(at + 1));
      if (next_ == arguments_.size()) {
        return Fail("option requires an argument -- " + Quoted(std::string(1, letter)));
      }
      return Apply(*found, arguments_[next_++]);
    }
  }

  void Apply(const Option& option, std::string_view value) {
    // Help and version are not noted in given_ and select no mode; only the first one met is
    // remembered.
    if (option.mode == Mode::kHelp || option.mode == Mode::kVersion) {
      if (!information_) information_ = *option.mode;
      return;
    }
    if (option.mode) {
      // Repeating the same mode, as in "--check --check", is accepted; a second, different mode
      // fails, and the first stays in effect.
      if (mode_option_ != nullptr && mode_option_->mode != option.mode) {
        return Fail("options " + Quoted("--" + std::string(mode_option_->long_name)) + " and " +
                    Quoted("--" + std::string(option.long_name)) + " cannot be used together");
      }
      mode_option_ = &option;
      result_.line.mode = *option.mode;
    }
    // Every other row met is noted, so CheckCombination can test its needed mode later.
    Given& given = Note(option);
    std::size_t choice = 0;
    if (!option.choices.empty()) {
      const auto found = std::find(option.choices.begin(), option.choices.end(), value);
      // Only the last argument counts: "--format=x --format=csv" clears the earlier invalid value,
      // and "--format=csv --format=x" keeps csv applied but records x to be told.
      given.invalid.reset();
      if (found == option.choices.end()) {
        given.invalid = std::string(value);
        return;
      }
      choice = static_cast<std::size_t>(found - option.choices.begin());
    }
    // Mode-only rows have no effect to call; their work was setting the mode above.
    if (option.apply != nullptr) option.apply(result_.line, value, choice);
  }

  // An option met, and its last argument where that was not among its
  // choices.
  struct Given {
    // Points into the option table; it is compared by address to find a row's entry.
    const Option* option;
    std::optional<std::string> invalid;
  };
  // A linear search, so each row has at most one entry. The reference is used by Apply before any
  // later emplace_back could move the vector.
  Given& Note(const Option& option) {
    for (Given& given : given_) {
      if (given.option == &option) return given;
    }
    return given_.emplace_back(Given{&option, std::nullopt});
  }

  std::span<const char* const> arguments_;
  std::span<const Option> options_;
  // The index of the next unread word, shared by Run and by the option readers that take the
  // following word as an argument.
  std::size_t next_ = 0;
  std::vector<std::string_view> operands_;
  // The row that set the mode, named in the message when another mode is asked for.
  const Option* mode_option_ = nullptr;
  std::optional<Mode> information_;  // the first of --help and --version met
  std::vector<Given> given_;
  ParsedCommandLine result_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments,
                                   std::span<const Option> options) {
  return Parser(arguments, options).Run();
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  // With argc 0 (possible through execve) or 1, the span is empty and argv is not advanced. With
  // argc 3, the words are argv[1] and argv[2].
  const std::size_t count = argc > 1 ? static_cast<std::size_t>(argc) - 1 : 0;
  return ParseCommandLine(std::span<const char* const>(argv + (count > 0 ? 1 : 0), count));
}

#ifndef TABS_PACKAGE
#error "TABS_PACKAGE and TABS_VERSION come from the build"
#endif

namespace {

// "  -o, --output=FILE", or "      --check" for a long form alone, or
// "  -W NAME" for a short form alone.
std::string Synopsis(const Option& option) {
  // A short-only row reads "  -W NAME", with a space rather than '=' before the argument.
  if (option.long_name.empty()) {
    std::string text = std::string("  -") + option.short_name;
    if (!option.argument.empty()) text.append(" ").append(option.argument);
    return text;
  }
  // Six spaces line up a long-only name with the "--" of a row that has "  -o, ".
  std::string text = option.short_name != '\0' ? std::string("  -") + option.short_name + ", "
                                               : std::string(6, ' ');
  text += "--";
  text += option.long_name;
  if (!option.argument.empty()) {
    text += '=';
    text += option.argument;
  }
  return text;
}

}  // namespace

std::string HelpText(const ProgramInfo& program) {
  const std::string in(program.default_input);
  const std::string out(program.default_output);
  std::string text = "Usage: " + std::string(program.name) + " [OPTION]... [INPUT]\n" +
                     std::string(program.purpose) + "\n\n" +
                     "Without INPUT, " + in + " is read; if it is missing, the table is empty.\n"
                     "A named INPUT must exist and be readable. The output is " + out + "\n"
                     "unless -o names another.\n"
                     "With --decompile, INPUT is a record file (default " + out +
                     ") and the text\n"
                     "goes to standard output unless -o names a FILE.\n"
                     "An INPUT or FILE of - is standard input or output.\n\n"
                     "Options:\n";
  // The texts start in one column, after the synopses that leave room for
  // them; a longer synopsis has its text on the next line, as GNU help does.
  constexpr std::size_t kLongestInline = 24;
  // The column is the widest inline synopsis plus two. With this table that is "  -C,
  // --directory=DIR" at 21, so the column is 23.
  std::size_t column = 0;
  for (const Option& option : OptionTable()) {
    const std::size_t width = Synopsis(option).size();
    if (!option.help.empty() && width <= kLongestInline) column = std::max(column, width + 2);
  }
  for (const Option& option : OptionTable()) {
    if (option.help.empty()) continue;
    std::string line = Synopsis(option);
    // "      --diagnostics-format=FORMAT" is 33 wide, so it gets its own line and its help starts
    // on the next line, padded to the column.
    if (line.size() + 2 > column) {
      text += line + "\n";
      line.clear();
    }
    line.resize(column, ' ');
    // A row that needs a mode gets the prefix after the padding, e.g. "with --check, -WNAME shows,
    // -Wno-NAME hides a warning".
    if (option.needs) line += "with --" + std::string(OptionSelecting(*option.needs).long_name) + ", ";
    text += line + std::string(option.help) + "\n";
  }
  text +=
      "\nExit status: 0 after a complete run, 1 when the run fails (a report on\n"
      "standard error says why), when --check finds an error or --decompile\n"
      "refuses the file, 2 on a usage error.\n";
  return text;
}

std::string VersionText(const ProgramInfo& program) {
  // TABS_PACKAGE and TABS_VERSION must expand to string literals, since they are joined to the
  // literals around them at compile time.
  return std::string(program.name) + " (" TABS_PACKAGE ") " TABS_VERSION "\n";
}

std::string UsageErrorText(const ProgramInfo& program, std::string_view problem) {
  const std::string name(program.name);
  return name + ": " + std::string(problem) + "\nTry '" + name +
         " --help' for more information.\n";
}

int PrintInformation(const ProgramInfo& program, std::string_view text) {
  // errno is read right after WriteText reports failure, so the message names that failure.
  if (WriteText(STDOUT_FILENO, text)) return 0;
  const std::string problem =
      std::string(program.name) + ": write error: " + std::strerror(errno) + "\n";
  // The result is not checked, because once standard error fails nothing is left to report to.
  WriteText(STDERR_FILENO, problem);
  return 1;
}

int ReportUsageError(const ProgramInfo& program, std::string_view problem) {
  WriteText(STDERR_FILENO, UsageErrorText(program, problem));
  return kUsageErrorExit;
}

}  // namespace tabs
