// The record writes made on a thread behind the conversion: whatever the
// queue's length, the writer's speed and the faults of the writes and of the
// conversion, a run ends with the same bytes in the file and the same
// exception as the same run with its writes made in place.
#include "common/files/write_behind.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "common/report/exceptions.h"
#include "reltab/reltab.h"
#include "tests/support/temp_dir.h"

using namespace tabs;

namespace {

// The real file system, but for the writes: each may take a while, and
// write number `fail_at` (from 1) fails with `error`, or is taken only in
// part when `error` is 0; so does every later one, as on a full disk.
class FaultyWrites final : public ForwardingFileSystem {
 public:
  FaultyWrites(int fail_at, int error, std::chrono::microseconds delay)
      : ForwardingFileSystem(RealFileSystem()), fail_at_(fail_at), error_(error), delay_(delay) {}

  ssize_t Write(int fd, const void* data, std::size_t size) override {
    if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
    if (fail_at_ == 0 || ++writes_ < fail_at_) return inner().Write(fd, data, size);
    if (error_ == 0) return inner().Write(fd, data, size / 2);
    errno = error_;
    return -1;
  }

 private:
  const int fail_at_;
  const int error_;
  const std::chrono::microseconds delay_;
  int writes_ = 0;  // only ever touched by the one thread that writes
};

struct Ending {
  std::string bytes;      // the output file afterwards
  std::string exception;  // class and message of what the run raised, if anything
};

// A version list of `sections` sections, section `bad` (from 1) with a
// VcrAdress that is no integer, so that the run raises there.
std::string VersionList(int sections, int bad) {
  std::string text;
  for (int i = 1; i <= sections; ++i) {
    text += "[Release " + std::to_string(i) + "]\nbuild=" + std::to_string(1000 + i) + "\nversion=1." +
            std::to_string(i) + "\nVcrAdress=" + (i == bad ? "12ab" : "$" + std::to_string(i) + "0") + "\n";
  }
  return text;
}

struct Case {
  const char* name;
  int sections;
  int bad_section;  // 0: none
  int fail_at;      // 0: no write fails
  int error;        // with fail_at: errno, or 0 for a write taken in part
};

const Case kCases[] = {
    {"complete", 40, 0, 0, 0},
    {"empty", 0, 0, 0, 0},
    {"conversion_error", 40, 17, 0, 0},
    {"conversion_error_first", 40, 1, 0, 0},
    {"first_write_fails", 40, 0, 1, ENOSPC},
    {"write_fails", 40, 0, 9, ENOSPC},
    {"last_write_fails", 40, 0, 40, EIO},
    {"short_write", 40, 0, 9, 0},
    {"write_fails_before_conversion_error", 40, 30, 9, ENOSPC},
    {"conversion_error_before_write_fails", 40, 9, 30, ENOSPC},
    {"write_fails_at_conversion_error", 40, 12, 12, EFBIG},
};

const Case& Named(std::string_view name) {
  for (const Case& c : kCases) {
    if (name == c.name) return c;
  }
  throw std::invalid_argument(std::string(name));
}

Ending Convert(const Case& c, bool behind, std::size_t slots, std::chrono::microseconds delay) {
  TempDir dir;
  WriteFile(dir / "versions.ini", VersionList(c.sections, c.bad_section));
  WriteFile(dir / "versions.dat", "an older file");
  FaultyWrites file_system(c.fail_at, c.error, delay);
  Ending ending;
  try {
    if (behind) {
      ConvertWritingBehind(ConvertVersions, dir / "versions.ini", dir / "versions.dat", file_system, slots);
    } else {
      ConvertVersions(dir / "versions.ini", dir / "versions.dat", file_system);
    }
  } catch (const Exception& e) {
    ending.exception = std::string(e.ClassName()) + ": " + std::string(e.Message());
  }
  ending.bytes = ReadFile(dir / "versions.dat");
  return ending;
}

// Queues of one slot and a few, where the run and the writer hand over at
// nearly every record, and the full one; a writer as fast as the disk, and
// one so slow that the run always waits on a full queue.
TEST(WriteBehindTest, EndsAsTheWritesInPlaceDo) {
  for (const Case& c : kCases) {
    const Ending in_place = Convert(c, false, 0, {});
    for (const std::size_t slots : {std::size_t{1}, std::size_t{2}, std::size_t{5}, WriteBehind::kSlots}) {
      for (const auto delay : {std::chrono::microseconds(0), std::chrono::microseconds(200)}) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(slots) + " slots, writes taking " +
                     std::to_string(delay.count()) + " us more");
        const Ending behind = Convert(c, true, slots, delay);
        EXPECT_EQ(behind.exception, in_place.exception);
        EXPECT_EQ(behind.bytes, in_place.bytes);
      }
    }
  }
}

// The table's failures do happen: a write failure ends the run in place at
// its record, before the conversion error that comes later.
TEST(WriteBehindTest, TheCasesFailWhereTheySay) {
  const Ending ending = Convert(Named("write_fails_before_conversion_error"), false, 0, {});
  EXPECT_NE(ending.exception.find("EInOutError"), std::string::npos) << ending.exception;
  EXPECT_EQ(ending.bytes.size(), 8 * 1064u);
  const Ending conversion_first = Convert(Named("conversion_error_before_write_fails"), false, 0, {});
  EXPECT_NE(conversion_first.exception.find("EConvertError"), std::string::npos) << conversion_first.exception;
  EXPECT_EQ(conversion_first.bytes.size(), 8 * 1064u);
}

// Writes larger than a slot are made in place once the queue is empty,
// still in order, and a failed queued write ends the run before one.
TEST(WriteBehindTest, LargeWritesWaitForTheQueue) {
  TempDir dir;
  const std::string path = dir / "out";
  FaultyWrites file_system(0, 0, std::chrono::microseconds(100));
  {
    WriteBehind writes(file_system, path, 3);
    const int fd = writes.Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    const std::string small(10, 's');
    const std::string large(WriteBehind::kSlotBytes + 1, 'L');
    for (int i = 0; i < 4; ++i) EXPECT_EQ(writes.Write(fd, small.data(), small.size()), 10);
    EXPECT_EQ(writes.Write(fd, large.data(), large.size()), static_cast<ssize_t>(large.size()));
    EXPECT_EQ(writes.Write(fd, small.data(), small.size()), 10);
    EXPECT_EQ(writes.Close(fd), 0);
    writes.Settle();
  }
  EXPECT_EQ(ReadFile(path), std::string(40, 's') + std::string(WriteBehind::kSlotBytes + 1, 'L') + "ssssssssss");
}

}  // namespace
