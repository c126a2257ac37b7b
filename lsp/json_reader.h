// The JSON of the messages a client sends, read into nlohmann::json.
//
// nlohmann's own parser refuses strings that are not valid UTF-8, but a
// table's text is bytes, and a client that holds a file with stray bytes
// sends them as they are: this reader keeps a string's bytes as they come
// (decoding only the escapes), so that the document is the file. It also
// keeps the text of the top-level "id" as written, so that an answer gives
// back an id too large for any C++ integer unchanged.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tabs::lsp {

struct JsonError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ReadMessage {
  nlohmann::json value;
  // The "id" member of the top-level object as its bytes stand in the
  // message (a number's digits as sent, a string re-encoded); empty where
  // there is none.
  std::string id_text;
};

// Arrays and objects nested deeper than this are refused, so that a hostile
// message cannot exhaust the stack of the reader or of nlohmann's destructor.
inline constexpr std::size_t kMaxJsonDepth = 200;

// Reads `text` as one JSON value; raises JsonError with the place and the
// fault where it is not one.
ReadMessage ReadJson(std::string_view text);

// `value` as JSON text for the wire: bytes that are not UTF-8 (a table's
// stray bytes quoted in a message) become U+FFFD, as JSON must be UTF-8.
std::string WriteJson(const nlohmann::json& value);

}  // namespace tabs::lsp
