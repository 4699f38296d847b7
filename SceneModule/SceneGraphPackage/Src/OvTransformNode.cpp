/*
 * Places a group's children by a local frame held in two forms, a matrix in mLocalFrame and
 * separate components in mComponents. A change to one form puts the other out of date, and it is
 * rebuilt when next needed: getLocalFrame() composes the matrix, validateComponents() decomposes
 * it. The world frame is a further cached value, made from the parent and the local frame. The
 * stream record holds the matrix and the centre, from which the components are derived again.
 * OvVoidGroupNode adds its own type and record version to a plain group.
 */
#include "SceneGraphPackage/OvTransformNode.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "StreamPackage/OvStream.h"

#include <string>

namespace OvScene {

namespace {
const char* const cTransformFrameField = "frame";
const char* const cTransformCenterField = "center";
const char* const cTransformChildField = "child";
const char* const cTransformLocalFrameAttribute = "LocalFrame";

// Exact comparison without tolerance: 0.0 and -0.0 count as the same, while a NaN differs even
// from itself, so a setter given one goes on as for a change.
bool sameVector(const OvFoundation::OvVec3<double>& a, const OvFoundation::OvVec3<double>& b)
{
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

// Runs initialize() on the constructed node before handing it out; the type's factory comes
// through here too.
OvTransformNode* OvTransformNode::create()
{
  OvTransformNode* node = new OvTransformNode;
  node->initialize();
  return node;
}

OvNodeInterface* OvTransformNode::clone(bool recursive) const
{
  OvNodeInterface* copy = OvGroupNode::clone(recursive);
  if (OvTransformNode* transform = dynamic_cast<OvTransformNode*>(copy)) {
    // The centre given with a frame may still wait in frameCenter; validating moves it to center,
    // where the next line reads it. The copy then derives its other components from the matrix.
    validateComponents();
    transform->setLocalFrame(getLocalFrame(), getStoredComponents().center);
  }
  return copy;
}

// ---- Frames.

const OvFoundation::OvMat4<double>& OvTransformNode::getLocalFrame() const
{
  // Composes from the stored components without validating them: when the matrix is out of date,
  // the components are the form that counts.
  return mLocalFrame.getFrame([this](OvFoundation::OvMat4<double>& frame) {
    const OvComponents& c = getStoredComponents();
    frame.setTransform(c.position, c.center, c.orientation, c.scale, c.scaleOrientation);
  });
}

// Allocates the components on first use, so that a node without them costs no more than a null
// pointer. It is const because validateComponents(), itself const, fills them through it.
OvTransformNode::OvComponents& OvTransformNode::editComponents() const
{
  if (mComponents == nullptr)
    mComponents.reset(new OvComponents);
  return *mComponents;
}

const OvTransformNode::OvComponents& OvTransformNode::getStoredComponents() const
{
  // One shared set of initial values answers for nodes without components, so that reading
  // allocates nothing.
  static const OvComponents cInitial;
  return mComponents != nullptr ? *mComponents : cInitial;
}

void OvTransformNode::setFrameCenter(const OvFoundation::OvVec3<double>& center)
{
  // A null centre alone is no reason to allocate. Once components exist it is written as well, to
  // replace a centre still pending from an earlier call.
  if (mComponents != nullptr || !center.isNull())
    editComponents().frameCenter = center;
}

void OvTransformNode::validateComponents() const
{
  mLocalFrame.validateComponents([this](const OvFoundation::OvMat4<double>& frame) {
    OvComponents& c = editComponents();
    if (c.frameCenter.isNull()) {
      frame.decompose(c.position, c.orientation, c.scale, c.scaleOrientation);
      c.center = OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
    } else {
      // A matrix does not tell which centre it was built about, so the frame is shifted to put
      // that centre at the origin before it is split. Take centre (1, 0, 0) and a half turn about
      // z through it: the matrix carries the translation (2, 0, 0). With the rightmost factor
      // applied first, the product carries none, and the position comes out as (0, 0, 0).
      OvFoundation::OvMat4<double> toCenter;
      toCenter.setTranslation(c.frameCenter);
      OvFoundation::OvMat4<double> fromCenter;
      fromCenter.setTranslation(OvFoundation::OvVec3<double>(-c.frameCenter.x, -c.frameCenter.y, -c.frameCenter.z));
      const OvFoundation::OvMat4<double> aboutCenter = fromCenter * frame * toCenter;
      aboutCenter.decompose(c.position, c.orientation, c.scale, c.scaleOrientation);
      c.center = c.frameCenter;
    }
    // The centre now stands in c.center; left here, it would count as pending for the next matrix
    // too.
    c.frameCenter = OvFoundation::OvVec3<double>(0.0, 0.0, 0.0);
  });
}

void OvTransformNode::setLocalFrame(const OvFoundation::OvMat4<double>& frame, OvFoundation::OvVec3<double> center)
{
  mLocalFrame.setFrame(frame);
  setFrameCenter(center);
  invalidateWorldFrame();
  // Sent last, so that a listener reading the node finds the new frame and centre.
  modifiedSignal(this, OvFoundation::eAttributeModified, cTransformLocalFrameAttribute, 0);
}

void OvTransformNode::setLocalFrame(const OvFoundation::OvMat4<double>& frame)
{
  // A frame given alone is decomposed about the centre already stored.
  setLocalFrame(frame, getStoredComponents().center);
}

const OvFoundation::OvMat4<double>& OvTransformNode::getWorldFrame() const
{
  if (isWorldFrameValid())
    return mWorldFrame;
  // The result depends on the parent as well as on this node, so a move of either has to
  // invalidate it before the next call.
  mWorldFrame = OvLocalFrameCache::worldFrame(getParent(), getLocalFrame());
  validateWorldFrame();
  return mWorldFrame;
}

void OvTransformNode::setWorldFrame(const OvFoundation::OvMat4<double>& frame, OvFoundation::OvVec3<double> center)
{
  // Under a parent without inverse (scaled to nothing, say) no local frame gives the frame:
  // the node stays as it is, ready for the parent's return.
  if (!mLocalFrame.setFrameForWorld(getParent(), frame))
    return;
  // The matrix is kept as given, since one recomputed from parent and local frame could differ by
  // rounding. validateWorldFrame() has to come after invalidateWorldFrame(), or the next
  // getWorldFrame() would compute it anew.
  mWorldFrame = frame;
  setFrameCenter(center);
  invalidateBound();
  invalidateWorldFrame();
  // The frame given is answered exactly until something invalidates it.
  validateWorldFrame();
}

void OvTransformNode::setWorldFrame(const OvFoundation::OvMat4<double>& frame)
{
  setWorldFrame(frame, getStoredComponents().center);
}

// ---- Components.

void OvTransformNode::componentChanged()
{
  // Drops the matrix in favour of the components just edited, and with it the world frame that was
  // built on it.
  mLocalFrame.invalidateFrame();
  invalidateWorldFrame();
}

const OvFoundation::OvVec3<double>& OvTransformNode::getPosition() const
{
  return getComponents().position;
}

void OvTransformNode::setPosition(const OvFoundation::OvVec3<double>& position)
{
  // An equal value returns early and leaves the cached matrices in place; the other component
  // setters do the same.
  if (sameVector(getPosition(), position))
    return;
  editComponents().position = position;
  componentChanged();
}

const OvFoundation::OvQuat<double>& OvTransformNode::getOrientation() const
{
  return getComponents().orientation;
}

void OvTransformNode::setOrientation(const OvFoundation::OvQuat<double>& orientation)
{
  if (getOrientation() == orientation)
    return;
  editComponents().orientation = orientation;
  componentChanged();
}

const OvFoundation::OvVec3<double>& OvTransformNode::getScale() const
{
  return getComponents().scale;
}

void OvTransformNode::setScale(const OvFoundation::OvVec3<double>& scale)
{
  if (sameVector(getScale(), scale))
    return;
  editComponents().scale = scale;
  componentChanged();
}

const OvFoundation::OvVec3<double>& OvTransformNode::getCenter() const
{
  return getComponents().center;
}

void OvTransformNode::setCenter(const OvFoundation::OvVec3<double>& center)
{
  if (sameVector(getCenter(), center))
    return;
  editComponents().center = center;
  componentChanged();
}

const OvFoundation::OvQuat<double>& OvTransformNode::getScaleOrientation() const
{
  return getComponents().scaleOrientation;
}

void OvTransformNode::setScaleOrientation(const OvFoundation::OvQuat<double>& scaleOrientation)
{
  if (getScaleOrientation() == scaleOrientation)
    return;
  editComponents().scaleOrientation = scaleOrientation;
  componentChanged();
}

// ---- Stream record.

OvFoundation::OvStream& OvTransformNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvGroupNode::write(stream);
  stream.beginField(cTransformFrameField);
  stream << getLocalFrame();
  stream.endField();
  // After setLocalFrame() the centre may still be pending in frameCenter; without this step the
  // previous one would be written beside the new matrix.
  validateComponents();
  stream.beginField(cTransformCenterField);
  stream << getStoredComponents().center;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvTransformNode::read(OvFoundation::OvStream& stream)
{
  // Version 0 holds a plain node's record and at most one child in a field of its own; version 1
  // holds a group's record. Both store floats, which are widened here, and version 2 stores
  // doubles.
  const uint8_t version = stream.readTypeVersion(*msType);
  if (version == 0)
    OvNode::read(stream);
  else
    OvGroupNode::read(stream);
  if (stream.readField(cTransformFrameField)) {
    if (version >= 2) {
      // Fills the stored matrix in place; it becomes the form that counts with markFrameSet()
      // below.
      stream >> mLocalFrame.editStoredFrame();
    } else {
      OvFoundation::OvMat4<float> frame;
      stream >> frame;
      mLocalFrame.editStoredFrame() = OvFoundation::OvMat4<double>(frame);
    }
    stream.endField();
  }
  if (stream.readField(cTransformCenterField)) {
    if (version >= 2) {
      // Starts from the pending centre, so that this is the value kept if the stream delivers
      // none.
      OvFoundation::OvVec3<double> center = getStoredComponents().frameCenter;
      stream >> center;
      setFrameCenter(center);
    } else {
      OvFoundation::OvVec3<float> center;
      stream >> center;
      setFrameCenter(OvFoundation::OvVec3<double>(center));
    }
    stream.endField();
  }
  // Called once matrix and centre are both in place: the components are then decomposed from that
  // matrix, about that centre, when next needed.
  mLocalFrame.markFrameSet();
  invalidateWorldFrame();
  if (version == 0 && stream.readField(cTransformChildField)) {
    // As a group's child: a node the record made that the transform refuses (a decorator of
    // nothing) and that nothing holds was left to nobody.
    readChild(stream);
    stream.endField();
  }
  return stream;
}

// ---- Registration.

OV_CLASS_DEFINITION(OvTransformNode, "OvTransformNode", OvGroupNode, 2)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvTransformNode::create);
  typedef OvTransformNode C;
  typedef OvFoundation::OvVec3<double> Vec;
  typedef OvFoundation::OvQuat<double> Quat;
  typedef OvFoundation::OvMat4<double> Mat;
  // The casts pick one overload by its signature; the names bound without a cast have a single
  // version.
  const auto* getPos = block.method("getPosition", static_cast<const Vec& (C::*)() const>(&C::getPosition));
  const auto* setPos = block.method("setPosition", static_cast<void (C::*)(const Vec&)>(&C::setPosition));
  const auto* getScaleM = block.method("getScale", static_cast<const Vec& (C::*)() const>(&C::getScale));
  const auto* setScaleM = block.method("setScale", static_cast<void (C::*)(const Vec&)>(&C::setScale));
  const auto* getCenterM = block.method("getCenter", &C::getCenter);
  const auto* setCenterM = block.method("setCenter", &C::setCenter);
  const auto* getOri = block.method("getOrientation", static_cast<const Quat& (C::*)() const>(&C::getOrientation));
  const auto* setOri = block.method("setOrientation", static_cast<void (C::*)(const Quat&)>(&C::setOrientation));
  const auto* getScaleOri = block.method("getScaleOrientation", &C::getScaleOrientation);
  const auto* setScaleOri = block.method("setScaleOrientation", &C::setScaleOrientation);
  // Only the versions without a centre are bound by name, so such calls keep the stored centre.
  block.method("setLocalFrame", static_cast<void (C::*)(const Mat&)>(&C::setLocalFrame));
  block.method("getLocalFrame", static_cast<const Mat& (C::*)() const>(&C::getLocalFrame));
  block.method("setWorldFrame", static_cast<void (C::*)(const Mat&)>(&C::setWorldFrame));
  block.method("getWorldFrame", static_cast<const Mat& (C::*)() const>(&C::getWorldFrame));
  block.attribute("Position", getPos, setPos);
  block.attribute("Scale", getScaleM, setScaleM);
  block.attribute("Center", getCenterM, setCenterM);
  block.attribute("Orientation", getOri, setOri);
  block.attribute("ScaleOrientation", getScaleOri, setScaleOri);
}

// ---- Void group node.

OvVoidGroupNode* OvVoidGroupNode::create()
{
  OvVoidGroupNode* node = new OvVoidGroupNode;
  node->initialize();
  return node;
}

OvFoundation::OvStream& OvVoidGroupNode::write(OvFoundation::OvStream& stream) const
{
  // Its own version goes ahead of the group's record, and read() takes the two in the same order.
  stream.writeTypeVersion(*msType);
  return OvGroupNode::write(stream);
}

OvFoundation::OvStream& OvVoidGroupNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvGroupNode::read(stream);
}

OV_CLASS_DEFINITION(OvVoidGroupNode, "OvVoidGroupNode", OvGroupNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvVoidGroupNode::create);
}

} // namespace OvScene
