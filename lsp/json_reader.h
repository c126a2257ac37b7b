// The JSON of the messages a client sends, read by nlohmann::json's own
// parser.
//
// The protocol's messages are UTF-8, and nlohmann's parser refuses a string
// that is not. A client that holds a file with stray bytes may still send
// them as they are (the table's own bytes): such a message is read with each
// byte that starts no valid UTF-8 sequence taken as U+FFFD, as a client
// that decodes the file shows it, rather than refused whole, and the
// document then holds U+FFFD there. An id is given back as nlohmann writes
// it; one that is neither a string nor an integer of 64 bits is no valid id.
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
  // The "id" member of the top-level object as JSON text, for the answer;
  // empty where there is none or it is no valid id (neither a string nor
  // an integer).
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
