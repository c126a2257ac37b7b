// Memory handed out in blocks that never move, so that one thread can fill
// new blocks while another reads those already filled. Everything is freed
// together, with the arena.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BlockArena {
 public:
  // `bytes` bytes, uninitialised, aligned for any integer.
  void* Allocate(std::size_t bytes) {
    bytes = Rounded(bytes);
    if (bytes > kChunk) return NewChunk(bytes);  // the current chunk stays open
    if (bytes > left_) {
      next_ = NewChunk(kChunk);
      left_ = kChunk;
    }
    std::byte* const block = next_;
    next_ += bytes;
    left_ -= bytes;
    return block;
  }

  // Shrinks `block`, the last one handed out, from `bytes` to `kept` bytes:
  // the rest is handed out again. A block that took a chunk of its own
  // keeps its size.
  void GiveBack(void* block, std::size_t bytes, std::size_t kept) {
    bytes = Rounded(bytes);
    kept = Rounded(kept);
    if (static_cast<std::byte*>(block) + bytes != next_) return;
    next_ -= bytes - kept;
    left_ += bytes - kept;
  }

 private:
  static constexpr std::size_t kAlign = alignof(std::uint64_t);
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  static std::size_t Rounded(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

  std::byte* NewChunk(std::size_t bytes) {
    chunks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[bytes]));
    return chunks_.back().get();
  }

  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};
