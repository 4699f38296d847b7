#include "ResourcePackage/OvSemanticNames.h"

#include <gtest/gtest.h>

#include <string>

using namespace OvGraphics;

namespace {

const char* gBuiltIn[] = {"First", "Second"};

} // namespace

// Built-in names come first; a new name takes the next number, a known one keeps its own, and
// a number no name has answers the first built-in name.
TEST(OvSemanticNamesTest, NumbersFollowTheBuiltInNamesAndNeverChange)
{
  OvSemanticNames names(gBuiltIn, 2, "OvSemanticNamesTestField", 4);
  EXPECT_EQ(names.getNbNames(), 2u);
  EXPECT_EQ(names.addOrRetrieve("Second"), 1u);
  EXPECT_EQ(names.addOrRetrieve("Third"), 2u);
  EXPECT_EQ(names.addOrRetrieve("Third"), 2u);
  EXPECT_EQ(names.getNbNames(), 3u);
  EXPECT_EQ(names.getName(2), "Third");
  EXPECT_EQ(names.getName(3), "First");
  EXPECT_EQ(names.getName(0xFFFFFFFFu), "First");
}

// The array of C strings is replaced, not grown, when full: an array read before an addition
// keeps its names, and the current one lists every name by number.
TEST(OvSemanticNamesTest, ArraysReadBeforeAnAdditionStayValid)
{
  OvSemanticNames names(gBuiltIn, 2, "OvSemanticNamesTestField", 2);
  const char* const* before = names.getNames();
  for (int i = 0; i < 40; ++i)
    names.addOrRetrieve("Added" + std::to_string(i));
  EXPECT_NE(names.getNames(), before);
  EXPECT_STREQ(before[0], "First");
  EXPECT_STREQ(before[1], "Second");
  const char* const* after = names.getNames();
  ASSERT_EQ(names.getNbNames(), 42u);
  for (unsigned i = 0; i < names.getNbNames(); ++i)
    EXPECT_EQ(names.getName(i), after[i]) << i;
}

// A copy has the names and numbers and arrays of its own: additions to either stay there.
TEST(OvSemanticNamesTest, ACopyNumbersOnItsOwn)
{
  OvSemanticNames names(gBuiltIn, 2, "OvSemanticNamesTestField", 4);
  names.addOrRetrieve("Third");
  OvSemanticNames copy(names);
  EXPECT_NE(copy.getNames(), names.getNames());
  EXPECT_EQ(copy.addOrRetrieve("Fourth"), 3u);
  EXPECT_EQ(names.addOrRetrieve("Other"), 3u);
  EXPECT_EQ(copy.getName(3), "Fourth");
  EXPECT_EQ(names.getName(3), "Other");
  EXPECT_STREQ(copy.getNames()[2], "Third");
}
