// The -W options of the check: which warnings are shown, and the usage
// problem with a name that is no warning of the program.
#include "common/check/diagnostic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tabs;

namespace {

// One error and two warnings are enough to show that the switches reach only warnings.
const DiagnosticKind kBad{"bad-thing", Severity::kError, "An error."};
const DiagnosticKind kRepeated{"repeated-key", Severity::kWarning, "A warning."};
const DiagnosticKind kLong{"long-key", Severity::kWarning, "Another."};
const DiagnosticKind* const kKinds[] = {&kBad, &kLong, &kRepeated};

TEST(WarningSwitchesTest, LaterSwitchesWinAndErrorsAreAlwaysShown) {
  struct Case {
    std::vector<std::string> arguments;
    bool repeated_shown;
    bool long_shown;
  };
  // Each case starts from fresh switches, which show every warning, and a later switch for the
  // same name overrides an earlier one.
  const Case cases[] = {
      {{}, true, true},
      {{"no-repeated-key"}, false, true},
      {{"no-repeated-key", "repeated-key"}, true, true},
      {{"repeated-key", "no-repeated-key"}, false, true},
      {{"no-long-key", "no-repeated-key", "no-long-key"}, false, false},
      {{"error", "no-long-key", "no-error"}, true, false},  // left to the caller
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    WarningSwitches switches;
    // Apply returns no text when it accepts every argument, and error and no-error are accepted
    // without changing what is shown.
    EXPECT_EQ(switches.Apply(c.arguments, kKinds), std::nullopt);
    EXPECT_EQ(switches.Shows(kRepeated), c.repeated_shown);
    EXPECT_EQ(switches.Shows(kLong), c.long_shown);
    // The error kind is shown whatever the arguments are.
    EXPECT_TRUE(switches.Shows(kBad));
  }
}

TEST(WarningSwitchesTest, NamesTheFirstUnknownNameWithASuggestion) {
  struct Case {
    std::vector<std::string> arguments;
    const char* problem;
  };
  // A suggestion keeps a no- prefix and corrects spelling and case, since names match
  // case-sensitively. Only the first unknown name is reported, and an empty name, a bare no-, all
  // and errors get no suggestion.
  const Case cases[] = {
      {{"foo"}, "unknown warning option '-Wfoo'"},
      {{"repeated-kye"}, "unknown warning option '-Wrepeated-kye'; did you mean '-Wrepeated-key'?"},
      {{"no-repeatedkeys"}, "unknown warning option '-Wno-repeatedkeys'; did you mean '-Wno-repeated-key'?"},
      {{"Long-Key"}, "unknown warning option '-WLong-Key'; did you mean '-Wlong-key'?"},
      {{"long-key", "x", "y"}, "unknown warning option '-Wx'"},
      {{""}, "unknown warning option '-W'"},
      {{"no-"}, "unknown warning option '-Wno-'"},
      {{"no-bad-thing"}, "unknown warning option '-Wno-bad-thing': 'bad-thing' is an error, which cannot be "
                         "switched off"},
      {{"bad-thing"}, "unknown warning option '-Wbad-thing': 'bad-thing' is an error, which cannot be switched off"},
      {{"errors"}, "unknown warning option '-Werrors'"},
      {{"all"}, "unknown warning option '-Wall'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    WarningSwitches switches;
    EXPECT_EQ(switches.Apply(c.arguments, kKinds), c.problem);
  }
  // "error" and "no-error" set and clear the strictness where they stand;
  // the names of warnings leave it as it is.
  struct Strictness {
    bool strict;
    std::vector<std::string> arguments;
    bool expected;
  };
  const Strictness strictness[] = {
      {false, {}, false},
      {true, {}, true},
      {false, {"error"}, true},
      {true, {"no-error"}, false},
      {true, {"no-repeated-key"}, true},
      {false, {"error", "no-error"}, false},
      {true, {"no-error", "error", "repeated-key"}, true},
  };
  for (const Strictness& c : strictness) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    // The constructor's argument is the strictness before any argument is applied.
    WarningSwitches switches(c.strict);
    EXPECT_EQ(switches.Apply(c.arguments, kKinds), std::nullopt);
    // Strict follows the last error or no-error, or keeps the initial value when neither appears.
    EXPECT_EQ(switches.Strict(), c.expected);
  }
}

}  // namespace
