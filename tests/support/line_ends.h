// One text in each of the ways a file may end its lines, for tests that
// must give the same answer whichever a file uses.
#pragma once

#include <string>
#include <vector>

struct Encoding {
  const char* name;
  std::string text;
};

// `lf_text` with its LFs as they are, as CR LF, as lone CRs, and with LF
// after a UTF-8 byte-order mark.
inline std::vector<Encoding> InEveryEncoding(const std::string& lf_text) {
  const auto replaced = [&lf_text](const std::string& line_end) {
    std::string text;
    for (const char c : lf_text) {
      if (c == '\n') {
        text += line_end;
      } else {
        text += c;
      }
    }
    return text;
  };
  return {{"LF", lf_text}, {"CR LF", replaced("\r\n")}, {"CR", replaced("\r")}, {"BOM, LF", "\xEF\xBB\xBF" + lf_text}};
}
