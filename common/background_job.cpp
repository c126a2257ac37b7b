#include "common/background_job.h"

#include <sched.h>

#include <cstddef>
#include <utility>

namespace {

// Linux starts a new thread on its creator's CPU and lets it run first;
// until the scheduler moves one of them, the two take turns there while
// another CPU may idle, and the caller loses whole time slices. So where the
// caller's CPUs allow, the job starts on another one. False when the
// attributes stay as they were.
bool KeepOffCallersCpu(pthread_attr_t& attributes) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return false;
  const int cpu = sched_getcpu();
  if (cpu < 0) return false;
  const auto callers = static_cast<std::size_t>(cpu);
  if (!CPU_ISSET(callers, &cpus) || CPU_COUNT(&cpus) < 2) return false;
  CPU_CLR(callers, &cpus);
  return pthread_attr_setaffinity_np(&attributes, sizeof cpus, &cpus) == 0;
}

}  // namespace

void BackgroundJob::Start(Job job) {
  job_ = std::move(job);
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) == 0) {
    KeepOffCallersCpu(attributes);
    started_ = pthread_create(&thread_, &attributes, &BackgroundJob::Run, this) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started_) job_(stop_);
}

void* BackgroundJob::Run(void* self) {
  auto* const job = static_cast<BackgroundJob*>(self);
  job->job_(job->stop_);
  return nullptr;
}

BackgroundJob::~BackgroundJob() {
  stop_.store(true, std::memory_order_relaxed);
  if (started_) pthread_join(thread_, nullptr);
}
