/*
 * Checks that a way point's position, time and cubic velocity survive default construction,
 * copying, writing to a stream and reading back, once for float and once for double. The tests
 * share no state, since the fixture is empty and each test builds its own values. Comparisons are
 * exact, with no tolerance. For reading, a text that does not parse completely must fail the
 * stream and leave the target unchanged.
 */
#include "MathPackage/OvWayPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

template <class T> class OvWayPointTest : public ::testing::Test
{
};
typedef ::testing::Types<float, double> WayPointTypes;
TYPED_TEST_SUITE(OvWayPointTest, WayPointTypes);

TYPED_TEST(OvWayPointTest, DefaultTimeIsOne)
{
  const OvWayPoint<TypeParam> w;
  EXPECT_EQ(w.position, OvVec3<TypeParam>(0, 0, 0));
  EXPECT_EQ(w.time, TypeParam(1));
  EXPECT_EQ(w.cubicVelocity, OvVec3<TypeParam>(0, 0, 0));

  std::ostringstream out;
  out << w;
  EXPECT_EQ(out.str(), "0 0 0 | 1 | 0 0 0");
}

TYPED_TEST(OvWayPointTest, CopyKeepsEveryComponent)
{
  // Values that any rounding through another precision or a text form would change.
  const TypeParam third = TypeParam(1) / TypeParam(3);
  const TypeParam tiny = std::numeric_limits<TypeParam>::denorm_min();
  // The time is the next value above 2, which a stream at its default six digits would print as
  // plain 2.
  const OvWayPoint<TypeParam> w(OvVec3<TypeParam>(third, -tiny, TypeParam(-0.0)),
                                std::nextafter(TypeParam(2), TypeParam(3)),
                                OvVec3<TypeParam>(std::numeric_limits<TypeParam>::max(), -third, tiny));
  const OvWayPoint<TypeParam> copied(w);
  OvWayPoint<TypeParam> assigned;
  assigned = w;
  // Pointers, because a vector of way points would copy each one again before the checks.
  const std::vector<const OvWayPoint<TypeParam>*> copies = {&copied, &assigned};
  for (const OvWayPoint<TypeParam>* c : copies) {
    EXPECT_EQ(c->position, w.position);
    // -0.0 compares equal to 0.0, so only the sign bit shows that the sign survived.
    EXPECT_TRUE(std::signbit(c->position.z));
    EXPECT_EQ(c->time, w.time);
    EXPECT_EQ(c->cubicVelocity, w.cubicVelocity);
  }
}

TYPED_TEST(OvWayPointTest, TextForm)
{
  const OvWayPoint<TypeParam> w(OvVec3<TypeParam>(1, TypeParam(2.5), -3), TypeParam(0.25),
                                OvVec3<TypeParam>(-4, 5, TypeParam(0.5)));
  std::ostringstream out;
  out << w;
  // These values are exact in binary and fit in six digits, so the text reads back without loss.
  EXPECT_EQ(out.str(), "1 2.5 -3 | 0.25 | -4 5 0.5");

  std::istringstream in(out.str());
  OvWayPoint<TypeParam> back;
  EXPECT_TRUE(static_cast<bool>(in >> back));
  EXPECT_EQ(back.position, w.position);
  EXPECT_EQ(back.time, w.time);
  EXPECT_EQ(back.cubicVelocity, w.cubicVelocity);

  // back still holds the values read above, so the checks below pass only if this read replaces
  // them.
  std::istringstream loose(" 1\t2 3|4|5 6\n7");
  EXPECT_TRUE(static_cast<bool>(loose >> back));
  EXPECT_EQ(back.position, OvVec3<TypeParam>(1, 2, 3));
  EXPECT_EQ(back.time, TypeParam(4));
  EXPECT_EQ(back.cubicVelocity, OvVec3<TypeParam>(5, 6, 7));
}

// Seven numbers in the written order, with or without the bars of the written form; the
// first component that does not parse fails the stream and takes 0, those after it keep
// their values.
TYPED_TEST(OvWayPointTest, SevenNumbersReadWithOrWithoutBars)
{
  using T = TypeParam;
  using V = OvVec3<T>;
  struct Case
  {
    const char* name;
    std::string input;
    bool ok;
    OvWayPoint<T> expected;
  };
  const OvWayPoint<T> original(V(9, 8, 7), 6, V(5, 4, 3));
  const OvWayPoint<T> read(V(1, 2, 3), 4, V(5, 6, 7));
  const std::vector<Case> cases = {
      {"plain numbers", "1 2 3 4 5 6 7", true, read},
      {"one bar", "1 2 3 | 4 5 6 7", true, read},
      {"written form", "1 2 3 | 4 | 5 6 7", true, read},
      // A text that fails anywhere leaves the way point as it was.
      {"other separator", "1 2 3 / 4 / 5 6 7", false, original},
      {"bad time", "1 2 3 | x | 5 6 7", false, original},
      {"bad velocity", "1 2 3 | 4 | 5 6 x", false, original},
      {"bad position", "x 2 3 4 5 6 7", false, original},
      {"missing velocity", "1 2 3 | 4 | 5 6", false, original},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    // A fresh copy for each case, so nothing read by one case reaches the next.
    OvWayPoint<T> w = original;
    // The read happens inside this check, so it must precede the comparisons. For "bad velocity",
    // six numbers parse before the x, yet w must still hold 9 8 7, 6 and 5 4 3.
    EXPECT_EQ(static_cast<bool>(in >> w), c.ok);
    EXPECT_EQ(w.position, c.expected.position);
    EXPECT_EQ(w.time, c.expected.time);
    EXPECT_EQ(w.cubicVelocity, c.expected.cubicVelocity);
  }
}
