#include "common/files/text_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/scripted_file_system.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

// The errno of the EInOutError that writing raises, or 0 for none.
int WriteError(ScriptedFileSystem& file_system, const std::string& path, std::string_view text) {
  try {
    WriteTextFile(file_system, path, text);
  } catch (const EInOutError& error) {
    return error.ErrorNumber();
  }
  return 0;
}

TEST(TextFileTest, ReplacesAFileOnlyWithTheWholeText) {
  TempDir dir;
  const std::string path = dir / "text.ini";
  ScriptedFileSystem file_system;
  EXPECT_EQ(WriteError(file_system, path, "new\n"), 0);
  EXPECT_EQ(ReadFile(path), "new\n");

  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  EXPECT_EQ(WriteError(file_system, path, "a longer text\n"), 0);
  EXPECT_EQ(ReadFile(path), "a longer text\n");
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"text.ini"});
}

TEST(TextFileTest, AFailureLeavesTheFileAsItWasAndNothingBeside) {
  struct Case {
    const char* name;
    int ScriptedFileSystem::*error;
    int error_number;
  };
  const Case cases[] = {
      {"write", &ScriptedFileSystem::write_error, ENOSPC},
      {"close", &ScriptedFileSystem::close_error, EIO},
      {"rename", &ScriptedFileSystem::rename_error, EXDEV},
      {"open", &ScriptedFileSystem::open_error, EACCES},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    const std::string path = dir / "text.ini";
    WriteFile(path, "old text");
    ScriptedFileSystem file_system;
    file_system.*test.error = test.error_number;
    EXPECT_EQ(WriteError(file_system, path, "new text"), test.error_number);
    EXPECT_EQ(ReadFile(path), "old text");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"text.ini"});
  }
}

}  // namespace
