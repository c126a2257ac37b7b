// The decompilers over the model generator's inputs (tests/model), written
// to the directory $MODEL_CASES_DIR by write_cases.py: each input compiled
// by the real conversion, whole or as its failing run leaves it, must
// decompile to a text that compiles back to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "reltab/reltab.h"
#include "tests/support/round_trip.h"
#include "tests/support/temp_dir.h"
#include "waretab/waretab.h"

using namespace tabs;

namespace {

std::vector<std::string> CaseFiles(const char* program) {
  const char* dir = std::getenv("MODEL_CASES_DIR");
  std::vector<std::string> files;
  if (dir == nullptr) return files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(dir) / program)) {
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void ExpectRoundTrips(const char* program, Conversion convert, IniDecompiler decompile, Checker check) {
  const std::vector<std::string> files = CaseFiles(program);
  if (files.empty()) GTEST_SKIP() << "no cases: set MODEL_CASES_DIR (tests/model/write_cases.py)";
  std::size_t records = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const Compiled original = Compile(convert, ReadFile(file));
    records += original.records.size();
    std::string text;
    ASSERT_EQ(Refusal(decompile, original.records, &text), "");
    const Compiled again = Compile(convert, text);
    ASSERT_EQ(again.error, "");
    ASSERT_TRUE(again.records == original.records) << "the text compiles to other bytes";
    ASSERT_EQ(Findings(check, text), "") << text;
  }
  EXPECT_GT(records, 0u) << "the cases hold no records at all";
}

TEST(DecompileModelCasesTest, WaretabFilesCompileBack) {
  ExpectRoundTrips("waretab", ConvertItems, DecompileItems, CheckItems);
}

TEST(DecompileModelCasesTest, ReltabFilesCompileBack) {
  ExpectRoundTrips("reltab", ConvertVersions, DecompileVersions, CheckVersions);
}

}  // namespace
