/*
 * Tests reltab's check in process: CheckVersions yields Diagnostic values, which Check turns into
 * one text line each through DiagnosticLine. ConversionFails converts the same bytes with
 * ConvertVersions to pin down which problems stop a conversion: the cases that expect error
 * diagnostics expect a failed conversion, and warning-only or clean inputs must convert. The tests
 * cover each error and warning kind, the same results in every encoding that InEveryEncoding
 * produces, line order as seen through a custom DiagnosticSink, and inputs that must stay silent.
 */
#include "reltab/reltab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/report/exceptions.h"
#include "tests/support/diagnostic_line.h"
#include "tests/support/line_ends.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

// The diagnostics, each with its place and kind.
std::vector<std::string> Check(const std::string& file) {
  // Every line is labelled with versions.ini, whatever the bytes came from, so the expected
  // strings can be written once.
  std::vector<std::string> lines;
  for (const Diagnostic& diagnostic : CheckVersions(file)) {
    lines.push_back(DiagnosticLine("versions.ini", diagnostic));
  }
  return lines;
}

// Whether converting the same bytes stops with a conversion error.
bool ConversionFails(const std::string& file) {
  TempDir dir;
  WriteFile(dir / "versions.ini", file);
  // Only EConvertError counts as a failed conversion; any other exception propagates and fails the
  // test.
  try {
    ConvertVersions(dir / "versions.ini", dir / "versions.dat", RealFileSystem());
  } catch (const EConvertError&) {
    return true;
  }
  return false;
}

TEST(CheckVersionsTest, ReportsEveryProblemAtItsLineInEveryEncoding) {
  const std::string fixture =
      "; a version list with known problems\n"  // 1
      "[1.0]\n"                                 // 2
      "build=1000\n"                            // 3
      "VcrAddress=$10\n"                        // 4
      "VcrAdress=12ab\n"                        // 5
      "BUILD=1001\n"                            // 6
      "[2.0]\n"                                 // 7
      "version=2.0\n"                           // 8
      "soad=n/a\n"                              // 9
      "[1.0]\n"                                 // 10
      "[3.0]\n"                                 // 11
      "VcrAdress=$00403000\n"                   // 12
      "unicode=yes\n";                          // 13
  const std::vector<std::string> expected = {
      "versions.ini:4:1: warning [unknown-key]: key 'VcrAddress' is not one that reltab reads; did you mean "
      "'VcrAdress'?",
      "versions.ini:5:11: error [invalid-vcradress]: VcrAdress '12ab' is not an integer text",
      "versions.ini:6:1: warning [repeated-key]: key 'BUILD' repeats the one at line 3: this line is never read",
      "versions.ini:7:2: error [missing-vcradress]: section '2.0' has no VcrAdress, which every section needs (an "
      "integer text)",
      "versions.ini:9:6: warning [not-integer]: soad 'n/a' is not an integer text: 0 is stored",
      "versions.ini:10:2: error [invalid-repeat]: section '1.0' repeats the section at line 2 and reads its keys: "
      "VcrAdress '12ab' at "
      "line 5 is not an integer text",
      "versions.ini:13:9: warning [not-integer]: unicode 'yes' is not an integer text: 1 is stored",
  };
  // Whatever the encoding, the lines and columns must match the plain text.
  for (const Encoding& encoding : InEveryEncoding(fixture)) {
    SCOPED_TRACE(encoding.name);
    EXPECT_EQ(Check(encoding.text), expected);
  }
  // The conversion runs on the plain text only, and the errors above must stop it.
  EXPECT_TRUE(ConversionFails(fixture));
}

struct FileCase {
  const char* what;
  std::string file;
  std::vector<std::string> diagnostics;
};

TEST(CheckVersionsTest, ReportsEachVcrAdressThatStopsARun) {
  // Each of these cases has an error, so each conversion must fail.
  std::vector<FileCase> cases = {
      {"absent",
       "[v]\nbuild=1\n",
       {"versions.ini:1:2: error [missing-vcradress]: section 'v' has no VcrAdress, which every section needs (an "
        "integer text)"}},
      {"a name within blanks: its first character",
       "[ v ]\nbuild=1\n",
       {"versions.ini:1:3: error [missing-vcradress]: section 'v' has no VcrAdress, which every section needs (an "
        "integer text)"}},
      {"a line without =",
       "[v]\nVcrAdress\n",
       {"versions.ini:2:10: error [invalid-vcradress]: VcrAdress '' is not an integer text"}},
      {"a repeat of a section without it",
       "[v]\n[w]\nVcrAdress=1\n[V]\nVcrAdress=2\n",
       {"versions.ini:1:2: error [missing-vcradress]: section 'v' has no VcrAdress, which every section needs (an "
        "integer text)",
        "versions.ini:4:2: error [invalid-repeat]: section 'V' repeats the section at line 1 and reads its keys, which "
        "have no "
        "VcrAdress"}},
      {"the first of repeated keys is read",
       "[v]\nvcradress=x\nVcrAdress=1\n",
       {"versions.ini:2:11: error [invalid-vcradress]: VcrAdress 'x' is not an integer text",
        "versions.ini:3:1: warning [repeated-key]: key 'VcrAdress' repeats the one at line 2: this line is never "
        "read"}},
  };
  // Each of these values is rejected as VcrAdress. A quoted one such as "' 5 '" is reported
  // without its quotes, as " 5 ", at column 12 instead of 11.
  for (const char* text : {"", "2147483648", "$100000000", "-$10", "1e3", "12ab", "' 5 '", "0x"}) {
    // A quoted value starts after its quote.
    const bool quoted = text[0] == '\'';
    // Strips the opening and closing quote, leaving the value as the message quotes it.
    const std::string value = quoted ? std::string(text).substr(1, std::string(text).size() - 2) : text;
    cases.push_back({text,
                     "[v]\nVcrAdress=" + std::string(text) + "\n",
                     {"versions.ini:2:" + std::string(quoted ? "12" : "11") +
                      ": error [invalid-vcradress]: VcrAdress '" + value + "' is not an integer text"}});
  }
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(c.file), c.diagnostics);
    // An invalid or missing VcrAdress must stop the conversion as well as be reported.
    EXPECT_TRUE(ConversionFails(c.file));
  }
}

TEST(CheckVersionsTest, EachWarningFiresAndTheRunCompletes) {
  // 300 characters exceed the 255 that are stored. The message quotes only the first 60 bytes and
  // adds "...".
  const std::string long_text(300, 't');
  const std::string shown = "'" + long_text.substr(0, 60) + "'...";
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "\xC3\xA9";  // the 256th byte continues the 128th character
  // Each case has warnings only. Note that a non-integer unicode stores 1, whereas soad and moad
  // store 0. The four section names of 255 or 254 characters followed by "~1", "~02", "~2" and
  // "~2~" are all warned as too long.
  const FileCase cases[] = {
      {"entry before the first section",
       "VcrAdress=1\n[v]\nVcrAdress=1\n",
       {"versions.ini:1:1: warning [entry-before-section]: entry 'VcrAdress' stands before the first section and is "
        "never read"}},
      {"repeated section",
       "[v]\nVcrAdress=1\n[w]\nVcrAdress=2\n[V]\nVcrAdress=x\n",
       {"versions.ini:5:2: warning [repeated-section]: section 'V' repeats the section at line 1: it reads that "
        "section's keys again, and "
        "its own lines are never read"}},
      {"repeated key",
       "[v]\nVcrAdress=1\nsoad=1\nSOAD=x\n",
       {"versions.ini:4:1: warning [repeated-key]: key 'SOAD' repeats the one at line 3: this line is never read"}},
      {"key that is not read",
       "[v]\nVcrAdress=1\nBemerkung=x\n",
       {"versions.ini:3:1: warning [unknown-key]: key 'Bemerkung' is not one that reltab reads"}},
      {"key close to one that is read",
       "[v]\nVcrAdress=1\nBulid=x\n",
       {"versions.ini:3:1: warning [unknown-key]: key 'Bulid' is not one that reltab reads; did you mean 'build'?"}},
      {"soad not an integer text",
       "[v]\nVcrAdress=1\nsoad=4294967295\n",
       {"versions.ini:3:6: warning [not-integer]: soad '4294967295' is not an integer text: 0 is stored"}},
      {"a value within blanks: its first character",
       "[v]\nVcrAdress=1\n  soad =  x y  \n",
       {"versions.ini:3:11: warning [not-integer]: soad 'x y' is not an integer text: 0 is stored"}},
      {"moad not an integer text",
       "[v]\nVcrAdress=1\nmoad=\n",
       {"versions.ini:3:6: warning [not-integer]: moad '' is not an integer text: 0 is stored"}},
      {"unicode not an integer text",
       "[v]\nVcrAdress=1\nunicode=true\n",
       {"versions.ini:3:9: warning [not-integer]: unicode 'true' is not an integer text: 1 is stored"}},
      {"build longer than 255",
       "[v]\nVcrAdress=1\nbuild=" + long_text + "\n",
       {"versions.ini:3:7: warning [truncated-text]: build " + shown +
        " is longer than 255 characters: only the first 255 are stored"}},
      {"version longer than 255",
       "[v]\nVcrAdress=1\nversion=" + long_text + "\n",
       {"versions.ini:3:9: warning [truncated-text]: version " + shown +
        " is longer than 255 characters: only the first 255 are stored"}},
      {"VcrString longer than 255",
       "[v]\nVcrAdress=1\nVcrString=" + long_text + "\n",
       {"versions.ini:3:11: warning [truncated-text]: VcrString " + shown +
        " is longer than 255 characters: only the first 255 are stored"}},
      {"section name longer than 255",
       "[" + long_text + "]\nVcrAdress=1\n",
       {"versions.ini:1:2: warning [truncated-text]: section name " + shown +
        " is longer than 255 characters: only the first 255 are stored"}},
      {"section names longer than 255, close to the decompiler's suffix",
       "[" + long_text.substr(0, 255) + "~1]\nVcrAdress=1\n[" + long_text.substr(0, 255) + "~02]\nVcrAdress=1\n[" +
           long_text.substr(0, 254) + "~2]\nVcrAdress=1\n[" + long_text.substr(0, 255) + "~2~]\nVcrAdress=1\n",
       {"versions.ini:1:2: warning [truncated-text]: section name " + shown +
            " is longer than 255 characters: only the first 255 are stored",
        "versions.ini:3:2: warning [truncated-text]: section name " + shown +
            " is longer than 255 characters: only the first 255 are stored",
        "versions.ini:5:2: warning [truncated-text]: section name " + shown +
            " is longer than 255 characters: only the first 255 are stored",
        "versions.ini:7:2: warning [truncated-text]: section name " + shown +
            " is longer than 255 characters: only the first 255 are stored"}},
      {"text cut within a UTF-8 character",
       "[v]\nVcrAdress=1\nVcrString=" + accents + "\n",
       {"versions.ini:3:11: warning [truncated-text]: VcrString '" + accents.substr(0, 60) +
        "'... is longer than 255 characters: only the first 255 are stored, and they end within a UTF-8 "
        "character"}},
  };
  // Warnings never stop the conversion, so every run must complete.
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(c.file), c.diagnostics);
    EXPECT_FALSE(ConversionFails(c.file));
  }
}

// The check hands each diagnostic on as it finds it, which is line order:
// what is said of a section's own line (found after its entries were read)
// comes before what is said of its entries, and those of one line keep
// the order they are found in.
TEST(CheckVersionsTest, HandsOnItsDiagnosticsInLineOrder) {
  // The expected kinds per line are noted beside each line.
  const std::string file = "[" + std::string(300, 'N') + "]\n"  // 1: name cut short, no VcrAdress
                           "foo=1\n"                           // 2: unknown key
                           "soad=x\n"                          // 3: not an integer text
                           "soad=y\n"                          // 4: repeated key
                           "[B]\n"                             // 5
                           "VcrAdress=z\n";                    // 6: invalid, then a repeat reads it
  // Records each diagnostic as its line and kind name as it arrives, which exposes the order of
  // hand-off.
  class Order final : public DiagnosticSink {
   public:
    void Add(Diagnostic&& diagnostic) override {
      seen += std::to_string(diagnostic.place.line) + " " + std::string(diagnostic.kind->name) + "\n";
    }
    std::string seen;
  };
  Order order;
  CheckVersions(file + "[B]\nsoad=1\n", order);
  EXPECT_EQ(order.seen,
            "1 truncated-text\n1 missing-vcradress\n2 unknown-key\n3 not-integer\n4 repeated-key\n"
            "6 invalid-vcradress\n7 invalid-repeat\n");
}

TEST(CheckVersionsTest, CleanInputsGiveNoDiagnostics) {
  // Each clean input must check silently and convert. This holds for key names in any case, blanks
  // around values, $FFFFFFFF, exactly 255 characters, Ä and ä as distinct sections, and a name of
  // 255 characters with a "~2" or "~13" suffix. It also holds for a repeated section that has no
  // lines of its own.
  const std::string cases[] = {
      ReadFile(EXAMPLES_DIR "/versions.ini"),
      "",
      "; a comment only\n",
      "[v]\nVcrAdress=0\n",
      "[v]\nBUILD=1\nVersion=\"2\"\nvcrstring=x ; y\nVCRADRESS=  -2147483648\nUnicode=0x0\nSoad=-5\nMOAD=$7FFFFFFF\n",
      "[v]\nVcrAdress=$FFFFFFFF\nbuild=" + std::string(255, 'b') + "\n",
      "[\xC3\x84]\nVcrAdress=1\n[\xC3\xA4]\nVcrAdress=2\n",  // only ASCII letters fold
      // The decompiler's text: cut names lengthened by "~2", "~3", ..., and
      // a repeated name without lines of its own.
      "[" + std::string(255, 'n') + "~2]\nVcrAdress=1\n[" + std::string(255, 'n') + "~13]\nVcrAdress=2\n",
      "[v]\nVcrAdress=1\n[w]\nVcrAdress=2\n[V]\n",
  };
  for (const std::string& file : cases) {
    // The trace shows only the start of the input, since some inputs are hundreds of characters
    // long.
    SCOPED_TRACE(file.substr(0, 80));
    EXPECT_EQ(Check(file), std::vector<std::string>());
    EXPECT_FALSE(ConversionFails(file));
  }
}

}  // namespace
