#include "common/files/write_behind.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/report/exceptions.h"

namespace tabs {

WriteBehind::WriteBehind(FileSystem& inner, std::string output_path, std::size_t slots)
    : ForwardingFileSystem(inner),
      output_path_(std::move(output_path)),
      slot_count_(std::max<std::size_t>(slots, 1)),
      wake_writer_at_(std::max<std::size_t>(slot_count_ / 4, 1)) {}

WriteBehind::~WriteBehind() { Stop(); }

int WriteBehind::Open(const char* path, int flags, mode_t mode) {
  const int fd = inner().Open(path, flags, mode);
  if (fd < 0 || output_path_ != path || output_fd_ >= 0) return fd;
  output_fd_ = fd;
  try {
    slots_ = std::make_unique<Slot[]>(slot_count_);
    writer_ = std::thread([this] { WriteQueued(); });
  } catch (...) {
    // No memory or no thread: the writes are made in place.
    slots_.reset();
  }
  return fd;
}

ssize_t WriteBehind::Write(int fd, const void* data, std::size_t size) {
  if (fd != output_fd_ || !writer_.joinable()) return inner().Write(fd, data, size);
  if (failed_.load(std::memory_order_acquire)) return Told();
  if (size > kSlotBytes) {
    // In order: after every queued write.
    Stop();
    if (failed_.load(std::memory_order_acquire)) return Told();
    return inner().Write(fd, data, size);
  }
  Push(data, size);
  return static_cast<ssize_t>(size);
}

int WriteBehind::Close(int fd) {
  if (fd != output_fd_) return inner().Close(fd);
  Stop();
  output_fd_ = -1;
  const int result = inner().Close(fd);
  // A failed write comes first; Settle tells of it.
  return failed_.load(std::memory_order_acquire) && !told_ ? 0 : result;
}

void WriteBehind::Settle() {
  Stop();
  if (!failed_.load(std::memory_order_acquire) || told_) return;
  told_ = true;
  if (failure_errno_ != 0) RaiseSystemError(failure_errno_);
  RaiseInOutError(kPartialWriteCode);
}

// A side that sleeps sets its flag, then looks at the counters again under
// the lock; the other side moves a counter, then looks at the flag. Both
// in sequentially consistent order, so at least one of them sees the
// other's store: either the sleeper finds the progress and does not sleep,
// or the other side wakes it, under the lock, which the sleeper holds
// until it waits.
template <typename Ready>
void WriteBehind::Sleep(std::atomic<bool>& waiting, std::condition_variable& woken, Ready ready) {
  std::unique_lock lock(sleeping_);
  waiting.store(true, std::memory_order_seq_cst);
  while (!ready()) woken.wait(lock);
  waiting.store(false, std::memory_order_relaxed);
}

void WriteBehind::Wake(std::condition_variable& woken) {
  const std::lock_guard lock(sleeping_);
  woken.notify_one();
}

void WriteBehind::Push(const void* data, std::size_t size) {
  const std::size_t pushed = pushed_.load(std::memory_order_relaxed);
  if (pushed - written_seen_ == slot_count_) written_seen_ = written_.load(std::memory_order_acquire);
  if (pushed - written_seen_ == slot_count_) {
    // Full: sleep until half the queue is written, not slot by slot, so
    // that the two threads wake each other once in slot_count_ / 2 writes.
    const std::size_t enough = pushed - slot_count_ / 2;
    Sleep(run_waiting_, run_woken_, [&] {
      written_seen_ = written_.load(std::memory_order_seq_cst);
      return written_seen_ >= enough;
    });
  }
  Slot& slot = slots_[pushed % slot_count_];
  slot.size = size;
  if (size != kStop) std::memcpy(slot.bytes, data, size);
  pushed_.store(pushed + 1, std::memory_order_seq_cst);
  // The writer, once it has found the queue empty, is woken when a quarter
  // of it is filled, or by the end.
  if (writer_waiting_.load(std::memory_order_seq_cst) &&
      (pushed + 1 - written_.load(std::memory_order_relaxed) >= wake_writer_at_ || size == kStop)) {
    Wake(writer_woken_);
  }
}

void WriteBehind::Stop() {
  if (!writer_.joinable()) return;
  Push(nullptr, kStop);
  writer_.join();
}

void WriteBehind::WriteQueued() {
  for (std::size_t next = 0;; ++next) {
    if (pushed_seen_ == next) pushed_seen_ = pushed_.load(std::memory_order_acquire);
    if (pushed_seen_ == next) {
      // Until a quarter of the queue is filled, or the end is queued.
      Sleep(writer_waiting_, writer_woken_, [&] {
        pushed_seen_ = pushed_.load(std::memory_order_seq_cst);
        return pushed_seen_ - next >= wake_writer_at_ ||
               (pushed_seen_ > next && slots_[(pushed_seen_ - 1) % slot_count_].size == kStop);
      });
    }
    const Slot& slot = slots_[next % slot_count_];
    const bool stop = slot.size == kStop;
    // After a failure, what is queued is dropped: no later record is written.
    if (!stop && !failed_.load(std::memory_order_relaxed)) {
      ssize_t written;
      do {
        written = inner().Write(output_fd_, slot.bytes, slot.size);
      } while (written < 0 && errno == EINTR);
      if (written < 0) {
        Fail(errno);
      } else if (static_cast<std::size_t>(written) != slot.size) {
        Fail(0);
      }
    }
    written_.store(next + 1, std::memory_order_seq_cst);
    // The run waits for half the queue (Push): woken once, when it is.
    if (run_waiting_.load(std::memory_order_seq_cst) &&
        pushed_.load(std::memory_order_relaxed) - (next + 1) <= slot_count_ / 2) {
      Wake(run_woken_);
    }
    if (stop) return;
  }
}

void WriteBehind::Fail(int error_number) {
  failure_errno_ = error_number;
  failed_.store(true, std::memory_order_release);
}

ssize_t WriteBehind::Told() {
  told_ = true;
  if (failure_errno_ == 0) return 0;
  errno = failure_errno_;
  return -1;
}

ConversionSummary ConvertWritingBehind(Conversion convert, const std::string& input, const std::string& output,
                                       FileSystem& file_system, std::size_t slots) {
  WriteBehind writes(file_system, output, slots);
  ConversionSummary summary;
  try {
    summary = convert(input, output, writes);
  } catch (...) {
    writes.Settle();
    throw;
  }
  writes.Settle();
  return summary;
}

}  // namespace tabs
