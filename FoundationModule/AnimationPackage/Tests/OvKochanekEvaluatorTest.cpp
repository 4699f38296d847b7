#include "AnimationPackage/OvKochanekEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace OvFoundation;

namespace {

typedef OvKochanekKey<float, float> KochanekKey;
typedef OvKochanekEvaluator<float, float> KochanekEvaluatorType;

std::vector<KochanekKey> steps(float tension1, float otherTension)
{
  return {{0, 0, otherTension}, {1, 0, tension1}, {2, 1, otherTension}, {3, 1, otherTension}};
}

} // namespace

TEST(OvKochanekEvaluatorTest, InteriorIntervals)
{
  struct Case
  {
    const char* name;
    std::vector<KochanekKey> keys;
    float time;
    float value;
  };
  const std::vector<Case> cases = {
      // Tangents 0.5 at keys 1 and 2: coefficients 0, 0.5, 1.5, -1.
      {"Catmull-Rom, midpoint", steps(0, 0), 1.5f, 0.5f},
      {"Catmull-Rom, quarter", steps(0, 0), 1.25f, 0.203125f},
      {"tension 1 everywhere", steps(1, 1), 1.25f, 0.15625f},
      // Both tangents of an interval take the parameters of its first key.
      {"tension 1 on key 1 only", steps(1, 0), 1.25f, 0.15625f},
      {"tension 1 on key 2 only", {{0, 0}, {1, 0}, {2, 1, 1}, {3, 1}}, 1.25f, 0.203125f},
      // Tangents 2/3 at keys 1 and 2: the time factor is 4/3.
      {"uneven spacing", {{0, 0}, {1, 0}, {3, 1}, {4, 1}}, 2.0f, 0.5f},
      {"at a key", steps(0, 0), 2.0f, 1.0f},
      {"before the first key", steps(0, 0), -2.0f, 0.0f},
      {"at the last key", steps(0, 0), 3.0f, 1.0f},
      {"after the last key", steps(0, 0), 8.0f, 1.0f},
      {"unsorted keys", {{3, 1}, {1, 0}, {0, 0}, {2, 1}}, 1.25f, 0.203125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KochanekEvaluatorType e(c.keys);
    EXPECT_FLOAT_EQ(e.evaluate(c.time), c.value);
  }
}

TEST(OvKochanekEvaluatorTest, TangentsShapedByContinuityAndBias)
{
  // Key 1 opens the interval: its continuity and bias weigh the differences to both sides.
  KochanekEvaluatorType e({{0, 0}, {1, 1, 0, 0.5f, -0.5f}, {2, 3}, {3, 6}});
  // Outgoing at key 1: wIn = 0.5·1.5·0.5, wOut = 0.5·0.5·1.5, both 0.375: 0.375·2 + 0.375·1.
  EXPECT_FLOAT_EQ(e.getTangent(0, false), 1.125f);
  // Incoming at key 2: wIn = 0.5·0.5·0.5, wOut = 0.5·1.5·1.5: 1.125·3 + 0.125·2.
  EXPECT_FLOAT_EQ(e.getTangent(0, true), 3.625f);
}

TEST(OvKochanekEvaluatorTest, EndIntervalsMirrorTheMissingNeighbour)
{
  // Two keys: both tangents follow the one interval, a straight line.
  KochanekEvaluatorType two({{0, 0}, {2, 4}});
  EXPECT_FLOAT_EQ(two.evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(two.evaluate(1.5f), 3.0f);

  // Three keys 0, 1, 0: symmetric about key 1.
  KochanekEvaluatorType three({{0, 0}, {1, 1}, {2, 0}});
  EXPECT_FLOAT_EQ(three.evaluate(0.5f), 0.625f);
  EXPECT_FLOAT_EQ(three.evaluate(1.5f), 0.625f);
  EXPECT_FLOAT_EQ(three.getTangent(0xFFFFFFFFu, false), 1.0f);
  EXPECT_FLOAT_EQ(three.getTangent(0, true), -1.0f);

  KochanekEvaluatorType single({{1, 5}});
  EXPECT_EQ(single.evaluate(0.0f), 5.0f);
  EXPECT_EQ(single.evaluate(2.0f), 5.0f);
}

TEST(OvKochanekEvaluatorTest, TangentsOfKeysThatDoNotExistAreZero)
{
  KochanekEvaluatorType e({{0, 0}, {1, 1}, {2, 0}});
  EXPECT_EQ(e.getTangent(2, false), 0.0f);
  EXPECT_EQ(e.getTangent(1, true), 0.0f);
  EXPECT_EQ(e.getTangent(1000, false), 0.0f);
  EXPECT_EQ(KochanekEvaluatorType().getTangent(0, false), 0.0f);
  EXPECT_EQ(KochanekEvaluatorType({{1, 5}}).getTangent(0xFFFFFFFFu, false), 0.0f);
  // The zero of a colour is black and transparent, not its default white.
  OvKochanekEvaluator<OvColor, float> colour;
  EXPECT_EQ(colour.getTangent(0, false), OvColor(0, 0, 0, 0));
  EXPECT_EQ(colour.evaluate(1.0f), OvColor());
}

TEST(OvKochanekEvaluatorTest, KeysAtOneTimeNeverDivideByZero)
{
  KochanekEvaluatorType e({{0, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}});
  e.getDuration();
  // Key 2 lies between two keys of its own time.
  EXPECT_TRUE(std::isfinite(e.getTangent(1, false)));
  EXPECT_TRUE(std::isfinite(e.getTangent(0, true)));
  for (float time : {0.5f, 1.0f, 1.5f}) {
    SCOPED_TRACE(time);
    EXPECT_TRUE(std::isfinite(e.evaluate(time)));
  }
}

TEST(OvKochanekEvaluatorTest, CachedIntervalFollowsKeyChanges)
{
  // After key 2 becomes 2 (keys 0, 0, 2, 1): tangents 1 and 0.5, coefficients 0, 1, 3.5,
  // -2.5, and 1.0625 at time 1.5.
  struct Case
  {
    const char* name;
    std::function<void(KochanekEvaluatorType&)> change;
  };
  const std::vector<Case> cases = {
      {"editKeyFrame, then getDuration",
       [](KochanekEvaluatorType& e) {
         e.editKeyFrame(2).mValue = 2.0f;
         e.getDuration();
       }},
      {"editKeyFrame", [](KochanekEvaluatorType& e) { e.editKeyFrame(2).mValue = 2.0f; }},
      {"editKeyFrames", [](KochanekEvaluatorType& e) { e.editKeyFrames()[2].mValue = 2.0f; }},
      {"setKeyFrames",
       [](KochanekEvaluatorType& e) {
         e.setKeyFrames({{0, 0}, {1, 0}, {2, 2}, {3, 1}});
       }},
      {"addKeyFrame, then remove it",
       [](KochanekEvaluatorType& e) {
         e.removeKeyFrame(2);
         e.addKeyFrame(KochanekKey(2, 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KochanekEvaluatorType e(steps(0, 0));
    EXPECT_FLOAT_EQ(e.evaluate(1.5f), 0.5f);
    c.change(e);
    EXPECT_FLOAT_EQ(e.evaluate(1.5f), 1.0625f);
  }
}

// After a removal the interval at the cached index is another one: its curve is that of
// an evaluator made from the remaining keys. Time 2.5 caches interval 2, which is the
// interval from 3 to 4 once a key before it is gone.
TEST(OvKochanekEvaluatorTest, RemovedKeysLeaveNoCachedInterval)
{
  const std::vector<KochanekKey> keys = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 2}};
  struct Case
  {
    const char* name;
    std::function<void(KochanekEvaluatorType&)> remove;
    std::vector<KochanekKey> remaining;
  };
  const std::vector<Case> cases = {
      {"the first key",
       [](KochanekEvaluatorType& e) { e.removeKeyFrame(0); },
       {{1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 2}}},
      {"a key of the cached interval",
       [](KochanekEvaluatorType& e) { e.removeKeyFrame(2); },
       {{0, 0}, {1, 0}, {3, 1}, {4, 0}, {5, 2}}},
      // Code that handles every evaluator through the key storage they share removes keys
      // there, past the Kochanek-Bartels evaluator's own removal.
      {"the last two keys, through the shared key storage",
       [](KochanekEvaluatorType& e) {
         OvBaseEvaluator<float, float, KochanekKey>& storage = e;
         storage.removeKeyFrame(5);
         storage.removeKeyFrame(4);
       },
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"a key of the cached interval, through the shared key storage",
       [](KochanekEvaluatorType& e) {
         OvBaseEvaluator<float, float, KochanekKey>& storage = e;
         storage.removeKeyFrame(3);
       },
       {{0, 0}, {1, 0}, {2, 1}, {4, 0}, {5, 2}}},
      {"every key, then the same keys but one",
       [](KochanekEvaluatorType& e) {
         e.removeAllKeyFrames();
         for (const KochanekKey& key :
              {KochanekKey(0, 0), KochanekKey(1, 0), KochanekKey(2, 1), KochanekKey(4, 0), KochanekKey(5, 2)})
           e.editKeyFrames().push_back(key);
         e.getDuration();
       },
       {{0, 0}, {1, 0}, {2, 1}, {4, 0}, {5, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KochanekEvaluatorType e(keys);
    e.evaluate(2.5f);
    c.remove(e);
    KochanekEvaluatorType fresh(c.remaining);
    // The interval evaluated before the removal first, while its coefficients are cached.
    for (float time : {2.5f, 3.5f, 1.25f, 4.75f}) {
      SCOPED_TRACE(time);
      EXPECT_FLOAT_EQ(e.evaluate(time), fresh.evaluate(time));
    }
  }
}

// A value written through getData is used by the next evaluation, inside the interval last
// evaluated too, as an evaluator built with that value would give it.
TEST(OvKochanekEvaluatorTest, ValueChangesThroughGetDataAreUsedAtOnce)
{
  const std::vector<KochanekKey> changed = {{0, 0}, {1, 0}, {2, 2}, {3, 1}};
  KochanekEvaluatorType fresh(changed);
  struct Case
  {
    const char* name;
    float before; // the time evaluated before the change
  };
  for (const Case& c :
       {Case{"inside the interval of the change", 1.5f}, Case{"in another interval", 2.5f}, Case{"at a key", 1.0f}}) {
    SCOPED_TRACE(c.name);
    KochanekEvaluatorType e(steps(0, 0));
    e.evaluate(c.before);
    e.getData(2) = 2.0f;
    KochanekEvaluatorType copied(e);
    for (float time : {1.5f, 1.25f, 2.5f, 1.5f}) {
      SCOPED_TRACE(time);
      EXPECT_FLOAT_EQ(e.evaluate(time), fresh.evaluate(time));
      EXPECT_FLOAT_EQ(copied.evaluate(time), fresh.evaluate(time));
    }
  }
  EXPECT_FLOAT_EQ(fresh.evaluate(1.5f), 1.0625f);
}

TEST(OvKochanekEvaluatorTest, OtherValueTypes)
{
  OvKochanekEvaluator<double, float> real({{0, 0.0}, {1, 0.0}, {2, 1.0}, {3, 1.0}});
  EXPECT_DOUBLE_EQ(real.evaluate(1.25f), 0.203125);

  OvKochanekEvaluator<OvVec3<float>, float> vec3({{0, OvVec3<float>(0, 0, 0)},
                                                  {1, OvVec3<float>(0, 0, 0)},
                                                  {2, OvVec3<float>(1, 2, -1)},
                                                  {3, OvVec3<float>(1, 2, -1)}});
  EXPECT_EQ(vec3.evaluate(1.25f), OvVec3<float>(0.203125f, 0.40625f, -0.203125f));

  OvKochanekEvaluator<OvVec2<float>, float> vec2({{0, OvVec2<float>(0, 0)}, {2, OvVec2<float>(4, 2)}});
  EXPECT_EQ(vec2.evaluate(1.0f), OvVec2<float>(2, 1));

  OvKochanekEvaluator<OvVec3<double>, float> vec3d({{0, OvVec3<double>(0, 0, 0)}, {1, OvVec3<double>(2, 4, 6)}});
  EXPECT_EQ(vec3d.evaluate(0.5f), OvVec3<double>(1, 2, 3));

  OvKochanekEvaluator<OvColor, float> colour(
      {{0, OvColor(0, 0, 0, 0)}, {1, OvColor(0, 0, 0, 0)}, {2, OvColor(1, 1, 0, 1)}, {3, OvColor(1, 1, 0, 1)}});
  EXPECT_EQ(colour.evaluate(1.25f), OvColor(0.203125f, 0.203125f, 0, 0.203125f));
}

TEST(OvKochanekEvaluatorTest, WayPointKeys)
{
  const OvWayPoint<float> wayPoint(OvVec3<float>(4, 5, 6), 10.0f, OvVec3<float>(7, 8, 9));
  KochanekEvaluatorType e;
  e.addKeyFrameFromWayPoint(wayPoint, 3.0f);
  ASSERT_EQ(e.getNbKeyFrames(), 1u);
  const KochanekKey& key = e.getKeyFrame(0);
  EXPECT_EQ(key.mTime, 3.0f);
  EXPECT_EQ(key.mValue, 4.0f);
  EXPECT_EQ(key.mTension, 0.5f);
  EXPECT_EQ(key.mContinuity, 0.0f);
  EXPECT_EQ(key.mBias, 0.0f);

  OvKochanekEvaluator<OvVec2<float>, float> vec2;
  vec2.addKeyFrameFromWayPoint(wayPoint, 1.0f);
  EXPECT_EQ(vec2.getKeyFrame(0).mValue, OvVec2<float>(4, 5));
}
