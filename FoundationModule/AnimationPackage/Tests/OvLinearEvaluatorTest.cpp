/*
 * Checks how a linear evaluator turns a time into a value, for scalars, vectors and colours. The
 * tests fill it through the constructor or addKeyFrame and compare evaluate with values worked out
 * by hand. None of them sorts keys or asks for a rebuild, so evaluate itself has to cope with
 * unsorted, late and equal-time keys.
 */
#include "AnimationPackage/OvLinearEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace OvFoundation;

TEST(OvLinearEvaluatorTest, BlendsTheKeysAroundTheTime)
{
  OvLinearEvaluator<float, float> e({{0.0f, 0.0f}, {2.0f, 10.0f}});
  struct Case
  {
    float time;
    float value;
  };
  // Times outside the keys take the nearest end value: -1 gives 0 and 3 gives 10. Time 0.5 is a
  // quarter of the way to 2, hence 2.5.
  const std::vector<Case> cases = {{0.5f, 2.5f}, {-1.0f, 0.0f}, {3.0f, 10.0f},
                                   {0.0f, 0.0f}, {1.0f, 5.0f},  {2.0f, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_FLOAT_EQ(e.evaluate(c.time), c.value);
  }
}

TEST(OvLinearEvaluatorTest, UnsortedKeysAreOrderedBeforeTheFirstEvaluation)
{
  OvLinearEvaluator<float, float> e;
  e.addKeyFrame(OvBaseKeyFrame<float, float>(2.0f, 20.0f));
  e.addKeyFrame(OvBaseKeyFrame<float, float>(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(e.evaluate(1.0f), 10.0f);

  // A key appended later takes its place at the next evaluation.
  e.addKeyFrame(OvBaseKeyFrame<float, float>(1.0f, 0.0f));
  EXPECT_FLOAT_EQ(e.evaluate(1.0f), 0.0f);
  // Halfway between the new key's 0 and 20; without that key the result would be 15.
  EXPECT_FLOAT_EQ(e.evaluate(1.5f), 10.0f);
}

TEST(OvLinearEvaluatorTest, ComponentsBlendAlike)
{
  OvLinearEvaluator<OvVec2<float>, float> vec2({{0.0f, OvVec2<float>(0, 0)}, {4.0f, OvVec2<float>(4, -8)}});
  EXPECT_EQ(vec2.evaluate(1.0f), OvVec2<float>(1, -2));

  OvLinearEvaluator<OvVec3<float>, float> vec3({{0.0f, OvVec3<float>(0, 0, 0)}, {1.0f, OvVec3<float>(2, 4, 6)}});
  EXPECT_EQ(vec3.evaluate(0.25f), OvVec3<float>(0.5f, 1, 1.5f));

  OvLinearEvaluator<OvVec3<double>, float> vec3d({{0.0f, OvVec3<double>(0, 0, 0)}, {1.0f, OvVec3<double>(2, 4, 6)}});
  EXPECT_EQ(vec3d.evaluate(0.25f), OvVec3<double>(0.5, 1, 1.5));

  // Alpha blends as the other components.
  OvLinearEvaluator<OvColor, float> colour({{0.0f, OvColor(1, 0, 0, 0)}, {1.0f, OvColor(0, 0, 1, 1)}});
  EXPECT_EQ(colour.evaluate(0.5f), OvColor(0.5f, 0, 0.5f, 0.5f));
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((OvLinearEvaluator<OvColor, float>().evaluate(0.5f)), OvColor());
}

TEST(OvLinearEvaluatorTest, DoubleValuesTakeSinglePrecisionWeights)
{
  OvLinearEvaluator<double, float> e({{0.0f, 0.0}, {1.0f, 1.0}});
  EXPECT_EQ(e.evaluate(0.1f), double(0.1f));
  EXPECT_NE(e.evaluate(0.1f), 0.1);
}

TEST(OvLinearEvaluatorTest, KeysAtOneTimeNeverDivideByZero)
{
  // The search lands on one of the keys at time 1 or brackets an interval of positive
  // length; the keys of equal time keep no defined order among themselves.
  OvLinearEvaluator<float, float> e({{1.0f, 20.0f}, {0.0f, 0.0f}, {1.0f, 10.0f}, {2.0f, 30.0f}});
  // Whichever key at time 1 bounds the interval, 0.5 gives 5 or 10 and 1.5 gives 20 or 25, hence
  // the limits.
  for (float time : {0.5f, 1.0f, 1.5f}) {
    SCOPED_TRACE(time);
    const float value = e.evaluate(time);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_GE(value, 5.0f);
    EXPECT_LE(value, 25.0f);
  }
  OvLinearEvaluator<float, float> same({{3.0f, 1.0f}, {3.0f, 1.0f}});
  EXPECT_EQ(same.evaluate(3.0f), 1.0f);
  EXPECT_EQ(same.evaluate(2.0f), 1.0f);
}
