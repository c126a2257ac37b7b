#include "common/files/read_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/files/file_system.h"
#include "common/report/exceptions.h"
#include "common/report/report.h"
#include "common/report/runtime_support.h"

namespace tabs {

namespace {

// Closes the descriptor on every way out of ReadWholeFile.
class Descriptor {
 public:
  Descriptor(FileSystem& file_system, int fd) : file_system_(file_system), fd_(fd) {}
  ~Descriptor() { file_system_.Close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

 private:
  FileSystem& file_system_;
  int fd_;
};

constexpr std::size_t kFirstChunk = 64 * 1024;
// Linux moves at most this much in one read call.
constexpr std::size_t kLargestRead = 0x7ffff000;

}  // namespace

FileContents& FileContents::operator=(FileContents&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    file_mapped_ = std::exchange(other.file_mapped_, false);
    lent_ = std::exchange(other.lent_, false);
  }
  return *this;
}

FileContents::~FileContents() { Release(); }

void FileContents::Release() {
  if (data_ == nullptr || lent_) return;
  // Unwatched first: once unmapped, the addresses may go to another mapping.
  if (file_mapped_) UnwatchMapping(data_);
  munmap(data_, capacity_);
}

void FileContents::Reserve(std::size_t capacity) {
  void* const block =
      data_ == nullptr
          ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0)
          : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
  if (block == MAP_FAILED) RaiseOutOfMemory();
  data_ = static_cast<char*>(block);
  capacity_ = capacity;
}

std::optional<FileContents> ReadWholeFile(FileSystem& file_system, const char* path) {
  const int fd = file_system.Open(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    RaiseSystemError(errno);
  }
  Descriptor descriptor(file_system, fd);
  return ReadOpenFile(file_system, fd);
}

FileContents ReadOpenFile(FileSystem& file_system, int fd) {
  FileContents contents;
  struct stat status {};
  if (file_system.FileStatus(fd, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uintmax_t>(status.st_size) < SIZE_MAX) {
    const auto size = static_cast<std::size_t>(status.st_size);
    // Some regular files (those of /proc) claim a size of 0 and cannot be
    // mapped; they, and any other file the system will not map, are read.
    if (size > 0) {
      void* const mapped = file_system.MapFile(fd, size);
      if (mapped != MAP_FAILED) {
        contents.data_ = static_cast<char*>(mapped);
        contents.size_ = contents.capacity_ = size;
        if (file_system.LendsMappedFiles()) {
          contents.lent_ = true;
        } else {
          contents.file_mapped_ = true;
          WatchMapping(mapped, size);
        }
        return contents;
      }
    }
    // A buffer of the file's size plus one byte, so that the read that
    // finds the end returns 0 without the buffer growing. Anything else (a
    // pipe, a device), or a file that grows meanwhile, doubles it as needed.
    contents.Reserve(size + 1);
  } else {
    contents.Reserve(kFirstChunk);
  }
  for (;;) {
    if (contents.size_ == contents.capacity_) {
      if (contents.capacity_ > SIZE_MAX / 2) RaiseOutOfMemory();
      contents.Reserve(contents.capacity_ * 2);
    }
    const std::size_t room = std::min(contents.capacity_ - contents.size_, kLargestRead);
    const ssize_t got = file_system.Read(fd, contents.data_ + contents.size_, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseSystemError(errno);
    }
    if (got == 0) return contents;
    contents.size_ += static_cast<std::size_t>(got);
  }
}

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

WholeInput::WholeInput(FileSystem& file_system, const std::string& path, Missing missing)
    : file_system_(file_system) {
  fd_ = OpenForReading(file_system, path);
  if (fd_ < 0) {
    if (errno == ENOENT && missing == Missing::kEmpty) {
      missing_ = true;
      return;
    }
    RaiseSystemError(errno);
  }
  try {
    contents_ = ReadOpenFile(file_system, fd_);
  } catch (...) {
    file_system.Close(fd_);
    throw;
  }
}

WholeInput::~WholeInput() {
  if (fd_ >= 0) file_system_.Close(fd_);
}

bool WholeInput::CutShort() const {
  struct stat status {};
  return fd_ >= 0 && file_system_.FileStatus(fd_, &status) == 0 && S_ISREG(status.st_mode) &&
         static_cast<std::uintmax_t>(status.st_size) < contents_.AsText().size();
}

}  // namespace tabs
