/*
 * Parses the arguments after the program name into a CommandLine in one pass. Run sorts each
 * argument into an operand, the "--" end mark, a long option or a bundle of short ones, and Apply
 * stores each option found through its table function. A problem does not stop the pass, and Fail
 * keeps only the first one. After the pass, a --help or --version met anywhere replaces the result
 * and drops the problem; otherwise the operands and the combinations of options are judged.
 */
#include "common/cli/parse_command_line.h"

#include <span>
#include <string_view>
#include <vector>

#include "common/decompile/decompiler.h"
#include "common/text/quote.h"

namespace {

std::string Quoted(std::string_view text) { return QuoteAlways(text); }

// "invalid argument 'x' for '--option'; valid arguments are 'a', 'b' and 'c'".
std::string InvalidArgument(std::string_view option, std::string_view argument,
                            std::span<const std::string_view> valid) {
  std::string problem = "invalid argument " + Quoted(argument) + " for " + Quoted(option) + "; valid arguments are";
  for (std::size_t i = 0; i < valid.size(); ++i) {
    // With three names, i=0 adds a space, i=1 adds ", " and i=2 (the last) adds " and ", giving
    // "a, b and c"; with one name only the space is added.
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
  Parser(std::span<const char* const> arguments, std::span<const Option> options)
      : arguments_(arguments), options_(options) {}

  ParsedCommandLine Run() {
    bool options_ended = false;
    while (next_ < arguments_.size()) {
      const std::string_view argument = arguments_[next_++];
      // A lone "-" is shorter than two characters and so is an operand, as is any word not
      // starting with '-'; after "--" every word is an operand.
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
    // The problem is dropped along with any mode, so "--bogus --help" still gives the help.
    if (information_) {
      result_.line.mode = *information_;
      result_.problem.reset();
      return std::move(result_);
    }
    // Only the first extra operand is named. With no operand, line.input is not set here.
    if (operands_.size() > 1) Fail("extra operand " + Quoted(operands_[1]));
    if (operands_.size() == 1) result_.line.input = std::string(operands_[0]);
    CheckCombination();
    return std::move(result_);
  }

 private:
  void Fail(std::string problem) {
    if (!result_.problem) result_.problem = std::move(problem);
  }

  // Options that only make sense with a mode, or not with one.
  void CheckCombination() {
    const CommandLine& line = result_.line;
    // Each check returns at its first failure, and Fail keeps an earlier parse problem, so at most
    // one problem is told.
    if (!line.warnings.empty() && line.mode != Mode::Check) return Fail("option '-W' needs '--check'");
    if (!line.caret && line.mode != Mode::Check) return Fail("option '--no-caret' needs '--check'");
    if (line.strict && line.mode != Mode::Check) return Fail("option '--strict' needs '--check'");
    // The format name is judged before the mode, so a bad name is told even without --check.
    if (line.diagnostics_format) {
      if (!DiagnosticsFormatNamed(*line.diagnostics_format)) {
        return Fail(InvalidArgument("--diagnostics-format", *line.diagnostics_format, kDiagnosticsFormatNames));
      }
      if (line.mode != Mode::Check) return Fail("option '--diagnostics-format' needs '--check'");
    }
    // Text diagnostics go to standard error, so an output file for the check needs a machine
    // format.
    if (line.output && line.mode == Mode::Check && DiagnosticsFormatOf(line) == DiagnosticsFormat::kText) {
      return Fail("option '--output' with '--check' needs a '--diagnostics-format' other than 'text'");
    }
    if (line.format && !DecompileFormatNamed(*line.format)) {
      return Fail(InvalidArgument("--format", *line.format, kDecompileFormatNames));
    }
    if (line.format && line.mode != Mode::Decompile) return Fail("option '--format' needs '--decompile'");
  }

  // "--name", "--name=value" or "--name value".
  void LongOption(std::string_view argument) {
    const std::string_view body = argument.substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const Option* found = nullptr;
    std::vector<const Option*> candidates;
    for (const Option& option : options_) {
      if (option.long_name.empty()) continue;  // a short form alone
      if (option.long_name == name) {
        found = &option;
        break;
      }
      if (option.long_name.starts_with(name)) candidates.push_back(&option);
    }
    if (found == nullptr && candidates.size() == 1) found = candidates.front();
    // An empty name ("--=x") is a prefix of every long name, so it is told as unrecognized rather
    // than ambiguous.
    if (found == nullptr && (candidates.empty() || name.empty())) {
      return Fail("unrecognized option " + Quoted(argument));
    }
    if (found == nullptr) {
      std::string problem = "option " + Quoted(argument) + " is ambiguous; possibilities:";
      for (const Option* option : candidates) problem += " " + Quoted("--" + std::string(option->long_name));
      return Fail(std::move(problem));
    }
    const std::string full_name = "--" + std::string(found->long_name);
    // A flag takes no value, so "--verbose=x" fails.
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
    // The next argument is the value even when it starts with '-', so "--output -" names standard
    // output.
    Apply(*found, arguments_[next_++]);
  }

  // "-abc": each a flag, up to one that takes an argument: the rest of the
  // word, or else the next argument.
  void ShortOptions(std::string_view argument) {
    for (std::size_t at = 1; at < argument.size(); ++at) {
      const char letter = argument[at];
      const Option* found = nullptr;
      for (const Option& option : options_) {
        // The whole table is scanned, and the last entry with this letter wins.
        if (option.short_name != '\0' && option.short_name == letter) found = &option;
      }
      if (found == nullptr) return Fail("invalid option -- " + Quoted(std::string(1, letter)));
      if (found->argument.empty()) {
        Apply(*found, {});
        continue;
      }
      // In "-voFILE", -v is applied first, then -o takes "FILE" and the word ends.
      if (at + 1 < argument.size()) return Apply(*found, argument.substr(at + 1));
      if (next_ == arguments_.size()) {
        return Fail("option requires an argument -- " + Quoted(std::string(1, letter)));
      }
      return Apply(*found, arguments_[next_++]);
    }
  }

  void Apply(const Option& option, std::string_view value) {
    // Only the first of --help and --version is kept; Run sets it as the mode after the pass.
    if (option.mode == Mode::Help || option.mode == Mode::Version) {
      if (!information_) information_ = option.mode;
      return;
    }
    if (option.mode != Mode::Convert) {
      // Repeating a mode option is accepted, but a second, different mode fails.
      if (mode_option_ != nullptr && mode_option_->mode != option.mode) {
        return Fail("options " + Quoted("--" + std::string(mode_option_->long_name)) + " and " +
                    Quoted("--" + std::string(option.long_name)) + " cannot be used together");
      }
      mode_option_ = &option;
      result_.line.mode = option.mode;
    }
    if (option.apply != nullptr) option.apply(result_.line, value);
  }

  std::span<const char* const> arguments_;
  std::span<const Option> options_;
  std::size_t next_ = 0;
  std::vector<std::string_view> operands_;
  const Option* mode_option_ = nullptr;
  std::optional<Mode> information_;  // the first of --help and --version met
  ParsedCommandLine result_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments,
                                   std::span<const Option> options) {
  return Parser(arguments, options).Run();
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  // An argc of 0 gives an empty span, and argv is not advanced past a name that is absent.
  const std::size_t count = argc > 1 ? static_cast<std::size_t>(argc) - 1 : 0;
  return ParseCommandLine(std::span<const char* const>(argv + (count > 0 ? 1 : 0), count));
}
