// Writes behind the run: the record writes to one output file are made on a
// thread of their own, in order, while the run goes on reading and filling
// the next records on the other core. It exists only for speed (see
// bench/README.md for what it earns); a run with it writes the same bytes
// with the same write(2) calls and ends with the same failure as one
// without it.
//
// The run hands each write of the output to a bounded queue and goes on; a
// write fails, and every later one is dropped, on the writer's side. The
// run is told of the failure where it would have met it without the
// thread, or as soon after as it asks:
//
// - at its next write of the output (-1 and the write's errno, or 0 for a
//   write the system took only in part, as RecordFile reads a short write),
//   which then raises as it would have;
// - at Settle, which the caller of the conversion calls when it returns or
//   raises: every queued write is made first, so that a failure of the run
//   at record k is told only once the records before k are written, and a
//   failed write that the run has not been told of is raised in place of
//   whatever the run raised after it.
//
// The thread starts when the output is opened and ends when it is closed,
// at Settle or when the object goes, whichever comes first: never after
// the call that made the object. Where no thread can be started, the writes
// are made in place, as without the object.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/files/record_file.h"
#include "common/files/file_system.h"

namespace tabs {

class WriteBehind final : public ForwardingFileSystem {
 public:
  // Writes larger than this are made in place, once the queue is empty.
  static constexpr std::size_t kSlotBytes = 2048;
  // The queue's length: 1 MiB of slots, so that the run, once it has
  // filled the queue, sleeps until half of it is written, and the two
  // threads wake each other once in 256 records.
  static constexpr std::size_t kSlots = 512;

  // Queues the writes to the file opened as `output_path` through `inner`,
  // `slots` of them at most (tests give fewer, to drive the hand-offs).
  WriteBehind(FileSystem& inner, std::string output_path, std::size_t slots = kSlots);
  ~WriteBehind() override;
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Close(int fd) override;

  // Makes every queued write and ends the thread; then raises the failure
  // of a write that the run has not been told of (EInOutError, as
  // RecordFile raises it).
  void Settle();

 private:
  // The slots, and each thread's own fields below, start on a cache line of
  // their own, so that neither thread's stores evict what the other reads.
  static constexpr std::size_t kLine = 64;
  struct alignas(kLine) Slot {
    std::size_t size;  // kStop: the writer ends here
    char bytes[kSlotBytes];
  };
  static constexpr std::size_t kStop = static_cast<std::size_t>(-1);

  void Push(const void* data, std::size_t size);
  // Sleeps on `waiting` until `ready` holds; Wake is its other half.
  template <typename Ready>
  void Sleep(std::atomic<bool>& waiting, std::condition_variable& woken, Ready ready);
  void Wake(std::condition_variable& woken);
  void Stop();
  void WriteQueued();
  // Records the failure of a write: its errno, or 0 for a short write.
  void Fail(int error_number);
  // The failure as Write returns it: -1 with errno set, or 0.
  ssize_t Told();

  std::string output_path_;
  const std::size_t slot_count_;
  // The writer, once it has found the queue empty, sleeps until this many
  // slots are filled, or the end is queued.
  const std::size_t wake_writer_at_;
  int output_fd_ = -1;
  std::unique_ptr<Slot[]> slots_;
  // The run's side: the slots it has filled, whether it sleeps on a full
  // queue, and what it last saw of the writer's count; it looks again only
  // when that says the queue is full.
  alignas(kLine) std::atomic<std::size_t> pushed_{0};
  std::atomic<bool> run_waiting_{false};
  std::size_t written_seen_ = 0;
  // The writer's side, likewise.
  alignas(kLine) std::atomic<std::size_t> written_{0};
  std::atomic<bool> writer_waiting_{false};
  std::size_t pushed_seen_ = 0;
  // Both sides'.
  alignas(kLine) std::atomic<bool> failed_{false};
  std::mutex sleeping_;  // held by a side going to sleep, and to wake it
  std::condition_variable run_woken_;
  std::condition_variable writer_woken_;
  int failure_errno_ = 0;  // set by the writer before failed_
  bool told_ = false;      // the run has been told of the failure
  std::thread writer_;
};

// Runs `convert` with its writes to `output` made behind it: once it returns
// or raises, every record it wrote is in the file, and a failed write is
// raised in place of whatever the conversion raised after it.
ConversionSummary ConvertWritingBehind(Conversion convert, const std::string& input, const std::string& output,
                                       FileSystem& file_system, std::size_t slots = WriteBehind::kSlots);

}  // namespace tabs
