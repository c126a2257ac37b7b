#include "common/cli/summary_line.h"

#include <string_view>

namespace tabs {

namespace {

std::string Count(std::uintmax_t number, std::string_view noun) {
  std::string text = GroupThousands(number) + " " + std::string(noun);
  if (number != 1) text += 's';
  return text;
}

}  // namespace

std::string GroupThousands(std::uintmax_t number) {
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it: 1234 has four
    // digits, so at i = 1 three remain and "1,234" results; 0 gives "0".
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string SummaryLine(const ChosenFiles& files, const ConversionSummary& summary) {
  // The record count is widened to uintmax_t before the multiply, so the product is taken at that
  // width.
  const std::uintmax_t bytes = std::uintmax_t{summary.records} * summary.record_size;
  return InputName(files.input) + ": " + Count(summary.records, "record") + " in " +
         Count(summary.sections, "section") + " -> " + OutputName(files.output) + " (" +
         Count(bytes, "byte") + ")\n";
}

std::string DecompileSummaryLine(const ChosenFiles& files, std::size_t records, std::size_t lines) {
  return InputName(files.input) + ": " + Count(records, "record") + " -> " + OutputName(files.output) + " (" +
         Count(lines, "line") + ")\n";
}

}  // namespace tabs
