#include "InputPackage/OvTrackballManipulator.h"

#include "InputPackage/OvGestures.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvError.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace OvApplication {

using OvFoundation::OvField;
using OvFoundation::OvInputEvent;
using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;

namespace {

const double cQuarterPi = 0.78539816339744830962;
const double cDegree = 0.017453292519943295;
const char* const cUpdateError = "TrackballManipulator: unable to update matrix attribute";
const char* const cBasisError = "TrackballManipulator: setOrthonormalBasis(): the axes span no space, basis kept";
// The volume of the normalised axes below which they are taken to lie in one plane.
const double cDegenerateBasis = 1e-9;
const char* const cFocusError = "TrackballManipulator: focus: the volume has no finite centre and radius, camera kept";

OvFoundation::OvObject* createTrackballObject()
{
  return OvTrackballManipulator::create();
}

bool isFinitePoint(const OvVec3<double>& point)
{
  return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// A null volume (an empty scene's bound) has no place, an infinite one no size, and one
// measured from values that are not numbers neither: framing one would put the eye on the
// centre, beyond it or nowhere. Such a volume is reported and frames nothing.
bool isFramable(const OvFoundation::OvVolume<double>& volume)
{
  if (volume.isFinite() && isFinitePoint(volume.getCenter()) && std::isfinite(volume.getRadius()) &&
      volume.getRadius() >= 0.0)
    return true;
  OvFoundation::OvError::create(cFocusError, OvFoundation::OvError::eWarning);
  return false;
}

// The scale the camera's frame carries, which the written frame keeps. An orthonormal frame
// without mirror (what the trackball writes) carries none: the full decomposition is for
// the others.
OvVec3<double> frameScale(const OvMat4<double>& frame)
{
  const OvVec3<double> x(frame(0, 0), frame(1, 0), frame(2, 0));
  const OvVec3<double> y(frame(0, 1), frame(1, 1), frame(2, 1));
  const OvVec3<double> z(frame(0, 2), frame(1, 2), frame(2, 2));
  const double tolerance = 1e-12;
  if (std::fabs(x.dot(x) - 1.0) < tolerance && std::fabs(y.dot(y) - 1.0) < tolerance &&
      std::fabs(z.dot(z) - 1.0) < tolerance && std::fabs(x.dot(y)) < tolerance && std::fabs(x.dot(z)) < tolerance &&
      std::fabs(y.dot(z)) < tolerance && x.cross(y).dot(z) > 0.0)
    return OvVec3<double>(1, 1, 1);
  OvVec3<double> position;
  OvQuat<double> rotation;
  OvVec3<double> scale;
  OvQuat<double> scaleOrientation;
  frame.decompose(position, rotation, scale, scaleOrientation);
  return scale;
}

double normalizedX(const OvFoundation::OvRect<int>& area, int pixels)
{
  const int width = area.getWidth();
  return width > 0 ? 2.0 * pixels / width : 0.0;
}

double normalizedY(const OvFoundation::OvRect<int>& area, int pixels)
{
  const int height = area.getHeight();
  return height > 0 ? 2.0 * pixels / height : 0.0;
}

double aspectRatio(const OvFoundation::OvRect<int>& area)
{
  return area.getHeight() != 0 ? double(area.getWidth()) / area.getHeight() : 0.0;
}

// Whether two matrices hold the same elements bit for bit (NaNs and signed zeros included),
// compared sixteen bytes at a time.
bool sameBits(const OvMat4<double>& a, const OvMat4<double>& b)
{
  typedef uint64_t OvBitPair __attribute__((vector_size(16)));
  OvBitPair difference = {0, 0};
#pragma GCC unroll 8
  for (unsigned k = 0; k < 16; k += 2) {
    OvBitPair x;
    OvBitPair y;
    std::memcpy(&x, a.getValue() + k, sizeof x);
    std::memcpy(&y, b.getValue() + k, sizeof y);
    difference |= x ^ y;
  }
  return (difference[0] | difference[1]) == 0;
}

OvQuat<double> axisAngle(const OvVec3<double>& axis, double angle)
{
  OvQuat<double> rotation;
  if (!axis.isNull())
    rotation.setAxisAngle(axis, angle);
  return rotation;
}

} // namespace

OV_CLASS_DEFINITION(OvTrackballManipulator, "OvTrackballManipulator", OvCameraManipulator, 0)
{
  block.setFactory(&createTrackballObject);
}

OvTrackballManipulator::OvTrackballManipulator()
  : mMaskOrbit(1)
  , mMask2Orbit(-1)
  , mMaskPan(4)
  , mMask2Pan(-1)
  , mMaskMove(2)
  , mMask2Move(-1)
  , mMaskZoom(32)
  , mMask2Zoom(-1)
  , mMaskRotate(-1)
  , mMask2Rotate(-1)
  , mOrbitSpeed(2.0)
  , mPanSpeed(1.0)
  , mMoveSpeed(1.0)
  , mZoomSpeed(double(1.1f))
  , mRotateSpeed(1.0)
  , mOrbitInverseCtrl(true)
  , mMoveInverseCtrl(false)
  , mRotateInverseCtrl(false)
  , mFocusRadius(double(0.01f))
  , mCenter(0, 0, 0)
  , mEye(0, 0, -1)
  , mRight(1, 0, 0)
  , mUp(0, 1, 0)
  , mForward(0, 0, -1)
  , mBasisRight(1, 0, 0)
  , mBasisUp(0, 1, 0)
  , mBasisForward(0, 0, -1)
  , mOrthographicMovements(false)
  , mAutoCenter(true)
  , mReadScale(1, 1, 1)
  , mReadScaleValid(false)
  , mWrittenToLocalFrame(false)
  , mWrittenFrameValid(false)
  , mNextHalfAngle(0)
  , mGround(OvVec3<double>(0, 1, 0), OvVec3<double>(0, 0, 0))
{
  // Every entry starts as the turn by +0.
  for (OvHalfAngle& entry : mHalfAngles)
    entry = OvHalfAngle{0, 0.0, 1.0};
}

struct OvTrackballManipulator::OvWriteScope
{
  explicit OvWriteScope(OvTrackballManipulator& manipulator)
    : manipulator(manipulator)
    , outer(manipulator.mWriteScopes.innermost)
  {
    manipulator.mWriteScopes.innermost = this;
  }
  ~OvWriteScope()
  {
    if (!ended)
      manipulator.mWriteScopes.innermost = outer;
  }
  OvWriteScope(const OvWriteScope&) = delete;
  OvWriteScope& operator=(const OvWriteScope&) = delete;

  OvTrackballManipulator& manipulator;
  OvWriteScope* const outer;
  bool ended = false;
};

OvTrackballManipulator::~OvTrackballManipulator()
{
  for (OvWriteScope* scope = mWriteScopes.innermost; scope != nullptr; scope = scope->outer)
    scope->ended = true;
}

OvTrackballManipulator* OvTrackballManipulator::create()
{
  OvTrackballManipulator* manipulator = new OvTrackballManipulator;
  manipulator->initialize();
  return manipulator;
}

void OvTrackballManipulator::initialize()
{
  mWrittenFrameValid = false;
  OvCameraManipulator::initialize();
  updateFromViewpoint();
  updateViewpoint();
}

bool OvTrackballManipulator::acceptObject(OvFoundation::OvObject* object)
{
  return object == nullptr || OvCameraManipulator::acceptObject(object);
}

bool OvTrackballManipulator::acceptEvent(const OvInputEvent& event)
{
  if (!OvCameraManipulator::acceptEvent(event) || event.isFromMouseEmulation())
    return false;
  switch (event.getType()) {
  case OvInputEvent::eEventMove:
  case OvInputEvent::eEventButtonPressed:
  case OvInputEvent::eEventButtonReleased:
  case OvInputEvent::eEventWheel:
  case OvInputEvent::eEventTouchBegin:
  case OvInputEvent::eEventTouchUpdate:
  case OvInputEvent::eEventTouchEnd:
    return true;
  default:
    return false;
  }
}

void OvTrackballManipulator::setCenter(const OvVec3<double>& center)
{
  mCenter = center;
  mAutoCenter = false;
}

OvMat4<double> OvTrackballManipulator::getOrthonormalBasis() const
{
  OvMat4<double> basis;
  for (unsigned r = 0; r < 3; ++r) {
    basis(r, 0) = mBasisRight[r];
    basis(r, 1) = mBasisUp[r];
    basis(r, 2) = -mBasisForward[r];
  }
  return basis;
}

void OvTrackballManipulator::setOrthonormalBasis(const OvMat4<double>& basis)
{
  const OvVec3<double> right = OvVec3<double>(basis(0, 0), basis(1, 0), basis(2, 0)).normalized();
  const OvVec3<double> up = OvVec3<double>(basis(0, 1), basis(1, 1), basis(2, 1)).normalized();
  const OvVec3<double> forward = (-OvVec3<double>(basis(0, 2), basis(1, 2), basis(2, 2))).normalized();
  // Axes that are null, not numbers or in one plane span no space: the camera framed on them
  // would have no frame.
  if (!isFinitePoint(right) || !isFinitePoint(up) || !isFinitePoint(forward) ||
      !(std::fabs(right.dot(up.cross(forward))) > cDegenerateBasis)) {
    OvFoundation::OvError::create(cBasisError, OvFoundation::OvError::eWarning);
    return;
  }
  mRight = right;
  mUp = up;
  mForward = forward;
  mBasisRight = mRight;
  mBasisUp = mUp;
  mBasisForward = mForward;
  // The ground lies across the basis up, as the horizontal orbits do.
  mGround = OvFoundation::OvPlane<double>(mBasisUp, OvVec3<double>(0, 0, 0));
}

// ---- View units and the camera frame

OvFoundation::OvRect<int> OvTrackballManipulator::viewArea() const
{
  if (getView() != nullptr)
    return getView()->getAbsoluteArea();
  if (getViewMultiPass() != nullptr)
    return getViewMultiPass()->getAreaPixels(true);
  return OvFoundation::OvRect<int>(0, 0, 0, 0);
}

double OvTrackballManipulator::normalizeX(int pixels) const
{
  return normalizedX(viewArea(), pixels);
}

double OvTrackballManipulator::normalizeY(int pixels) const
{
  return normalizedY(viewArea(), pixels);
}

double OvTrackballManipulator::getViewAspectRatio() const
{
  return aspectRatio(viewArea());
}

OvMat4<double> OvTrackballManipulator::getTransform() const
{
  OvMat4<double> frame;
  for (unsigned r = 0; r < 3; ++r) {
    frame(r, 0) = mRight[r];
    frame(r, 1) = mUp[r];
    frame(r, 2) = -mForward[r];
    frame(r, 3) = mEye[r];
  }
  return frame;
}

void OvTrackballManipulator::setFrame(const OvMat4<double>& frame)
{
  setAxes(OvVec3<double>(frame(0, 0), frame(1, 0), frame(2, 0)), OvVec3<double>(frame(0, 1), frame(1, 1), frame(2, 1)),
          OvVec3<double>(frame(0, 2), frame(1, 2), frame(2, 2)), frame.getTranslation());
}

void OvTrackballManipulator::setAxes(const OvVec3<double>& right, const OvVec3<double>& up, const OvVec3<double>& back,
                                     const OvVec3<double>& eye)
{
  const OvVec3<double> r = right.normalized();
  const OvVec3<double> u = up.normalized();
  const OvVec3<double> f = (-back).normalized();
  mEye = eye;
  // A frame scaled to nothing along one axis (a view direction of no length, say) gives no
  // direction for it: the copy keeps the axes it has, which the steps turn and write back,
  // instead of taking a null axis that the next turn would spread to the others.
  if (!isFinitePoint(r) || !isFinitePoint(u) || !isFinitePoint(f) || !(std::fabs(r.dot(u.cross(f))) > cDegenerateBasis))
    return;
  mRight = r;
  mUp = u;
  mForward = f;
}

void OvTrackballManipulator::updateFromViewpoint()
{
  OvFoundation::OvObject* camera = getObject();
  const OvFoundation::OvAttributeInterface* attribute =
      isUsingLocalFrame() ? getLocalFrameAttribute() : getWorldFrameAttribute();
  if (camera == nullptr || attribute == nullptr)
    return;
  // Read into a matrix kept for it, which needs no setting up first.
  OvMat4<double>& frame = mReadFrame;
  if (!attribute->getValueAs(camera, frame, 0))
    return;
  // The frame this manipulator last wrote, read back unchanged, is the one its copy already
  // holds: the copy is taken back as it was instead of normalising the columns again.
  // Its scale is the one it was written with.
  const bool unchanged =
      mWrittenFrameValid && mWrittenToLocalFrame == isUsingLocalFrame() && sameBits(frame, mWrittenFrame);
  if (unchanged) {
    mRight = mWrittenCopy[0];
    mUp = mWrittenCopy[1];
    mForward = mWrittenCopy[2];
    mEye = mWrittenCopy[3];
  } else
    setFrame(frame);
  // The world frame just read is the one the next write replaces: its scale is kept for that
  // write, which then need not read the frame a second time.
  if (!isUsingLocalFrame()) {
    mReadScale = unchanged ? mWrittenScale : frameScale(frame);
    mReadScaleValid = true;
  }
}

bool OvTrackballManipulator::updateViewpoint()
{
  const bool readScaleValid = mReadScaleValid;
  mReadScaleValid = false;
  mWrittenFrameValid = false;
  OvFoundation::OvObject* camera = getObject();
  if (camera == nullptr)
    return false;
  const bool local = isUsingLocalFrame();
  const OvFoundation::OvAttributeInterface* attribute = local ? getLocalFrameAttribute() : getWorldFrameAttribute();
  if (attribute == nullptr) {
    OvFoundation::OvError::create(cUpdateError, OvFoundation::OvError::eWarning);
    return false;
  }
  OvMat4<double> frame = getTransform();
  OvVec3<double> scale(1, 1, 1);
  // A world frame keeps its scale; one read unscaled at the start of the event, with
  // nothing written since, has none to keep.
  if (!local && !(readScaleValid && mReadScale == scale)) {
    switch (keepWorldScale(camera, *attribute, readScaleValid, frame, scale)) {
    case eScaleUnreadable:
      OvFoundation::OvError::create(cUpdateError, OvFoundation::OvError::eWarning);
      return false;
    case eNoMatrix:
      return true;
    case eScaleKept:
      break;
    }
  }
  const OvWriteScope scope(*this);
  if (!attribute->setValueAs(camera, frame, 0)) {
    OvFoundation::OvError::create(cUpdateError, OvFoundation::OvError::eWarning);
    return false;
  }
  if (scope.ended)
    return true;
  rememberWrittenFrame(frame, scale);
  return true;
}

OvTrackballManipulator::OvScaleOutcome
OvTrackballManipulator::keepWorldScale(OvFoundation::OvObject* camera, const OvFoundation::OvAttributeInterface& world,
                                       bool readScaleValid, OvMat4<double>& frame, OvVec3<double>& scale) const
{
  // The camera keeps its scale: that of the frame read at the start of the event when
  // nothing was written since, else read now. The frame is read without boxing it in a
  // field where the attribute allows; a failed direct read goes through a field to tell a
  // failed read from another type.
  scale = mReadScale;
  if (!readScaleValid) {
    OvMat4<double> current;
    if (!world.getValueAs(camera, current, 0)) {
      OvField value;
      if (!world.getValue(camera, value, 0))
        return eScaleUnreadable;
      if (!value.isOfType<OvMat4<double>>())
        return eNoMatrix;
      current = value.getValue<OvMat4<double>>();
    }
    scale = frameScale(current);
  }
  if (scale != OvVec3<double>(1, 1, 1)) {
    OvMat4<double> scaling;
    scaling(0, 0) = scale.x;
    scaling(1, 1) = scale.y;
    scaling(2, 2) = scale.z;
    frame.multiply(getTransform(), scaling);
  }
  return eScaleKept;
}

void OvTrackballManipulator::rememberWrittenFrame(const OvMat4<double>& frame, const OvVec3<double>& scale)
{
  mWrittenFrame = frame;
  mWrittenScale = scale;
  mWrittenCopy[0] = mRight;
  mWrittenCopy[1] = mUp;
  mWrittenCopy[2] = mForward;
  mWrittenCopy[3] = mEye;
  mWrittenToLocalFrame = isUsingLocalFrame();
  mWrittenFrameValid = true;
}

// ---- Events

bool OvTrackballManipulator::handleEvents()
{
  const double none = std::numeric_limits<double>::quiet_NaN();
  return handleEvents(OvVec3<double>(none, none, none));
}

bool OvTrackballManipulator::handleEvents(const OvVec3<double>& point)
{
  if (getObject() == nullptr || !getIsEnabled())
    return false;
  // The scale read with the frame serves this event only; a manipulator that a listener of
  // its camera ended meanwhile is not written to.
  const OvWriteScope scope(*this);
  struct OvForgetReadScale
  {
    bool& valid;
    const OvWriteScope& scope;
    ~OvForgetReadScale()
    {
      if (!scope.ended)
        valid = false;
    }
  } forget{mReadScaleValid, scope};
  updateFromViewpoint();
  bool handled = false;
  OvInputEvent& current = editInputEvent();
  switch (current.getType()) {
  case OvInputEvent::eEventButtonPressed: {
    updateCenter(point);
    // The events before the press are forgotten; the press itself stays, so that the first
    // move of the drag is measured from where the button went down.
    const OvInputEvent press = current;
    OvManipulator::reset();
    editInputEvent() = press;
    handled = true;
    break;
  }
  case OvInputEvent::eEventButtonReleased:
    reset();
    handled = true;
    break;
  case OvInputEvent::eEventWheel:
    if (current.isVerticalWheel()) {
      updateCenter(point);
      handled = true;
    }
    break;
  case OvInputEvent::eEventTouchBegin:
  case OvInputEvent::eEventTouchUpdate:
  case OvInputEvent::eEventTouchEnd: {
    if (current.getType() != OvInputEvent::eEventTouchBegin && !current.getPointsList().empty()) {
      current.mX = current.getPointsList().front().getX();
      current.mY = current.getPointsList().front().getY();
    }
    OvFoundation::OvGesture* gesture = OvGestureRecognizer::recognizeGesture(*this);
    if (gesture == nullptr)
      return false;
    handled = true;
    switch (int32_t(gesture->getGestureType())) {
    case OvPanGesture::cGestureType: {
      const OvPanGesture* pan = static_cast<const OvPanGesture*>(gesture);
      current.mX = pan->getPoint().x;
      current.mY = pan->getPoint().y;
      updateCenter(point);
      doPan();
      break;
    }
    case OvPinchGesture::cGestureType: {
      const OvPinchGesture* pinch = static_cast<const OvPinchGesture*>(gesture);
      current.mX = pinch->getRotationCenter().x;
      current.mY = pinch->getRotationCenter().y;
      updateCenter(point);
      applyPinch(pinch);
      break;
    }
    case OvTiltGesture::cGestureType: {
      const OvTiltGesture* tilt = static_cast<const OvTiltGesture*>(gesture);
      OvInputEvent& previous = editPreviousInputEvent();
      if (tilt->getIndex() < previous.getPointsList().size()) {
        previous.mX = previous.getPointsList()[tilt->getIndex()].getX();
        previous.mY = previous.getPointsList()[tilt->getIndex()].getY();
      }
      current.mX = tilt->getOrientationPoint().x;
      current.mY = tilt->getOrientationPoint().y;
      if (current.getRecognizedGesture() == OvTiltGesture::cGestureType &&
          previous.getRecognizedGesture() != OvTiltGesture::cGestureType)
        updateCenter(point);
      doOrbit();
      break;
    }
    default:
      handled = false;
      break;
    }
    return handled;
  }
  default:
    break;
  }
  const int buttons = current.getButtons();
  if (buttons == mMaskOrbit || buttons == mMask2Orbit)
    return doOrbit() || handled;
  if (buttons == mMaskPan || buttons == mMask2Pan)
    return doPan() || handled;
  if (buttons == mMaskMove || buttons == mMask2Move)
    return doMove() || handled;
  if (buttons == mMaskZoom || buttons == mMask2Zoom)
    return doZoom() || handled;
  if (buttons == mMaskRotate || buttons == mMask2Rotate)
    return doRotate() || handled;
  return handled;
}

void OvTrackballManipulator::updateCenter(const OvVec3<double>& point)
{
  if (!mAutoCenter)
    return;
  OvGraphics::OvGraphicsView* view = getView();
  OvGraphics::OvGraphicsViewMultiPass* multiPass = editViewMultiPass();
  OvGraphics::OvGraphicsPass* pass = multiPass != nullptr ? multiPass->editMainPass() : nullptr;
  if (view == nullptr && pass == nullptr)
    return;
  // A point with an infinite component is no place to turn about: the scene under the
  // pointer gives the centre instead, as for no point at all.
  if (isFinitePoint(point)) {
    mCenter = point;
    return;
  }
  const int x = getInputEvent().getX();
  const int y = getInputEvent().getY();
  OvGraphics::OvIntersectionContext context;
  context.flags = OvGraphics::OvIntersectionContext::cBackFaceCulled | OvGraphics::OvIntersectionContext::cNearestOnly;
  context.maxDistance = DBL_MAX;
  std::vector<OvGraphics::OvIntersected*> results;
  if (view != nullptr)
    view->pick(unsigned(x), unsigned(y), results, context);
  else
    pass->pick(multiPass, unsigned(x), unsigned(y), results, context);
  if (!results.empty()) {
    mCenter = results.front()->getIntersectionPoint().position;
    for (OvGraphics::OvIntersected* result : results)
      result->destroy();
    return;
  }
  const OvFoundation::OvRay<double> ray = view != nullptr ? view->getRay(x, y, true) : multiPass->getRay(x, y, true);
  OvVec3<double> hit;
  bool behind = false;
  if (!mGround.intersectsRay(ray.getOrigin(), ray.getDirection(), hit, behind)) {
    mCenter = OvVec3<double>(0, 0, 0);
    return;
  }
  // Over the sky the ray meets the ground only behind the eye: a centre there would make a
  // wheel turn in move the camera backwards and orbits swing it about a point it cannot see.
  // The centre stays where it was.
  if (!behind)
    mCenter = hit;
}

bool OvTrackballManipulator::hasMotionEvents() const
{
  return getInputEvent().getType() != OvInputEvent::eEventNone &&
         getPreviousInputEvent().getType() != OvInputEvent::eEventNone;
}

double OvTrackballManipulator::apertureOrDefault() const
{
  const double aperture = getCameraVerticalAperture();
  return std::isnan(aperture) ? cQuarterPi : double(float(aperture));
}

double OvTrackballManipulator::backingRadius() const
{
  return mFocusRadius > 0.0 && std::isfinite(mFocusRadius) ? mFocusRadius : double(0.01f);
}

double OvTrackballManipulator::distanceFromCenter() const
{
  const double distance = (mCenter - mEye).getLength();
  return distance > 0.0 ? distance : backingRadius();
}

// ---- Motions

OvQuat<double> OvTrackballManipulator::turnAbout(const OvVec3<double>& axis, double angle)
{
  if (axis.isNull())
    return OvQuat<double>();
  // The quaternion OvQuat::setAxisAngle makes, with the sine and cosine it would compute.
  uint64_t bits;
  std::memcpy(&bits, &angle, sizeof bits);
  const OvHalfAngle* found = nullptr;
  for (const OvHalfAngle& entry : mHalfAngles)
    if (entry.angleBits == bits) {
      found = &entry;
      break;
    }
  if (found == nullptr) {
    const double half = angle * 0.5;
    OvHalfAngle& entry = mHalfAngles[mNextHalfAngle];
    mNextHalfAngle = (mNextHalfAngle + 1) % cHalfAngles;
    entry = OvHalfAngle{bits, std::sin(half), std::cos(half)};
    found = &entry;
  }
  return OvQuat<double>(axis.x * found->sine, axis.y * found->sine, axis.z * found->sine, found->cosine);
}

void OvTrackballManipulator::orbitBy(const OvQuat<double>& rotation)
{
  // The frame becomes Translate(centre) · turn · Translate(-centre) · frame. The two
  // translations only move the turn's origin, so the product is the turn applied to the
  // axes and to the eye's offset from the centre: the sums of the full products, in their
  // order, without building the 4x4 matrices. The turn is the 3x3 block that
  // OvMat4::setRotation makes of the quaternion, element for element.
  const double x = rotation.x;
  const double y = rotation.y;
  const double z = rotation.z;
  const double w = rotation.w;
  const double s = 2.0 / (x * x + y * y + z * z + w * w);
  const auto clamped = [](double value) { return value < -1.0 ? -1.0 : (value > 1.0 ? 1.0 : value); };
  const double turn[3][3] = {
      {clamped(1.0 - s * (y * y + z * z)), clamped(s * (x * y - z * w)), clamped(s * (x * z + y * w))},
      {clamped(s * (x * y + z * w)), clamped(1.0 - s * (x * x + z * z)), clamped(s * (y * z - x * w))},
      {clamped(s * (x * z - y * w)), clamped(s * (y * z + x * w)), clamped(1.0 - s * (x * x + y * y))}};
  const auto turned = [&turn](const OvVec3<double>& v) {
    return OvVec3<double>(turn[0][0] * v.x + turn[0][1] * v.y + turn[0][2] * v.z,
                          turn[1][0] * v.x + turn[1][1] * v.y + turn[1][2] * v.z,
                          turn[2][0] * v.x + turn[2][1] * v.y + turn[2][2] * v.z);
  };
  // The axes read back normalised, as setAxes takes them.
  const OvVec3<double> pivot = turned(-mCenter) + mCenter;
  const OvVec3<double> back = turned(-mForward);
  mRight = turned(mRight).normalized();
  mUp = turned(mUp).normalized();
  mForward = (-back).normalized();
  mEye = turned(mEye) + pivot;
}

bool OvTrackballManipulator::doOrbit()
{
  if (!hasMotionEvents())
    return false;
  const OvFoundation::OvRect<int> area = viewArea();
  const double dx = normalizedX(area, getInputEvent().getX() - getPreviousInputEvent().getX());
  double dy = normalizedY(area, getInputEvent().getY() - getPreviousInputEvent().getY());
  if (dx == 0.0 && dy == 0.0)
    return false;
  if (mOrbitInverseCtrl)
    dy = -dy;
  const OvQuat<double> horizontal = turnAbout(mBasisUp, -mOrbitSpeed * dx);
  const OvQuat<double> vertical = turnAbout(mRight, mOrbitSpeed * dy);
  orbitBy((horizontal * vertical).normalized());
  return updateViewpoint();
}

bool OvTrackballManipulator::doPan()
{
  if (!hasMotionEvents())
    return false;
  const OvFoundation::OvRect<int> area = viewArea();
  const double dx = normalizedX(area, getInputEvent().getX() - getPreviousInputEvent().getX());
  const double dy = normalizedY(area, getInputEvent().getY() - getPreviousInputEvent().getY());
  if (dx == 0.0 && dy == 0.0)
    return false;
  const double aperture = apertureOrDefault();
  const double aspect = aspectRatio(area);
  OvVec3<double> eye;
  if (mOrthographicMovements) {
    eye = mEye + (mRight * (-dx / 2.0 * aspect) + mUp * (dy / 2.0)) * (mPanSpeed * aperture);
  } else {
    const double distance = distanceFromCenter();
    eye = mEye + (mUp * dy + mRight * (-dx * aspect)) * (distance * aperture / 2.0 * mPanSpeed);
  }
  if (!keepsAFiniteCamera(eye, 1.0))
    return false;
  mEye = eye;
  return updateViewpoint();
}

bool OvTrackballManipulator::doMove()
{
  if (!hasMotionEvents())
    return false;
  const OvFoundation::OvRect<int> area = viewArea();
  double dx = normalizedX(area, getInputEvent().getX() - getPreviousInputEvent().getX());
  const double dy = normalizedY(area, getInputEvent().getY() - getPreviousInputEvent().getY());
  if (dx == 0.0 && dy == 0.0)
    return false;
  if (mMoveInverseCtrl)
    dx = -dx;
  const double k = distanceFromCenter() * apertureOrDefault() * 0.5 * mMoveSpeed;
  const OvVec3<double> eye = mEye + mForward * (-dy * k) + mRight * (dx * k);
  if (!keepsAFiniteCamera(eye, 1.0))
    return false;
  mEye = eye;
  return updateViewpoint();
}

bool OvTrackballManipulator::doZoom()
{
  const OvInputEvent& current = getInputEvent();
  // A wheel step carries its amount: it needs no event before it, so the first step after
  // the manipulator is made or after a click zooms like the others.
  const bool wheel = (current.getButtons() & 32) != 0 && current.isVerticalWheel();
  if (wheel ? current.getType() == OvInputEvent::eEventNone : !hasMotionEvents())
    return false;
  // A sideways wheel turn carries no zoom; measured as a drag it would zoom by wherever the
  // pointer happened to be at the event before it.
  if (current.getType() == OvInputEvent::eEventWheel && !current.isVerticalWheel())
    return false;
  double amount = 0.0;
  if (wheel)
    amount = current.getDeltaWheel() / 1200.0;
  else if (!current.isTouchEvent())
    amount = normalizeY(getPreviousInputEvent().getY() - current.getY());
  else
    amount = current.getDeltaWheel() / 100.0;
  if (amount == 0.0)
    return false;
  const double factor = std::max(1.0 - amount * mZoomSpeed, 0.1);
  OvVec3<double> direction = mCenter - mEye;
  // Zooming out measures from the centre even with the eye on it; zooming in gets no closer.
  double distance = direction.getLength();
  if (factor > 1.0 && !(distance > 0.0))
    distance = backingRadius();
  direction.normalize();
  const double step = distance - factor * distance;
  // Zooming out, or the eye on the centre (no direction to it): along the view direction.
  if (factor > 1.0 || !(distance > 0.0))
    direction = mForward;
  // A step out past the largest number would leave the camera nowhere: it is not taken.
  const OvVec3<double> target = mEye + direction * step;
  if (!keepsAFiniteCamera(target, factor))
    return false;
  moveEyeToPosition(target, factor);
  return updateViewpoint();
}

bool OvTrackballManipulator::keepsAFiniteCamera(const OvVec3<double>& position, double factor) const
{
  // The distance to the centre too, which pans, moves and zooms measure by (finite exactly
  // when its square is).
  if (!isFinitePoint(position) || !std::isfinite((mCenter - position).getSqrLength()))
    return false;
  if (!mOrthographicMovements)
    return true;
  const double aperture = getCameraVerticalAperture();
  return std::isnan(aperture) || std::isfinite(float(double(float(aperture)) * factor));
}

void OvTrackballManipulator::moveEyeToPosition(const OvVec3<double>& position, double factor)
{
  if (!mOrthographicMovements) {
    mEye = position;
    return;
  }
  const double aperture = getCameraVerticalAperture();
  if (std::isnan(aperture)) {
    mEye = position;
    return;
  }
  setCameraVerticalAperture(double(float(aperture)) * factor);
  mReadScaleValid = false;
  const OvFoundation::OvPlane<double> plane(mForward, mEye);
  mEye = plane.projectPoint(position, -mForward);
}

bool OvTrackballManipulator::doRotate()
{
  if (!hasMotionEvents())
    return false;
  const OvFoundation::OvRect<int> area = viewArea();
  double dx = normalizedX(area, getInputEvent().getX() - getPreviousInputEvent().getX());
  double dy = normalizedY(area, getInputEvent().getY() - getPreviousInputEvent().getY());
  if (dx == 0.0 && dy == 0.0)
    return false;
  if (mRotateInverseCtrl) {
    dx = -dx;
    dy = -dy;
  }
  const OvQuat<double> pitch = turnAbout(mRight, -mRotateSpeed * dy);
  mUp = pitch.rotate(mUp);
  mForward = pitch.rotate(mForward);
  const OvQuat<double> yaw = turnAbout(mBasisUp, -mRotateSpeed * dx);
  mForward = yaw.rotate(mForward);
  mRight = yaw.rotate(mRight);
  // The turns round off a little each step, and the frame read back is this copy: made
  // orthonormal again here, so that steps in a row do not skew or stretch it.
  mForward.normalize();
  mRight = (mRight - mForward * mRight.dot(mForward)).normalized();
  mUp.setCross(mRight, mForward);
  return updateViewpoint();
}

void OvTrackballManipulator::applyPinch(const OvPinchGesture* pinch)
{
  if (pinch == nullptr)
    return;
  const double angle = pinch->getRotationAngle() * cDegree;
  const double scale = pinch->getScaleFactor();
  OvVec3<double> eye;
  OvQuat<double> rotation;
  getTransform().getTranslationAndRotation(eye, rotation);
  OvMat4<double> turn;
  turn.setRotation(rotation);
  const auto column = [&turn](unsigned c) {
    return OvVec3<double>(std::clamp(turn(0, c), -1.0, 1.0), std::clamp(turn(1, c), -1.0, 1.0),
                          std::clamp(turn(2, c), -1.0, 1.0))
        .normalized();
  };
  // The points one ahead of the eye and one to its right, turned with it, give the new axes
  // as their differences from the eye. Those differences are the axes turned by the same
  // rotation: taken so, they keep their precision however far the eye is from the origin,
  // where eye + axis would round the axis away.
  OvVec3<double> forward = -column(2);
  OvVec3<double> right = column(0);
  if (mOrthographicMovements) {
    right = axisAngle(mForward, -angle).rotate(right);
  } else {
    // About the scene's up, as horizontal orbits turn: in a scene whose up is z a turn about
    // y would roll the camera over instead.
    const OvQuat<double> about = axisAngle(mBasisUp, angle);
    eye = about.rotate(eye - mCenter) + mCenter;
    forward = about.rotate(forward);
    right = about.rotate(right);
  }
  mForward = forward.normalized();
  mRight = (right - mForward * right.dot(mForward)).normalized();
  mUp.setCross(mRight, mForward);
  // A pinch that would take the eye or the aperture past the largest number turns only.
  // Fingers moving together back an eye on the centre away like a zoom out.
  const OvVec3<double> scaled = scale > 1.0 && eye == mCenter ? eye - mForward * (backingRadius() * (scale - 1.0))
                                                              : mCenter + (eye - mCenter) * scale;
  if (keepsAFiniteCamera(scaled, scale))
    moveEyeToPosition(scaled, scale);
  else
    moveEyeToPosition(eye, 1.0);
  updateViewpoint();
}

void OvTrackballManipulator::doRightOrbit(double angle)
{
  orbitBy(axisAngle(mRight, angle).normalized());
}

void OvTrackballManipulator::doUpOrbit(double angle)
{
  orbitBy(axisAngle(mBasisUp, angle).normalized());
}

// ---- Framing

void OvTrackballManipulator::focusFront(const OvFoundation::OvVolume<double>& volume)
{
  if (!isFramable(volume))
    return;
  updateFromViewpoint();
  mFocusRadius = volume.getRadius();
  mCenter = volume.getCenter();
  mForward = mBasisForward;
  mUp = mBasisUp;
  mRight = mBasisRight;
  mEye = mCenter - mForward * mFocusRadius;
  updateViewpoint();
}

void OvTrackballManipulator::focusPerspective(const OvFoundation::OvVolume<double>& volume)
{
  focusPerspective(volume, -cQuarterPi * 2.0 / 3.0, -cQuarterPi * 2.0 / 3.0, 2.0);
}

void OvTrackballManipulator::focusPerspective(const OvFoundation::OvVolume<double>& volume, double upAngle,
                                              double rightAngle, double distanceFactor)
{
  if (!isFramable(volume))
    return;
  const OvWriteScope scope(*this);
  focusFront(volume);
  if (scope.ended)
    return;
  doRightOrbit(rightAngle);
  doUpOrbit(upAngle);
  mEye = mCenter - mForward * (mFocusRadius * distanceFactor);
  updateViewpoint();
}

} // namespace OvApplication
