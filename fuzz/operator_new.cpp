// operator new and delete for the fuzz targets, with large blocks kept for
// reuse.
//
// AddressSanitizer maps every block of 128 KiB or more afresh and unmaps it
// when it is freed, releasing its shadow memory too, so each such block
// costs some fifty page faults and two flushes of every processor's address
// translations: milliseconds on a virtual machine. Each index the reader
// builds takes a block of 1 MiB for its entries, and each decompiled item
// file one of 256 KiB for its key counts, so that cost would be most of an
// input's time. Here a large block that is freed is kept instead, poisoned,
// so that any use of it still stops the run as a use after free would, and
// is handed out again, the oldest of its size first, only while kHeld
// other freed blocks stay kept (as the sanitizer's quarantine holds freed
// blocks back); the oldest of too many is freed. Smaller blocks are the
// sanitizer's as they would be, but for the header below.
//
// Every block comes from malloc with a poisoned header in front that says
// whether operator new or new[] gave it, so that a `delete` of an array or
// a `delete[]` of a single object still stops the run, as the sanitizer's
// own operators would; so do `free` of either (its address is not that of
// a malloc block), `delete` of any other address, and a second `delete`.
// Aligned forms are left to the sanitizer's own operators.
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kLargeFrom = std::size_t{128} << 10;
// A freed block waits until at least kHeld others are kept with it; room
// for kRoom more lets that many be in use at once without a fresh one.
constexpr std::size_t kHeld = 64;
constexpr std::size_t kRoom = 32;
// The sanitizer fills the start of a fresh block with this byte, so that a
// read before any write gives the same garbage every time.
constexpr unsigned char kFreshByte = 0xbe;
constexpr std::size_t kFreshBytes = 4096;

// The header keeps what follows it aligned as malloc's blocks are.
constexpr std::size_t kHeader = 16;
enum class Form : std::uint64_t { kSingle = 0x454c474e4953, kArray = 0x5941525241 };

struct Block {
  char* start;
  std::size_t size;
};

// The blocks kept, oldest first, in a ring.
class KeptBlocks {
 public:
  // The oldest kept block of exactly `size` bytes, once more than kHeld are
  // kept; else nullptr.
  char* Take(std::size_t size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (count_ <= kHeld) return nullptr;
    for (std::size_t i = 0; i < count_; ++i) {
      if (At(i).size != size) continue;
      char* const start = At(i).start;
      for (std::size_t j = i; j + 1 < count_; ++j) At(j) = At(j + 1);  // the younger move up
      --count_;
      return start;
    }
    return nullptr;
  }

  // Keeps `block`; returns the oldest block when there is no room for it,
  // else a block of no start.
  Block Keep(Block block) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (count_ < kRing) {
      At(count_++) = block;
      return {nullptr, 0};
    }
    const Block oldest = At(0);
    first_ = (first_ + 1) % kRing;
    At(count_ - 1) = block;
    return oldest;
  }

 private:
  static constexpr std::size_t kRing = kHeld + kRoom;
  Block& At(std::size_t i) { return ring_[(first_ + i) % kRing]; }

  std::mutex mutex_;
  Block ring_[kRing] = {};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

// Made on first use and never destroyed, so that it outlives every block.
KeptBlocks& Kept() {
  static KeptBlocks* const kept = new (std::malloc(sizeof(KeptBlocks))) KeptBlocks;
  return *kept;
}

// Where a block did not come from operator new, or is freed already: the
// sanitizer says what the address is, and where it was given and freed.
[[noreturn]] void NotABlock(void* block) {
  std::fprintf(stderr, "\n*** bad-free: operator delete of an address that is no live block of operator new\n");
  __asan_describe_address(block);
  __sanitizer_print_stack_trace();
  std::fflush(stderr);
  __builtin_trap();
}

[[noreturn]] void Mismatch(Form given, Form freed) {
  std::fprintf(stderr, "\n*** alloc-dealloc-mismatch: a block from operator new%s freed by operator delete%s\n",
               given == Form::kArray ? "[]" : "", freed == Form::kArray ? "[]" : "");
  __sanitizer_print_stack_trace();
  std::fflush(stderr);
  __builtin_trap();
}

void* Allocate(std::size_t size, Form form) noexcept {
  if (size > SIZE_MAX - kHeader) return nullptr;
  const std::size_t total = size + kHeader;
  char* start = total >= kLargeFrom ? Kept().Take(total) : nullptr;
  if (start != nullptr) {
    ASAN_UNPOISON_MEMORY_REGION(start, total);
    std::memset(start, kFreshByte, kFreshBytes);
  } else {
    start = static_cast<char*>(std::malloc(total));
    if (start == nullptr) return nullptr;
  }
  std::memcpy(start, &form, sizeof form);
  ASAN_POISON_MEMORY_REGION(start, kHeader);
  return start + kHeader;
}

void* AllocateOrThrow(std::size_t size, Form form) {
  void* const block = Allocate(size, form);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void Release(void* block, Form form) noexcept {
  if (block == nullptr) return;
  char* const start = static_cast<char*>(block) - kHeader;
  if (__sanitizer_get_ownership(start) == 0) NotABlock(block);
  const std::size_t total = __sanitizer_get_allocated_size(start);
  // A large block freed before is kept, poisoned: reading it makes the
  // sanitizer report the second free.
  if (total >= kLargeFrom && __asan_address_is_poisoned(block) != 0) {
    static_cast<void>(*static_cast<volatile char*>(block));
  }
  ASAN_UNPOISON_MEMORY_REGION(start, kHeader);
  Form given;
  std::memcpy(&given, start, sizeof given);
  if (given != form) Mismatch(given, form);
  if (total >= kLargeFrom) {
    ASAN_POISON_MEMORY_REGION(start, total);
    const Block oldest = Kept().Keep({start, total});
    if (oldest.start == nullptr) return;
    ASAN_UNPOISON_MEMORY_REGION(oldest.start, oldest.size);
    return std::free(oldest.start);
  }
  std::free(start);
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size, Form::kSingle); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, Form::kArray); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, Form::kSingle); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, Form::kArray); }

void operator delete(void* block) noexcept { Release(block, Form::kSingle); }
void operator delete[](void* block) noexcept { Release(block, Form::kArray); }
void operator delete(void* block, std::size_t) noexcept { Release(block, Form::kSingle); }
void operator delete[](void* block, std::size_t) noexcept { Release(block, Form::kArray); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block, Form::kSingle); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block, Form::kArray); }
