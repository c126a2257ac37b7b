// One job on a thread of its own, asked to stop and joined when this object
// goes, whichever way that happens. Declare it after everything the job
// uses, so that it goes first.
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>

class BackgroundJob {
 public:
  using Job = std::function<void(const std::atomic<bool>& stop)>;

  BackgroundJob() = default;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;
  ~BackgroundJob();

  // Runs `job(stop)` on a new thread, or here and now when no thread can be
  // started; `stop` turns true when the job should give up early. The job
  // must not throw.
  void Start(Job job);

 private:
  static void* Run(void* self);

  Job job_;
  std::atomic<bool> stop_{false};
  pthread_t thread_{};
  bool started_ = false;
};
