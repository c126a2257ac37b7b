/*
 * Drives RecordFile through a ScriptedFileSystem that can inject open, write and close errors,
 * interrupted writes and short writes. After each step the test reads the real file on disk.
 * Create truncates, and each Write reaches the file as one write call carrying one whole record.
 * Failures surface as EInOutError codes, read through InOutErrorCode. Here ENOSPC and EDQUOT map
 * to 112, EFBIG to 223, EIO to 1117, and EACCES on open to 5.
 */
#include "common/files/record_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>

#include "common/report/exceptions.h"
#include "tests/support/scripted_file_system.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

using Record = std::array<char, 6>;

// Each test gets a fresh temporary directory and a scripted file system. Records are six bytes
// long, so a write that stops partway shows in the file's contents.
class RecordFileTest : public testing::Test {
 protected:
  TempDir dir_;
  std::string path_ = dir_ / "out.dat";
  ScriptedFileSystem file_system_;
  Record first_{'a', 'b', 'c', 'd', 'e', 'f'};
  Record second_{'1', '2', '3', '4', '5', '6'};
};

TEST_F(RecordFileTest, CreateTruncatesAndEachWriteAppendsOneWholeRecord) {
  WriteFile(path_, "an older, longer file");
  RecordFile<Record> file(path_, file_system_);
  file.Create();
  EXPECT_EQ(ReadFile(path_), "");
  file.Write(first_);
  EXPECT_EQ(ReadFile(path_), "abcdef");  // in the file as soon as the write returns
  file.Write(second_);
  file.Close();
  EXPECT_EQ(ReadFile(path_), "abcdef123456");
  EXPECT_EQ(file_system_.write_calls, 2);
}

TEST_F(RecordFileTest, FailedCreateLeavesAnExistingFileAsItWas) {
  WriteFile(path_, "keep");
  file_system_.open_error = EACCES;
  RecordFile<Record> file(path_, file_system_);
  EXPECT_EQ(InOutErrorCode([&] { file.Create(); }), 5);
  EXPECT_EQ(ReadFile(path_), "keep");
}

TEST_F(RecordFileTest, InterruptedWritesAreRepeated) {
  RecordFile<Record> file(path_, file_system_);
  file.Create();
  // Two interrupted calls followed by one that succeeds make three write calls, yet the file holds
  // the record only once.
  file_system_.interrupted_writes = 2;
  file.Write(first_);
  EXPECT_EQ(ReadFile(path_), "abcdef");
  EXPECT_EQ(file_system_.write_calls, 3);
}

TEST_F(RecordFileTest, APartialWriteIsCode101AndNotRetried) {
  RecordFile<Record> file(path_, file_system_);
  file.Create();
  file.Write(first_);
  // The short write lets only part of the record through: "abcdef123" shows three of its six bytes
  // arrived. The count of 2 calls shows it was not retried.
  file_system_.short_write = true;
  EXPECT_EQ(InOutErrorCode([&] { file.Write(second_); }), kPartialWriteCode);
  EXPECT_EQ(ReadFile(path_), "abcdef123");
  EXPECT_EQ(file_system_.write_calls, 2);
}

TEST_F(RecordFileTest, FailedWritesAndClosesCarryTheSystemCode) {
  const std::pair<int, int> cases[] = {{ENOSPC, 112}, {EDQUOT, 112}, {EFBIG, 223}, {EIO, 1117}};
  // Each case takes its own file system, so an injected error never carries into the next case.
  // Create truncates the shared path each time.
  for (const auto& [error_number, code] : cases) {
    ScriptedFileSystem file_system;
    RecordFile<Record> file(path_, file_system);
    file.Create();
    file_system.write_error = error_number;
    EXPECT_EQ(InOutErrorCode([&] { file.Write(first_); }), code) << error_number;
  }
  RecordFile<Record> file(path_, file_system_);
  file.Create();
  file.Write(first_);
  // A close that fails after a good write still leaves the written record in the file.
  file_system_.close_error = EIO;
  EXPECT_EQ(InOutErrorCode([&] { file.Close(); }), 1117);
  EXPECT_EQ(ReadFile(path_), "abcdef");
}

}  // namespace
