// The library's calls for an editor, through its public header only: the
// outline of a table, the related places and fixes of the check's
// diagnostics, the fields of a record and the records of a line, each held
// to what a run does.
#include <tabcompilers/core.h>

#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/check_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

namespace tc = tabcompilers;

// The tests below run each check for both programs.
constexpr tc::Program kBoth[] = {tc::Program::kWaretab, tc::Program::kReltab};

// Tables of repeated sections, a later Default, repeated keys, comments,
// blank lines and mixed line ends, made from a fixed seed; every one
// compiles completely.
std::vector<std::string> Generated(tc::Program program) {
  // Fixed seeds make the same tables every run, so a failure repeats.
  std::mt19937 random(program == tc::Program::kWaretab ? 7u : 11u);
  const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const char* const ends[] = {"\n", "\r\n", "\r"};
  std::vector<std::string> tables;
  for (int t = 0; t < 40; ++t) {
    std::string text;
    // An entry before any section header, in a quarter of the tables.
    if (pick(4) == 0) text += "orphan=1\n";
    // Up to 24 waretab sections, so section numbers reach the bare form from 18 on; reltab needs
    // no more than 8.
    const std::size_t sections = 1 + pick(program == tc::Program::kWaretab ? 24 : 8);
    for (std::size_t s = 0; s < sections; ++s) {
      // The names repeat in another case, spell Default two ways, and include "c " with a trailing
      // space.
      const char* const names[] = {"A", "a", "B", "Default", "DEFAULT", "C", "c "};
      text += std::string("[") + names[pick(std::size(names))] + "]" + ends[pick(3)];
      const std::size_t entries = pick(4);
      // VcrAdress comes first in each reltab section, so no run stops on a missing one.
      if (program == tc::Program::kReltab) text += std::string("VcrAdress=") + std::to_string(s) + ends[pick(3)];
      for (std::size_t e = 0; e < entries; ++e) {
        if (pick(5) == 0) text += std::string("; note") + ends[pick(3)];
        if (pick(5) == 0) text += ends[pick(3)];
        if (program == tc::Program::kWaretab) {
          // "0a0B" and "0A0b" repeat each other without regard to case; the value is written with
          // spaces around '='.
          const char* const keys[] = {"0001", "0a0B", "0A0b", "FF10", "1234"};
          text += std::string(keys[pick(std::size(keys))]) + " = n" + std::to_string(e) + ",0102030401";
        } else {
          // "bulid" gives unknown-key; the mixed-case repeats give repeated-key.
          const char* const entries_of[] = {"build=b", "BUILD=B", "soad=3", "bulid=x", "unicode=0", "vcradress=9"};
          text += entries_of[pick(std::size(entries_of))];
        }
        text += ends[pick(3)];
      }
    }
    tables.push_back(text);
  }
  return tables;
}

// Every table the tests below go over: the check fixtures, the example and
// the generated ones.
std::vector<std::string> Tables(tc::Program program) {
  std::vector<std::string> tables;
  for (const std::string& path : CheckFixtures(tc::Facts(program).name)) tables.push_back(ReadFile(path));
  // EXAMPLES_DIR must be defined when the test is built; the file name comes from the program's
  // facts.
  tables.push_back(ReadFile(std::string(EXAMPLES_DIR) + "/" + std::string(tc::Facts(program).default_input)));
  for (std::string& text : Generated(program)) tables.push_back(std::move(text));
  return tables;
}

// Where line `line` starts in `text` (after a byte-order mark for line 1).
std::size_t LineStart(std::string_view text, std::size_t line) {
  std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (std::size_t l = 1; l < line; ++l) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) return text.size();
    // CRLF counts as one line end, and so does a lone CR or LF.
    at = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return at;
}

std::string_view BytesOf(std::string_view text, const tc::TextRange& range) {
  // Columns count from 1, so column 1 is offset 0 from the line start.
  return text.substr(LineStart(text, range.line) + range.column - 1, range.length);
}

std::string Applied(std::string text, const tc::Fix& fix) {
  // Replaces exactly the range's bytes with the fix's text, as an editor would.
  text.replace(LineStart(text, fix.range.line) + fix.range.column - 1, fix.range.length, fix.replacement);
  return text;
}

// The diagnostics of `kind` in the check of `text`, or only those of them
// that offer a fix.
std::size_t CountOf(tc::Program program, const std::string& text, std::string_view kind, bool with_fix = false) {
  const tc::CheckResult result = tc::Check(program, text);
  return static_cast<std::size_t>(
      std::count_if(result.diagnostics.begin(), result.diagnostics.end(),
                    [&](const tc::Diagnostic& d) { return d.kind == kind && (!with_fix || d.fix); }));
}

// --- The outline

TEST(CoreOutline, SectionsEntriesAndPreambleAsARunReadsThem) {
  const std::string text =
      "\xEF\xBB\xBFpre = 1\r\n; c\r\n  [ Sec ]x\r\nk1 = \"v 1\"\r\n\r\nk2\r\n[]\n=e\r[Last]";
  const tc::Outline outline = tc::OutlineOf(text);
  ASSERT_EQ(outline.preamble.size(), 1u);
  EXPECT_EQ(BytesOf(text, outline.preamble[0].key), "pre");
  EXPECT_EQ(outline.preamble[0].key.column, 1u);  // the byte-order mark is no part of line 1
  EXPECT_EQ(BytesOf(text, outline.preamble[0].value), "1");

  struct Expected {
    std::size_t line;
    std::string_view name;
    std::size_t name_column;
    std::size_t last_line;
    std::vector<std::pair<std::string_view, std::string_view>> entries;
  };
  const Expected expected[] = {
      {3, "Sec", 5, 6, {{"k1", "v 1"}, {"k2", ""}}},
      {7, "", 2, 8, {{"", "e"}}},
      {9, "Last", 2, 9, {}},
  };
  ASSERT_EQ(outline.sections.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const tc::OutlineSection& section = outline.sections[i];
    EXPECT_EQ(section.line, expected[i].line);
    EXPECT_EQ(section.name.line, expected[i].line);
    EXPECT_EQ(section.name.column, expected[i].name_column);
    EXPECT_EQ(BytesOf(text, section.name), expected[i].name);
    EXPECT_EQ(section.last_line, expected[i].last_line);
    ASSERT_EQ(section.entries.size(), expected[i].entries.size());
    for (std::size_t k = 0; k < section.entries.size(); ++k) {
      EXPECT_EQ(BytesOf(text, section.entries[k].key), expected[i].entries[k].first);
      EXPECT_EQ(BytesOf(text, section.entries[k].value), expected[i].entries[k].second);
      EXPECT_EQ(section.entries[k].key.line, section.entries[k].line);
    }
  }
  // A last section's lines end with the text's last line, a line end after
  // it starting none.
  EXPECT_EQ(tc::OutlineOf("[A]\nk=v\n").sections.at(0).last_line, 2u);
  EXPECT_TRUE(tc::OutlineOf("").sections.empty());
}

TEST(CoreOutline, KeyNamesAreReltabsSeven) {
  // waretab keys are hex pairs, so that program has no fixed key names.
  EXPECT_TRUE(tc::KeyNames(tc::Program::kWaretab).empty());
  const std::vector<std::string_view> names = tc::KeyNames(tc::Program::kReltab);
  EXPECT_EQ(names, (std::vector<std::string_view>{"build", "version", "VcrString", "VcrAdress", "unicode", "soad",
                                                  "moad"}));
}

// --- Related places and fixes

TEST(CoreRelated, RepeatsPointAtWhatTheyRepeat) {
  struct Case {
    tc::Program program;
    std::string text;
    std::string_view kind;
    tc::TextRange related;
  };
  // Related ranges are {line, column, length}. They cover the earlier key ("0001", and "VcrAdress"
  // for its lowercase repeat), the earlier section's name, and the first Default's 7-letter name.
  // For reltab's invalid-repeat, they point at the first section's name when it has no VcrAdress,
  // and at the bad value "zz" at column 11 when it has one.
  const Case cases[] = {
      {tc::Program::kWaretab, "[A]\n0001=a,0102030405\n0001=b,0102030405\n", "repeated-key", {2, 1, 4}},
      {tc::Program::kReltab, "[v]\nVcrAdress=1\nvcradress=2\n", "repeated-key", {2, 1, 9}},
      {tc::Program::kWaretab, "[A]\n0001=a,0102030405\n[B]\n[a]\n0003=c,01\n", "repeated-section", {1, 2, 1}},
      {tc::Program::kWaretab, "[Default]\n0001=a,0102030405\n[A]\n[DEFAULT]\n", "repeated-default", {1, 2, 7}},
      // Section 5 reads the values of section 3 in the two-byte form.
      {tc::Program::kWaretab, "[S0]\n[S1]\n[S2]\n[F]\n0001=x,1\n[S4]\n[f]\n", "invalid-repeat", {5, 7, 2}},
      {tc::Program::kReltab, "[v]\nVcrAdress=1\n[V]\nbuild=x\n", "repeated-section", {1, 2, 1}},
      {tc::Program::kReltab, "[v]\nbuild=1\n[v]\n", "invalid-repeat", {1, 2, 1}},
      {tc::Program::kReltab, "[v]\nVcrAdress=zz\n[v]\n", "invalid-repeat", {2, 11, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const tc::CheckResult result = tc::Check(c.program, c.text);
    const auto found = std::find_if(result.diagnostics.begin(), result.diagnostics.end(),
                                    [&](const tc::Diagnostic& d) { return d.kind == c.kind; });
    ASSERT_NE(found, result.diagnostics.end());
    ASSERT_TRUE(found->related);
    EXPECT_EQ(found->related->range.line, c.related.line);
    EXPECT_EQ(found->related->range.column, c.related.column);
    EXPECT_EQ(found->related->range.length, c.related.length);
    EXPECT_FALSE(found->related->message.empty());
  }
}

// A fix applied gives the text expected, the diagnostic is gone, and a fix
// that removes what no run reads or writes what a run stores keeps the
// record file's bytes.
void ExpectFixMends(tc::Program program, const std::string& text, const tc::Diagnostic& diagnostic,
                    const std::string& fixed) {
  // Renaming an unknown key makes the run read it, so only that fix may change the records.
  const bool keeps_bytes = diagnostic.kind != "unknown-key";
  // waretab warns of a repeated section whether it has lines of its own or
  // not: the lines are gone, and with them the fix.
  const bool section_stays = program == tc::Program::kWaretab &&
                             (diagnostic.kind == "repeated-section" || diagnostic.kind == "repeated-default");
  // The fix's diagnostic disappears, except that waretab still reports the repeated section whose
  // lines were removed.
  EXPECT_EQ(CountOf(program, fixed, diagnostic.kind) + (section_stays ? 0 : 1), CountOf(program, text, diagnostic.kind));
  // With or without the exception above, the count of fix-bearing diagnostics of that kind drops
  // by one.
  EXPECT_EQ(CountOf(program, fixed, diagnostic.kind, true) + 1, CountOf(program, text, diagnostic.kind, true));
  if (keeps_bytes) {
    const tc::CompileResult before = tc::Compile(program, text);
    const tc::CompileResult after = tc::Compile(program, fixed);
    EXPECT_EQ(after.records, before.records);
    EXPECT_EQ(after.failure.has_value(), before.failure.has_value());
  }
}

TEST(CoreFixes, EachMendsExactlyWhatItsTitleSays) {
  struct Case {
    tc::Program program;
    std::string text;
    std::string_view kind;
    std::string_view title;
    std::string fixed;
  };
  // Six empty sections put [F] at section 6, the form whose last character is the flag.
  const std::string six = "[S0]\n[S1]\n[S2]\n[S3]\n[S4]\n[S5]\n";
  // The cases show that a fix leaves quotes in place ("yes" becomes "1" inside them), fills an
  // empty value with 0, removes a line however it ends (a lone CR in one case), keeps a byte-order
  // mark, and removes a repeated section's lines but not its header.
  const Case cases[] = {
      {tc::Program::kReltab, "[v]\nVcrAdress=1\nbulid=7\n", "unknown-key", "Replace 'bulid' with 'build'",
       "[v]\nVcrAdress=1\nbuild=7\n"},
      {tc::Program::kReltab, "[v]\r\nVcrAdress=1\r\nsoad=2\r\nSOAD=3\r\n[w]\r\nVcrAdress=2\r\n", "repeated-key",
       "Remove this line, which is never read", "[v]\r\nVcrAdress=1\r\nsoad=2\r\n[w]\r\nVcrAdress=2\r\n"},
      {tc::Program::kReltab, "[v]\nVcrAdress=1\n[V]\nbuild=x\n; note\nsoad=1\n\n[x]\nVcrAdress=3", "repeated-section",
       "Remove the lines of this section, which are never read", "[v]\nVcrAdress=1\n[V]\n\n[x]\nVcrAdress=3"},
      {tc::Program::kReltab, "[v]\nVcrAdress=1\nunicode=\"yes\"\n", "not-integer", "Replace 'yes' with '1', the value stored",
       "[v]\nVcrAdress=1\nunicode=\"1\"\n"},
      {tc::Program::kReltab, "[v]\nVcrAdress=1\nsoad=\n", "not-integer", "Write '0', the value stored",
       "[v]\nVcrAdress=1\nsoad=0\n"},
      {tc::Program::kReltab, "x=1\r[v]\nVcrAdress=1\n", "entry-before-section", "Remove this line, which is never read",
       "[v]\nVcrAdress=1\n"},
      {tc::Program::kWaretab, "\xEF\xBB\xBFx=1\r\n[A]\n0001=a,0102030405\n", "entry-before-section",
       "Remove this line, which is never read", "\xEF\xBB\xBF[A]\n0001=a,0102030405\n"},
      {tc::Program::kWaretab, "[A]\n0001=a,0102030405\n[A]\nFFFF=b,0102030405", "repeated-section",
       "Remove the lines of this section, which are never read", "[A]\n0001=a,0102030405\n[A]\n"},
      {tc::Program::kWaretab, "[Default]\n0001=a,0102030405\n[B]\n[default]\n0002=b,0102030405\n", "repeated-default",
       "Remove the lines of this section, which are never read", "[Default]\n0001=a,0102030405\n[B]\n[default]\n"},
      {tc::Program::kWaretab, six + "[F]\n0001=name,x\n", "flag-value",
       "Replace the flag character 'x' with '0', the flag stored", six + "[F]\n0001=name,0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const tc::CheckResult result = tc::Check(c.program, c.text);
    const auto found = std::find_if(result.diagnostics.begin(), result.diagnostics.end(),
                                    [&](const tc::Diagnostic& d) { return d.kind == c.kind; });
    ASSERT_NE(found, result.diagnostics.end());
    ASSERT_TRUE(found->fix);
    EXPECT_EQ(found->fix->title, c.title);
    const std::string fixed = Applied(c.text, *found->fix);
    EXPECT_EQ(fixed, c.fixed);
    ExpectFixMends(c.program, c.text, *found, fixed);
  }
}

TEST(CoreFixes, NoneWhereTheMendWouldChangeTheRecords) {
  struct Case {
    tc::Program program;
    std::string text;
    std::string_view kind;
  };
  const Case cases[] = {
      // Its record takes the first value: removing the line removes a record.
      {tc::Program::kWaretab, "[A]\n0001=a,0102030405\n0001=b,0102030405\n", "repeated-key"},
      // Section 5, a repeat of section 3, would read the flag character as a hex digit.
      {tc::Program::kWaretab, "[S0]\n[S1]\n[S2]\n[F]\n0001=name,A\n", "flag-value"},
      {tc::Program::kReltab, "[v]\nVcrAdress=1\nqqqqqqqq=1\n", "unknown-key"},  // no name close to it
      {tc::Program::kReltab, "[v]\nbuild=1\n[v]\n", "invalid-repeat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const tc::CheckResult result = tc::Check(c.program, c.text);
    const auto found = std::find_if(result.diagnostics.begin(), result.diagnostics.end(),
                                    [&](const tc::Diagnostic& d) { return d.kind == c.kind; });
    ASSERT_NE(found, result.diagnostics.end());
    EXPECT_FALSE(found->fix);
  }
}

// Applies every fix offered in every table. fixed_kinds must be non-empty, so each program
// exercises at least one fix.
TEST(CoreFixes, EveryFixOfTheFixturesAndGeneratedTablesMends) {
  for (const tc::Program program : kBoth) {
    std::set<std::string_view> fixed_kinds;
    for (const std::string& text : Tables(program)) {
      for (const tc::Diagnostic& diagnostic : tc::Check(program, text).diagnostics) {
        if (!diagnostic.fix) continue;
        SCOPED_TRACE(text);
        SCOPED_TRACE(diagnostic.message);
        fixed_kinds.insert(diagnostic.kind);
        ExpectFixMends(program, text, diagnostic, Applied(text, *diagnostic.fix));
      }
    }
    EXPECT_FALSE(fixed_kinds.empty());
  }
}

// --- The fields of a record

// The objects of the decompiler's JSON table, each column's value as its
// text: a number's digits, a string's bytes. A string holding an escape of
// a byte that is no part of valid UTF-8 gives none.
std::vector<std::map<std::string, std::optional<std::string>>> ParseTable(std::string_view json) {
  std::vector<std::map<std::string, std::optional<std::string>>> rows;
  std::size_t at = 0;
  const auto string = [&]() -> std::optional<std::string> {
    std::string out;
    bool valid = true;
    ++at;  // the opening quote
    while (json[at] != '"') {
      if (json[at] != '\\') {
        out += json[at++];
        continue;
      }
      const char escape = json[at + 1];
      at += 2;
      switch (escape) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          const auto code = static_cast<std::uint32_t>(std::stoul(std::string(json.substr(at, 4)), nullptr, 16));
          at += 4;
          if (code >= 0xD800 && code <= 0xDFFF) {
            valid = false;  // kept simple: the test compares the others
          } else if (code < 0x80) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        default: out += escape; break;
      }
    }
    ++at;
    if (!valid) return std::nullopt;
    return out;
  };
  // Each '{' begins a row; brackets around the objects are passed over by the search.
  while ((at = json.find('{', at)) != std::string_view::npos) {
    std::map<std::string, std::optional<std::string>>& row = rows.emplace_back();
    ++at;
    while (json[at] != '}') {
      at = json.find('"', at);
      const std::string name = *string();
      // Skips the colon and spaces that come between a name and its value.
      at = json.find_first_not_of(": ", at);
      if (json[at] == '"') {
        row[name] = string();
      } else {
        // A number or literal is kept as its text, up to the next comma or closing brace.
        const std::size_t end = json.find_first_of(",}", at);
        row[name] = std::string(json.substr(at, end - at));
        at = end;
      }
      at = json.find_first_not_of(", ", at);
    }
  }
  return rows;
}

TEST(CoreRecordFields, AreTheDecompilersColumnsOfEveryRecord) {
  for (const tc::Program program : kBoth) {
    SCOPED_TRACE(tc::Facts(program).name);
    const std::size_t size = tc::Facts(program).record_size;
    std::set<std::string> compared;
    for (const std::string& text : Tables(program)) {
      const tc::CompileResult compiled = tc::Compile(program, text);
      if (compiled.failure) continue;
      const tc::DecompileResult json = tc::Decompile(program, compiled.records, tc::DecompileFormat::kJson);
      ASSERT_FALSE(json.refusal) << *json.refusal;
      const auto rows = ParseTable(json.text);
      ASSERT_EQ(rows.size(), compiled.record_count);
      for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<tc::RecordField> fields = tc::RecordFields(program, std::string_view(compiled.records).substr(r * size, size));
        std::size_t end = 0;
        for (const tc::RecordField& field : fields) {
          // Fields must come in increasing offset order, must not overlap, and must fit inside the
          // record.
          EXPECT_GE(field.offset, end) << field.name;  // in the order they lie, apart
          end = field.offset + field.size;
          EXPECT_LE(end, size);
          const auto column = rows[r].find(std::string(field.name));
          if (column == rows[r].end() || !column->second) continue;
          // The bare form's record holds the zero name, which its line does not show.
          if (field.name == "Name" && std::stoul(*rows[r].at("Section")) >= 18) continue;
          EXPECT_EQ(field.value, *column->second) << "record " << r << " " << field.name;
          compared.insert(std::string(field.name));
        }
      }
    }
    const std::set<std::string> all = program == tc::Program::kWaretab
                                          ? std::set<std::string>{"Name", "Key", "Flag", "Data"}
                                          : std::set<std::string>{"Build", "Version", "SectionName", "Soad",
                                                                  "Moad", "VcrString", "VcrAdress", "Unicode"};
    EXPECT_EQ(compared, all);
    // A record one byte short or one byte long is refused.
    EXPECT_THROW(tc::RecordFields(program, std::string(size - 1, '\0')), std::invalid_argument);
    EXPECT_THROW(tc::RecordFields(program, std::string(size + 1, '\0')), std::invalid_argument);
  }
}

// --- The records of a line

// A key's byte as the conversion reads the pair at 0-based `from`: one or
// two hex digits.
std::optional<std::uint8_t> PairByte(std::string_view key, std::size_t from) {
  // Reads up to two characters from `from`, so a short key ends in a single digit: "A1F" read from
  // 2 gives 0x0F. A start past the end gives nothing, as does any character that is not hex.
  const std::string_view pair = from < key.size() ? key.substr(from, 2) : std::string_view();
  if (pair.empty()) return std::nullopt;
  unsigned value = 0;
  for (const char c : pair) {
    const std::size_t digit = std::string_view("0123456789ABCDEF").find(static_cast<char>(std::toupper(c)));
    if (digit == std::string_view::npos) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return static_cast<std::uint8_t>(value);
}

// Equal length, and equal bytes without regard to case.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

TEST(CoreRecordsOfLine, AreTheRecordsTheConversionWritesForEachLine) {
  for (const tc::Program program : kBoth) {
    SCOPED_TRACE(tc::Facts(program).name);
    const std::size_t size = tc::Facts(program).record_size;
    for (const std::string& text : Tables(program)) {
      SCOPED_TRACE(text);
      const tc::CompileResult compiled = tc::Compile(program, text);
      const tc::Outline outline = tc::OutlineOf(text);
      // The section lines give every record once, in order.
      std::vector<std::size_t> all;
      std::vector<std::vector<std::size_t>> of_section;
      for (const tc::OutlineSection& section : outline.sections) {
        // A section header's line gives the records written while that section is converted.
        of_section.push_back(tc::RecordsOfLine(program, text, section.line));
        all.insert(all.end(), of_section.back().begin(), of_section.back().end());
      }
      // Taken in order, the section headers list every record index from 0 upward, each once.
      for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], i);
      if (compiled.failure) {
        // A failed run writes fewer records than the headers list.
        EXPECT_GE(all.size(), compiled.record_count);
      } else {
        EXPECT_EQ(all.size(), compiled.record_count);
      }
      // Entries before any header belong to no section, so they give no records.
      for (const tc::OutlineEntry& entry : outline.preamble) EXPECT_TRUE(tc::RecordsOfLine(program, text, entry.line).empty());
      for (std::size_t s = 0; s < outline.sections.size(); ++s) {
        for (const tc::OutlineEntry& entry : outline.sections[s].entries) {
          const std::string_view key = BytesOf(text, entry.key);
          for (const std::size_t r : tc::RecordsOfLine(program, text, entry.line)) {
            if (r >= compiled.record_count) continue;  // past where the run stopped
            const std::string_view record = std::string_view(compiled.records).substr(r * size, size);
            if (program == tc::Program::kWaretab) {
              // The record's key bytes are the entry's hex pairs.
              EXPECT_EQ(PairByte(key, 0), static_cast<std::uint8_t>(record[56])) << "line " << entry.line;
              EXPECT_EQ(PairByte(key, 2), static_cast<std::uint8_t>(record[57])) << "line " << entry.line;
            } else {
              // The record is that of a section of the entry's section's name.
              bool named = false;
              // The record must belong to exactly one section whose name matches the entry's
              // section without regard to case, since a repeat reads the first section of its
              // name.
              for (std::size_t t = 0; t < outline.sections.size(); ++t) {
                named = named || (std::count(of_section[t].begin(), of_section[t].end(), r) == 1 &&
                                  SameName(BytesOf(text, outline.sections[t].name),
                                           BytesOf(text, outline.sections[s].name)));
              }
              EXPECT_TRUE(named) << "line " << entry.line;
            }
          }
        }
      }
    }
  }
  // Lines that are no section's or entry's give none.
  EXPECT_TRUE(tc::RecordsOfLine(tc::Program::kWaretab, "[A]\n; c\n\n0001=a,0102030405\n", 2).empty());
  EXPECT_TRUE(tc::RecordsOfLine(tc::Program::kWaretab, "[A]\n", 5).empty());
}

TEST(CoreRecordsOfLine, RepeatsReadTheFirstSectionsEntries) {
  struct Case {
    tc::Program program;
    std::string text;
    std::size_t line;
    std::vector<std::size_t> records;
  };
  // Lines are 1 [Default], 2 its key, 3 [A], 4 and 5 A's two 0001 keys, 6 [B], 7 [a] and 8
  // [default]. Records are A's two keys (0 and 1), a's two (2 and 3), and the later Default's one
  // (4).
  const std::string items = "[Default]\n0001=d,0102030405\n[A]\n0001=a,0102030405\n0001=b,0102030405\n[B]\n[a]\n[default]\n";
  // Lines are 1 [v], 2 VcrAdress, 3 bulid, 4 vcradress, 5 [w], 6 its VcrAdress, 7 [V] and 8 build.
  // [V] repeats [v] and is record 2.
  const std::string versions = "[v]\nVcrAdress=1\nbulid=2\nvcradress=3\n[w]\nVcrAdress=2\n[V]\nbuild=x\n";
  const Case cases[] = {
      {tc::Program::kWaretab, items, 1, {}},         // the Default left out
      {tc::Program::kWaretab, items, 2, {4}},        // read by the later Default
      {tc::Program::kWaretab, items, 3, {0, 1}},
      {tc::Program::kWaretab, items, 4, {0, 2}},     // read by A and its repeat a
      {tc::Program::kWaretab, items, 5, {1, 3}},     // a repeated key still makes a record
      {tc::Program::kWaretab, items, 7, {2, 3}},
      {tc::Program::kWaretab, items, 8, {4}},
      {tc::Program::kReltab, versions, 1, {0}},
      {tc::Program::kReltab, versions, 2, {0, 2}},
      {tc::Program::kReltab, versions, 3, {}},       // an unknown key is never read
      {tc::Program::kReltab, versions, 4, {}},       // nor a repeated one
      {tc::Program::kReltab, versions, 7, {2}},
      {tc::Program::kReltab, versions, 8, {}},       // a repeated section's own line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tc::RecordsOfLine(c.program, c.text, c.line), c.records) << c.text << "line " << c.line;
  }
}

}  // namespace
