#include "ObjectPackage/OvHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace OvFoundation;

TEST(OvHashTest, ByteHashGivesThePublishedValues)
{
  struct Case
  {
    std::string key;
    unsigned int initval;
    unsigned int expected;
  };
  const std::vector<Case> cases = {
      {"", 0, 0xDEADBEEFu},
      {"", 0xDEADBEEFu, 0xBD5B7DDEu},
      {"Four score and seven years ago", 0, 0x17770551u},
      {"Four score and seven years ago", 1, 0xCD628161u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.expected,
              hash(static_cast<const void*>(c.key.data()), static_cast<unsigned int>(c.key.size()), c.initval));
  }
}

TEST(OvHashTest, ByteHashIgnoresAlignment)
{
  const std::string key = "Four score and seven years ago";
  alignas(8) unsigned char buffer[64];
  for (unsigned length = 0; length <= key.size(); ++length) {
    const unsigned int aligned = hash(static_cast<const void*>(key.data()), length, 7);
    for (unsigned offset = 1; offset < 4; ++offset) {
      std::memcpy(buffer + offset, key.data(), length);
      EXPECT_EQ(aligned, hash(static_cast<const void*>(buffer + offset), length, 7))
          << "length " << length << ", offset " << offset;
    }
  }
}

TEST(OvHashTest, WordHashEqualsTheByteHashOfTheSameWords)
{
  const unsigned int words[] = {0x01020304u, 0xA0B0C0D0u, 17u, 0xFFFFFFFFu, 0u, 42u, 9u};
  for (unsigned count = 0; count <= 7; ++count) {
    for (unsigned int initval : {0u, 1u, 0x12345678u}) {
      EXPECT_EQ(hash(static_cast<const void*>(words), count * 4, initval), hash(words, count, initval))
          << count << " words, initial value " << initval;
    }
  }
  EXPECT_EQ(0xDEADBEEFu + 5u, hash(words, 0, 5));
  EXPECT_NE(hash(words, 3, 0), hash(words, 3, 1));
}
