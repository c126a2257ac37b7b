// One job on a thread of its own, asked to stop and joined when this object
// goes, whichever way that happens. Declare it after everything the job
// uses, so that it goes first.
//
// The job runs beside the thread that started it: its thread first moves to
// another CPU. Left to the scheduler, both often shared one CPU for the
// first milliseconds, and the starter, waiting for the job's first results,
// took that long to be woken once they were there. The job's thread also
// stops sharing the process's file table, so that the starter's writes
// keep the kernel's fast path for a process of one thread: files the job
// opens, and files others open once it has started, are not shared.
#pragma once

#include <atomic>
#include <exception>
#include <thread>

#include "common/cpu_placement.h"
#include "common/file_table.h"

class BackgroundJob {
 public:
  BackgroundJob() = default;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;
  ~BackgroundJob() {
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
  }

  // Runs `job(stop)` on a new thread, or here and now when no thread can be
  // started; `stop` turns true when the job should give up early. The job
  // must not throw.
  template <typename Job>
  void Start(Job job) {
    try {
      const int starter_cpu = CurrentCpu();
      thread_ = std::thread([this, job, starter_cpu] {
        MoveOffCpu(starter_cpu);
        StopSharingFileTable();
        job(stop_);
      });
    } catch (const std::exception&) {  // std::system_error, or no memory for the thread
      job(stop_);
    }
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
