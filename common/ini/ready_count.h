// The seam between the thread that indexes sections and the one that looks
// them up: how many sections, in file order, are ready to be read. The
// indexing side publishes; the looking-up side waits for what it needs.
#pragma once

#include <atomic>
#include <cstddef>
#include <limits>

#include "common/report/exceptions.h"

class ReadyCount {
 public:
  // The first `count` sections are ready: everything written for them
  // before this call is seen by a look-up that awaited them.
  void Publish(std::size_t count) {
    ready_.store(count, std::memory_order_release);
    ready_.notify_all();
  }
  // The indexing ran out of memory: every wait raises EOutOfMemory.
  void Fail() { Publish(kFailed); }

  // Returns once the first `count` sections are ready, and how many are.
  std::size_t Await(std::size_t count) const {
    std::size_t ready = ready_.load(std::memory_order_acquire);
    while (ready == kFailed || ready < count) {
      if (ready == kFailed) RaiseOutOfMemory();
      ready_.wait(ready, std::memory_order_acquire);
      ready = ready_.load(std::memory_order_acquire);
    }
    return ready;
  }

 private:
  static constexpr std::size_t kFailed = std::numeric_limits<std::size_t>::max();
  std::atomic<std::size_t> ready_{0};
};
