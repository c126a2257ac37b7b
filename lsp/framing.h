// The base protocol's frames: "Content-Length: N\r\n", other headers, an
// empty line, then N bytes of JSON. The reader takes bytes as they arrive,
// in pieces of any size, and hands out whole bodies, or the fault of a
// broken frame; after a fault it looks for the next "Content-Length" and
// goes on from there, so that one bad frame costs that frame only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tabs::lsp {

struct Frame {
  // The body, or empty where `fault` says what was wrong instead.
  std::string body;
  std::string fault;
};

class FrameReader {
 public:
  // A buffer emptied of its frames keeps at most this much room.
  static constexpr std::size_t kKeptBufferBytes = std::size_t{1} << 16;
  // Header blocks longer than this are refused: a peer that sends no empty
  // line is not buffered without end.
  static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
  // Bodies longer than this are refused (and skipped as they come).
  static constexpr std::size_t kMaxBodyBytes = std::size_t{1} << 31;

  void Feed(std::string_view bytes);
  // The next whole frame, or none until more bytes come.
  std::optional<Frame> Next();
  // At the end of the input: the fault of a frame left unfinished, if any
  // (blanks between frames are no frame).
  std::optional<std::string> Finish() const;

 private:
  std::string_view Pending() const { return std::string_view(buffer_).substr(start_); }
  void Consume(std::size_t bytes);
  // Drops the pending bytes up to the next "Content-Length" after the first
  // byte; where there is none yet, the bytes that come are dropped up to it.
  void Resynchronize();

  std::string buffer_;
  std::size_t start_ = 0;
  // Whether bytes are being dropped up to the next "Content-Length".
  bool hunting_ = false;
  // A body being skipped because it is too long: bytes still to drop.
  std::size_t skipping_ = 0;
};

// `body` in a frame.
std::string FrameOf(std::string_view body);

}  // namespace tabs::lsp
