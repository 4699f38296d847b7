/*
 * Keeps the settings for tracing decals into a group node and the state of the trace, and measures
 * the angles between two decal frames. A trace opens with beginTrace(), which needs a group node,
 * and closes with endTrace(); the group node cannot change in between. Both sets of decal
 * parameters are copies owned by the tracer, and the setters write into them, so the caller's
 * objects are not held.
 */
#include "ScenePassPackage/OvDecalTracer.h"

#include "ScenePassPackage/OvDecalParameters.h"

#include "SceneGraphPackage/OvGroupNode.h"

#include "MathPackage/OvMat3.h"

#include <cmath>

namespace OvScene {

using OvFoundation::OvVec3;

namespace {
const double cPi = 3.141592653589793;
const double cTwoPi = 6.283185307179586;

// The frame whose rows are -side, normal and direction.
OvFoundation::OvMat3<double> frameRows(const OvVec3<double>& side, const OvVec3<double>& normal,
                                       const OvVec3<double>& direction)
{
  // The side is negated so that, for a side equal to direction cross normal as in
  // decalAxisLengths(), the rows have determinant +1. They then form a rotation, from which Euler
  // angles can be taken, and not a mirrored frame.
  OvFoundation::OvMat3<double> m;
  const OvVec3<double> rows[3] = {side * -1.0, normal, direction};
  for (unsigned r = 0; r < 3; ++r) {
    m(r, 0) = rows[r].x;
    m(r, 1) = rows[r].y;
    m(r, 2) = rows[r].z;
  }
  return m;
}
} // namespace

// Null parameters are accepted: OvDecalParameters::create() then copies the defaults, so both
// members point to an object from the start.
OvDecalTracer::OvDecalTracer(const OvVec3<double>& angleThreshold, const OvVec3<double>& decalsSize,
                             const OvDecalParameters* decalsParameters,
                             const OvDecalParameters* transitionDecalsParameters, const OvGraphics::OvShader* shader)
  : mAngleThreshold(angleThreshold)
  , mDecalsSize(decalsSize)
  , mDecalsParameters(OvDecalParameters::create(decalsParameters))
  , mTransitionDecalsParameters(OvDecalParameters::create(transitionDecalsParameters))
  , mShader(shader)
{
}

OvDecalTracer::~OvDecalTracer()
{
  mDecalsParameters.reset();
  mTransitionDecalsParameters.reset();
}

// Refused while a trace is open or without a group node; the state is then unchanged.
bool OvDecalTracer::beginTrace(const OvVec3<double>&, const OvVec3<double>&, const OvVec3<double>&, double)
{
  if (mTracing || mGroupNode == nullptr)
    return false;
  mTracing = true;
  return true;
}

bool OvDecalTracer::continueTrace(const OvVec3<double>&, const OvVec3<double>&)
{
  return mTracing;
}

// Returns false when no trace is open, so a second call in a row has no effect.
bool OvDecalTracer::endTrace(double)
{
  if (!mTracing)
    return false;
  mCurrentDecal = nullptr;
  mTracing = false;
  return true;
}

// Assigns into the owned object instead of replacing it, so a pointer obtained earlier from the
// tracer sees the new values. Null is ignored.
void OvDecalTracer::setDecalsParameters(const OvDecalParameters* parameters)
{
  if (parameters != nullptr)
    *mDecalsParameters = *parameters;
}

void OvDecalTracer::setTransitionDecalsParameters(const OvDecalParameters* parameters)
{
  if (parameters != nullptr)
    *mTransitionDecalsParameters = *parameters;
}

// Ignored during a trace, so the node that beginTrace() checked stays until endTrace(). Null is
// accepted outside one and makes the next beginTrace() fail.
void OvDecalTracer::setGroupNode(const OvGroupNode* node)
{
  if (!mTracing)
    mGroupNode = const_cast<OvGroupNode*>(node);
}

// Brings an angle in radians into the range from -pi to pi, both ends included: 7 becomes about
// 0.717 and -4 about 2.283.
double OvDecalTracer::modAngle(double angle)
{
  // Returned as it came; fmod() would turn an infinity into NaN.
  if (!std::isfinite(angle))
    return angle;
  // Far outside a turn the whole turns go at once.
  if (std::fabs(angle) > 64.0 * cTwoPi)
    angle = std::fmod(angle, cTwoPi);
  // After fmod() the angle is within one turn, so a single step is enough; below that threshold
  // the loops take at most 64.
  while (angle > cPi)
    angle -= cTwoPi;
  while (angle < -cPi)
    angle += cTwoPi;
  return angle;
}

// Gives the absolute angles between frames A and B, each at most pi, so swapping the frames does
// not change the result.
OvVec3<double> OvDecalTracer::getAngle(const OvVec3<double>& directionA, const OvVec3<double>& sideA,
                                       const OvVec3<double>& normalA, const OvVec3<double>& directionB,
                                       const OvVec3<double>& sideB, const OvVec3<double>& normalB)
{
  const OvVec3<double> e1 = frameRows(sideA, normalA, directionA).getEulerAngles();
  const OvVec3<double> e2 = frameRows(sideB, normalB, directionB).getEulerAngles();
  const OvVec3<double> e = e2 - e1;
  // The difference is wrapped before the absolute value: angles of 3.1 and -3.1 differ by -6.2,
  // which wraps to about 0.083. The components come out in the order y, x, z of the Euler angles,
  // and a threshold compared with them must use the same order.
  return OvVec3<double>(std::fabs(modAngle(e.y)), std::fabs(modAngle(e.x)), std::fabs(modAngle(e.z)));
}

// ---- Registration.

OV_CLASS_DEFINITION(OvDecalTracer, "OvDecalTracer", OvFoundation::OvObject, 0)
{
  typedef OvDecalTracer C;
  const auto* getAngleThreshold = block.method("getAngleThreshold", &C::getAngleThreshold);
  const auto* setAngleThreshold = block.method("setAngleThreshold", &C::setAngleThreshold);
  const auto* getDecalsSize = block.method("getDecalsSize", &C::getDecalsSize);
  const auto* setDecalsSize = block.method("setDecalsSize", &C::setDecalsSize);
  const auto* getDecalsParameters = block.method("getDecalsParameters", &C::getDecalsParameters);
  const auto* setDecalsParameters = block.method("setDecalsParameters", &C::setDecalsParameters);
  const auto* getTransition = block.method("getTransitionDecalsParameters", &C::getTransitionDecalsParameters);
  const auto* setTransition = block.method("setTransitionDecalsParameters", &C::setTransitionDecalsParameters);
  const auto* getShader = block.method("getShader", &C::getShader);
  const auto* setShader = block.method("setShader", &C::setShader);
  const auto* getGroupNode = block.method("getGroupNode", &C::getGroupNode);
  const auto* setGroupNode = block.method("setGroupNode", &C::setGroupNode);
  // The trace state is reached through methods alone; it has no attribute, unlike the settings
  // below.
  block.method("isTracing", &C::isTracing);
  block.method("beginTrace", &C::beginTrace);
  block.method("continueTrace", &C::continueTrace);
  block.method("endTrace", &C::endTrace);
  block.attribute("AngleThreshold", getAngleThreshold, setAngleThreshold);
  block.attribute("DecalsSize", getDecalsSize, setDecalsSize);
  block.attribute("DecalsParameters", getDecalsParameters, setDecalsParameters);
  block.attribute("TransitionDecalsParameters", getTransition, setTransition);
  block.attribute("Shader", getShader, setShader);
  block.attribute("GroupNode", getGroupNode, setGroupNode);
}

} // namespace OvScene
