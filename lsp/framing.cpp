#include "lsp/framing.h"

#include <charconv>
#include <system_error>

namespace tabs::lsp {
namespace {

constexpr std::string_view kLengthHeader = "content-length";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Where "Content-Length" (any case) next starts in `text` from `from`.
std::size_t FindLengthHeader(std::string_view text, std::size_t from) {
  for (std::size_t at = from; at + kLengthHeader.size() <= text.size(); ++at) {
    if (Lower(text[at]) == 'c' && EqualsFolded(text.substr(at, kLengthHeader.size()), kLengthHeader)) return at;
  }
  return std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void FrameReader::Feed(std::string_view bytes) {
  if (skipping_ > 0) {
    const std::size_t dropped = std::min(skipping_, bytes.size());
    skipping_ -= dropped;
    bytes.remove_prefix(dropped);
  }
  // The consumed front is dropped once it outweighs what is left, so that
  // a long run of small frames costs time in proportion to its bytes.
  if (start_ > 0 && start_ >= buffer_.size() - start_) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  buffer_.append(bytes);
}

void FrameReader::Consume(std::size_t bytes) {
  start_ += bytes;
  if (start_ == buffer_.size()) {
    // A buffer grown for a large message (a table opened whole) is given
    // back, so that the server holds the document once, not its frame too.
    if (buffer_.capacity() > kKeptBufferBytes) {
      std::string().swap(buffer_);
    } else {
      buffer_.clear();
    }
    start_ = 0;
  }
}

void FrameReader::Resynchronize() {
  const std::string_view pending = Pending();
  const std::size_t next = FindLengthHeader(pending, 1);
  if (next != std::string_view::npos) {
    Consume(next);
  } else {
    hunting_ = true;
    Consume(std::min<std::size_t>(pending.size(), 1));
  }
}

std::optional<Frame> FrameReader::Next() {
  for (;;) {
    std::string_view pending = Pending();
    if (hunting_) {
      // After a fault that no "Content-Length" followed: the bytes up to
      // the next one are dropped without another fault, all but a few that
      // might begin it.
      const std::size_t next = FindLengthHeader(pending, 0);
      if (next == std::string_view::npos) {
        const std::size_t keep = std::min(pending.size(), kLengthHeader.size() - 1);
        Consume(pending.size() - keep);
        return std::nullopt;
      }
      Consume(next);
      hunting_ = false;
      pending = Pending();
    }
    // Line ends between frames are no fault (some clients end a body with one).
    std::size_t blanks = 0;
    while (blanks < pending.size() && IsBlank(pending[blanks])) ++blanks;
    if (blanks > 0) {
      Consume(blanks);
      pending = Pending();
    }
    if (pending.empty()) return std::nullopt;

    // The header block ends at an empty line: CR LF CR LF, or LF LF from a
    // client that writes bare line ends.
    std::size_t end = pending.find("\r\n\r\n");
    std::size_t end_length = 4;
    const std::size_t bare = pending.find("\n\n");
    if (bare != std::string_view::npos && (end == std::string_view::npos || bare < end)) {
      end = bare;
      end_length = 2;
    }
    if (end == std::string_view::npos) {
      if (pending.size() <= kMaxHeaderBytes) return std::nullopt;
      Resynchronize();
      return Frame{{}, "a header block of more than 64 KiB without an empty line"};
    }

    std::optional<std::size_t> length;
    std::string fault;
    std::string_view headers = pending.substr(0, end);
    while (!headers.empty() && fault.empty()) {
      const std::size_t line_end = headers.find('\n');
      const std::string_view line = headers.substr(0, line_end);
      headers = line_end == std::string_view::npos ? std::string_view() : headers.substr(line_end + 1);
      const std::size_t colon = line.find(':');
      if (colon == std::string_view::npos) {
        fault = "a header line without ':'";
        break;
      }
      if (!EqualsFolded(Trim(line.substr(0, colon)), kLengthHeader)) continue;  // Content-Type and others
      const std::string_view digits = Trim(line.substr(colon + 1));
      std::size_t value = 0;
      const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size()) {
        fault = "a Content-Length that is not a number of bytes";
      } else if (value > kMaxBodyBytes) {
        fault = "a Content-Length over 2 GiB";
        length = value;
      } else {
        length = value;
      }
    }
    if (fault.empty() && !length) fault = "a header block without Content-Length";
    if (!fault.empty()) {
      if (length) {
        // A body too long to hold: skipped as it comes, so that the frames
        // after it are read.
        const std::size_t body_start = end + end_length;
        const std::size_t here = std::min(*length, pending.size() - body_start);
        Consume(body_start + here);
        skipping_ = *length - here;
      } else {
        Resynchronize();
      }
      return Frame{{}, fault};
    }
    const std::size_t body_start = end + end_length;
    if (pending.size() - body_start < *length) return std::nullopt;
    Frame frame{std::string(pending.substr(body_start, *length)), {}};
    Consume(body_start + *length);
    return frame;
  }
}

std::optional<std::string> FrameReader::Finish() const {
  if (hunting_) return std::nullopt;  // the bytes left were reported with the fault before them
  if (skipping_ > 0) return "the input ends within a body that was too long";
  const std::string_view pending = Pending();
  for (const char c : pending) {
    if (!IsBlank(c)) return "the input ends within a message";
  }
  return std::nullopt;
}

std::string FrameOf(std::string_view body) {
  std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  frame += body;
  return frame;
}

}  // namespace tabs::lsp
