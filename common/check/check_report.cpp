#include "common/check/check_report.h"

#include "common/ini/rules.h"
#include "common/text/json_writing.h"

std::vector<Text> SourceLines(const CheckReport& report) {
  std::vector<Text> lines;
  lines.reserve(report.diagnostics.size());
  const Text file = LinesOf(report.file_bytes);
  const char* const end = file.data() + file.size();
  LineSplitter splitter(end);
  const char* line = file.data();
  std::size_t number = 1;
  for (const Diagnostic& diagnostic : report.diagnostics) {
    while (number < diagnostic.place.line && line != end) {
      line = splitter.NextLine(splitter.LineEnd(line));
      ++number;
    }
    lines.push_back(Text(line, static_cast<std::size_t>(splitter.LineEnd(line) - line)));
  }
  return lines;
}

std::size_t CharacterColumn(Text line, std::size_t column) {
  Text before = line.substr(0, std::min(line.size(), column - 1));
  std::size_t characters = 1 + (column - 1 - before.size());  // a column past the end counts bytes
  while (!before.empty()) {
    before.remove_prefix(std::max<std::size_t>(1, std::min(Utf8SequenceLength(before), before.size())));
    ++characters;
  }
  return characters;
}
