// The --verbose lines.
#include "common/cli/program_main.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

using namespace tabs;

namespace {

// Grouping runs from the smallest thousands upward; the largest case is the greatest 64-bit
// unsigned value.
TEST(SummaryLineTest, GroupsThousandsAndCountsInTheSingularForOne) {
  const std::vector<std::pair<std::uintmax_t, const char*>> numbers = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {81444, "81,444"}, {1234567, "1,234,567"},
      {18446744073709551615u, "18,446,744,073,709,551,615"}};
  for (const auto& [number, text] : numbers) EXPECT_EQ(GroupThousands(number), text);

  const ChosenFiles files{"items.txt", "-", true, true, Mode::kConvert};
  // A count of 1 takes "record" and "section"; a "-" output is shown as standard output.
  EXPECT_EQ(SummaryLine(files, {1, 1, 66}), "items.txt: 1 record in 1 section -> standard output (66 bytes)\n");
  // A "-" input is shown as standard input, and both counts are grouped, 1234 becoming "1,234".
  EXPECT_EQ(SummaryLine({"-", "out.dat"}, {1234, 19, 66}),
            "standard input: 1,234 records in 19 sections -> out.dat (81,444 bytes)\n");
  // The decompiler's line, and a name a shell would take apart.
  EXPECT_EQ(DecompileSummaryLine({"my items.dat", "-", true, false, Mode::kDecompile}, 1, 12),
            "'my items.dat': 1 record -> standard output (12 lines)\n");
}

}  // namespace
