/*
 * Turns the last two touch events of a manipulator into a tap, pan, pinch or tilt.
 * recognizeGesture compares the finger counts of both events and hands them to one recognizer per
 * count. That recognizer fills a gesture object held by the manipulator and returns it, or null
 * when nothing is recognized, so a later gesture of the same kind overwrites the result. Tap
 * detection depends on the button marks that OvManipulator::pushEvent leaves in the stored events.
 */
#include "InputPackage/OvGestures.h"

#include "InputPackage/OvManipulator.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace OvApplication {

namespace {

typedef OvFoundation::OvInputEvent OvEvent;
typedef OvFoundation::OvInputEvent::OvTouchPoint OvPoint;

OvFoundation::OvGesture::OvGestureType gestureTypeOf(int32_t value)
{
  return static_cast<OvFoundation::OvGesture::OvGestureType>(value);
}

OvFoundation::OvVec2<int> positionOf(const OvPoint& point)
{
  return OvFoundation::OvVec2<int>(point.getX(), point.getY());
}

// The doubles as ordered integers, so that neighbours differ by one.
int64_t orderedBits(double value)
{
  // The bits of a negative double grow with its magnitude, so they are mirrored below zero. Both
  // zeros map to 0, and the smallest negative value maps to -1, right next to them.
  int64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits < 0 ? INT64_MIN - bits : bits;
}

bool withinFourUlps(double a, double b)
{
  const int64_t ia = orderedBits(a);
  const int64_t ib = orderedBits(b);
  // Components of unit vectors stay around -1 to 1, where the ordered values lie close enough
  // together for the difference to fit in 64 bits.
  const int64_t difference = ia > ib ? ia - ib : ib - ia;
  return difference >= 0 && difference <= 4;
}

// Unsigned angle in degrees between two vectors, negated when current turns clockwise from
// previous in the sense of the cross product; 0 for a null vector.
double signedAngleDegrees(double cx, double cy, double px, double py)
{
  const double lc = std::sqrt(cx * cx + cy * cy);
  const double lp = std::sqrt(px * px + py * py);
  if (lc == 0.0 || lp == 0.0)
    return 0.0;
  const double ncx = cx / lc, ncy = cy / lc, npx = px / lp, npy = py / lp;
  double angle = 0.0;
  // Near 1 the arc cosine magnifies rounding errors, so directions that agree to within a few
  // units in the last place count as no turn.
  if (!(withinFourUlps(ncx, npx) && withinFourUlps(ncy, npy))) {
    const double dot = ncx * npx + ncy * npy;
    // Rounding can push the product of two unit vectors just past 1 or -1, where acos would return
    // NaN.
    if (dot > 1.0)
      angle = 0.0;
    else if (dot < -1.0)
      angle = 180.0;
    else
      angle = std::acos(dot) * 180.0 / 3.14159265358979323846;
  }
  // With previous (1, 0) and current (0, 1) the term is -1 and the angle stays +90; with the two
  // swapped it is 1 and the angle becomes -90.
  if (cx * py - cy * px > 0.0)
    angle = -angle;
  return angle;
}

// In 64 bits: across the coordinate range a distance passes what 32 bits hold.
int64_t truncatedDistance(const OvPoint& a, const OvPoint& b)
{
  // Converted before subtracting, since the difference of two far apart int coordinates could
  // overflow. The result drops the fraction: a diagonal step of one pixel counts as 1.
  const float dx = static_cast<float>(b.getX()) - static_cast<float>(a.getX());
  const float dy = static_cast<float>(b.getY()) - static_cast<float>(a.getY());
  return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

// Moved less than 3 pixels (a squared distance below 9), measured without the wrap-around of
// 32-bit squares, under which a jump of 65536 pixels would count as no move at all.
bool isStill(const OvPoint& a, const OvPoint& b)
{
  const int64_t dx = static_cast<int64_t>(b.getX()) - a.getX();
  const int64_t dy = static_cast<int64_t>(b.getY()) - a.getY();
  // Rejecting large offsets first keeps the squares small. A move of (2, 2) gives 8 and is still;
  // (3, 0) is not.
  if (dx <= -3 || dx >= 3 || dy <= -3 || dy >= 3)
    return false;
  return dx * dx + dy * dy < 9;
}

OvFoundation::OvGesture* recognizeOneFinger(OvManipulator& manipulator, const OvEvent& previous, OvEvent& current)
{
  const OvPoint& now = current.getPointsList()[0];
  // True when at most two updates lie between the touch begin and the current event: the previous
  // event is then the begin itself, or carries the mark -1 or 31. A tap is judged by this count,
  // not by how far the finger moved.
  const bool soonAfterTouch =
      previous.getType() == OvEvent::eEventTouchBegin || previous.getButtons() == -1 || previous.getButtons() == 31;
  if (current.getType() == OvEvent::eEventTouchEnd && soonAfterTouch) {
    manipulator.editTapGesture().setPoint(positionOf(now));
    current.setRecognizedGesture(OvTapGesture::cGestureType);
    return &manipulator.editTapGesture();
  }
  // The previous event may have no points at all. A tap can do without them, but a pan needs a
  // position to compare with.
  if (previous.getPointsList().size() != 1)
    return nullptr;
  const OvPoint& before = previous.getPointsList()[0];
  if (before.getX() == now.getX() && before.getY() == now.getY())
    return nullptr;
  manipulator.editPanGesture().setPoint(positionOf(now));
  current.setRecognizedGesture(OvPanGesture::cGestureType);
  return &manipulator.editPanGesture();
}

OvFoundation::OvGesture* recognizeTwoFingers(OvManipulator& manipulator, const OvEvent& previous, OvEvent& current)
{
  const OvPoint& p0 = previous.getPointsList()[0];
  const OvPoint& p1 = previous.getPointsList()[1];
  const OvPoint& c0 = current.getPointsList()[0];
  const OvPoint& c1 = current.getPointsList()[1];
  // Set before the checks below, so two resting fingers leave the event marked as a pinch while
  // the result is null. Callers must go by the returned pointer.
  current.setRecognizedGesture(OvPinchGesture::cGestureType);
  const int64_t d0 = truncatedDistance(p0, c0);
  const int64_t d1 = truncatedDistance(p1, c1);
  // Neither finger moved. This also keeps the division by the sum of the distances below from
  // dividing by zero.
  if (d0 + d1 == 0)
    return nullptr;
  const double vcx = static_cast<double>(c1.getX()) - c0.getX();
  const double vcy = static_cast<double>(c1.getY()) - c0.getY();
  const double vpx = static_cast<double>(p1.getX()) - p0.getX();
  const double vpy = static_cast<double>(p1.getY()) - p0.getY();
  const double currentSquared = vcx * vcx + vcy * vcy;
  const double previousSquared = vpx * vpx + vpy * vpy;
  // Both fingers on one pixel, now or before: the scale would be infinite, or nothing that
  // takes the camera onto its centre.
  if (currentSquared == 0.0 || previousSquared == 0.0)
    return nullptr;
  // 128 bits: coordinates times distances pass 64 bits across the coordinate range. The
  // weighted mean lies between the two coordinates, so it fits in an int again.
  typedef __int128 Wide;
  // Each finger is weighted by the distance the other one moved, which pulls the centre towards
  // the steadier finger. With fingers at x 0 and 100, moves of 0 and 10 give centre 0, and moves
  // of 5 and 5 give 50.
  const Wide sum = Wide(d0) + d1;
  const OvFoundation::OvVec2<int> centre(static_cast<int>((Wide(c0.getX()) * d1 + Wide(c1.getX()) * d0) / sum),
                                         static_cast<int>((Wide(c0.getY()) * d1 + Wide(c1.getY()) * d0) / sum));
  OvPinchGesture& pinch = manipulator.editPinchGesture();
  // Previous spread over current spread: fingers going from 100 to 200 pixels apart give 0.5.
  pinch.setScaleFactor(std::sqrt(previousSquared / currentSquared));
  pinch.setRotationAngle(signedAngleDegrees(vcx, vcy, vpx, vpy));
  pinch.setRotationCenter(centre);
  return &pinch;
}

OvFoundation::OvGesture* recognizeThreeFingers(OvManipulator& manipulator, const OvEvent& previous, OvEvent& current)
{
  // A tilt is one finger moving while two rest. The index in moving has a meaning only when
  // exactly two fingers are still.
  unsigned still = 0;
  unsigned moving = 0;
  for (unsigned i = 0; i < 3; ++i) {
    if (isStill(previous.getPointsList()[i], current.getPointsList()[i]))
      ++still;
    else
      moving = i;
  }
  OvTiltGesture& tilt = manipulator.editTiltGesture();
  if (still == 2) {
    tilt.setOrientationPoint(positionOf(current.getPointsList()[moving]));
    tilt.setIndex(moving);
  } else if (still == 3) {
    // All three rest, so the gesture goes on with the finger that moved last, or finger 0 if none
    // has yet. The check keeps the index inside the three points.
    if (tilt.getIndex() >= 3)
      return nullptr;
    tilt.setOrientationPoint(positionOf(current.getPointsList()[tilt.getIndex()]));
  } else {
    return nullptr;
  }
  current.setRecognizedGesture(OvTiltGesture::cGestureType);
  return &tilt;
}

} // namespace

OvPanGesture::OvPanGesture()
  : OvFoundation::OvGesture(gestureTypeOf(cGestureType))
  , mPoint(0, 0)
{
}
OvPanGesture::~OvPanGesture() = default;

OvPinchGesture::OvPinchGesture()
  : OvFoundation::OvGesture(gestureTypeOf(cGestureType))
  , mScaleFactor(0.0)
  , mRotationAngle(0.0)
  , mRotationCenter(0, 0)
{
}
OvPinchGesture::~OvPinchGesture() = default;

OvTapGesture::OvTapGesture()
  : OvFoundation::OvGesture(gestureTypeOf(cGestureType))
  , mPoint(0, 0)
{
}
OvTapGesture::~OvTapGesture() = default;

OvTiltGesture::OvTiltGesture()
  : OvFoundation::OvGesture(gestureTypeOf(cGestureType))
  , mOrientationPoint(0, 0)
  , mIndex(0)
{
}
OvTiltGesture::~OvTiltGesture() = default;

OvFoundation::OvGesture* OvGestureRecognizer::recognizeGesture(OvManipulator& manipulator)
{
  const OvEvent& previous = manipulator.mPreviousInputEvent;
  OvEvent& current = manipulator.mInputEvent;
  if (!previous.isTouchEvent() || !current.isTouchEvent())
    return nullptr;
  const std::size_t before = previous.getPointsList().size();
  const std::size_t now = current.getPointsList().size();
  // Points are compared by index, so the counts must match; the recognizers read the previous list
  // on the strength of this. The one exception, none before and one now, lets a single finger end
  // in a tap.
  if (before != now && !(before == 0 && now == 1))
    return nullptr;
  switch (now) {
  case 1:
    return recognizeOneFinger(manipulator, previous, current);
  case 2:
    return recognizeTwoFingers(manipulator, previous, current);
  case 3:
    return recognizeThreeFingers(manipulator, previous, current);
  default:
    return nullptr;
  }
}

} // namespace OvApplication
