// Output written in pieces as it is formatted, so that the text of many
// diagnostics is never held whole beside them: a formatter appends to
// text() and calls Done() after each item; once the text held reaches
// about kPieceSize bytes it goes to the writer. Finish() hands on the rest.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tabs {

class OutputPieces {
 public:
  static constexpr std::size_t kPieceSize = 64 * 1024;

  using Writer = std::function<void(std::string_view piece)>;
  explicit OutputPieces(Writer writer) : writer_(std::move(writer)) { text_.reserve(kPieceSize); }

  std::string& text() { return text_; }

  // After an item: writes what is held when it is a piece's worth.
  void Done() {
    if (text_.size() >= kPieceSize) Flush();
  }

  // Writes what is held.
  void Finish() { Flush(); }

 private:
  void Flush() {
    if (text_.empty()) return;
    writer_(text_);
    text_.clear();
  }

  Writer writer_;
  std::string text_;
};

// Formats with `format(OutputPieces&)` into one string: for tests and short
// outputs.
template <typename Format>
std::string FormattedWhole(Format format) {
  std::string whole;
  OutputPieces pieces([&whole](std::string_view piece) { whole.append(piece); });
  format(pieces);
  pieces.Finish();
  return whole;
}

}  // namespace tabs
