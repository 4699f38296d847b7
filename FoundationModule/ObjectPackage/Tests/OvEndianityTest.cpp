/*
 * Runs the 16, 32 and 64 bit swaps through one table of byte sequences, then checks the 32 bit one
 * on a real integer.
 */
#include "ObjectPackage/OvEndianity.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace OvFoundation;

TEST(OvEndianityTest, SwapsReverseTheBytesInPlace)
{
  struct Case
  {
    void (*swap)(void*);
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> expected;
  };
  const std::vector<Case> cases = {
      {&swap16BitsEndianity, {0x01, 0x02}, {0x02, 0x01}},
      {&swap32BitsEndianity, {0x01, 0x02, 0x03, 0x04}, {0x04, 0x03, 0x02, 0x01}},
      {&swap64BitsEndianity, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    // Past the end and at an odd address: only the value's own bytes change.
    std::vector<uint8_t> buffer(c.bytes.size() + 2, 0xEE);
    std::memcpy(buffer.data() + 1, c.bytes.data(), c.bytes.size());
    c.swap(buffer.data() + 1);
    EXPECT_EQ(c.expected, std::vector<uint8_t>(buffer.begin() + 1, buffer.end() - 1));
    EXPECT_EQ(0xEE, buffer.front());
    EXPECT_EQ(0xEE, buffer.back());
    c.swap(buffer.data() + 1);
    EXPECT_EQ(c.bytes, std::vector<uint8_t>(buffer.begin() + 1, buffer.end() - 1)) << "twice restores";
  }

  // Reversing a value's bytes in memory gives the same number on little and big endian hosts, so
  // this expectation needs no platform check: 0x11223344 reads back as 0x44332211 on both.
  uint32_t value = 0x11223344u;
  swap32BitsEndianity(&value);
  EXPECT_EQ(0x44332211u, value);
}
