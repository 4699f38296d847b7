/*
 * Checks which value a step evaluator yields for a time: that of the last key at or before it,
 * with no blending between keys. The first test walks an integer track through times before, on,
 * between and after its keys. The others repeat the rule for further value types and for
 * evaluators that hold no keys.
 */
#include "AnimationPackage/OvStepEvaluator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace OvFoundation;

TEST(OvStepEvaluatorTest, HoldsTheLastKeyReached)
{
  OvStepEvaluator<int, float> e;
  // Appended out of order: the first evaluation sorts them.
  e.addKeyFrame(OvBaseKeyFrame<int, float>(2.0f, 30));
  e.addKeyFrame(OvBaseKeyFrame<int, float>(0.0f, 10));
  e.addKeyFrame(OvBaseKeyFrame<int, float>(1.0f, 20));
  struct Case
  {
    float time;
    int value;
  };
  // Before the first key its value holds (-5 gives 10), and a key counts from its exact time:
  // 0.999 still gives 10, 1.0 gives 20.
  const std::vector<Case> cases = {{-5.0f, 10}, {0.0f, 10}, {0.999f, 10}, {1.0f, 20},
                                   {1.5f, 20},  {2.0f, 30}, {7.0f, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(e.evaluate(c.time), c.value);
  }
}

TEST(OvStepEvaluatorTest, EveryValueType)
{
  OvStepEvaluator<bool, float> flag({{0.0f, true}, {1.0f, false}});
  EXPECT_TRUE(flag.evaluate(0.5f));
  EXPECT_FALSE(flag.evaluate(1.0f));

  // Exact comparison works because 0.25 and 0.5 have exact binary forms and a held value is not
  // computed.
  OvStepEvaluator<double, float> real({{0.0f, 0.25}, {1.0f, 0.5}});
  EXPECT_EQ(real.evaluate(0.9f), 0.25);

  OvStepEvaluator<OvVec2<float>, float> vec2({{0.0f, OvVec2<float>(1, 2)}, {1.0f, OvVec2<float>(3, 4)}});
  EXPECT_EQ(vec2.evaluate(0.5f), OvVec2<float>(1, 2));

  OvStepEvaluator<OvVec3<float>, float> vec3({{0.0f, OvVec3<float>(1, 2, 3)}, {1.0f, OvVec3<float>(4, 5, 6)}});
  EXPECT_EQ(vec3.evaluate(1.5f), OvVec3<float>(4, 5, 6));

  const OvQuat<double> quarter(0, 0, 0.7071067811865476, 0.7071067811865476);
  OvStepEvaluator<OvQuat<double>, float> rotation({{0.0f, OvQuat<double>()}, {1.0f, quarter}});
  EXPECT_EQ(rotation.evaluate(0.5f), OvQuat<double>());
  EXPECT_EQ(rotation.evaluate(1.0f), quarter);
}

TEST(OvStepEvaluatorTest, WithoutKeysTheDefaultValue)
{
  // The extra parentheses keep the comma between template arguments from splitting the macro's
  // arguments.
  EXPECT_FALSE((OvStepEvaluator<bool, float>().evaluate(1.0f)));
  EXPECT_EQ((OvStepEvaluator<int, float>().evaluate(1.0f)), 0);
  EXPECT_EQ((OvStepEvaluator<OvVec3<float>, float>().evaluate(1.0f)), OvVec3<float>());
  EXPECT_EQ((OvStepEvaluator<OvQuat<float>, float>().evaluate(1.0f)), OvQuat<float>(0, 0, 0, 1));
}
