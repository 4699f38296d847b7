/*
 * Checks how key frame evaluators store, sort, measure, search and copy their keys. Added keys
 * keep the order of the calls and only mark the evaluator; the first call that needs order, such
 * as getDuration or getIndex, sorts them and measures the duration. ProbeEvaluator shows the mark
 * and the stored duration without setting off that rebuild, so a test can look at the state on
 * both sides of it. The later tests cover missing keys, indices past the end, times that are not
 * numbers and keys made from way points.
 */
#include "AnimationPackage/OvBaseEvaluator.h"
#include "AnimationPackage/OvCircularEvaluator.h"
#include "AnimationPackage/OvCubicEvaluator.h"
#include "AnimationPackage/OvKochanekEvaluator.h"
#include "AnimationPackage/OvLinearEvaluator.h"
#include "AnimationPackage/OvMultiLinearEvaluator.h"
#include "AnimationPackage/OvQuaternionSlerpEvaluator.h"
#include "AnimationPackage/OvStepEvaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

typedef OvBaseKeyFrame<float, float> FloatKey;

// Shows the stored state that only a rebuild changes.
class ProbeEvaluator : public OvLinearEvaluator<float, float>
{
public:
  using OvLinearEvaluator<float, float>::OvLinearEvaluator;
  // Reads the flag alone. Asking through getDuration would rebuild first and clear the mark under
  // test.
  bool isDirty() const { return mIsDirty; }
  // The duration as last measured, which may be stale; getDuration would bring it up to date
  // before answering.
  float getStoredDuration() const { return mDuration; }
};

// Reading the keys does not sort them, so the times come back in stored order even while the
// evaluator is marked.
std::vector<float> storedTimes(const ProbeEvaluator& e)
{
  std::vector<float> times;
  for (const FloatKey& key : e.getKeyFrames())
    times.push_back(key.mTime);
  return times;
}

// Each value is ten times its time, so a key can be recognised after sorting: 20 belongs to time 2
// wherever it ends up. With at least one time, the result is still marked for a rebuild.
ProbeEvaluator makeEvaluator(const std::vector<float>& times)
{
  ProbeEvaluator e;
  for (float t : times)
    e.addKeyFrame(FloatKey(t, t * 10.0f));
  return e;
}

} // namespace

TEST(OvBaseEvaluatorTest, KeysAreSortedAtTheFirstUseThatNeedsOrder)
{
  ProbeEvaluator e = makeEvaluator({2.0f, 0.0f, 1.0f});
  EXPECT_TRUE(e.isDirty());
  // Stored order until then.
  EXPECT_EQ(e.getMinTime(), 2.0f);
  // The minimum and maximum are simply the first and last stored keys, here 2 and 1, and mean what
  // they say only after a rebuild.
  EXPECT_EQ(e.getMaxTime(), 1.0f);
  EXPECT_EQ(e.getTime(0), 2.0f);
  EXPECT_EQ(e.getKeyFrame(0).mValue, 20.0f);

  // This call needs order: it sorts the keys to 0, 1, 2 and measures 2 - 0.
  EXPECT_EQ(e.getDuration(), 2.0f);
  EXPECT_FALSE(e.isDirty());
  EXPECT_EQ(storedTimes(e), std::vector<float>({0.0f, 1.0f, 2.0f}));
  // The value moved along with its time, from index 0 to index 2.
  EXPECT_EQ(e.getKeyFrame(2).mValue, 20.0f);
  EXPECT_EQ(e.getMinTime(), 0.0f);
  EXPECT_EQ(e.getMaxTime(), 2.0f);
}

TEST(OvBaseEvaluatorTest, DurationIsMeasuredAtTheRebuild)
{
  ProbeEvaluator e = makeEvaluator({3.0f, 7.0f});
  // Before the first rebuild the stored duration is 1, whatever the keys say; the rebuild then
  // gives 7 - 3 = 4.
  EXPECT_EQ(e.getStoredDuration(), 1.0f);
  EXPECT_EQ(e.getDuration(), 4.0f);

  // Removal neither marks the keys nor measures them again.
  e.removeKeyFrame(1);
  EXPECT_FALSE(e.isDirty());
  EXPECT_EQ(e.getNbKeyFrames(), 1u);
  EXPECT_EQ(e.getDuration(), 4.0f);
  // Adding a key does mark the evaluator, so the keys 3 and 5 are measured afresh: 5 - 3 = 2.
  e.addKeyFrame(FloatKey(5.0f, 0.0f));
  EXPECT_EQ(e.getDuration(), 2.0f);

  e.removeAllKeyFrames();
  EXPECT_FALSE(e.isDirty());
  EXPECT_EQ(e.getNbKeyFrames(), 0u);
  // Even with no keys left the last measured duration stays, because nothing asked for a rebuild.
  EXPECT_EQ(e.getDuration(), 2.0f);
}

TEST(OvBaseEvaluatorTest, WhatMarksTheKeysForRebuild)
{
  struct Case
  {
    const char* name;
    // A plain function pointer is enough because the changes capture nothing and work on the
    // evaluator passed in.
    void (*change)(ProbeEvaluator&);
    bool dirty;
  };
  // Whatever may bring in or alter a time marks the keys. Removal keeps the remaining order and
  // getData reaches only a value, so neither does. Calling editKeyFrame is enough by itself, since
  // the caller may write a time through the returned reference.
  const std::vector<Case> cases = {
      {"addKeyFrame", [](ProbeEvaluator& e) { e.addKeyFrame(FloatKey(9.0f, 0.0f)); }, true},
      {"addKeyFrames", [](ProbeEvaluator& e) { e.addKeyFrames({FloatKey(9.0f, 0.0f)}); }, true},
      {"addKeyFrames, empty", [](ProbeEvaluator& e) { e.addKeyFrames({}); }, false},
      {"setKeyFrames", [](ProbeEvaluator& e) { e.setKeyFrames({FloatKey(9.0f, 0.0f)}); }, true},
      {"setKeyFrames, empty", [](ProbeEvaluator& e) { e.setKeyFrames({}); }, false},
      {"editKeyFrame", [](ProbeEvaluator& e) { e.editKeyFrame(0); }, true},
      {"editKeyFrames", [](ProbeEvaluator& e) { e.editKeyFrames(); }, true},
      {"getData", [](ProbeEvaluator& e) { e.getData(0) = 5.0f; }, false},
      {"removeKeyFrame", [](ProbeEvaluator& e) { e.removeKeyFrame(0); }, false},
      {"removeAllKeyFrames", [](ProbeEvaluator& e) { e.removeAllKeyFrames(); }, false},
      {"addKeyFrameFromWayPoint", [](ProbeEvaluator& e) { e.addKeyFrameFromWayPoint(OvWayPoint<float>(), 1.0f); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeEvaluator e = makeEvaluator({0.0f, 1.0f});
    // Clears the mark left by makeEvaluator; without this every case would look dirty.
    e.getDuration();
    c.change(e);
    EXPECT_EQ(e.isDirty(), c.dirty);
  }

  ProbeEvaluator e = makeEvaluator({0.0f, 1.0f});
  // No rebuild ran on this evaluator, so the mark from adding the keys is still there: an empty
  // list drops the keys but neither sets nor clears the mark.
  e.setKeyFrames({});
  EXPECT_EQ(e.getNbKeyFrames(), 0u);
  EXPECT_TRUE(e.isDirty());
}

TEST(OvBaseEvaluatorTest, IntervalSearch)
{
  struct Case
  {
    float time;
    unsigned int index;
    // True only for a time strictly between two keys; the index is then that of the earlier key.
    bool between;
  };
  // With keys at 0, 1 and 2, time 1.5 gives index 1 and true, while time 1 hits a key and gives
  // index 1 and false. Times outside the range give the nearest end, and a time that is not a
  // number gives the last key.
  const std::vector<Case> cases = {
      {-1.0f, 0, false}, {0.0f, 0, false}, {0.5f, 0, true},  {1.0f, 1, false},
      {1.5f, 1, true},   {2.0f, 2, false}, {5.0f, 2, false}, {std::numeric_limits<float>::quiet_NaN(), 2, false},
  };
  // The keys are added in descending order, so the expected indices also show that the search
  // sorts first.
  ProbeEvaluator e = makeEvaluator({2.0f, 1.0f, 0.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // 99 is no index of these keys, so an output left unwritten would be noticed.
    unsigned int index = 99;
    EXPECT_EQ(e.getIndex(c.time, index), c.between);
    EXPECT_EQ(index, c.index);
  }

  // One key forms no interval: before, on and after it the answer is index 0 and false.
  ProbeEvaluator single = makeEvaluator({3.0f});
  for (float time : {-1.0f, 3.0f, 8.0f}) {
    unsigned int index = 99;
    EXPECT_FALSE(single.getIndex(time, index));
    EXPECT_EQ(index, 0u);
  }
}

TEST(OvBaseEvaluatorTest, IntervalSearchOverManyKeys)
{
  // Every key and every midpoint of an uneven key list, for each list length up to 40.
  for (unsigned int n = 1; n <= 40; ++n) {
    std::vector<float> times;
    // The times run 0, 0.5, 2, 4.5 and so on with growing gaps. All are exact in a float, so
    // looking up a key's own time compares equal.
    for (unsigned int i = 0; i < n; ++i)
      times.push_back(float(i * i) * 0.5f);
    ProbeEvaluator e = makeEvaluator(times);
    for (unsigned int i = 0; i < n; ++i) {
      unsigned int index = 99;
      EXPECT_FALSE(e.getIndex(times[i], index));
      EXPECT_EQ(index, i);
      // The last key has no interval after it. For the others the midpoint belongs to the earlier
      // key: 1.25, between 0.5 and 2, gives index 1.
      if (i + 1 < n) {
        EXPECT_TRUE(e.getIndex((times[i] + times[i + 1]) * 0.5f, index));
        EXPECT_EQ(index, i);
      }
    }
  }
}

TEST(OvBaseEvaluatorTest, CopiesTakeTheFlagTheDurationAndTheKeys)
{
  ProbeEvaluator original = makeEvaluator({3.0f, 7.0f});
  // Measuring first and adding a key afterwards leaves a state worth copying: a stored duration of
  // 4, a set mark and unsorted keys.
  original.getDuration();
  original.addKeyFrame(FloatKey(1.0f, 1.0f));

  ProbeEvaluator copied(original);
  ProbeEvaluator assigned;
  assigned = original;
  for (ProbeEvaluator* e : {&copied, &assigned}) {
    // If a copy lost the mark, its keys would stay in the order 3, 7, 1 and be searched as if
    // sorted.
    EXPECT_TRUE(e->isDirty());
    EXPECT_EQ(e->getStoredDuration(), 4.0f);
    EXPECT_EQ(storedTimes(*e), std::vector<float>({3.0f, 7.0f, 1.0f}));
  }
  // Writing into the copy must leave the original's first value, 3 * 10, alone: the keys are not
  // shared.
  copied.getData(0) = -1.0f;
  EXPECT_EQ(original.getData(0), 30.0f);

  // Building from a list only marks the keys as well; they are not sorted in the constructor.
  const ProbeEvaluator fromList({FloatKey(2.0f, 0.0f), FloatKey(1.0f, 0.0f)});
  EXPECT_TRUE(fromList.isDirty());
  EXPECT_EQ(fromList.getNbKeyFrames(), 2u);
}

TEST(OvBaseEvaluatorTest, KeysWhoseTimeIsNotANumberSortLast)
{
  // Enough keys for the sort to leave its small-list path, where an inconsistent order
  // reads outside the array.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ProbeEvaluator e;
  // Every fifth key from 0 to 60 has no usable time, which makes 13 of them and leaves 51 numbers,
  // added in descending order.
  for (int i = 0; i < 64; ++i)
    e.addKeyFrame(FloatKey(i % 5 == 0 ? nan : float(63 - i), float(63 - i)));
  e.getDuration();
  const std::vector<float> times = storedTimes(e);
  ASSERT_EQ(times.size(), 64u);
  for (size_t i = 0; i < 51; ++i) {
    ASSERT_FALSE(std::isnan(times[i]));
    if (i > 0) {
      EXPECT_LT(times[i - 1], times[i]);
    }
  }
  for (size_t i = 51; i < 64; ++i)
    EXPECT_TRUE(std::isnan(times[i]));
  unsigned int index = 99;
  e.getIndex(10.5f, index);
  // Only the bound is checked here, since an index outside the 64 keys would make a caller read
  // past the array.
  EXPECT_LT(index, 64u);

  // Times that rescaling keys of one common time could leave: every evaluation answers one
  // of the keys' values.
  const float inf = std::numeric_limits<float>::infinity();
  OvLinearEvaluator<float, float> scaled({{nan, 1.0f}, {inf, 2.0f}, {-inf, 3.0f}, {inf, 4.0f}});
  for (float time : {-inf, -1.0f, 0.0f, 1.0f, inf, nan}) {
    SCOPED_TRACE(time);
    const float value = scaled.evaluate(time);
    // A result that is not a number compares unequal to everything, so this also fails if
    // interpolating between infinite times yields one.
    EXPECT_TRUE(value == 1.0f || value == 2.0f || value == 3.0f || value == 4.0f) << value;
  }
}

TEST(OvBaseEvaluatorTest, WithoutKeysNothingIsRead)
{
  ProbeEvaluator e;
  EXPECT_EQ(e.getDuration(), 0.0f);
  unsigned int index = 99;
  EXPECT_FALSE(e.getIndex(1.0f, index));
  // The index is written even when there is no key, so a caller never goes on with its old value.
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(e.getMinTime(), 0.0f);
  EXPECT_EQ(e.getMaxTime(), 0.0f);
  EXPECT_EQ(e.getTime(0), 0.0f);
  EXPECT_EQ(e.evaluate(1.0f), 0.0f);
}

TEST(OvBaseEvaluatorTest, AnIndexPastTheLastKeyReadsAndWritesNoKey)
{
  ProbeEvaluator e = makeEvaluator({0.0f, 1.0f});
  // Clears the mark, so that the check after editKeyFrame shows what that call did.
  e.getDuration();

  // The write lands in a scratch value that is reset on each use, so the next read gives 0 and not
  // 42.
  e.getData(2) = 42.0f;
  EXPECT_EQ(e.getData(2), 0.0f);
  e.editKeyFrame(7).mTime = -5.0f;
  // An index within range would have marked the keys; one past the end changes no key and so
  // leaves the mark clear.
  EXPECT_FALSE(e.isDirty());
  EXPECT_EQ(e.getKeyFrame(7).mTime, 0.0f);
  EXPECT_EQ(e.getKeyFrame(7).mValue, 0.0f);
  EXPECT_EQ(e.getTime(2), 0.0f);
  e.removeKeyFrame(2);
  EXPECT_EQ(storedTimes(e), std::vector<float>({0.0f, 1.0f}));
  EXPECT_EQ(e.getData(1), 10.0f);
  EXPECT_FLOAT_EQ(e.evaluate(0.5f), 5.0f);

  // Array values: the scratch array starts empty on every use.
  OvMultiLinearEvaluator<OvVec3<float>, float> multi;
  multi.getData(0).push_back(OvVec3<float>(1, 2, 3));
  EXPECT_TRUE(multi.getData(0).empty());
  EXPECT_EQ(multi.getNbKeyFrames(), 0u);
}

TEST(OvBaseEvaluatorTest, WayPointKeysTakeThePositionAsTheirValue)
{
  const OvWayPoint<float> wayPoint(OvVec3<float>(4, 5, 6), 10.0f, OvVec3<float>(7, 8, 9));

  OvLinearEvaluator<float, float> linear;
  linear.addKeyFrameFromWayPoint(wayPoint, 2.0f);
  ASSERT_EQ(linear.getNbKeyFrames(), 1u);
  // The key time is the way point's 10 divided by the second argument: 10 / 2 = 5 here, 10 / 4 =
  // 2.5 below.
  EXPECT_EQ(linear.getKeyFrame(0).mTime, 5.0f);
  // A single number takes the first component of the position; a two-component value takes the
  // first two.
  EXPECT_EQ(linear.getKeyFrame(0).mValue, 4.0f);

  OvLinearEvaluator<OvVec2<float>, float> vec2;
  vec2.addKeyFrameFromWayPoint(wayPoint, 4.0f);
  EXPECT_EQ(vec2.getKeyFrame(0).mTime, 2.5f);
  EXPECT_EQ(vec2.getKeyFrame(0).mValue, OvVec2<float>(4, 5));

  OvLinearEvaluator<OvVec3<float>, float> vec3;
  vec3.addKeyFrameFromWayPoint(wayPoint, 1.0f);
  EXPECT_EQ(vec3.getKeyFrame(0).mValue, OvVec3<float>(4, 5, 6));

  // Types the position does not describe bit for bit: converted, or their default value.
  OvLinearEvaluator<double, float> real;
  real.addKeyFrameFromWayPoint(wayPoint, 1.0f);
  EXPECT_EQ(real.getKeyFrame(0).mValue, 4.0);
  OvLinearEvaluator<OvVec3<double>, float> vec3d;
  vec3d.addKeyFrameFromWayPoint(wayPoint, 1.0f);
  EXPECT_EQ(vec3d.getKeyFrame(0).mValue, OvVec3<double>(4, 5, 6));
  OvStepEvaluator<int, float> integer;
  integer.addKeyFrameFromWayPoint(OvWayPoint<float>(OvVec3<float>(-4.75f, 0, 0), 1.0f, OvVec3<float>()), 1.0f);
  // The conversion cuts towards zero: -4.75 becomes -4, where rounding down would give -5.
  EXPECT_EQ(integer.getKeyFrame(0).mValue, -4);
  OvStepEvaluator<bool, float> flag;
  flag.addKeyFrameFromWayPoint(wayPoint, 1.0f);
  EXPECT_TRUE(flag.getKeyFrame(0).mValue);
  OvLinearEvaluator<OvColor, float> colour;
  colour.addKeyFrameFromWayPoint(wayPoint, 1.0f);
  // The position fills three components and alpha is completed with 1.
  EXPECT_EQ(colour.getKeyFrame(0).mValue, OvColor(4, 5, 6, 1));
  OvQuaternionSlerpEvaluator<double, float> rotation;
  rotation.addKeyFrameFromWayPoint(wayPoint, 1.0f);
  EXPECT_EQ(rotation.getKeyFrame(0).mValue, OvQuat<double>());
  OvMultiLinearEvaluator<OvVec3<float>, float> multi;
  multi.addKeyFrameFromWayPoint(wayPoint, 2.0f);
  EXPECT_EQ(multi.getKeyFrame(0).mTime, 5.0f);
  // The key is still added with its time; only its list of values stays empty.
  EXPECT_TRUE(multi.getKeyFrame(0).mValues.empty());
  OvCircularEvaluator<float, float> angle;
  angle.addKeyFrameFromWayPoint(wayPoint, 1.0f);
  // The angle is stored as given, although 4 is more than half a turn.
  EXPECT_EQ(angle.getKeyFrame(0).mValue, 4.0f);
}

TEST(OvBaseEvaluatorTest, SplineTypeNames)
{
  // Copies exactly five entries, so the names and their order are both pinned.
  const std::vector<std::string> names(gSplineTypeNames, gSplineTypeNames + 5);
  EXPECT_EQ(names, std::vector<std::string>({"ConstantVelocity", "Smoothed", "Timed", "VaryingVelocity", "Cubic"}));
}
