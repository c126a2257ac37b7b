#include "common/files/mapping_faults.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/report/error_codes.h"
#include "common/report/exceptions.h"
#include "common/report/report.h"
#include "common/report/runtime_support.h"

namespace tabs {

namespace {

// A slot is taken by setting its start; its size is 0 while it is free or
// being taken, which matches no address.
struct WatchedRange {
  std::atomic<std::uintptr_t> start{0};
  std::atomic<std::size_t> size{0};
};

WatchedRange watched[8];

// The report is made when the first mapping is watched: the handler may
// only write it, since a signal can arrive while memory is being allocated.
char report[kReportCapacity];
std::atomic<std::size_t> report_length{0};
struct sigaction previous_action {};

bool IsWatched(std::uintptr_t address) {
  for (const WatchedRange& range : watched) {
    const std::uintptr_t start = range.start.load(std::memory_order_acquire);
    if (start != 0 && address - start < range.size.load(std::memory_order_acquire)) return true;
  }
  return false;
}

void OnBusError(int, siginfo_t* info, void*) {
  // Only a fault (a positive code) has an address.
  if (info->si_code > 0 && IsWatched(reinterpret_cast<std::uintptr_t>(info->si_addr))) {
    WriteReport(report, report_length.load(std::memory_order_acquire));
    _exit(1);
  }
  // Not a watched mapping's: back to the action from before, which takes a
  // fault when the access is retried on return, and a signal sent by a
  // process when it is sent again.
  sigaction(SIGBUS, &previous_action, nullptr);
  if (info->si_code <= 0) raise(SIGBUS);
}

}  // namespace

void ReportMappedInputFaults() {
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &previous_action);
}

void SetMappedInputFaultMessage(std::string_view line) {
  const std::size_t length = std::min(line.size(), sizeof report);
  std::memcpy(report, line.data(), length);
  report_length.store(length, std::memory_order_release);
}

// Out of line, so that its return address is the caller's own: the report
// shows the code that mapped the file.
[[gnu::noinline]] void WatchMapping(const void* start, std::size_t size) {
  static const bool prepared = [reader = TABS_RETURN_ADDRESS()] {
    if (report_length.load(std::memory_order_acquire) == 0) {
      report_length.store(PrepareReport(EInOutError(SystemErrorCode(EIO), reader), report),
                          std::memory_order_release);
    }
    return true;
  }();
  (void)prepared;
  for (WatchedRange& range : watched) {
    std::uintptr_t free = 0;
    if (range.start.compare_exchange_strong(free, reinterpret_cast<std::uintptr_t>(start))) {
      range.size.store(size, std::memory_order_release);
      return;
    }
  }
}

void UnwatchMapping(const void* start) {
  for (WatchedRange& range : watched) {
    if (range.start.load(std::memory_order_relaxed) == reinterpret_cast<std::uintptr_t>(start)) {
      range.size.store(0, std::memory_order_relaxed);
      range.start.store(0, std::memory_order_release);
      return;
    }
  }
}

}  // namespace tabs
