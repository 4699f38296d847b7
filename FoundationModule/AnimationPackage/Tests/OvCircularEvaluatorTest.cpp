/*
 * Checks that angles are interpolated along the shorter arc. The difference between two
 * neighbouring keys is reduced by whole turns to at most half a turn, and a share of it is added
 * to the first angle. The same rule is tried in float and in double precision.
 */
#include "AnimationPackage/OvCircularEvaluator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace OvFoundation;

TEST(OvCircularEvaluatorTest, TurnsTheShortWayRound)
{
  struct Case
  {
    const char* name;
    float from;
    float to;
    float time;
    float value;
  };
  const std::vector<Case> cases = {
      // Across π: the plain average would be 0.
      {"across pi", 3.0f, -3.0f, 0.5f, 3.1415927f},
      {"across pi, at the second key", 3.0f, -3.0f, 1.0f, -3.0f},
      {"more than half a turn", 0.0f, 4.0f, 0.5f, -1.1415927f},
      // 7 - 2π: the result is not wrapped, and a key answers its own value.
      {"more than a turn, near the key", 0.0f, 7.0f, 0.999f, 0.71609f},
      {"more than a turn, at the key", 0.0f, 7.0f, 1.0f, 7.0f},
      {"less than half a turn", 1.0f, 2.0f, 0.25f, 1.25f},
      {"negative angles", -1.0f, -2.0f, 0.5f, -1.5f},
      {"several turns apart", 0.5f, 0.5f + 4.0f * 6.2831853f + 0.5f, 0.5f, 0.75f},
      {"before the first key", 3.0f, -3.0f, -1.0f, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The keys lie at times 0 and 1, so the case's time is also the fraction of the way. From 0 to
    // 4 the reduced difference is 4 - 2π = -2.283, and half of it is -1.1416.
    OvCircularEvaluator<float, float> e({{0.0f, c.from}, {1.0f, c.to}});
    EXPECT_NEAR(e.evaluate(c.time), c.value, 2e-5f);
  }
}

TEST(OvCircularEvaluatorTest, DoublePrecision)
{
  const double pi = 3.141592653589793;
  OvCircularEvaluator<double, float> across({{0.0f, 3.0}, {1.0f, -3.0}});
  EXPECT_NEAR(across.evaluate(0.5f), pi, 1e-12);
  OvCircularEvaluator<double, float> more({{0.0f, 0.0}, {1.0f, 4.0}});
  EXPECT_NEAR(more.evaluate(0.5f), 2.0 - pi, 1e-12);
  // Exactly half a turn: the other representative of the reduced difference -π.
  OvCircularEvaluator<double, float> half({{0.0f, 0.0}, {1.0f, pi}});
  EXPECT_NEAR(half.evaluate(0.5f), pi / 2.0, 1e-12);
  // Without keys the answer is 0.
  EXPECT_EQ((OvCircularEvaluator<double, float>().evaluate(0.5f)), 0.0);
}
