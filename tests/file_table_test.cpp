#include "common/file_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// A file opened by a thread that stopped sharing the file table is not open
// in the thread that started it, and a file open before goes on being open
// for both.
TEST(StopSharingFileTableTest, FilesOpenedAfterwardsStayWithTheThread) {
  const int before = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(before, 0);
  int opened = -1;
  bool before_still_open = false;
  std::thread([&] {
    ASSERT_TRUE(StopSharingFileTable());
    before_still_open = IsOpen(before);
    opened = open("/dev/null", O_RDONLY | O_CLOEXEC);
  }).join();
  ASSERT_GE(opened, 0);
  EXPECT_TRUE(before_still_open);
  EXPECT_TRUE(IsOpen(before));
  EXPECT_FALSE(IsOpen(opened));
  close(before);
}

}  // namespace
