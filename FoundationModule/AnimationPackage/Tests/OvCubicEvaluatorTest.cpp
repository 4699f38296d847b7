/*
 * Checks the cubic evaluator on small key sets whose curve values can be worked out by hand. Keys
 * carry a time, a value and a tangent. The tests sample inside and outside the key range, repeat
 * the check for vectors and doubles, build keys from way points and place two keys at one time.
 */
#include "AnimationPackage/OvCubicEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace OvFoundation;

namespace {
typedef OvCubicKey<float, float> Key;
}

TEST(OvCubicEvaluatorTest, HermiteCurves)
{
  struct Case
  {
    const char* name;
    std::vector<Key> keys;
    float time;
    float value;
  };
  // A quarter into an interval, the Hermite weights are 0.15625 for the end value, 0.140625 for
  // the start tangent and -0.046875 for the end tangent. Two unit tangents therefore add 0.09375,
  // so from 0 a rise of 1 gives 0.25 and a rise of 2 gives 0.40625.
  const std::vector<Case> cases = {
      {"flat ends, midpoint", {{0, 0, 0}, {1, 1, 0}}, 0.5f, 0.5f},
      {"flat ends, quarter", {{0, 0, 0}, {1, 1, 0}}, 0.25f, 0.15625f},
      {"tangents along the line", {{0, 0, 1}, {1, 1, 1}}, 0.25f, 0.25f},
      // Tangents are per interval, not per unit of time: a longer interval bends.
      {"long interval, midpoint", {{0, 0, 1}, {2, 2, 1}}, 1.0f, 1.0f},
      {"long interval, quarter", {{0, 0, 1}, {2, 2, 1}}, 0.5f, 0.40625f},
      {"before the first key", {{0, 3, 50}, {1, 4, -50}}, -1.0f, 3.0f},
      {"at the last key", {{0, 3, 50}, {1, 4, -50}}, 1.0f, 4.0f},
      {"after the last key", {{0, 3, 50}, {1, 4, -50}}, 9.0f, 4.0f},
      {"at an inner key", {{0, 0, 5}, {1, 7, 5}, {2, 0, 5}}, 1.0f, 7.0f},
      {"unsorted keys", {{1, 1, 0}, {0, 0, 0}}, 0.25f, 0.15625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvCubicEvaluator<float, float> e(c.keys);
    EXPECT_FLOAT_EQ(e.evaluate(c.time), c.value);
  }
}

TEST(OvCubicEvaluatorTest, VectorsAndDoublesInterpolateAlike)
{
  OvCubicEvaluator<OvVec2<float>, float> vec2(
      {{0.0f, OvVec2<float>(0, 0), OvVec2<float>(0, 0)}, {1.0f, OvVec2<float>(1, 2), OvVec2<float>(0, 0)}});
  EXPECT_EQ(vec2.evaluate(0.25f), OvVec2<float>(0.15625f, 0.3125f));

  OvCubicEvaluator<OvVec3<float>, float> vec3(
      {{0.0f, OvVec3<float>(0, 0, 0), OvVec3<float>(1, 0, 0)}, {2.0f, OvVec3<float>(2, 1, 0), OvVec3<float>(1, 0, 0)}});
  EXPECT_EQ(vec3.evaluate(0.5f), OvVec3<float>(0.40625f, 0.15625f, 0));

  OvCubicEvaluator<double, float> real({{0.0f, 0.0, 1.0}, {2.0f, 2.0, 1.0}});
  EXPECT_EQ(real.evaluate(0.5f), 0.40625);
  // An evaluator without keys gives 0 instead of failing.
  EXPECT_EQ((OvCubicEvaluator<double, float>().evaluate(0.5f)), 0.0);
}

TEST(OvCubicEvaluatorTest, WayPointKeysTakeTheTimeAndTheCubicVelocity)
{
  // The 10 must not show up in a key, whose time is the 3 passed beside the way point. A scalar
  // key takes the x components, 4 and 7, and OvVec2 drops z.
  const OvWayPoint<float> wayPoint(OvVec3<float>(4, 5, 6), 10.0f, OvVec3<float>(7, 8, 9));

  OvCubicEvaluator<float, float> real;
  real.addKeyFrameFromWayPoint(wayPoint, 3.0f);
  ASSERT_EQ(real.getNbKeyFrames(), 1u);
  EXPECT_EQ(real.getKeyFrame(0).mTime, 3.0f);
  EXPECT_EQ(real.getKeyFrame(0).mValue, 4.0f);
  EXPECT_EQ(real.getKeyFrame(0).mTangent, 7.0f);

  OvCubicEvaluator<OvVec3<float>, float> vec3;
  vec3.addKeyFrameFromWayPoint(wayPoint, 3.0f);
  EXPECT_EQ(vec3.getKeyFrame(0).mValue, OvVec3<float>(4, 5, 6));
  EXPECT_EQ(vec3.getKeyFrame(0).mTangent, OvVec3<float>(7, 8, 9));

  OvCubicEvaluator<OvVec2<float>, float> vec2;
  vec2.addKeyFrameFromWayPoint(wayPoint, 3.0f);
  EXPECT_EQ(vec2.getKeyFrame(0).mTangent, OvVec2<float>(7, 8));

  OvCubicEvaluator<double, float> precise;
  precise.addKeyFrameFromWayPoint(wayPoint, 3.0f);
  EXPECT_EQ(precise.getKeyFrame(0).mValue, 4.0);
  EXPECT_EQ(precise.getKeyFrame(0).mTangent, 7.0);
}

TEST(OvCubicEvaluatorTest, KeysAtOneTimeNeverDivideByZero)
{
  // The two keys at time 1 enclose an interval of zero length. Samples before, at and after it
  // must stay on the line where value equals time; dividing by that length would give a result
  // that is not finite.
  OvCubicEvaluator<float, float> e({{0, 0, 1}, {1, 1, 1}, {1, 1, 1}, {2, 2, 1}});
  for (float time : {0.5f, 1.0f, 1.5f}) {
    SCOPED_TRACE(time);
    EXPECT_FLOAT_EQ(e.evaluate(time), time);
  }
}
