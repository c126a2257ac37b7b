/*
 * IsRepeatSuffix accepts each suffix RepeatSuffix builds, its character followed by a count from 2
 * up, and rejects other characters, signs, spaces, leading zeros and counts 0 and 1.
 */
#include "common/text/names.h"

#include <gtest/gtest.h>

#include <string>

using namespace tabs;

namespace {

TEST(RepeatSuffixTest, AcceptsExactlyTheSuffixesItMakes) {
  EXPECT_EQ(RepeatSuffix('_', 2), "_2");
  EXPECT_EQ(RepeatSuffix('~', 130), "~130");
  for (const std::size_t count : {2u, 9u, 10u, 65536u}) {
    EXPECT_TRUE(IsRepeatSuffix(RepeatSuffix('_', count), '_')) << count;
    EXPECT_FALSE(IsRepeatSuffix(RepeatSuffix('_', count), '~')) << count;
  }
  for (const char* text : {"", "_", "_0", "_1", "_02", "_2x", "_ 2", "__2", "2", "_-2", "_+2", "_2_"}) {
    EXPECT_FALSE(IsRepeatSuffix(text, '_')) << '"' << text << '"';
  }
}

}  // namespace
