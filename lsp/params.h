// Reading a request's params: every member that the server needs is checked
// for its type, and a wrong one raises InvalidParams, which the server
// answers with -32602 naming the member.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/positions.h"

namespace tabs::lsp {

// HandleRequest in the server answers this with -32602, and HandleNotification logs it, so the
// message text should name the member at fault.
struct InvalidParams : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Each failure names the dotted path: Member(params, "position", "params") on params without that
// member throws "params.position is missing". A value that is not an object names `path` alone.
// The reference returned points into `object` and is valid only while `object` is.
inline const nlohmann::json& Member(const nlohmann::json& object, const char* name, const char* path) {
  if (!object.is_object()) throw InvalidParams(std::string(path) + " is not an object");
  const auto found = object.find(name);
  if (found == object.end()) throw InvalidParams(std::string(path) + "." + name + " is missing");
  return *found;
}

inline const std::string& StringMember(const nlohmann::json& object, const char* name, const char* path) {
  const nlohmann::json& value = Member(object, name, path);
  if (!value.is_string()) throw InvalidParams(std::string(path) + "." + name + " is not a string");
  return value.get_ref<const std::string&>();
}

// A uinteger of the protocol (0 to 2^31 - 1).
inline std::size_t CountMember(const nlohmann::json& object, const char* name, const char* path) {
  const nlohmann::json& value = Member(object, name, path);
  // nlohmann stores a JSON integer of zero or more as unsigned and a negative one as signed, so
  // both kinds are tested. 5 passes the first test, -1 fails the second's lower bound, and
  // 2147483648 fails both upper bounds. A float such as 1.0 is neither kind and is refused.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()) {
    return static_cast<std::size_t>(value.get<std::uint64_t>());
  }
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
      value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
    return static_cast<std::size_t>(value.get<std::int64_t>());
  }
  throw InvalidParams(std::string(path) + "." + name + " is not an integer from 0 to 2147483647");
}

inline Position PositionMember(const nlohmann::json& object, const char* name, const char* path) {
  // The path grows by one name at each level, so a bad line in a range's start reads
  // "params.range.start.line is not an integer from 0 to 2147483647".
  const std::string inner = std::string(path) + "." + name;
  const nlohmann::json& value = Member(object, name, path);
  return {CountMember(value, "line", inner.c_str()), CountMember(value, "character", inner.c_str())};
}

inline Range RangeMember(const nlohmann::json& object, const char* name, const char* path) {
  const std::string inner = std::string(path) + "." + name;
  const nlohmann::json& value = Member(object, name, path);
  return {PositionMember(value, "start", inner.c_str()), PositionMember(value, "end", inner.c_str())};
}

// The uri of params.textDocument.
inline const std::string& DocumentUri(const nlohmann::json& params) {
  // The two lookups give distinct messages: "params.textDocument is missing" when the object is
  // absent, "params.textDocument.uri is not a string" when the uri has the wrong type.
  return StringMember(Member(params, "textDocument", "params"), "uri", "params.textDocument");
}

}  // namespace tabs::lsp
