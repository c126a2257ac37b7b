// The check mode of both programs, run as a user runs it: every problem on
// standard error with its file and line, one summary line, no file written,
// and an exit code a build can gate on.
#include <gtest/gtest.h>
#include <regex.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "reltab/reltab.h"
#include "waretab/waretab.h"

#include "tests/support/built_program.h"
#include "tests/support/programs.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

// One table-driven run: the program's arguments, the bytes placed under the default input name (no
// file is created when the optional is empty), and the exact exit code and standard error that
// must result.
struct CheckCase {
  const char* name;
  std::vector<std::string> arguments;
  std::optional<std::string> input;  // written as the default input
  int exit_code;
  std::string diagnostics;  // standard error, exactly
};

class CheckProgramTest : public testing::Test {
 protected:
  // Runs the built program in a fresh temporary directory and checks four things: the exit code,
  // standard error byte for byte, an empty standard output, and that the file a plain run would
  // convert into was never created.
  void Expect(const char* program, const char* input_name, const char* output_name,
              const CheckCase& test) {
    // Many cases share one loop, so each failure is tagged with the case's name.
    SCOPED_TRACE(test.name);
    TempDir dir;
    // Leaving the input unwritten exercises the missing-default-input path, which reads as an
    // empty table rather than failing.
    if (test.input) WriteFile(dir / input_name, *test.input);
    RunOptions options;
    options.arguments = test.arguments;
    const RunResult result = RunBuiltProgram(program, dir.path(), options);
    EXPECT_EQ(result.exit_code, test.exit_code);
    EXPECT_EQ(result.stderr_text, test.diagnostics);
    EXPECT_EQ(result.stdout_text, "");
    // The check must never produce the converted table, even when the input is clean.
    EXPECT_FALSE(FileExists(dir / output_name));
  }
};

// Each case runs in its own temporary directory. Exit code 0 means the check passed. Exit code 1
// means errors were found, or warnings were found under --strict or -Werror, or a named input is
// missing. Exit code 2 means a usage mistake, which prints a hint to --help and no summary.
TEST_F(CheckProgramTest, WaretabListsEveryProblemAndWritesNothing) {
  const std::string repeated = "[A]\n0001=x,0102030405\n0001=y,0102030405\n";
  const std::string repeated_warning =
      "items.txt:3:1: warning: key '0001' repeats the one at line 2: its record takes that line's "
      "value, and this line's value is never read [-Wrepeated-key]\n"
      "    3 | 0001=y,0102030405\n"
      "      | ^~~~\n";
  const char* const flawed =
      "[Default]\n0000=x\n[Tools]\n0A1F=Hammer,01020X0405\r\n0A1F=Hammer,0102030405\n"
      "[More]\n0B01=Saw,0102030405\n";
  // A missing default input is only a note and exits 0 even under --strict. A missing named input
  // exits 1 with no summary line. For these usage cases the program prints the hint to --help and
  // no summary.
  const CheckCase cases[] = {
      {"errors and warnings", {"--check"}, flawed, 1,
       "items.txt:4:17: error: key '0A1F': value 'Hammer,01020X0405' is not valid for the five-byte form "
       "(name, separator, ten hex digits): '$0X' is not a hex pair\n"
       "    4 | 0A1F=Hammer,01020X0405\n"
       "      |                 ^~\n"
       "items.txt:5:1: warning: key '0A1F' repeats the one at line 4: its record takes that line's "
       "value, and this line's value is never read [-Wrepeated-key]\n"
       "    5 | 0A1F=Hammer,0102030405\n"
       "      | ^~~~\n"
       "items.txt: 1 error, 1 warning\n"},
      {"a clean table", {"--check"}, "[A]\n0001=x,0102030405\n", 0, "items.txt: 0 errors, 0 warnings\n"},
      {"warnings pass", {"--check"}, repeated, 0, repeated_warning + "items.txt: 0 errors, 1 warning\n"},
      {"warnings fail with --strict", {"--check", "--strict"}, repeated, 1,
       repeated_warning + "items.txt: 0 errors, 1 warning\n"},
      {"warnings fail with -Werror", {"--check", "-Werror"}, repeated, 1,
       repeated_warning + "items.txt: 0 errors, 1 warning\n"},
      {"-Wno-error undoes --strict", {"--check", "--strict", "-Wno-error"}, repeated, 0,
       repeated_warning + "items.txt: 0 errors, 1 warning\n"},
      {"the later of -Wno-error and -Werror wins", {"--check", "-Wno-error", "-vWerror"}, repeated, 1,
       repeated_warning + "items.txt: 0 errors, 1 warning\n"},
      {"a hidden warning is neither shown nor counted, and does not fail --strict",
       {"--check", "--strict", "-Wno-repeated-key"}, repeated, 0, "items.txt: 0 errors, 0 warnings\n"},
      {"a later -WNAME shows it again", {"--check", "-Wno-repeated-key", "-W", "repeated-key"}, repeated, 0,
       repeated_warning + "items.txt: 0 errors, 1 warning\n"},
      {"hiding one warning leaves the others", {"--check", "-Wno-long-key"}, repeated, 0,
       repeated_warning + "items.txt: 0 errors, 1 warning\n"},
      {"without source lines", {"--check", "--no-caret"}, repeated, 0,
       "items.txt:3:1: warning: key '0001' repeats the one at line 2: its record takes that line's "
       "value, and this line's value is never read [-Wrepeated-key]\nitems.txt: 0 errors, 1 warning\n"},
      {"an error's name", {"--check", "-Wno-invalid-key"}, repeated, 2,
       "waretab: unknown warning option '-Wno-invalid-key': 'invalid-key' is an error, which cannot be "
       "switched off\nTry 'waretab --help' for more information.\n"},
      {"a misspelt name", {"--check", "-Wno-long-kye"}, repeated, 2,
       "waretab: unknown warning option '-Wno-long-kye'; did you mean '-Wno-long-key'?\n"
       "Try 'waretab --help' for more information.\n"},
      {"a name of reltab's", {"--check", "-Wunknown-key"}, repeated, 2,
       "waretab: unknown warning option '-Wunknown-key'\nTry 'waretab --help' for more information.\n"},
      {"a switch without --check", {"-Wno-repeated-key"}, repeated, 2,
       "waretab: option '-W' needs '--check'\nTry 'waretab --help' for more information.\n"},
      {"--no-caret without --check", {"--no-caret"}, repeated, 2,
       "waretab: option '--no-caret' needs '--check'\nTry 'waretab --help' for more information.\n"},
      // A byte-order mark, CR LF, a tab, a UTF-8 name and an empty value.
      {"source lines as they are shown", {"--check"},
       "\xEF\xBB\xBF[Tools]\r\n\t0A1F=H\xC3\xA4mmer,01020X0405\r\n0A2F=\r\n[Tools]\r\nx=1\r\n", 1,
       "items.txt:2:19: error: key '0A1F': value 'H\xC3\xA4mmer,01020X0405' is not valid for the five-byte form "
       "(name, separator, ten hex digits): '$0X' is not a hex pair\n"
       "    2 |         0A1F=H\xC3\xA4mmer,01020X0405\n"
       "      |                         ^~\n"
       "items.txt:3:6: error: key '0A2F': value '' is not valid for the five-byte form (name, separator, ten hex "
       "digits): '$' is not a hex pair\n"
       "    3 | 0A2F=\n"
       "      |      ^\n"
       "items.txt:4:2: error: section 'Tools' repeats the section at line 1 and converts its keys as section "
       "number 1: key '0A1F' at line 2: value 'H\xC3\xA4mmer,01020X0405' is not valid for the five-byte form "
       "(name, separator, ten hex digits): '$0X' is not a hex pair\n"
       "    4 | [Tools]\n"
       "      |  ^~~~~\n"
       "items.txt: 3 errors, 0 warnings\n"},
      {"control characters kept from the terminal", {"--check"},
       "[A]\n0001=x,0102030405\n0001=\x1B[31mx\x7F,0102030405\n", 0,
       "items.txt:3:1: warning: key '0001' repeats the one at line 2: its record takes that line's "
       "value, and this line's value is never read [-Wrepeated-key]\n"
       "    3 | 0001=<U+001B>[31mx<U+007F>,0102030405\n"
       "      | ^~~~\n"
       "items.txt: 0 errors, 1 warning\n"},
      // As the plain run, which reads it as an empty table and exits 0.
      {"a missing default input", {"--check"}, std::nullopt, 0,
       "waretab: items.txt: note: no such file; it reads as an empty table\n"
       "items.txt: 0 errors, 0 warnings\n"},
      {"a missing default input, strict", {"--check", "--strict", "--no-caret"}, std::nullopt, 0,
       "waretab: items.txt: note: no such file; it reads as an empty table\n"
       "items.txt: 0 errors, 0 warnings\n"},
      {"a named input", {"--check", "other.txt"}, std::nullopt, 1,
       "waretab: other.txt: No such file or directory\n"},
      {"a named input that is the default's name", {"--check", "items.txt"}, std::nullopt, 1,
       "waretab: items.txt: No such file or directory\n"},
  };
  // The default input is items.txt, and items.dat must stay absent after every case.
  for (const CheckCase& test : cases) Expect(WARETAB_PATH, "items.txt", "items.dat", test);
}

// The text form goes to standard error in pieces as it is formatted: a
// list many pieces long comes out whole, each diagnostic once, in order.
TEST_F(CheckProgramTest, ALongListComesOutWholeAndInOrder) {
  constexpr int kRepeats = 3000;  // about 600 KB of text
  std::string input = "[A]\n0001=x,0102030405\n";
  std::string expected;
  for (int i = 0; i < kRepeats; ++i) {
    input += "0001=y,0102030405\n";
    // The gutter right-aligns the line number in five columns. For example, i = 0 gives line "3",
    // padded with four spaces to "    3". The last line, 3002, gets one space of padding.
    const std::string line = std::to_string(i + 3);
    expected += "items.txt:" + line +
                ":1: warning: key '0001' repeats the one at line 2: its record takes that line's value, and "
                "this line's value is never read [-Wrepeated-key]\n" +
                std::string(5 - line.size(), ' ') + line + " | 0001=y,0102030405\n      | ^~~~\n";
  }
  // With 3000 warnings the summary uses the plural, and the count proves that no diagnostic was
  // dropped or repeated.
  expected += "items.txt: 0 errors, " + std::to_string(kRepeats) + " warnings\n";
  Expect(WARETAB_PATH, "items.txt", "items.dat", {"a long list", {"--check"}, input, 0, expected});
}

// In these cases the column of a section error points at the first character of the name, just
// past the bracket. A value given in quotes is pointed at just past its opening quote.
TEST_F(CheckProgramTest, ReltabListsEveryProblemAndWritesNothing) {
  const CheckCase cases[] = {
      {"errors and warnings", {"--check"},
       "[1.0]\nVcrAddress=1\nsoad=x\n[2.0]\nVcrAdress=12ab\n[3.0]\nVcrAdress=3\n", 1,
       "versions.ini:1:2: error: section '1.0' has no VcrAdress, which every section needs (an integer text)\n"
       "    1 | [1.0]\n"
       "      |  ^~~\n"
       "versions.ini:2:1: warning: key 'VcrAddress' is not one that reltab reads; did you mean 'VcrAdress'? "
       "[-Wunknown-key]\n"
       "    2 | VcrAddress=1\n"
       "      | ^~~~~~~~~~\n"
       "versions.ini:3:6: warning: soad 'x' is not an integer text: 0 is stored [-Wnot-integer]\n"
       "    3 | soad=x\n"
       "      |      ^\n"
       "versions.ini:5:11: error: VcrAdress '12ab' is not an integer text\n"
       "    5 | VcrAdress=12ab\n"
       "      |           ^~~~\n"
       "versions.ini: 2 errors, 2 warnings\n"},
      {"hidden warnings and no source lines", {"--check", "-Wno-unknown-key", "--no-caret", "-Wno-not-integer"},
       "[1.0]\nVcrAddress=1\nsoad=x\nVcrAdress=1\n", 0, "versions.ini: 0 errors, 0 warnings\n"},
      {"an error's name", {"--check", "-Wmissing-vcradress"}, "", 2,
       "reltab: unknown warning option '-Wmissing-vcradress': 'missing-vcradress' is an error, which cannot be "
       "switched off\nTry 'reltab --help' for more information.\n"},
      {"a misspelt name", {"--check", "-Wunknown-keys"}, "", 2,
       "reltab: unknown warning option '-Wunknown-keys'; did you mean '-Wunknown-key'?\n"
       "Try 'reltab --help' for more information.\n"},
      {"a name of waretab's", {"--check", "-Wno-long-key"}, "", 2,
       "reltab: unknown warning option '-Wno-long-key'\nTry 'reltab --help' for more information.\n"},
      // Lone CRs, a UTF-8 name, a tab, an empty value.
      {"source lines as they are shown", {"--check"},
       "[Gr\xC3\xB6\xC3\x9F" "e]\rbuild=1\rsoad=\t\"x\"\r[v]\rVcrAdress=\r", 1,
       "versions.ini:1:2: error: section 'Gr\xC3\xB6\xC3\x9F" "e' has no VcrAdress, which every section needs "
       "(an integer text)\n"
       "    1 | [Gr\xC3\xB6\xC3\x9F" "e]\n"
       "      |  ^~~~~\n"
       "versions.ini:3:8: warning: soad 'x' is not an integer text: 0 is stored [-Wnot-integer]\n"
       "    3 | soad=   \"x\"\n"
       "      |          ^\n"
       "versions.ini:5:11: error: VcrAdress '' is not an integer text\n"
       "    5 | VcrAdress=\n"
       "      |           ^\n"
       "versions.ini: 2 errors, 1 warning\n"},
      {"a directory", {"--check", "."}, std::nullopt, 1,
       "reltab: .: Is a directory\n"},
      {"a missing default input", {"--check"}, std::nullopt, 0,
       "reltab: versions.ini: note: no such file; it reads as an empty table\n"
       "versions.ini: 0 errors, 0 warnings\n"},
  };
  // The reltab cases use versions.ini as the input and versions.dat as the file that must not
  // appear.
  for (const CheckCase& test : cases) Expect(RELTAB_PATH, "versions.ini", "versions.dat", test);
}

// What a message quotes of the input reads back to one text and cannot
// reorder the line or hide; the caret counts the columns a terminal gives
// wide characters and combining marks.
TEST_F(CheckProgramTest, MessagesAndCaretsShowTheInputSafelyAndAligned) {
  const std::string nihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // three CJK ideographs, two columns each
  const std::string tamil_ka_virama = "\xE0\xAE\x95\xE0\xAF\x8D";      // U+0B95 U+0BCD, one column
  // Columns in the message count bytes, but the caret line counts display columns. For example, in
  // the wide case "0A01=" takes 5 bytes, the three ideographs 9 bytes, "," 1 byte and "0102" 4
  // bytes, so the error is at byte 20. On screen the same text takes 5 + 6 + 1 + 4 = 16 columns,
  // which is why the caret line has 16 spaces. The escaped <U+202E> widens its caret to nine
  // columns.
  const CheckCase waretab[] = {
      {"a right-to-left override in a key", {"--check"}, "[A]\n0A0\xE2\x80\xAE=x,0102030405\n", 1,
       "items.txt:2:3: error: key '0A0\\u202E' is not valid (its characters 1-2 and 3-4 are hex pairs): "
       "'$0\\xE2' is not a hex pair\n"
       "    2 | 0A0<U+202E>=x,0102030405\n"
       "      |   ^~~~~~~~~\n"
       "items.txt: 1 error, 0 warnings\n"},
      {"wide characters before the caret", {"--check"}, "[A]\n0A01=" + nihongo + ",01020X0405\n", 1,
       "items.txt:2:20: error: key '0A01': value '" + nihongo + ",01020X0405' is not valid for the five-byte "
       "form (name, separator, ten hex digits): '$0X' is not a hex pair\n"
       "    2 | 0A01=" + nihongo + ",01020X0405\n"
       "      | " + std::string(16, ' ') + "^~\n"
       "items.txt: 1 error, 0 warnings\n"},
      {"a Tamil virama before the caret", {"--check"}, "[W]\n0A01=" + tamil_ka_virama + ",01020X0405\n", 1,
       "items.txt:2:17: error: key '0A01': value '" + tamil_ka_virama + ",01020X0405' is not valid for the "
       "five-byte form (name, separator, ten hex digits): '$0X' is not a hex pair\n"
       "    2 | 0A01=" + tamil_ka_virama + ",01020X0405\n"
       "      | " + std::string(11, ' ') + "^~\n"
       "items.txt: 1 error, 0 warnings\n"},
  };
  for (const CheckCase& test : waretab) Expect(WARETAB_PATH, "items.txt", "items.dat", test);
  // The messages escape what they quote. A typed backslash is doubled so that it cannot be
  // confused with a real control byte shown as \x01. A character above U+FFFF is written with \U
  // and eight hex digits.
  const CheckCase reltab[] = {
      {"a right-to-left override in a key", {"--check", "--no-caret"}, "[1]\nVcrAdress=1\nbui\xE2\x80\xAEld=1\n", 0,
       "versions.ini:3:1: warning: key 'bui\\u202Eld' is not one that reltab reads [-Wunknown-key]\n"
       "versions.ini: 0 errors, 1 warning\n"},
      {"a typed backslash and a control byte", {"--check", "--no-caret"},
       "[1]\nVcrAdress=1\nsoad=a\\x01b\nmoad=a\x01" "b\n", 0,
       "versions.ini:3:6: warning: soad 'a\\\\x01b' is not an integer text: 0 is stored [-Wnot-integer]\n"
       "versions.ini:4:6: warning: moad 'a\\x01b' is not an integer text: 0 is stored [-Wnot-integer]\n"
       "versions.ini: 0 errors, 2 warnings\n"},
      {"an invisible format character past U+FFFF", {"--check"}, "[1.0]\nVcrAdress=1\nsoad=5\xF0\x9D\x85\xB3" "5\n",
       0,
       "versions.ini:3:6: warning: soad '5\\U0001D1735' is not an integer text: 0 is stored [-Wnot-integer]\n"
       "    3 | soad=5<U+1D173>5\n"
       "      |      ^~~~~~~~~~~\n"
       "versions.ini: 0 errors, 1 warning\n"},
  };
  for (const CheckCase& test : reltab) Expect(RELTAB_PATH, "versions.ini", "versions.dat", test);
}

// The text form names the input as gcc names a file, so that the problem
// matchers that read its lines take the path as it is; only a name that a
// control character (C0, DEL or C1) would break or steer is quoted. The
// programs' other lines keep quoting every name a shell would take apart.
TEST_F(CheckProgramTest, TheTextFormNamesTheInputAsGccDoes) {
  // Repeats key 0001 so that every name gets the same single warning.
  const std::string repeated = "[A]\n0001=x,0102030405\n0001=y,0102030405\n";
  // Builds the expected standard error for a name as shown. Under --no-caret the name leads both
  // the diagnostic and the summary.
  const auto warning = [](const std::string& shown) {
    return shown +
           ":3:1: warning: key '0001' repeats the one at line 2: its record takes that line's value, and this "
           "line's value is never read [-Wrepeated-key]\n" +
           shown + ": 0 errors, 1 warning\n";
  };
  // The file's name on disk, which is also passed as the argument, paired with how the diagnostics
  // must print it.
  struct NameCase {
    const char* file;
    std::string shown;
  };
  // Spaces, commas, colons, percent signs, apostrophes and UTF-8 letters appear unchanged. A
  // newline, an ESC or the two-byte C1 CSI makes the whole name quoted shell-style, with the
  // control written as $'...' octal escapes.
  const NameCase names[] = {
      {"a b,c:d%e.txt", "a b,c:d%e.txt"},
      {"it's.txt", "it's.txt"},
      {"a\nb.txt", "'a'$'\\n''b.txt'"},
      {"x\x1B[2J.txt", "'x'$'\\033''[2J.txt'"},
      {"x\xC2\x9B" "2J.txt", "'x'$'\\302\\233''2J.txt'"},  // U+009B, CSI
      {"gr\xC3\xB6\xC3\x9F" "e.txt", "gr\xC3\xB6\xC3\x9F" "e.txt"},
  };
  for (const NameCase& name : names) {
    Expect(WARETAB_PATH, name.file, "items.dat",
           {name.file, {"--check", "--no-caret", name.file}, repeated, 0, warning(name.shown)});
  }
  // A name with a space is shown bare in the diagnostic lines.
  Expect(RELTAB_PATH, "my versions.ini", "versions.dat",
         {"reltab", {"--check", "my versions.ini"}, "[1]\nVcrAdress=1\n", 0,
          "my versions.ini: 0 errors, 0 warnings\n"});
  // The not-found message is not a diagnostic line, so a name containing a space is quoted there.
  Expect(WARETAB_PATH, "items.txt", "items.dat",
         {"a missing input", {"--check", "a b.txt"}, std::nullopt, 1,
          "waretab: 'a b.txt': No such file or directory\n"});
  Expect(WARETAB_PATH, "items.txt", "items.dat",
         {"a missing input with a C1 control", {"--check", "a\xC2\x9B" "b.txt"}, std::nullopt, 1,
          "waretab: 'a'$'\\302\\233''b.txt': No such file or directory\n"});
}

// Line numbers count LF, CR LF and a lone CR alike, and a byte-order mark
// is no line of its own; the source line under a diagnostic is found by the
// same rules. The input may come through a pipe.
TEST_F(CheckProgramTest, LinesAreCountedAlikeWhateverTheLineEnds) {
  // Six runs cover each line end, with and without a byte-order mark, and the input is fed through
  // standard input via "-".
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
      SCOPED_TRACE(testing::PrintToString(bom + end));
      TempDir dir;
      RunOptions options;
      options.arguments = {"--check", "-"};
      // The lines are a comment (1), the section (2), an empty line (3) and the bad key (4). The
      // mark must not shift this count, and an empty line must count even when two line ends are
      // adjacent.
      options.stdin_data = bom + "; items" + end + "[A]" + end + end + "0G01=x" + end;
      const RunResult result = RunBuiltProgram(WARETAB_PATH, dir.path(), options);
      EXPECT_EQ(result.exit_code, 1);
      // Only the diagnostic and its source and caret lines are compared, since the summary follows
      // them.
      EXPECT_TRUE(result.stderr_text.starts_with(
          "standard input:4:1: error: key '0G01' is not valid (its characters 1-2 and 3-4 are hex "
          "pairs): '$0G' is not a hex pair\n"
          "    4 | 0G01=x\n"
          "      | ^~\n"))
          << result.stderr_text;
    }
  }
}

// The fixture of each kind of problem of a program (tests/check_fixtures/,
// named for the kind): the check finds that kind in it, and every line the
// program prints for it is either a diagnostic that gcc's problem matcher
// (as editors and CI annotations use it) reads as one, with the right
// severity, or a source or caret line, which it must not read as one, or
// the summary. Every kind of the program must have its fixture.
struct ProgramKinds {
  // The built program to run; together with the fixture directory and the extension, it locates
  // the fixture for each kind name.
  const char* path;
  const char* fixtures;  // the directory
  const char* extension;
  // Every diagnostic kind the program defines; each one must have a fixture file.
  std::span<const DiagnosticKind* const> kinds;
  // The in-process check, used to confirm that the fixture really produces its kind and to learn
  // the severities the program should print.
  std::vector<Diagnostic> (*check)(std::string_view file_bytes);
};

// A POSIX extended regular expression over whole lines. (std::regex trips
// gcc 12's maybe-uninitialized warning in an optimized sanitizer build.)
class LinePattern {
 public:
  // ok_ records whether compilation succeeded; a pattern that failed to compile matches no line,
  // and the destructor frees only a compiled one.
  explicit LinePattern(const char* expression) : ok_(regcomp(&regex_, expression, REG_EXTENDED) == 0) {}
  ~LinePattern() {
    if (ok_) regfree(&regex_);
  }
  // The object owns regex_, which the destructor frees, so a copy would free it twice.
  LinePattern(const LinePattern&) = delete;
  LinePattern& operator=(const LinePattern&) = delete;

  // The groups of a match of the whole line (the line itself first), or
  // nothing.
  std::optional<std::vector<std::string>> Match(const std::string& line) const {
    if (!ok_) return std::nullopt;
    // Room for the whole match plus seven groups; the matcher pattern uses five.
    regmatch_t groups[8];
    if (regexec(&regex_, line.c_str(), std::size(groups), groups, 0) != 0) return std::nullopt;
    std::vector<std::string> texts;
    for (const regmatch_t& group : groups) {
      // regexec marks slots it did not fill with -1, so collection stops at the first unused slot.
      if (group.rm_so < 0) break;
      texts.push_back(line.substr(static_cast<std::size_t>(group.rm_so),
                                  static_cast<std::size_t>(group.rm_eo - group.rm_so)));
    }
    return texts;
  }

 private:
  regex_t regex_{};
  bool ok_;
};

TEST_F(CheckProgramTest, EveryKindPrintsLinesThatGccsProblemMatcherReads) {
  const ProgramKinds programs[] = {
      {WARETAB_PATH, CHECK_FIXTURES_DIR "/waretab/", ".txt", ItemsDiagnosticKinds(), CheckItems},
      {RELTAB_PATH, CHECK_FIXTURES_DIR "/reltab/", ".ini", VersionsDiagnosticKinds(), CheckVersions},
  };
  // gcc's problem matcher, ^(.*):(\d+):(\d+): (warning|error): (.*)$, in
  // POSIX's words.
  const LinePattern matcher("^(.*):([0-9]+):([0-9]+): (warning|error): (.*)$");
  // Source and caret lines: optional blanks and digits, then " | ". A caret line's gutter has no
  // digits, so the digits are optional.
  const LinePattern gutter("^ *[0-9]* \\| .*$");
  for (const ProgramKinds& program : programs) {
    for (const DiagnosticKind* kind : program.kinds) {
      // For example, a kind named repeated-key with waretab's settings gives CHECK_FIXTURES_DIR
      // "/waretab/repeated-key.txt".
      const std::string fixture = std::string(program.fixtures) + std::string(kind->name) + program.extension;
      SCOPED_TRACE(fixture);
      ASSERT_TRUE(FileExists(fixture));
      const std::string input = ReadFile(fixture);
      const std::vector<Diagnostic> diagnostics = program.check(input);
      EXPECT_TRUE(std::any_of(diagnostics.begin(), diagnostics.end(),
                              [kind](const Diagnostic& d) { return d.kind == kind; }));

      TempDir dir;
      // Copying the fixture as "table" makes the file name that every diagnostic must carry known
      // in advance.
      WriteFile(dir / "table", input);
      RunOptions options;
      options.arguments = {"--check", "table"};
      const RunResult result = RunBuiltProgram(program.path, dir.path(), options);
      std::vector<std::string> lines;
      std::istringstream text(result.stderr_text);
      for (std::string line; std::getline(text, line);) lines.push_back(line);
      ASSERT_FALSE(lines.empty());
      // The last line is the summary; it must carry the file name yet never be taken for a
      // diagnostic.
      const std::string summary = lines.back();
      lines.pop_back();
      EXPECT_FALSE(matcher.Match(summary)) << summary;
      EXPECT_TRUE(summary.starts_with("table: ")) << summary;
      std::vector<std::string> severities;
      for (const std::string& line : lines) {
        // Group 1 is the file and group 4 the severity; every line that is not a diagnostic must
        // be a gutter line.
        if (const std::optional<std::vector<std::string>> match = matcher.Match(line)) {
          EXPECT_EQ((*match)[1], "table");
          severities.push_back((*match)[4]);
        } else {
          EXPECT_TRUE(gutter.Match(line)) << line;
        }
      }
      // Matching the in-process severities in order proves that the program prints one diagnostic
      // per finding and none extra. No warning is hidden in these runs.
      std::vector<std::string> expected;
      for (const Diagnostic& d : diagnostics) {
        expected.push_back(d.severity() == Severity::kError ? "error" : "warning");
      }
      EXPECT_EQ(severities, expected);
    }
  }
}

// The machine formats go to standard output or, whole, to -o FILE; the
// exit code is the text's, and a failure leaves one line on standard error
// and the FILE as it was.
TEST_F(CheckProgramTest, MachineFormatsGoToStandardOutputOrAWholeFile) {
  const std::string warning_only = "[A]\n0001=x,0102030405\n0001=y,0102030405\n";
  // The workflow command carries the warning's name as its title instead of the bracketed -W
  // option.
  const std::string command =
      "::warning file=items.txt,line=3,col=1,title=repeated-key::key '0001' repeats the one at line 2: its record "
      "takes that line's value, and this line's value is never read\n";
  struct MachineCase {
    const char* name;
    std::vector<std::string> arguments;
    bool has_input;
    // The writes to standard output fail because it is opened on /dev/full.
    bool stdout_full;  // standard output on /dev/full
    int exit_code;
    std::string stdout_text;
    std::string stderr_text;
    // Seeding report.txt with "old" shows that runs writing to standard output or failing leave it
    // untouched, while -o replaces it whole.
    std::string report;  // what report.txt holds afterwards; it starts as "old"
  };
  const MachineCase cases[] = {
      {"github on standard output", {"--check", "--diagnostics-format=github"}, true, false, 0, command, "", "old"},
      {"to a FILE", {"--check", "--diagnostics-format=github", "-o", "report.txt"}, true, false, 0, "", "", command},
      {"a hidden warning is neither written nor counted", {"--check", "--strict", "--diagnostics-format=github",
       "-Wno-repeated-key"}, true, false, 0, "", "", "old"},
      {"--strict fails on the warning", {"--check", "--strict", "--diagnostics-format=github"}, true, false, 1,
       command, "", "old"},
      {"a missing default input is an empty table", {"--check", "--diagnostics-format=json", "-o", "report.txt"},
       false, false, 0, "", "",
       "{\n  \"file\": \"items.txt\",\n  \"diagnostics\": [],\n  \"errors\": 0,\n  \"warnings\": 0\n}\n"},
      {"an empty table on standard output", {"--check", "--diagnostics-format=github"}, false, false, 0, "", "",
       "old"},
      {"a missing named input", {"--check", "--diagnostics-format=json", "-o", "report.txt", "items.txt"}, false,
       false, 1, "", "waretab: items.txt: No such file or directory\n", "old"},
      {"a full standard output", {"--check", "--diagnostics-format=sarif"}, true, true, 1, "",
       "waretab: standard output: No space left on device\n", "old"},
      {"the input as output", {"--check", "--diagnostics-format=json", "-o", "items.txt"}, true, false, 2, "",
       "waretab: input 'items.txt' and output 'items.txt' are the same file\n"
       "Try 'waretab --help' for more information.\n",
       "old"},
  };
  for (const MachineCase& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    if (test.has_input) WriteFile(dir / "items.txt", warning_only);
    WriteFile(dir / "report.txt", "old");
    RunOptions options;
    options.arguments = test.arguments;
    // Every write to /dev/full fails with "No space left on device", so the run exits 1 with one
    // line on standard error.
    if (test.stdout_full) options.stdout_file = "/dev/full";
    const RunResult result = RunBuiltProgram(WARETAB_PATH, dir.path(), options);
    EXPECT_EQ(result.exit_code, test.exit_code);
    EXPECT_EQ(result.stdout_text, test.stdout_text);
    EXPECT_EQ(result.stderr_text, test.stderr_text);
    EXPECT_EQ(ReadFile(dir / "report.txt"), test.report);
    EXPECT_FALSE(FileExists(dir / "items.dat"));
    // The directory holds only report.txt, plus items.txt when it was written, so no temporary or
    // partial file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), test.has_input ? 2 : 1);
  }
}

TEST_F(CheckProgramTest, MachineFormatsPointAtWholeCharactersOfTheLine) {
  // The flag character is the last byte of a three-byte one ("\xE2\x82\xAC",
  // byte column 9 of a 9-byte, 7-character line); a 4-byte character
  // counts two columns in SARIF and in workflow commands.
  struct PointCase {
    const char* name;
    std::string table;
    // A fragment that the SARIF output must contain; its columns count UTF-16 code units, and
    // endColumn lies just past the pointed-at character.
    const char* region;
    const char* column;
  };
  // In the second table, "0A01=" takes columns 1-5 and the two emoji take two UTF-16 units each
  // (6-9). After "," (10) and "0102" (11-14), "0X" starts at 15 and ends before 17. By bytes it
  // would start at 19.
  const PointCase cases[] = {
      {"within a character", "[A]\n[B]\n[C]\n[D]\n0D01=\"\xE2\x82\xAC\n",
       R"("region": {"startLine": 5, "startColumn": 7, "endColumn": 8})", "line=5,col=7,"},
      {"after 4-byte characters", "[A]\r0A01=\xF0\x9F\x98\x80\xF0\x9F\x98\x80,01020X0405\r",
       R"("region": {"startLine": 2, "startColumn": 15, "endColumn": 17})", "line=2,col=15,"},
  };
  for (const PointCase& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    WriteFile(dir / "items.txt", test.table);
    RunOptions options;
    options.arguments = {"--check", "--diagnostics-format=sarif"};
    const RunResult sarif = RunBuiltProgram(WARETAB_PATH, dir.path(), options);
    EXPECT_NE(sarif.stdout_text.find(test.region), std::string::npos) << sarif.stdout_text;
    // The columns above are only meaningful because the SARIF output declares its unit as UTF-16
    // code units.
    EXPECT_NE(sarif.stdout_text.find(R"("columnKind": "utf16CodeUnits")"), std::string::npos);
    options.arguments = {"--check", "--diagnostics-format=github"};
    const RunResult github = RunBuiltProgram(WARETAB_PATH, dir.path(), options);
    EXPECT_NE(github.stdout_text.find(test.column), std::string::npos) << github.stdout_text;
    // Both formats derive their exit code from the same check, so they must agree.
    EXPECT_EQ(sarif.exit_code, github.exit_code);
  }
}

}  // namespace
