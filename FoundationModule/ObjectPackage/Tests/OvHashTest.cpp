/*
 * Pins the results of two hash overloads, one over bytes and one over words of four bytes. The
 * byte overload is compared with fixed values and with itself at shifted addresses, and the word
 * overload is then compared with the byte overload, so a change in either one shows.
 */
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
  // An empty key gives 0xDEADBEEF plus the initial value, modulo 2^32: in the second row
  // 0xDEADBEEF + 0xDEADBEEF = 0x1BD5B7DDE, which wraps to 0xBD5B7DDE.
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

// Every length from 0 to 30 bytes: the tails of 1 to 11 bytes, a tail of exactly 12 (which is
// no block of its own), and one and two whole blocks before a tail.
TEST(OvHashTest, ByteHashOfEveryPrefixLength)
{
  const std::string key = "Four score and seven years ago";
  const unsigned int expected[] = {
      0xDEADBEEFu, 0x276A0407u, 0xC4F3B847u, 0x3253E887u, 0xF0DBEEA6u, 0xA496CA89u, 0xA2773E81u, 0xA88B6E6Cu,
      0x2CA474F0u, 0xE38CE8AAu, 0xDB610BD1u, 0x17F84DAFu, 0xCCDA323Bu, 0x114345A2u, 0xC01E7C57u, 0x636342ABu,
      0x17BD0180u, 0xBED86FF9u, 0xAE721167u, 0x9BC026D8u, 0xAF53F65Au, 0xBAD83AD7u, 0xCF6E279Eu, 0x8806C437u,
      0x4EAA9B13u, 0x2B885021u, 0x769E8A62u, 0x7E5372BEu, 0xA70FA8BEu, 0x8B7A3C59u, 0x17770551u,
  };
  // The empty prefix counts too, so a key of 30 characters needs 31 values.
  ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), key.size() + 1);
  for (unsigned length = 0; length <= key.size(); ++length)
    EXPECT_EQ(expected[length], hash(static_cast<const void*>(key.data()), length, 0)) << "length " << length;
}

TEST(OvHashTest, ByteHashIgnoresAlignment)
{
  const std::string key = "Four score and seven years ago";
  // The alignment of 8 makes offsets 1 to 3 truly misaligned for a four-byte read. The furthest
  // byte written is at 3 + 30, well within 64.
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
  // The byte overload takes a length in bytes, hence count * 4: 7 words are 28 bytes.
  for (unsigned count = 0; count <= 7; ++count) {
    for (unsigned int initval : {0u, 1u, 0x12345678u}) {
      EXPECT_EQ(hash(static_cast<const void*>(words), count * 4, initval), hash(words, count, initval))
          << count << " words, initial value " << initval;
    }
  }
  EXPECT_EQ(0xDEADBEEFu + 5u, hash(words, 0, 5));
  // The same words with another initial value must hash differently.
  EXPECT_NE(hash(words, 3, 0), hash(words, 3, 1));
}
