/*
 * Checks quaternion interpolation between two keys, and the result when there are no keys, once
 * with float and once with double components. A table of cases feeds a fresh evaluator per row,
 * and results are compared component by component. Key times stay float in both runs.
 */
#include "AnimationPackage/OvQuaternionSlerpEvaluator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace OvFoundation;

namespace {

// Signs count here: q and -q are the same rotation, yet they fail this comparison.
template <class T> void expectNear(const OvQuat<T>& actual, const OvQuat<T>& expected, double tolerance)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

} // namespace

template <class T> class OvQuaternionSlerpEvaluatorTest : public ::testing::Test
{
};
typedef ::testing::Types<float, double> ScalarTypes;
TYPED_TEST_SUITE(OvQuaternionSlerpEvaluatorTest, ScalarTypes);

TYPED_TEST(OvQuaternionSlerpEvaluatorTest, InterpolatesOnTheShortArc)
{
  typedef OvQuat<TypeParam> Q;
  const TypeParam h = TypeParam(0.7071067811865476);
  const Q identity;
  const Q quarter(0, 0, h, h); // 90° about z
  // Components hold half angles: 45° about z gives sin 22.5° and cos 22.5°.
  const Q eighth(0, 0, TypeParam(0.3826834323650898), TypeParam(0.9238795325112867));
  struct Case
  {
    const char* name;
    Q from;
    Q to;
    float time;
    Q value;
  };
  // For the negated end, the long arc would give about (0, 0, -0.924, 0.383) at the midpoint.
  const std::vector<Case> cases = {
      {"quarter turn, midpoint", identity, quarter, 0.5f, eighth},
      // The same rotation given with the opposite sign: still the short way.
      {"negated end, midpoint", identity, Q(0, 0, -h, -h), 0.5f, eighth},
      {"q to -q", quarter, Q(0, 0, -h, -h), 0.3f, quarter},
      {"equal rotations", quarter, quarter, 0.7f, quarter},
      // Keys of any length give a unit result.
      {"not unit length", Q(0, 0, 0, 2), Q(0, 0, 2, 0), 0.5f, Q(0, 0, h, h)},
      {"at the second key", identity, quarter, 1.0f, quarter},
      {"before the first key", identity, quarter, -3.0f, identity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With keys at 0 and 1, a time between them is the blend fraction itself.
    OvQuaternionSlerpEvaluator<TypeParam, float> e({{0.0f, c.from}, {1.0f, c.to}});
    expectNear(e.evaluate(c.time), c.value, 1e-6);
  }
}

TYPED_TEST(OvQuaternionSlerpEvaluatorTest, WithoutKeysTheIdentity)
{
  // The extra parentheses keep the template's comma from splitting the macro arguments.
  EXPECT_EQ((OvQuaternionSlerpEvaluator<TypeParam, float>().evaluate(1.0f)), OvQuat<TypeParam>(0, 0, 0, 1));
}
