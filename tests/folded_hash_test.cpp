#include "common/text/names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

using namespace tabs;

namespace {

// Names equal but for the case of ASCII letters must hash alike, at every
// length and position, whatever bytes lie around them; names that differ in
// a byte should not.
TEST(FoldedHashTest, FoldsCaseAndSeesEveryByte) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789_-";
  for (std::size_t length = 0; length <= letters.size(); ++length) {
    const std::string name = letters.substr(0, length);
    const std::uint64_t hash = FoldedHash(name);
    const std::string framed = "\xFF" + name + "\xFF";
    EXPECT_EQ(FoldedHash(Text(framed).substr(1, length)), hash) << length;
    for (std::size_t i = 0; i < length; ++i) {
      std::string other = name;
      other[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(other[i])));
      EXPECT_EQ(FoldedHash(other), hash) << "length " << length << ", case at " << i;
      other[i] = '!';
      EXPECT_NE(FoldedHash(other), hash) << "length " << length << ", byte at " << i;
    }
  }
}

}  // namespace
