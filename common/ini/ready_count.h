// The seam between the thread that indexes sections and the one that looks
// them up: how many sections, in file order, are ready to be read, and
// whether the indexing stopped before the end. The indexing side publishes;
// the looking-up side waits for what it needs.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "common/report/error_codes.h"
#include "common/report/exceptions.h"

class ReadyCount {
 public:
  enum class Failure {
    kOutOfMemory,  // the indexing ran out of memory
    kFileChanged,  // the file is no longer what the first pass found
  };

  // The first `count` sections are ready: everything written for them
  // before this call is seen by a look-up that awaited them. Never called
  // after Fail.
  void Publish(std::size_t count) {
    ready_.store(count, std::memory_order_release);
    ready_.notify_all();
  }
  // The indexing stopped for good: the sections published so far stay
  // ready, and a wait for any other raises EOutOfMemory, or for a changed
  // file EInOutError with the code of a failed read.
  void Fail(Failure failure) {
    ready_.fetch_or(failure == Failure::kOutOfMemory ? kOutOfMemory : kFileChanged, std::memory_order_release);
    ready_.notify_all();
  }

  // Returns once the first `count` sections are ready, and how many are.
  std::size_t Await(std::size_t count) const {
    std::size_t state = ready_.load(std::memory_order_acquire);
    while ((state & ~kFailures) < count) {
      if ((state & kOutOfMemory) != 0) RaiseOutOfMemory();
      if ((state & kFileChanged) != 0) RaiseInOutError(SystemErrorCode(EIO));
      ready_.wait(state, std::memory_order_acquire);
      state = ready_.load(std::memory_order_acquire);
    }
    return state & ~kFailures;
  }

 private:
  // A failure is kept in the top bits, beside the count: there are fewer
  // sections than bytes of the file, far fewer than these bits could count.
  static constexpr std::size_t kOutOfMemory = ~(~std::size_t{0} >> 1);
  static constexpr std::size_t kFileChanged = kOutOfMemory >> 1;
  static constexpr std::size_t kFailures = kOutOfMemory | kFileChanged;
  std::atomic<std::size_t> ready_{0};
};
