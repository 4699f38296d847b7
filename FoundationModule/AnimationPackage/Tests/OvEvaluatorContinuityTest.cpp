// Curves seen from outside: every interpolating kind meets each key's value from both sides,
// the smooth kinds keep their slope across a key, and a slerp turns at a steady rate.
#include "AnimationPackage/OvCircularEvaluator.h"
#include "AnimationPackage/OvCubicEvaluator.h"
#include "AnimationPackage/OvKochanekEvaluator.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvMultiLinearEvaluator.h"
#include "AnimationPackage/OvQuaternionSlerpEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// Unevenly spaced key times and values that go up and down.
const std::vector<float> cTimes = {-1.0f, 0.5f, 1.25f, 4.0f, 4.5f, 7.0f};
const std::vector<float> cValues = {2.0f, -1.0f, 3.0f, 0.5f, 0.75f, -2.0f};

std::vector<OvKochanekKey<float, float>> kochanekKeys(float tension, float continuity, float bias)
{
  std::vector<OvKochanekKey<float, float>> keys;
  // Stored out of time order: the curve is that of the sorted keys.
  for (size_t i = cTimes.size(); i-- > 0;)
    keys.push_back({cTimes[i], cValues[i], tension, continuity, bias});
  return keys;
}

// The slope in time on either side of t, from a symmetric one-sided difference.
struct OvSlopes
{
  double left;
  double right;
};
OvSlopes slopesAround(const std::function<double(float)>& curve, float t)
{
  const float h = 1e-3f;
  const double at = curve(t);
  return {(at - curve(t - h)) / h, (curve(t + h) - at) / h};
}

} // namespace

TEST(OvEvaluatorContinuityTest, EveryKindMeetsEachKeyFromBothSides)
{
  OvLinearEvaluator<float, float> linear;
  OvCubicEvaluator<float, float> cubic;
  OvKochanekEvaluator<float, float> kochanek(kochanekKeys(0.25f, 0.5f, -0.5f));
  OvCircularEvaluator<float, float> circular;
  OvMultiLinearEvaluator<OvVec3<float>, float> multi;
  for (size_t i = 0; i < cTimes.size(); ++i) {
    linear.addKeyFrame({cTimes[i], cValues[i]});
    cubic.addKeyFrame({cTimes[i], cValues[i], cValues[(i + 1) % cValues.size()]});
    // Angles closer than half a turn, so the short way is the plain difference.
    circular.addKeyFrame({cTimes[i], 0.5f * cValues[i]});
    multi.addKeyFrame({cTimes[i], {OvVec3<float>(cValues[i], 0.0f, -cValues[i])}});
  }
  struct Case
  {
    const char* name;
    std::function<double(float)> curve;
    float scale;
  };
  const std::vector<Case> cases = {
      {"linear", [&](float t) { return linear.evaluate(t); }, 1.0f},
      {"cubic", [&](float t) { return cubic.evaluate(t); }, 1.0f},
      {"Kochanek-Bartels", [&](float t) { return kochanek.evaluate(t); }, 1.0f},
      {"circular", [&](float t) { return circular.evaluate(t); }, 0.5f},
      {"multi-linear, first element", [&](float t) { return multi.evaluate(t).at(0).x; }, 1.0f},
      {"multi-linear, its last component", [&](float t) { return multi.evaluate(t).at(0).z; }, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < cTimes.size(); ++i) {
      SCOPED_TRACE(cTimes[i]);
      const double key = c.scale * cValues[i];
      EXPECT_DOUBLE_EQ(c.curve(cTimes[i]), key);
      EXPECT_NEAR(c.curve(cTimes[i] - 1e-4f), key, 2e-3);
      EXPECT_NEAR(c.curve(cTimes[i] + 1e-4f), key, 2e-3);
    }
  }
}

// Without continuity (c = 0) and with one tension and bias for every key, the two tangents
// that meet at a key give the same slope in time, whatever the spacing of the keys.
TEST(OvEvaluatorContinuityTest, KochanekSlopeIsContinuousAcrossInteriorKeys)
{
  struct Case
  {
    const char* name;
    float tension;
    float bias;
  };
  const std::vector<Case> cases = {
      {"Catmull-Rom", 0.0f, 0.0f},
      {"tense", 0.6f, 0.0f},
      {"biased", 0.0f, 0.7f},
      {"slack and biased back", -0.4f, -0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvKochanekEvaluator<float, float> e(kochanekKeys(c.tension, 0.0f, c.bias));
    for (size_t k = 1; k + 1 < cTimes.size(); ++k) {
      SCOPED_TRACE(cTimes[k]);
      const OvSlopes s = slopesAround([&](float t) { return e.evaluate(t); }, cTimes[k]);
      EXPECT_NEAR(s.left, s.right, 0.05 * (1.0 + std::fabs(s.right)));
    }
  }
  // With all parameters 0 the slope at a key is the slope of the chord between its
  // neighbours: keys at -1 and 1.25 valued 2 and 3 give 1 / 2.25 at the key 0.5.
  OvKochanekEvaluator<float, float> e(kochanekKeys(0.0f, 0.0f, 0.0f));
  const OvSlopes s = slopesAround([&](float t) { return e.evaluate(t); }, cTimes[1]);
  EXPECT_NEAR(s.left, 1.0 / 2.25, 0.02);
  EXPECT_NEAR(s.right, 1.0 / 2.25, 0.02);
}

// A cubic key's tangent is its slope per interval: leaving key a the curve rises by the
// tangent over the interval's length per unit of time, and arrives at key b the same way.
TEST(OvEvaluatorContinuityTest, CubicTangentsAreSlopesPerInterval)
{
  OvCubicEvaluator<double, float> e({{0.0f, 1.0, 3.0}, {4.0f, 2.0, -2.0}});
  const OvSlopes start = slopesAround([&](float t) { return e.evaluate(t); }, 0.0f);
  EXPECT_NEAR(start.right, 3.0 / 4.0, 2e-3);
  EXPECT_EQ(start.left, 0.0) << "before the first key the curve holds the key's value";
  const OvSlopes end = slopesAround([&](float t) { return e.evaluate(t); }, 4.0f);
  EXPECT_NEAR(end.left, -2.0 / 4.0, 2e-3);
  EXPECT_EQ(end.right, 0.0);
}

// Between two rotations about one axis the slerp turns by equal angles in equal times, and
// keys that are not of unit length still give rotations of unit length.
template <class T> class OvSlerpRateTest : public ::testing::Test
{
};
typedef ::testing::Types<float, double> OvSlerpScalars;
TYPED_TEST_SUITE(OvSlerpRateTest, OvSlerpScalars);

TYPED_TEST(OvSlerpRateTest, TurnsAtASteadyRateAndStaysOfUnitLength)
{
  typedef OvQuat<TypeParam> Q;
  const double pi = 3.141592653589793;
  // From 20° to 140° about the axis (2, 3, 6) / 7, over the times 1 to 3.
  const double ax = 2.0 / 7.0, ay = 3.0 / 7.0, az = 6.0 / 7.0;
  auto about = [&](double degrees, double length) {
    const double half = degrees * pi / 360.0;
    const double s = std::sin(half) * length;
    return Q(TypeParam(ax * s), TypeParam(ay * s), TypeParam(az * s), TypeParam(std::cos(half) * length));
  };
  const double tolerance = sizeof(TypeParam) == sizeof(float) ? 2e-6 : 1e-12;
  OvQuaternionSlerpEvaluator<TypeParam, float> e({{3.0f, about(140.0, 1.0)}, {1.0f, about(20.0, 1.0)}});
  OvQuaternionSlerpEvaluator<TypeParam, float> unnormalised({{3.0f, about(140.0, 2.5)}, {1.0f, about(20.0, 0.5)}});
  for (float time : {1.25f, 1.5f, 2.0f, 2.75f}) {
    SCOPED_TRACE(time);
    const Q q = e.evaluate(time);
    const double degrees = 20.0 + 120.0 * (time - 1.0) / 2.0;
    const Q expected = about(degrees, 1.0);
    EXPECT_NEAR(q.x, expected.x, tolerance);
    EXPECT_NEAR(q.y, expected.y, tolerance);
    EXPECT_NEAR(q.z, expected.z, tolerance);
    EXPECT_NEAR(q.w, expected.w, tolerance);
    const Q r = unnormalised.evaluate(time);
    EXPECT_NEAR(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z + double(r.w) * r.w, 1.0, 4 * tolerance);
    // Still a rotation about the same axis.
    EXPECT_NEAR(r.x * ay, r.y * ax, tolerance);
    EXPECT_NEAR(r.y * az, r.z * ay, tolerance);
  }
}
