/*
 * Checks component-wise colour subtraction when the result goes to a separate colour, to the first
 * operand, to the second, or to an object that is both operands at once.
 */
#include "MathPackage/OvColor.h"

#include <gtest/gtest.h>

#include <vector>

namespace OvFoundation {
namespace {

struct OvDifferenceCase
{
  OvColor a;
  OvColor b;
  OvColor expected;
};

// The difference is not clamped, alpha included, and the target may be either operand.
TEST(OvColorDifferenceTest, subtractGivesTheComponentWiseDifferenceWhateverTheTarget)
{
  const std::vector<OvDifferenceCase> cases = {
      {OvColor(1.0f, 0.5f, 0.25f, 1.0f), OvColor(0.5f, 0.75f, 0.25f, 0.0f), OvColor(0.5f, -0.25f, 0.0f, 1.0f)},
      {OvColor(0.0f, 0.0f, 0.0f, 0.0f), OvColor(1.0f, 1.0f, 1.0f, 1.0f), OvColor(-1.0f, -1.0f, -1.0f, -1.0f)},
      {OvColor(2.0f, 3.0f, 4.0f, 5.0f), OvColor(2.0f, 3.0f, 4.0f, 5.0f), OvColor(0.0f, 0.0f, 0.0f, 0.0f)},
  };
  for (const OvDifferenceCase& c : cases) {
    OvColor separate;
    separate.subtract(c.a, c.b);
    EXPECT_EQ(separate, c.expected);

    // The operand is copied because the subtraction overwrites it, and the case's own colours are
    // needed again below.
    OvColor intoA = c.a;
    intoA.subtract(intoA, c.b);
    EXPECT_EQ(intoA, c.expected);

    OvColor intoB = c.b;
    intoB.subtract(c.a, intoB);
    EXPECT_EQ(intoB, c.expected);

    // Each component must be read before it is overwritten; with one object in all three roles the
    // result is zero, alpha included.
    OvColor self = c.a;
    self.subtract(self, self);
    EXPECT_EQ(self, OvColor(0.0f, 0.0f, 0.0f, 0.0f));
  }
}

} // namespace
} // namespace OvFoundation
