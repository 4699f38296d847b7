/*
 * Adds a bounded translation, rotation and scale on top of a transform node's own frame, applied
 * in the axes of a put matrix. The setters refuse values that are not numbers, clamp the rest to
 * the bounds and mark the cached frame stale; getLocalFrame then rebuilds it on the next request.
 * Cloning and writing raise a shared flag that makes getLocalFrame answer with the plain transform
 * frame, so the articulation stays out of copies and records. The put matrix and its inverse are
 * stored as a pair and must change together.
 */
#include "ScenePassPackage/OvDOFNode.h"

#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvError.h"
#include "StreamPackage/OvStream.h"

#include <cmath>
#include <string>

namespace OvScene {

namespace {
// These names key the stream record and are shared by write and read; a renamed field would no
// longer be found in records already saved.
const char* const cDOFPutField = "put";
const char* const cDOFUpperScaleField = "cUpperScaleBound";
const char* const cDOFLowerScaleField = "cLowerScaleBound";
const char* const cDOFUpperEulerField = "cUpperEulerBound";
const char* const cDOFLowerEulerField = "cLowerEulerBound";
const char* const cDOFUpperTranslationField = "cUpperTranslationBound";
const char* const cDOFLowerTranslationField = "cLowerTranslationBound";

typedef OvFoundation::OvVec3<double> OvVec3d;

// Works on each axis separately. The lower bound is applied first and the upper bound last, so the
// upper one wins if the two cross: 5 with lower 10 and upper 3 becomes 10, then 3. Both
// comparisons are false for a value that is not a number, which is why callers test with isNumber
// beforehand.
OvVec3d clampToBounds(const OvVec3d& value, const OvVec3d& lower, const OvVec3d& upper)
{
  OvVec3d clamped = value;
  double* const components[3] = {&clamped.x, &clamped.y, &clamped.z};
  const double lowers[3] = {lower.x, lower.y, lower.z};
  const double uppers[3] = {upper.x, upper.y, upper.z};
  for (int i = 0; i < 3; ++i) {
    double& c = *components[i];
    if (lowers[i] > c)
      c = lowers[i];
    if (c > uppers[i])
      c = uppers[i];
  }
  return clamped;
}

// False, with a warning, when a component is not a number. No bound holds such a value back,
// and it would spread through the articulated frame to every child; a bound that is not a
// number holds nothing back, so that the value it should limit would move freely.
bool isNumber(const OvVec3d& value, const char* operation, const char* kept = "the articulation is")
{
  // Infinities pass this test; a finite bound then brings them back into range.
  if (!std::isnan(value.x) && !std::isnan(value.y) && !std::isnan(value.z))
    return true;
  OvFoundation::OvError::create(std::string("OvDOFNode::") + operation + " => A component is not a number; " + kept +
                                    " left as it was",
                                OvFoundation::OvError::eWarning);
  return false;
}

// Replaces the default wording of isNumber's warning when a bound, not a DOF value, is refused.
const char* const cBoundKept = "the bound is";

// The inverse of a put matrix, or false with a warning when it has none: a flattening put frame
// cannot bring the articulated part back.
bool invertPut(const OvFoundation::OvMat4<double>& put, OvFoundation::OvMat4<double>& inverse, const char* operation)
{
  // The inversion runs on a copy, so the output is written only on success and a caller may pass
  // its live inverse member directly.
  OvFoundation::OvMat4<double> candidate = put;
  candidate.invert();
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      if (!std::isfinite(candidate(r, c)) || !std::isfinite(put(r, c))) {
        OvFoundation::OvError::create(std::string("OvDOFNode::") + operation +
                                          " => The put matrix cannot be inverted; the put frame is left as it was",
                                      OvFoundation::OvError::eWarning);
        return false;
      }
  inverse = candidate;
  return true;
}

// A field of three values, doubles from version 2, floats before.
void readVector(OvFoundation::OvStream& stream, const char* name, uint8_t version, OvVec3d& value)
{
  // A missing field leaves the value as it was.
  if (!stream.readField(name))
    return;
  if (version >= 2) {
    stream >> value;
  } else {
    OvFoundation::OvVec3<float> narrow;
    stream >> narrow;
    value = OvVec3d(narrow);
  }
  stream.endField();
}

void writeVector(OvFoundation::OvStream& stream, const char* name, const OvVec3d& value)
{
  stream.beginField(name);
  stream << value;
  stream.endField();
}
} // namespace

OvDOFNode* OvDOFNode::create()
{
  // The new node is initialized before anyone receives it, so callers should use this rather than
  // a bare new.
  OvDOFNode* node = new OvDOFNode;
  node->initialize();
  return node;
}

OvNodeInterface* OvDOFNode::clone(bool recursive) const
{
  // The copy is placed by this node's own frame: its articulation starts at rest.
  mAnswersOwnFrame = true;
  OvNodeInterface* copy = OvTransformNode::clone(recursive);
  mAnswersOwnFrame = false;
  // The cast gives null for a null copy, which is then returned as it is. The inverse is copied
  // with the put matrix, which keeps the pair matched without inverting again.
  if (OvDOFNode* dof = dynamic_cast<OvDOFNode*>(copy)) {
    dof->mPutMatrix = mPutMatrix;
    dof->mInversePutMatrix = mInversePutMatrix;
    dof->invalidateDOFLocalFrame();
  }
  return copy;
}

// ---- Articulation.

void OvDOFNode::invalidateDOFLocalFrame()
{
  // The world frame depends on the local one, so both have to be marked stale together.
  mDOFLocalFrameValid = false;
  invalidateWorldFrame();
}

void OvDOFNode::setDOFTranslation(const OvFoundation::OvVec3<double>& translation)
{
  if (!isNumber(translation, "setDOFTranslation"))
    return;
  // Clamping happens here, on storing, so getLocalFrame can use the stored value without looking
  // at the bounds.
  mDOFTranslation = clampToBounds(translation, mLowerTranslationBound, mUpperTranslationBound);
  invalidateDOFLocalFrame();
}

void OvDOFNode::setDOFEuler(const OvFoundation::OvVec3<double>& angles)
{
  if (!isNumber(angles, "setDOFEuler"))
    return;
  // The angles are limited one by one, before they are combined into a rotation.
  mDOFEuler = clampToBounds(angles, mLowerEulerBound, mUpperEulerBound);
  invalidateDOFLocalFrame();
}

void OvDOFNode::setDOFScale(const OvFoundation::OvVec3<double>& scale)
{
  if (!isNumber(scale, "setDOFScale"))
    return;
  mDOFScale = clampToBounds(scale, mLowerScaleBound, mUpperScaleBound);
  invalidateDOFLocalFrame();
}

void OvDOFNode::setLowerTranslationBound(const OvFoundation::OvVec3<double>& bound)
{
  if (!isNumber(bound, "setLowerTranslationBound", cBoundKept))
    return;
  mLowerTranslationBound = bound;
  // Passing the stored value through its own setter applies the new bound at once and marks the
  // frame stale. The clamped result replaces the old value: with x at 5, an upper bound of 3
  // stores 3, and raising that bound to 10 later leaves x at 3.
  setDOFTranslation(mDOFTranslation);
}

void OvDOFNode::setUpperTranslationBound(const OvFoundation::OvVec3<double>& bound)
{
  if (!isNumber(bound, "setUpperTranslationBound", cBoundKept))
    return;
  mUpperTranslationBound = bound;
  setDOFTranslation(mDOFTranslation);
}

void OvDOFNode::setLowerEulerBound(const OvFoundation::OvVec3<double>& bound)
{
  if (!isNumber(bound, "setLowerEulerBound", cBoundKept))
    return;
  mLowerEulerBound = bound;
  setDOFEuler(mDOFEuler);
}

void OvDOFNode::setUpperEulerBound(const OvFoundation::OvVec3<double>& bound)
{
  if (!isNumber(bound, "setUpperEulerBound", cBoundKept))
    return;
  mUpperEulerBound = bound;
  setDOFEuler(mDOFEuler);
}

void OvDOFNode::setLowerScaleBound(const OvFoundation::OvVec3<double>& bound)
{
  if (!isNumber(bound, "setLowerScaleBound", cBoundKept))
    return;
  mLowerScaleBound = bound;
  setDOFScale(mDOFScale);
}

void OvDOFNode::setUpperScaleBound(const OvFoundation::OvVec3<double>& bound)
{
  if (!isNumber(bound, "setUpperScaleBound", cBoundKept))
    return;
  mUpperScaleBound = bound;
  setDOFScale(mDOFScale);
}

void OvDOFNode::setPutMatrix(const OvFoundation::OvMat4<double>& put)
{
  // On failure neither matrix has changed; on success the inverse is already stored, and the next
  // line completes the pair.
  if (!invertPut(put, mInversePutMatrix, "setPutMatrix"))
    return;
  mPutMatrix = put;
  invalidateDOFLocalFrame();
}

const OvFoundation::OvMat4<double>& OvDOFNode::getLocalFrame() const
{
  // The base frame is fetched on every call, even when the cache is valid, because it is part of
  // the cache test below.
  const OvFoundation::OvMat4<double>& base = OvTransformNode::getLocalFrame();
  if (mAnswersOwnFrame)
    return base;
  // Comparing with the base frame used for the last build catches a change of the transform that
  // did not pass through invalidateDOFLocalFrame.
  if (mDOFLocalFrameValid && base == mDOFBaseFrame)
    return mDOFLocalFrame;
  mDOFBaseFrame = base;
  // Rotate_Y(y) · Rotate_X(x) · Rotate_Z(z), from the half angles.
  const double cx = std::cos(mDOFEuler.x * 0.5), sx = std::sin(mDOFEuler.x * 0.5);
  const double cy = std::cos(mDOFEuler.y * 0.5), sy = std::sin(mDOFEuler.y * 0.5);
  const double cz = std::cos(mDOFEuler.z * 0.5), sz = std::sin(mDOFEuler.z * 0.5);
  // Components are in x, y, z, w order and the angles are in radians. A turn of pi/2 about y alone
  // gives sy = cy = 0.7071 and the quaternion (0, 0.7071, 0, 0.7071).
  const OvFoundation::OvQuat<double> rotation(sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
                                              cx * cy * sz - sx * sy * cz, cx * cy * cz + sx * sy * sz);
  OvFoundation::OvMat4<double> articulation;
  articulation.setTranslationRotationScale(mDOFTranslation, rotation, mDOFScale);
  OvFoundation::OvMat4<double> inPutFrame;
  // Builds put · articulation · inverse put, so the motion takes place about the put frame's
  // origin and axes. With the articulation at rest the put matrix and its inverse cancel out,
  // leaving the base frame up to rounding.
  inPutFrame.multiply(mPutMatrix, articulation);
  inPutFrame.multiply(inPutFrame, mInversePutMatrix);
  mDOFLocalFrame.multiply(base, inPutFrame);
  validateDOFLocalFrame();
  // The reference is to the cached member, so a later rebuild changes what the caller sees through
  // it; copy the matrix to keep it.
  return mDOFLocalFrame;
}

// ---- Stream record.

OvFoundation::OvStream& OvDOFNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // The record holds the node's own frame: the articulation, not stored, would otherwise
  // come back twice once the DOF values are driven again.
  mAnswersOwnFrame = true;
  OvTransformNode::write(stream);
  // Lowered as soon as the base part is written; left up, it would make getLocalFrame go on
  // ignoring the articulation.
  mAnswersOwnFrame = false;
  stream.beginField(cDOFPutField);
  // The inverse is not stored, since read computes it again from this matrix.
  stream << mPutMatrix;
  stream.endField();
  writeVector(stream, cDOFUpperScaleField, mUpperScaleBound);
  writeVector(stream, cDOFLowerScaleField, mLowerScaleBound);
  writeVector(stream, cDOFUpperEulerField, mUpperEulerBound);
  writeVector(stream, cDOFLowerEulerField, mLowerEulerBound);
  writeVector(stream, cDOFUpperTranslationField, mUpperTranslationBound);
  writeVector(stream, cDOFLowerTranslationField, mLowerTranslationBound);
  return stream;
}

OvFoundation::OvStream& OvDOFNode::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  // A version 0 record is read with the plain node part in place of the transform node's.
  if (version == 0)
    OvNode::read(stream);
  else
    OvTransformNode::read(stream);
  if (stream.readField(cDOFPutField)) {
    OvFoundation::OvMat4<double> put;
    // Versions 0 and 1 hold floats, which are read at that width and then widened.
    if (version >= 2) {
      stream >> put;
    } else {
      OvFoundation::OvMat4<float> narrow;
      stream >> narrow;
      put = OvFoundation::OvMat4<double>(narrow);
    }
    stream.endField();
    // A matrix that cannot be inverted is dropped with a warning and the node keeps its present
    // pair.
    if (invertPut(put, mInversePutMatrix, "read"))
      mPutMatrix = put;
  }
  // The bounds are asked for in the order write puts them out; keep the two lists in step.
  readVector(stream, cDOFUpperScaleField, version, mUpperScaleBound);
  readVector(stream, cDOFLowerScaleField, version, mLowerScaleBound);
  readVector(stream, cDOFUpperEulerField, version, mUpperEulerBound);
  readVector(stream, cDOFLowerEulerField, version, mLowerEulerBound);
  readVector(stream, cDOFUpperTranslationField, version, mUpperTranslationBound);
  readVector(stream, cDOFLowerTranslationField, version, mLowerTranslationBound);
  // The transform node's frame read above stands as its after-reading state; the
  // articulated frame is built anew from it.
  invalidateDOFLocalFrame();
  return stream;
}

// ---- Registration.

OV_CLASS_DEFINITION(OvDOFNode, "OvDOFNode", OvTransformNode, 2)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvDOFNode::create);
  typedef OvDOFNode C;
  // The handles returned by the method registrations are kept because the attributes below are
  // built from them.
  const auto* getT = block.method("getDOFTranslation", &C::getDOFTranslation);
  const auto* setT = block.method("setDOFTranslation", &C::setDOFTranslation);
  const auto* getE = block.method("getDOFEuler", &C::getDOFEuler);
  const auto* setE = block.method("setDOFEuler", &C::setDOFEuler);
  const auto* getS = block.method("getDOFScale", &C::getDOFScale);
  const auto* setS = block.method("setDOFScale", &C::setDOFScale);
  const auto* getLT = block.method("getLowerTranslationBound", &C::getLowerTranslationBound);
  const auto* setLT = block.method("setLowerTranslationBound", &C::setLowerTranslationBound);
  const auto* getUT = block.method("getUpperTranslationBound", &C::getUpperTranslationBound);
  const auto* setUT = block.method("setUpperTranslationBound", &C::setUpperTranslationBound);
  const auto* getLE = block.method("getLowerEulerBound", &C::getLowerEulerBound);
  const auto* setLE = block.method("setLowerEulerBound", &C::setLowerEulerBound);
  const auto* getUE = block.method("getUpperEulerBound", &C::getUpperEulerBound);
  const auto* setUE = block.method("setUpperEulerBound", &C::setUpperEulerBound);
  const auto* getLS = block.method("getLowerScaleBound", &C::getLowerScaleBound);
  const auto* setLS = block.method("setLowerScaleBound", &C::setLowerScaleBound);
  const auto* getUS = block.method("getUpperScaleBound", &C::getUpperScaleBound);
  const auto* setUS = block.method("setUpperScaleBound", &C::setUpperScaleBound);
  // Attributes go through the same setters as direct calls, so values set by attribute name are
  // checked and clamped too.
  block.attribute("DOFTranslation", getT, setT);
  block.attribute("DOFEulerAngles", getE, setE);
  block.attribute("DOFScale", getS, setS);
  // Min and Max in the attribute names stand for the lower and upper bounds, and Angles for the
  // Euler bounds.
  block.attribute("MinTranslation", getLT, setLT);
  block.attribute("MaxTranslation", getUT, setUT);
  block.attribute("MinAngles", getLE, setLE);
  block.attribute("MaxAngles", getUE, setUE);
  block.attribute("MinScale", getLS, setLS);
  block.attribute("MaxScale", getUS, setUS);
}

} // namespace OvScene
