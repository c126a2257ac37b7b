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
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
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

 private:
  static constexpr std::size_t kAlign = alignof(std::uint64_t);
  static constexpr std::size_t kChunk = std::size_t{1} << 20;

  std::byte* NewChunk(std::size_t bytes) {
    chunks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[bytes]));
    return chunks_.back().get();
  }

  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};
