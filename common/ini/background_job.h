// One job on a thread of its own, asked to stop and joined when this object
// goes, whichever way that happens. Declare it after everything the job
// uses, so that it goes first.
#pragma once

#include <atomic>
#include <exception>
#include <thread>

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
      thread_ = std::thread([this, job] { job(stop_); });
    } catch (const std::exception&) {  // std::system_error, or no memory for the thread
      job(stop_);
    }
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
