#include "lsp/json_reader.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace tabs::lsp {
namespace {

using nlohmann::json;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  ReadMessage ReadWhole() {
    ReadMessage read;
    SkipBlanks();
    read.value = ReadValue(0, &read.id_text);
    SkipBlanks();
    if (at_ != text_.size()) Fail("text after the JSON value");
    return read;
  }

 private:
  [[noreturn]] void Fail(std::string_view what) const {
    throw JsonError("JSON at byte " + std::to_string(at_) + ": " + std::string(what));
  }

  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void Expect(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) Fail("not a JSON value");
    at_ += word.size();
  }

  // `id_text`, where not null, receives the text of the object's "id"
  // member: only the top-level object passes one.
  json ReadValue(std::size_t depth, std::string* id_text) {
    if (at_ >= text_.size()) Fail("the text ends where a value should be");
    switch (text_[at_]) {
      case '{': return ReadObject(depth + 1, id_text);
      case '[': return ReadArray(depth + 1);
      case '"': return ReadString();
      case 't': Expect("true"); return true;
      case 'f': Expect("false"); return false;
      case 'n': Expect("null"); return nullptr;
      default: return ReadNumber();
    }
  }

  json ReadObject(std::size_t depth, std::string* id_text) {
    if (depth > kMaxJsonDepth) Fail("nested too deeply");
    ++at_;
    json object = json::object();
    SkipBlanks();
    if (Take('}')) return object;
    for (;;) {
      SkipBlanks();
      if (at_ >= text_.size() || text_[at_] != '"') Fail("an object's member has no name");
      std::string name = ReadString();
      SkipBlanks();
      if (!Take(':')) Fail("no ':' after a member's name");
      SkipBlanks();
      const std::size_t start = at_;
      json value = ReadValue(depth, nullptr);
      if (id_text != nullptr && name == "id") {
        *id_text = value.is_number() ? std::string(text_.substr(start, at_ - start)) : WriteJson(value);
      }
      object[std::move(name)] = std::move(value);  // a repeated name: the last one counts
      SkipBlanks();
      if (Take('}')) return object;
      if (!Take(',')) Fail("no ',' or '}' after an object's member");
    }
  }

  json ReadArray(std::size_t depth) {
    if (depth > kMaxJsonDepth) Fail("nested too deeply");
    ++at_;
    json array = json::array();
    SkipBlanks();
    if (Take(']')) return array;
    for (;;) {
      SkipBlanks();
      array.push_back(ReadValue(depth, nullptr));
      SkipBlanks();
      if (Take(']')) return array;
      if (!Take(',')) Fail("no ',' or ']' after an array's element");
    }
  }

  unsigned ReadHex4() {
    if (text_.size() - at_ < 4) Fail("a \\u escape without four hex digits");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
      else Fail("a \\u escape without four hex digits");
    }
    return value;
  }

  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // The string's bytes as they stand, escapes decoded; a lone surrogate
  // escape becomes U+FFFD, as it stands for no character.
  std::string ReadString() {
    ++at_;
    std::string out;
    for (;;) {
      const std::size_t run = text_.find_first_of("\"\\", at_);
      if (run == std::string_view::npos) {
        at_ = text_.size();
        Fail("a string without its closing '\"'");
      }
      out.append(text_.substr(at_, run - at_));
      at_ = run + 1;
      if (text_[run] == '"') return out;
      if (at_ >= text_.size()) Fail("a string without its closing '\"'");
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = ReadHex4();
          if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
            const std::size_t before = at_;
            at_ += 2;
            const unsigned low = ReadHex4();
            if (low >= 0xDC00 && low < 0xE000) {
              code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
              at_ = before;  // the next escape is read on its own
              code = 0xFFFD;
            }
          } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
          }
          AppendUtf8(out, code);
          break;
        }
        default: Fail("an unknown escape in a string");
      }
    }
  }

  json ReadNumber() {
    const std::size_t start = at_;
    Take('-');
    const std::size_t digits = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ == digits) Fail("not a JSON value");
    if (text_[digits] == '0' && at_ - digits > 1) Fail("a number with a leading zero");
    bool integral = true;
    if (Take('.')) {
      integral = false;
      const std::size_t fraction = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == fraction) Fail("a number without digits after '.'");
    }
    if (Take('e') || Take('E')) {
      integral = false;
      if (!Take('+')) Take('-');
      const std::size_t exponent = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == exponent) Fail("a number without digits in its exponent");
    }
    const char* const first = text_.data() + start;
    const char* const last = text_.data() + at_;
    if (integral) {
      if (text_[start] == '-') {
        std::int64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) return value;
      } else {
        std::uint64_t value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) return value;
      }
    }
    // Beyond 64 bits, or not an integer: the nearest double (infinite
    // where out of range, which no field accepts).
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
      return text_[start] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (error != std::errc() || end != last) Fail("not a number");
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

ReadMessage ReadJson(std::string_view text) { return Reader(text).ReadWhole(); }

std::string WriteJson(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tabs::lsp
