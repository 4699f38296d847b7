/*
 * Feeds short touch sequences to OvGestureRecognizer and checks which gesture comes back, the
 * values it holds and the number stored on the input event. One manipulator serves a whole test,
 * and the recognizer compares each touch update with what earlier ones left there, so the order of
 * the feeds is part of every case. Many feeds only lay down the previous points and their result
 * is ignored. The expected types are pan 0, pinch 1, tap 2 and tilt 3; the event reads 4 where the
 * tests expect none of them.
 */
#include "InputPackage/OvGestures.h"
#include "InputPackage/OvManipulator.h"
#include "InputPackage/Tests/OvInputTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace OvApplication;
using OvApplication::Testing::makeInputEvent;
using OvApplication::Testing::makeTouchEvent;
using OvApplication::Testing::OvRecordingManipulator;
using OvFoundation::OvInputEvent;

namespace {

// One (x, y) pair per finger; the position in the list becomes the touch identifier, so a finger
// keeps its place from one feed to the next.
typedef std::vector<std::pair<int, int>> OvPoints;

// The manipulator keeps a reference to mJournal, so TearDown destroys it while the vector still
// exists.
class OvGestureTest : public ::testing::Test
{
protected:
  void SetUp() override { mManipulator = new OvRecordingManipulator(mJournal, "m", true); }
  void TearDown() override { mManipulator->destroy(); }

  // Replaces the manipulator's event, then runs the recognizer on it. The result is null or one of
  // the manipulator's own gesture objects, which is why tests compare addresses and never free it.
  OvFoundation::OvGesture* feed(OvInputEvent::OvEventType type, const OvPoints& points)
  {
    mManipulator->setInputEvent(makeTouchEvent(type, points));
    return OvGestureRecognizer::recognizeGesture(*mManipulator);
  }
  // Read from the event now stored, so it describes the last feed only. It can name a type even
  // when that feed returned null.
  int recognized() const { return mManipulator->getInputEvent().getRecognizedGesture(); }

  std::vector<std::string> mJournal;
  OvRecordingManipulator* mManipulator = nullptr;
};

struct OvTapRow
{
  const char* name;
  // Touch updates sent between the begin and the end.
  int updates;
  bool tap;
};

class OvTapTest : public OvGestureTest, public ::testing::WithParamInterface<OvTapRow>
{
};

TEST_P(OvTapTest, AFingerLiftedAtMostTwoUpdatesAfterTouchingIsATap)
{
  feed(OvInputEvent::eEventTouchBegin, {});
  for (int i = 0; i < GetParam().updates; ++i)
    feed(OvInputEvent::eEventTouchUpdate, {{10, 10}});
  // In the BeginEnd row this is the only event that carries a point, so the tap's (10, 10) has to
  // come from the end event itself.
  OvFoundation::OvGesture* gesture = feed(OvInputEvent::eEventTouchEnd, {{10, 10}});
  if (GetParam().tap) {
    ASSERT_EQ(gesture, &mManipulator->editTapGesture());
    EXPECT_EQ(gesture->getGestureType(), 2);
    EXPECT_EQ(mManipulator->editTapGesture().getPoint(), OvFoundation::OvVec2<int>(10, 10));
    EXPECT_EQ(recognized(), 2);
  } else {
    // The last update and the end are at one place: no pan either.
    EXPECT_EQ(gesture, nullptr);
    EXPECT_EQ(recognized(), 4);
  }
}

// The rows stand on both sides of the limit: two updates still make a tap, three do not.
const OvTapRow cTaps[] = {
    {"BeginEnd", 0, true},
    {"OneUpdate", 1, true},
    {"TwoUpdates", 2, true},
    {"ThreeUpdates", 3, false},
};

INSTANTIATE_TEST_SUITE_P(Sequences, OvTapTest, ::testing::ValuesIn(cTaps),
                         [](const ::testing::TestParamInfo<OvTapRow>& info) { return std::string(info.param.name); });

TEST_F(OvGestureTest, PansStartFromTheSecondUpdateAndNeedAMove)
{
  EXPECT_EQ(feed(OvInputEvent::eEventTouchBegin, {}), nullptr);
  // The first update has no earlier point to be compared with, so it gives nothing even though a
  // finger is down.
  EXPECT_EQ(feed(OvInputEvent::eEventTouchUpdate, {{1, 1}}), nullptr);
  OvFoundation::OvGesture* pan = feed(OvInputEvent::eEventTouchUpdate, {{4, 6}});
  ASSERT_EQ(pan, &mManipulator->editPanGesture());
  EXPECT_EQ(pan->getGestureType(), 0);
  EXPECT_EQ(mManipulator->editPanGesture().getPoint(), OvFoundation::OvVec2<int>(4, 6));
  EXPECT_EQ(recognized(), 0);
  // Same place as the update before: a pan needs a change of position, not just another update.
  EXPECT_EQ(feed(OvInputEvent::eEventTouchUpdate, {{4, 6}}), nullptr);
  // Not touch events: nothing.
  mManipulator->setInputEvent(makeInputEvent(OvInputEvent::eEventMove));
  EXPECT_EQ(OvGestureRecognizer::recognizeGesture(*mManipulator), nullptr);
}

TEST_F(OvGestureTest, PinchCentreScaleAndRotation)
{
  // One finger still, the other moving away along x: the centre is the still finger.
  feed(OvInputEvent::eEventTouchUpdate, {{100, 100}, {110, 100}});
  // The scale is the previous distance between the fingers over the current one: 10 / 20 = 0.5, so
  // fingers moving apart give less than 1.
  OvFoundation::OvGesture* gesture = feed(OvInputEvent::eEventTouchUpdate, {{100, 100}, {120, 100}});
  ASSERT_EQ(gesture, &mManipulator->editPinchGesture());
  const OvPinchGesture& pinch = mManipulator->editPinchGesture();
  EXPECT_EQ(pinch.getRotationCenter(), OvFoundation::OvVec2<int>(100, 100));
  EXPECT_DOUBLE_EQ(pinch.getScaleFactor(), 0.5);
  EXPECT_DOUBLE_EQ(pinch.getRotationAngle(), 0.0);
  EXPECT_EQ(recognized(), 1);

  // A quarter turn of the second finger about the first; the sign follows the cross product.
  feed(OvInputEvent::eEventTouchUpdate, {{100, 100}, {100, 120}});
  // The vector between the fingers goes from (20, 0) to (0, 20): the cross product is 20 * 20 - 0
  // * 0 = 400 and the dot product 0, hence +90 degrees. The way back gives -400 and -90.
  EXPECT_NEAR(mManipulator->editPinchGesture().getRotationAngle(), 90.0, 1e-9);
  feed(OvInputEvent::eEventTouchUpdate, {{100, 100}, {120, 100}});
  EXPECT_NEAR(mManipulator->editPinchGesture().getRotationAngle(), -90.0, 1e-9);
}

// The centre is weighted towards the finger that moved less (integer distances, integer
// division); the angle is the turn from the previous pair of fingers to the current one.
TEST_F(OvGestureTest, PinchesWeighTheirCentreByTheMoves)
{
  const double cDegrees = 180.0 / M_PI;
  const struct
  {
    const char* name;
    OvPoints previous;
    OvPoints current;
    // In the first case the moves are 3 and 9, and each current point is weighted by the other
    // finger's move: x = (0 * 9 + 100 * 3) / 12 = 25 and y = (3 * 9 + 9 * 3) / 12 = 54 / 12, cut
    // to 4.
    OvFoundation::OvVec2<int> centre;
    // Previous distance over current distance; an eighth of a turn to (10, 10) gives 10 /
    // sqrt(200) = sqrt(0.5).
    double scale;
    // In degrees. In the last case the vector turns from (10, 0) to (9, -1), hence the negative
    // angle.
    double angle;
  } cases[] = {
      {"both move, three and nine pixels",
       {{0, 0}, {100, 0}},
       {{0, 3}, {100, 9}},
       {25, 4},
       std::sqrt(10000.0 / 10036.0),
       std::atan2(6.0, 100.0) * cDegrees},
      {"an eighth of a turn about the still finger",
       {{0, 0}, {10, 0}},
       {{0, 0}, {10, 10}},
       {0, 0},
       std::sqrt(0.5),
       45.0},
      {"the other way", {{0, 0}, {10, 0}}, {{0, 0}, {10, -10}}, {0, 0}, std::sqrt(0.5), -45.0},
      {"a move of 1.4 pixels counts as 1",
       {{0, 0}, {10, 0}},
       {{1, 1}, {10, 0}},
       {10, 0},
       std::sqrt(100.0 / 82.0),
       -std::atan2(1.0, 9.0) * cDegrees},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only sets the previous pair. Measured from the case before, it may be a pinch of its own, so
    // its result is not checked.
    feed(OvInputEvent::eEventTouchUpdate, c.previous);
    ASSERT_EQ(feed(OvInputEvent::eEventTouchUpdate, c.current), &mManipulator->editPinchGesture());
    const OvPinchGesture& pinch = mManipulator->editPinchGesture();
    EXPECT_EQ(pinch.getRotationCenter(), c.centre);
    EXPECT_NEAR(pinch.getScaleFactor(), c.scale, 1e-12);
    EXPECT_NEAR(pinch.getRotationAngle(), c.angle, 1e-6);
  }
}

TEST_F(OvGestureTest, PinchesWithoutMovesOrWithFingersOnOnePixelGiveNoGesture)
{
  feed(OvInputEvent::eEventTouchUpdate, {{10, 10}, {30, 30}});
  EXPECT_EQ(feed(OvInputEvent::eEventTouchUpdate, {{10, 10}, {30, 30}}), nullptr);
  // The event is still marked as a pinch although no gesture came back; callers must test the
  // returned pointer, not this number.
  EXPECT_EQ(recognized(), 1);
  // Both fingers meet on one pixel: no infinite scale.
  const double before = mManipulator->editPinchGesture().getScaleFactor();
  // The current distance is 0 here and would be the divisor of the scale.
  EXPECT_EQ(feed(OvInputEvent::eEventTouchUpdate, {{20, 20}, {20, 20}}), nullptr);
  EXPECT_EQ(recognized(), 1);
  // Exact comparison on purpose: a refused step must leave the stored scale untouched, not
  // recompute a close value.
  EXPECT_EQ(mManipulator->editPinchGesture().getScaleFactor(), before);
  // And parting from one pixel: no scale of nothing.
  EXPECT_EQ(feed(OvInputEvent::eEventTouchUpdate, {{10, 20}, {30, 20}}), nullptr);
  // This also shows that a refused step becomes the previous one: measured from (10, 10) and (30,
  // 30), both fingers would have moved 10 pixels and made a pinch.
  EXPECT_EQ(recognized(), 1);
  EXPECT_EQ(mManipulator->editPinchGesture().getScaleFactor(), before);
}

TEST_F(OvGestureTest, TiltNeedsTwoStillFingers)
{
  feed(OvInputEvent::eEventTouchUpdate, {{0, 0}, {50, 0}, {100, 0}});
  // Only the middle finger moves, by 20 pixels, so its index 1 is stored and its current point
  // becomes the orientation point.
  OvFoundation::OvGesture* gesture = feed(OvInputEvent::eEventTouchUpdate, {{0, 0}, {50, 20}, {100, 0}});
  ASSERT_EQ(gesture, &mManipulator->editTiltGesture());
  EXPECT_EQ(mManipulator->editTiltGesture().getIndex(), 1u);
  EXPECT_EQ(mManipulator->editTiltGesture().getOrientationPoint(), OvFoundation::OvVec2<int>(50, 20));
  EXPECT_EQ(recognized(), 3);
  // A move of 2 pixels diagonally (squared distance 8) is still: the stored index is used.
  gesture = feed(OvInputEvent::eEventTouchUpdate, {{2, 2}, {50, 20}, {100, 0}});
  ASSERT_NE(gesture, nullptr);
  EXPECT_EQ(mManipulator->editTiltGesture().getOrientationPoint(), OvFoundation::OvVec2<int>(50, 20));
  // Two fingers moving: nothing.
  EXPECT_EQ(feed(OvInputEvent::eEventTouchUpdate, {{20, 20}, {80, 80}, {100, 0}}), nullptr);
  // A stored index out of the three points gives nothing.
  mManipulator->editTiltGesture().setIndex(3);
  // The points repeat the feed before, so all three fingers are still and the stored index would
  // be used; 3 lies past the valid 0 to 2.
  EXPECT_EQ(feed(OvInputEvent::eEventTouchUpdate, {{20, 20}, {80, 80}, {100, 0}}), nullptr);
}

// Steps far beyond any screen (a finger the driver reports at the ends of the coordinate
// range): the finger that jumped counts as moving whatever the length, and a pinch's centre
// stays between the two fingers.
TEST_F(OvGestureTest, VeryLargeStepsAreMeasuredWithoutWrapping)
{
  // 65536 squared is 2^32, whose low 32 bits are all zero: in 32-bit arithmetic the finger that
  // jumped would seem still.
  const int far = 65536;
  const struct
  {
    const char* name;
    OvPoints from;
    OvPoints to;
    // Index of the finger that jumped. 46341 is the smallest step whose square, 2147488281,
    // exceeds INT32_MAX; in the last row the difference itself, 2^32 - 1, does not fit an int.
    unsigned moving;
  } tilts[] = {
      {"a jump of 46341 pixels", {{0, 0}, {50, 0}, {100, 0}}, {{0, 0}, {50, 0}, {100 + 46341, 0}}, 2},
      {"a jump of 65536 pixels", {{0, 0}, {50, 0}, {100, 0}}, {{0, 0}, {50, far}, {100, 0}}, 1},
      {"a jump across the whole range", {{INT32_MIN, 0}, {50, 0}, {100, 0}}, {{INT32_MAX, 0}, {50, 0}, {100, 0}}, 0},
  };
  for (const auto& t : tilts) {
    SCOPED_TRACE(t.name);
    // Clears the index left by the row before. The first two rows expect 2 and 1, so there the
    // step itself has to set it.
    mManipulator->editTiltGesture().setIndex(0);
    feed(OvInputEvent::eEventTouchUpdate, t.from);
    ASSERT_EQ(feed(OvInputEvent::eEventTouchUpdate, t.to), &mManipulator->editTiltGesture());
    EXPECT_EQ(mManipulator->editTiltGesture().getIndex(), t.moving);
    EXPECT_EQ(mManipulator->editTiltGesture().getOrientationPoint(),
              OvFoundation::OvVec2<int>(t.to[t.moving].first, t.to[t.moving].second));
  }
  const struct
  {
    const char* name;
    OvPoints from;
    OvPoints to;
  } pinches[] = {
      {"fingers flung to the ends", {{0, 0}, {10, 10}}, {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}}},
      {"one finger flung far", {{0, 0}, {10, 10}}, {{0, 0}, {INT32_MAX, 10}}},
  };
  for (const auto& p : pinches) {
    SCOPED_TRACE(p.name);
    feed(OvInputEvent::eEventTouchUpdate, p.from);
    ASSERT_EQ(feed(OvInputEvent::eEventTouchUpdate, p.to), &mManipulator->editPinchGesture());
    const OvFoundation::OvVec2<int> centre = mManipulator->editPinchGesture().getRotationCenter();
    // Only bounds are checked: the centre is a weighted mean and has to stay within the box
    // spanned by the two fingers, edges included.
    EXPECT_GE(centre.x, std::min(p.to[0].first, p.to[1].first));
    EXPECT_LE(centre.x, std::max(p.to[0].first, p.to[1].first));
    EXPECT_GE(centre.y, std::min(p.to[0].second, p.to[1].second));
    EXPECT_LE(centre.y, std::max(p.to[0].second, p.to[1].second));
    // For the first row the scale is about 10 / (2^32 - 1), or 2.3e-9: tiny, yet finite.
    EXPECT_TRUE(std::isfinite(mManipulator->editPinchGesture().getScaleFactor()));
  }
}

TEST_F(OvGestureTest, OtherPointCountsGiveNothing)
{
  feed(OvInputEvent::eEventTouchUpdate, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  EXPECT_EQ(feed(OvInputEvent::eEventTouchUpdate, {{9, 0}, {1, 9}, {2, 2}, {3, 3}}), nullptr);
  // Two fingers after four: the count is right for a pinch, but the previous event holds no
  // matching pair.
  EXPECT_EQ(feed(OvInputEvent::eEventTouchUpdate, {{9, 0}, {1, 9}}), nullptr);
  EXPECT_EQ(recognized(), 4);
}

TEST(OvGestureValueTest, DefaultsAndTypes)
{
  const OvPinchGesture pinch;
  EXPECT_EQ(pinch.getGestureType(), 1);
  // Before the first pinch the scale reads 0, not the neutral 1, so it must not be applied as a
  // factor.
  EXPECT_EQ(pinch.getScaleFactor(), 0.0);
  EXPECT_EQ(OvTiltGesture().getGestureType(), 3);
  EXPECT_EQ(OvTiltGesture().getIndex(), 0u);
  EXPECT_EQ(OvPanGesture().getPoint(), OvFoundation::OvVec2<int>(0, 0));
}

} // namespace
