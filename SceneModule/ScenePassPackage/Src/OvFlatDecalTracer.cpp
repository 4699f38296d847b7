/*
 * Lays a chain of flat decals along a traced path: beginTrace can put down a transition decal,
 * continueTrace either stretches the current strip or opens a new one, and endTrace can close with
 * another transition. Points, directions and normals arrive in world coordinates and are turned
 * into the group node's own coordinates through OvFrame just before they are stored in a decal.
 * Between calls the tracer remembers the last accepted point, the direction and normal of the
 * current strip's first segment, and the start data that lets the strip be recomputed from its
 * origin. The base class keeps the tracing state and can refuse a call, so its method runs before
 * the tracer's own state changes.
 */
#include "ScenePassPackage/OvFlatDecalTracer.h"

#include "ScenePassPackage/OvFlatDecal.h"
#include "ScenePassPackage/Src/OvDecalAxisLengths.h"

#include "SceneGraphPackage/OvGroupNode.h"

#include "MathPackage/OvAffineDecomposition.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvError.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace OvScene {

using OvFoundation::OvVec3;
typedef OvVec3<double> VecD;

// The group's placement, read once per operation. Rotation and scale are taken from the inverse
// matrix, so they lead from world to local: a group scaled by 2 has 0.5 here.
struct OvFlatDecalTracer::OvFrame
{
  OvFoundation::OvMat4<double> world;
  OvFoundation::OvMat4<double> inverse;
  OvFoundation::OvQuat<double> rotation;
  VecD scale{1.0, 1.0, 1.0};

  // Uses the whole inverse matrix, translation included, which fits places and not directions.
  VecD toLocalPoint(const VecD& p) const
  {
    VecD out;
    inverse.transformPoint(p, out);
    return out;
  }
  // Applies the rotation alone, so a vector keeps its length and the group's scale must be handled
  // apart, through toLocalSize.
  VecD toLocalVector(const VecD& v) const { return rotation.rotate(v); }
  // The local extents of a decal of world extents `s` laid along `direction` on a surface of
  // normal `normal`: each axis shortened by the stretch of the axis it lies along.
  VecD toLocalSize(const VecD& s, const VecD& direction, const VecD& normal) const
  {
    const VecD lengths = Detail::decalAxisLengths(inverse, direction, normal, scale);
    return VecD(s.x * lengths.x, s.y * lengths.y, s.z * lengths.z);
  }
  // Undoes toLocalVector: the world direction of a decal's direction or normal. The group's
  // scale takes no part, as it took none on the way in.
  VecD toWorldVector(const VecD& v) const { return rotation.getInverse().rotate(v); }
};

namespace {
// A quarter turn: cornerRule changes sides when the path bends by this much or more.
const double cPiOverTwo = 3.141592653589793 / 2.0;

VecD normalized(const VecD& v)
{
  VecD out = v;
  out.normalize();
  return out;
}

// The heading of v in the x-z plane, used to tell left from right turns.
double heading(const VecD& v)
{
  // Rounding can push a component of a unit vector just past 1, where acos gives NaN; the clamp
  // keeps it in range.
  const double x = std::max(-1.0, std::min(1.0, -v.x));
  // The sign of z separates the two half planes that acos alone would merge: (0, 0, -1) gives
  // +pi/2, (0, 0, 1) gives -pi/2, (-1, 0, 0) gives 0 and (1, 0, 0) gives -pi.
  return v.z < 0.0 ? std::acos(x) : -std::acos(x);
}

// What cornerRule hands back: the anchored corner, a vector whose direction and magnitude are
// those of the strip, and the corner of the decal that the anchor stands for.
struct OvCorner
{
  VecD corner;
  VecD length;
  OvDecalParameters::OvPositioning positioning;
};

// The start corner, direction and anchor of a strip from anchor point a, the side u of the
// segment before it, its own side v, the turn and the target point p.
OvCorner cornerRule(const VecD& a, const VecD& u, const VecD& v, double diff, const VecD& p, double width)
{
  const double h = width / 2.0;
  OvCorner result;
  if (diff > 0.0 && diff < cPiOverTwo) {
    // Gentle turn with a positive difference: the strip hangs from the +u edge of the previous
    // segment and is anchored on its right, so the two decals meet at that edge.
    result.corner = a + u * h;
    result.length = p - (result.corner - v * h);
    result.positioning = OvDecalParameters::eBottomRight;
  } else if (diff >= cPiOverTwo) {
    // Sharp positive turn, a quarter turn included: the corner moves to the other edge and the
    // target shifts by a full width to match. For a complete reversal, with v = -u, the shifts
    // cancel and the length is p - a again.
    result.corner = a - u * h;
    result.length = (p + v * width) - (result.corner + v * h);
    result.positioning = OvDecalParameters::eBottomRight;
  } else if (diff > -cPiOverTwo) {
    // Gentle negative turn, and also the straight case. With a = (0, 0, 0), u = v = (0, 0, 1), p =
    // (10, 0, 0) and width 2, the corner is (0, 0, -1) and the length is (10, 0, 0).
    result.corner = a - u * h;
    result.length = p - (result.corner + v * h);
    result.positioning = OvDecalParameters::eBottomLeft;
  } else {
    // Mirror image of the sharp positive case; a difference of exactly -pi/2 lands here.
    result.corner = a + u * h;
    result.length = (p - v * width) - (result.corner - v * h);
    result.positioning = OvDecalParameters::eBottomLeft;
  }
  return result;
}

// All three angles must pass, and a value equal to its threshold passes. A NaN angle fails the
// comparison, which makes continueTrace open a new strip.
bool within(const VecD& angle, const VecD& threshold)
{
  return angle.x <= threshold.x && angle.y <= threshold.y && angle.z <= threshold.z;
}

bool isFiniteVector(const VecD& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A point, a way or a length that is not finite would give decals of no place or size: the
// call is reported and the trace is left as it was.
bool refusedTraceValues(bool finite, const char* operation)
{
  // The result is inverted with respect to the trace methods: true means refused, and the caller
  // then returns false.
  if (finite)
    return false;
  OvFoundation::OvError::create(std::string("OvFlatDecalTracer::") + operation +
                                    " => A point, direction, normal or length is not finite; the trace is left as "
                                    "it was",
                                OvFoundation::OvError::eWarning);
  return true;
}
} // namespace

OvFlatDecalTracer* OvFlatDecalTracer::create()
{
  // A tenth of pi is the largest turn, for each of the three angles, that still stretches a strip.
  const double angle = 0.3141592653589793;
  return create(VecD(angle, angle, angle), VecD(1.0, 1.0, 1.0), &OvDecalParameters::getDefault(),
                &OvDecalParameters::getDefault(), nullptr);
}

OvFlatDecalTracer* OvFlatDecalTracer::create(const VecD& angleThreshold, const VecD& decalsSize,
                                             const OvDecalParameters* decalsParameters,
                                             const OvDecalParameters* transitionDecalsParameters,
                                             const OvGraphics::OvShader* shader)
{
  // Null parameter sets are replaced here because copyParameters takes its source by reference.
  // The shader may stay null and is passed on as it is.
  const OvDecalParameters* fallback = &OvDecalParameters::getDefault();
  return new OvFlatDecalTracer(angleThreshold, decalsSize, decalsParameters != nullptr ? decalsParameters : fallback,
                               transitionDecalsParameters != nullptr ? transitionDecalsParameters : fallback, shader);
}

OvFlatDecalTracer::OvFrame OvFlatDecalTracer::getFrame() const
{
  // Built anew for each operation, so a group moved during a trace affects the decals placed or
  // stretched from then on.
  OvFrame frame;
  frame.world = mGroupNode->getWorldFrame();
  frame.world.getInverse(frame.inverse);
  bool unitScale = false;
  VecD translation;
  OvFoundation::OvQuat<double> scaleOrientation;
  // Decomposing the inverse gives the world-to-local rotation and scale directly; the translation
  // and scale orientation are not kept, since points go through the full matrix.
  OvFoundation::decomposeMatrix(frame.inverse.getValue(), frame.inverse.isIdentity(), unitScale, translation,
                                frame.rotation, frame.scale, scaleOrientation);
  return frame;
}

OvDecalParameters* OvFlatDecalTracer::copyParameters(const OvDecalParameters& source, const OvFrame& frame,
                                                     const VecD& direction, const VecD& normal) const
{
  // The copy belongs to the caller, which destroys it once the decal is made; the shared source
  // set is never edited.
  OvDecalParameters* copy = OvDecalParameters::create(&source);
  // The factors that shrink the decal's size also divide its two-dimensional scale, to make up for
  // the group's stretch. With k.x = 0.5, a width of 4 is stored as 2 and a scale of 1 becomes 2.
  // The second component pairs with k.z because a strip's length runs along z.
  const VecD k = Detail::decalAxisLengths(frame.inverse, direction, normal, frame.scale);
  if (k.x != 1.0 || k.y != 1.0 || k.z != 1.0)
    copy->setScale(OvFoundation::OvVec2<double>(copy->getScale().x / k.x, copy->getScale().y / k.z));
  return copy;
}

OvFlatDecal* OvFlatDecalTracer::makeDecal(const OvDecalParameters& parameters, const VecD& position, const VecD& size,
                                          const VecD& normal, const VecD& direction,
                                          OvDecalParameters::OvPositioning positioning, const OvFrame& frame)
{
  OvFlatDecal* decal = OvFlatDecal::create(&parameters, mShader);
  // The given parameters serve as a template; the placement is written to the decal's own set.
  OvDecalParameters* own = decal->editParameters();
  own->setPosition(frame.toLocalPoint(position));
  // The size needs the world direction and normal, not the local ones, because toLocalSize
  // measures them against the inverse matrix itself.
  own->setSize(frame.toLocalSize(size, direction, normal));
  own->setNormal(normalized(frame.toLocalVector(normal)));
  own->setDirection(frame.toLocalVector(direction));
  own->setPositioning(positioning);
  mGroupNode->insertChild(decal, ~0u);
  return decal;
}

void OvFlatDecalTracer::handCurrentDecalToManager()
{
  // While a strip can still grow, its managed flag is held back in mCurrentDecalWasManaged. This
  // gives it back, and clearing the memory afterwards makes a second call do nothing.
  if (mCurrentDecalWasManaged && mCurrentDecal != nullptr)
    mCurrentDecal->setManaged(true);
  mCurrentDecalWasManaged = false;
}

bool OvFlatDecalTracer::beginTrace(const VecD& position, const VecD& direction, const VecD& normal, double length)
{
  // Values are checked before the base class is called, so a refused start leaves its tracing
  // state alone too.
  if (refusedTraceValues(isFiniteVector(position) && isFiniteVector(direction) && isFiniteVector(normal) &&
                             std::isfinite(length),
                         "beginTrace"))
    return false;
  if (!OvDecalTracer::beginTrace(position, direction, normal, length))
    return false;
  // A length of zero or below means no opening transition; the trace still starts.
  if (length > 0.0) {
    const OvFrame frame = getFrame();
    const double width = mDecalsSize.x;
    const VecD side = normalized(direction.cross(normal));
    OvDecalParameters* parameters = copyParameters(*mTransitionDecalsParameters, frame, direction, normal);
    // The position is the middle of the edge while the decal is anchored at a corner, hence the
    // shift by half a width along the side: 1 unit for a width of 2.
    makeDecal(*parameters, position - side * (width / 2.0), VecD(width, mDecalsSize.y, length), normal, direction,
              OvDecalParameters::eTopLeft, frame);
    parameters->destroy();
  }
  // Kept in world coordinates; the first continueTrace measures its turn against them.
  mLastDirection = direction;
  mLastNormal = normal;
  mLastPoint = position;
  return true;
}

bool OvFlatDecalTracer::continueTrace(const VecD& position, const VecD& normal)
{
  if (refusedTraceValues(isFiniteVector(position) && isFiniteVector(normal), "continueTrace"))
    return false;
  if (!OvDecalTracer::continueTrace(position, normal))
    return false;
  const VecD delta = position - mLastPoint;
  // A point on top of the last one gives no direction. The negated test also catches NaN.
  // mLastPoint stays, so the next step is measured from the last accepted point.
  if (!(delta.getLength() >= DBL_EPSILON))
    return false;
  const OvFrame frame = getFrame();
  const double width = mDecalsSize.x;
  const VecD direction = normalized(delta);
  const VecD unitNormal = normalized(normal);
  const VecD side = normalized(direction.cross(unitNormal));
  const VecD lastSide = normalized(mLastDirection.cross(mLastNormal));
  // mLastDirection changes only when a strip is opened, so this measures the drift since the
  // strip's first segment and not the last bend. With a threshold of 0.3 and steps turning 0.2 the
  // same way, the first bend stretches and the second, at 0.4, opens a new strip.
  const VecD turnFromStart = getAngle(mLastDirection, lastSide, mLastNormal, direction, side, unitNormal);
  bool stretch = false;
  if (mCurrentDecal != nullptr) {
    // The strip's own frame, back in world coordinates.
    const VecD stripDirection = frame.toWorldVector(mCurrentDecal->getParameters()->getDirection());
    const VecD stripNormal = frame.toWorldVector(mCurrentDecal->getParameters()->getNormal());
    const VecD stripSide = normalized(stripDirection.cross(stripNormal));
    const VecD turnFromStrip = getAngle(stripDirection, stripSide, stripNormal, direction, side, unitNormal);
    // Both limits must hold, against the first segment and against the strip as it now lies.
    // Without a current decal there is nothing to stretch and a new strip is made.
    stretch = within(turnFromStart, mAngleThreshold) && within(turnFromStrip, mAngleThreshold);
  }
  if (stretch) {
    // A stretched strip is laid again from its start to the new point, so small bends in between
    // are replaced by one straight decal.
    const VecD v = normalized(position - mStripStartPoint);
    const VecD& u = mStripStartDirection;
    // The turn is taken from the segment before the strip, so the joint with the previous decal is
    // worked out again as the strip swings.
    const double diff = modAngle(heading(u) - heading(v));
    const VecD uSide = normalized(u.cross(mStripStartNormal));
    const VecD vSide = normalized(v.cross(unitNormal));
    const OvCorner corner = cornerRule(mStripStartPoint, uSide, vSide, diff, position, width);
    OvDecalParameters* own = mCurrentDecal->editParameters();
    own->setPosition(frame.toLocalPoint(corner.corner));
    // The corner rule tilts the length vector away from v, so the normal is rebuilt to be
    // perpendicular to the real strip.
    const VecD stripNormal = normalized(vSide.cross(corner.length));
    own->setSize(frame.toLocalSize(VecD(width, mDecalsSize.y, corner.length.getLength()), corner.length, stripNormal));
    own->setNormal(frame.toLocalVector(stripNormal));
    own->setDirection(frame.toLocalVector(corner.length));
    own->setPositioning(corner.positioning);
  } else {
    const double diff = modAngle(heading(mLastDirection) - heading(direction));
    const OvCorner corner = cornerRule(mLastPoint, lastSide, side, diff, position, width);
    // Saved before mLastDirection and mLastNormal are overwritten: later stretches need the
    // segment that came before this strip.
    mStripStartDirection = mLastDirection;
    mStripStartNormal = mLastNormal;
    mStripStartPoint = mLastPoint;
    mLastDirection = direction;
    mLastNormal = unitNormal;
    OvDecalParameters* parameters =
        copyParameters(*mDecalsParameters, frame, corner.length, normalized(side.cross(corner.length)));
    // Must come before mCurrentDecal and mCurrentDecalWasManaged are replaced, as it acts on the
    // strip being left.
    handCurrentDecalToManager();
    mCurrentDecalWasManaged = parameters->isManaged();
    // The new strip starts unmanaged because later calls may still stretch it; the wish to be
    // managed was noted just above.
    parameters->setManaged(false);
    mCurrentDecal = makeDecal(*parameters, corner.corner, VecD(width, mDecalsSize.y, corner.length.getLength()),
                              normalized(side.cross(corner.length)), corner.length, corner.positioning, frame);
    parameters->destroy();
  }
  mLastPoint = position;
  return true;
}

bool OvFlatDecalTracer::endTrace(double length)
{
  if (!isTracing() || refusedTraceValues(std::isfinite(length), "endTrace"))
    return false;
  // Without any strip the closing transition follows the direction and normal of beginTrace;
  // otherwise it follows the strip as it was finally laid.
  VecD direction = mLastDirection;
  VecD normal = mLastNormal;
  const OvFrame frame = getFrame();
  if (mCurrentDecal != nullptr) {
    direction = frame.toWorldVector(mCurrentDecal->getParameters()->getDirection());
    normal = frame.toWorldVector(mCurrentDecal->getParameters()->getNormal());
  }
  // The last strip is finished too: it goes to its manager as the replaced ones did.
  handCurrentDecalToManager();
  OvDecalTracer::endTrace(length);
  if (length > 0.0) {
    const double width = mDecalsSize.x;
    const VecD side = normalized(direction.cross(normal));
    OvDecalParameters* parameters = copyParameters(*mTransitionDecalsParameters, frame, direction, normal);
    // Same half-width shift as the opening transition, but anchored at the bottom so that it
    // starts from the last point.
    makeDecal(*parameters, mLastPoint - side * (width / 2.0), VecD(width, mDecalsSize.y, length), normal, direction,
              OvDecalParameters::eBottomLeft, frame);
    parameters->destroy();
  }
  return true;
}

// ---- Registration.

OV_CLASS_DEFINITION(OvFlatDecalTracer, "OvFlatDecalTracer", OvDecalTracer, 0)
{
  // The lambda and the casts below pick one of the two create overloads, which a bare name could
  // not do.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", static_cast<OvFlatDecalTracer* (*)()>(&OvFlatDecalTracer::create));
  block.constructor(
      "create",
      static_cast<OvFlatDecalTracer* (*)(const VecD&, const VecD&, const OvDecalParameters*, const OvDecalParameters*,
                                         const OvGraphics::OvShader*)>(&OvFlatDecalTracer::create));
  typedef OvFlatDecalTracer C;
  block.method("beginTrace", &C::beginTrace);
  block.method("continueTrace", &C::continueTrace);
  block.method("endTrace", &C::endTrace);
}

} // namespace OvScene
