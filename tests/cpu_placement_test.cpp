/*
 * Tests MoveOffCpu using Linux thread affinity. Each case runs on a new thread that is pinned to
 * the first CPU the process may use, and is sometimes given its full CPU set back, before it asks
 * to leave that CPU. If another CPU is allowed, the thread must end up elsewhere with its affinity
 * mask unchanged. If it is pinned to that one CPU, it stays there, and given -1 its mask is left
 * as it was.
 */
#include "common/cpu_placement.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstddef>
#include <thread>

namespace {

struct Placement {
  int cpu_after = -1;
  cpu_set_t allowed_after;
};

// Runs `body` on a new thread and reports where that thread ended up.
template <typename Body>
Placement OnNewThread(Body body) {
  Placement placement;
  // The lambda captures placement by reference and is joined before returning, so its writes are
  // finished before the caller reads them.
  std::thread([&] {
    body();
    placement.cpu_after = CurrentCpu();
    // Pid 0 reads the calling thread's own mask, so this records what the body left, not what the
    // process allows.
    sched_getaffinity(0, sizeof placement.allowed_after, &placement.allowed_after);
  }).join();
  return placement;
}

class MoveOffCpuTest : public ::testing::Test {
 protected:
  // Takes the lowest-numbered CPU the test thread may run on; a mask with no CPU set fails the
  // assert.
  void SetUp() override {
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed_, &allowed_), 0);
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &allowed_)) {
        cpu_ = static_cast<int>(cpu);
        break;
      }
    }
    ASSERT_GE(cpu_, 0);
  }

  // Puts the calling thread on cpu_ alone.
  void PinToCpu() const {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<std::size_t>(cpu_), &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    ASSERT_EQ(CurrentCpu(), cpu_);
  }

  cpu_set_t allowed_;  // the test process's CPUs
  int cpu_ = -1;       // the first of them
};

TEST_F(MoveOffCpuTest, LeavesTheCpuAndKeepsTheThreadFreeToGoAnywhere) {
  if (CPU_COUNT(&allowed_) < 2) GTEST_SKIP() << "this process may run on one CPU only";
  const Placement placement = OnNewThread([this] {
    PinToCpu();
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed_, &allowed_), 0);  // free again, still on cpu_
    MoveOffCpu(cpu_);
  });
  EXPECT_NE(placement.cpu_after, cpu_);
  EXPECT_TRUE(CPU_EQUAL(&placement.allowed_after, &allowed_));
}

TEST_F(MoveOffCpuTest, StaysWhereNoOtherCpuIsAllowedOrNoneIsNamed) {
  const Placement only_one = OnNewThread([this] {
    PinToCpu();
    MoveOffCpu(cpu_);
  });
  EXPECT_EQ(only_one.cpu_after, cpu_);
  // MoveOffCpu must not widen a one-CPU mask to find somewhere to go.
  EXPECT_EQ(CPU_COUNT(&only_one.allowed_after), 1);

  const Placement unnamed = OnNewThread([] { MoveOffCpu(-1); });
  EXPECT_TRUE(CPU_EQUAL(&unnamed.allowed_after, &allowed_));
}

}  // namespace
