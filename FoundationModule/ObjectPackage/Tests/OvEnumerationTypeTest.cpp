/*
 * Checks the mapping between enumeration values and names in both directions, what copying does
 * with the name array, and the library's fixed name tables. The first two tests share one
 * three-name array, whose index is the value.
 */
#include "ObjectPackage/OvEnumerationType.h"

#include <gtest/gtest.h>

#include <string>

using namespace OvFoundation;

namespace {

const char* gModeNames[] = {"Once", "Loop", "PingPong"};

} // namespace

TEST(OvEnumerationTypeTest, ValueToNameAndBack)
{
  const OvEnumerationType type("OvMode", 3, gModeNames);
  EXPECT_EQ("OvMode", type.getName());
  EXPECT_EQ(3u, type.getNbValues());
  for (unsigned value = 0; value < 3; ++value) {
    ASSERT_TRUE(type.isValueValid(value));
    const char* name = type.getValueName(value);
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ(gModeNames[value], name);
    // 99 is outside 0 to 2, so a lookup that reports success without writing its result fails the
    // comparison below.
    unsigned back = 99;
    ASSERT_TRUE(type.getValueFromName(name, back));
    EXPECT_EQ(value, back);
  }

  EXPECT_FALSE(type.isValueValid(3));
  EXPECT_EQ(nullptr, type.getValueName(3));
  unsigned untouched = 7;
  EXPECT_FALSE(type.getValueFromName("loop", untouched)) << "names compare exactly";
  EXPECT_EQ(7u, untouched);
  EXPECT_STREQ("#Error: Invalid Value", OvEnumerationType::scInvalidEnumValue);
}

TEST(OvEnumerationTypeTest, CopiesShareTheNameArray)
{
  OvEnumerationType original("A", 3, gModeNames);
  OvEnumerationType copy(original);
  // These are pointers, so the comparison is of addresses: a copy that duplicated the names would
  // fail.
  EXPECT_EQ(original.getValueNames(), copy.getValueNames());
  OvEnumerationType assigned("B", 0, nullptr);
  assigned = original;
  EXPECT_EQ("A", assigned.getName());
  EXPECT_EQ(gModeNames, assigned.getValueNames());
  EXPECT_EQ(3u, assigned.getNbValues());
}

TEST(OvEnumerationTypeTest, StandardNameTables)
{
  const std::string expectedNames[15] = {"Int",   "UInt",  "Char",  "Byte",  "Float",  "Double", "Boolean", "Int8",
                                         "Int16", "Int32", "Int64", "UInt8", "UInt16", "UInt32", "UInt64"};
  // Short names are not unique: Char and Int8 share "c", Byte and UInt8 share "B", so one cannot
  // be mapped back to a single type.
  const std::string expectedShort[15] = {"i", "I", "c", "B", "f", "d", "b", "c", "s", "l", "x", "B", "S", "L", "X"};
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(expectedNames[i], gBaseTypeNames[i]);
    EXPECT_EQ(expectedShort[i], gBaseTypeShortNames[i]);
  }
  EXPECT_STREQ("ReadWrite", gAccessModeNames[2]);
  EXPECT_STREQ("DefaultActivation", gActivationStateNames[2]);
}
