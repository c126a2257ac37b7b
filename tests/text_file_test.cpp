/*
 * Tests that writing a text file, whole or in pieces through TextFileWriter, replaces the target
 * only with the complete new text and keeps its permission bits. It also checks that no other file
 * is left in the directory, whether the write succeeds, fails or is abandoned. Each failure is
 * injected by setting one scripted error on a ScriptedFileSystem. The error number carried by the
 * EInOutError is then compared with the one scripted.
 */
#include "common/files/text_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/support/scripted_file_system.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

// Directory entries come in no set order, so callers compare only the count or a single name.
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

  // A mode of 0640 is checked after the rewrite to show that the replacement keeps the file's
  // permission bits.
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
    // A pointer to the member to set, so that one loop covers every scripted failure.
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
    // Each case gets a fresh directory and file system, so no scripted error or leftover file
    // carries into the next case.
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

// The errno of the EInOutError that writing `pieces` through a
// TextFileWriter raises, or 0 for none. The write failure, if any, is
// scripted after the first piece, so that a file is left part-written.
int PiecesError(ScriptedFileSystem& file_system, const std::string& path, const std::vector<std::string>& pieces,
                int write_error_after_first) {
  try {
    TextFileWriter writer(file_system, path);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // The error is set just before the second write, so the first piece is written and the
      // failure comes part-way through the file.
      if (i == 1) file_system.write_error = write_error_after_first;
      writer.Write(pieces[i]);
    }
    writer.Commit();
  } catch (const EInOutError& error) {
    return error.ErrorNumber();
  }
  return 0;
}

TEST(TextFileTest, PiecesReplaceAFileOnlyOnceCommitted) {
  TempDir dir;
  const std::string path = dir / "text.ini";
  WriteFile(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ScriptedFileSystem file_system;
  {
    TextFileWriter writer(file_system, path);
    writer.Write("new ");
    writer.Write("text\n");
    EXPECT_EQ(ReadFile(path), "old");  // nothing replaced before the commit
    // Two names: the target and a second file beside it, which the writer fills until the commit.
    EXPECT_EQ(Names(dir.path()).size(), 2u);
    writer.Commit();
  }
  EXPECT_EQ(ReadFile(path), "new text\n");
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"text.ini"});

  // A writer given up without a commit leaves the file and nothing beside.
  { TextFileWriter(file_system, path).Write("abandoned"); }
  EXPECT_EQ(ReadFile(path), "new text\n");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"text.ini"});
}

TEST(TextFileTest, APiecesFailureLeavesTheFileAsItWasAndNothingBeside) {
  struct Case {
    const char* name;
    int ScriptedFileSystem::*error;  // set before the writer opens; 0 for the write failure
    int error_number;
  };
  const Case cases[] = {
      {"write of the second piece", nullptr, ENOSPC},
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
    // The open, close and rename errors are scripted up front, while the write error has no member
    // and is passed to PiecesError to set after the first piece. An open failure comes from the
    // writer's constructor, which PiecesError also catches.
    if (test.error != nullptr) file_system.*test.error = test.error_number;
    EXPECT_EQ(PiecesError(file_system, path, {"first ", "second"}, test.error ? 0 : test.error_number),
              test.error_number);
    EXPECT_EQ(ReadFile(path), "old text");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"text.ini"});
  }
}

}  // namespace
