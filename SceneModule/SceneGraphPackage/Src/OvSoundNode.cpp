/*
 * Places a sound in the scene and keeps its volume, listener and position in step with the node.
 * Setters store a value and push it to the sound of the current source, so a new source gets them
 * all again through setSource(). Moving the node only marks its world frame as out of date;
 * render() later gives the position to the sound and moves the listener to the view being drawn.
 * All nodes share one listener, and read() takes the fields in the order write() puts them.
 */
#include "SceneGraphPackage/OvSoundNode.h"

#include "SceneGraphPackage/Ov3DSoundListener.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "SceneGraphPackage/OvSound.h"

#include "FieldPackage/OvFieldStreamForm.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"
#include "ViewPackage/OvGraphicsView.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

namespace OvScene {

// Made by the first node's constructor and used by each node that has spatialization enabled.
Ov3DSoundListener* OvSoundNode::msListener = nullptr;

namespace {
// These names are stored in streams, so a changed name no longer finds the field in a stream
// written with the old one.
const char* const cSoundNodeOrientationField = "orientation";
const char* const cSoundNodePositionField = "position";
const char* const cSoundNodeIntensityField = "intensity";
const char* const cSoundNodeSpatializationField = "isSpatializationEnabled";
const char* const cSoundNodeSourceField = "source";

// (1 - intensity) x -20, truncated towards zero; kept inside the range of int first, so
// that any intensity (a NaN reads as the quietest) gives a defined volume.
int getSoundNodeVolume(float intensity)
{
  // An intensity of 1 gives 0, 0.5 gives -10 and 0 gives -20; 0.97 gives about -0.6, which becomes
  // 0.
  float volume = (1.0f - intensity) * -20.0f;
  // Written as a negation because every comparison with a NaN is false: a NaN enters this branch
  // and never reaches the cast, where it would be undefined.
  if (!(volume > -1.0e6f))
    volume = -1.0e6f;
  else if (volume > 1.0e6f)
    volume = 1.0e6f;
  return int(volume);
}
} // namespace

OvSoundNode::OvSoundNode()
{
  mBound = new OvFoundation::OvBox<double>();
  setUpdatable(true);
  if (msListener == nullptr)
    msListener = new Ov3DSoundListener;
}

OvSoundNode::~OvSoundNode() = default;

OvSoundNode* OvSoundNode::create()
{
  OvSoundNode* node = new OvSoundNode;
  node->initialize();
  return node;
}

// Null when there is no source or the source has no sound; the callers test for it, so a node
// without a sound works.
OvSound* OvSoundNode::editSound() const
{
  OvSourceSound* source = mSource.editPointer();
  return source != nullptr ? source->editSound() : nullptr;
}

// The volume lives in the sound and the intensity in the node, so it has to be sent again whenever
// either changes.
void OvSoundNode::applyIntensity() const
{
  if (OvSound* sound = editSound())
    sound->setVolume(getSoundNodeVolume(mIntensity));
}

void OvSoundNode::applyListener() const
{
  // A null listener makes the sound device place the sound by its pan instead of its position.
  if (OvSound* sound = editSound())
    sound->setListener(mSpatializationEnabled ? msListener : nullptr);
}

void OvSoundNode::setSource(OvSourceSound* source)
{
  // Stored first, because the calls below reach the sound through mSource. A null source is
  // accepted, and they then do nothing to a sound.
  mSource = OvFoundation::OvRCPointer<OvSourceSound>(source);
  applyIntensity();
  applyListener();
  invalidateBound();
  updateSpatializedSoundFrame();
}

void OvSoundNode::setPosition(const OvFoundation::OvVec3<double>& position)
{
  mLocalFrame.setPosition(position);
  // The sound is not moved yet: it gets the new position when the world frame is next computed for
  // it, in render() or setSource().
  invalidateWorldFrame();
}

void OvSoundNode::setOrientation(const OvFoundation::OvQuat<double>& orientation)
{
  mLocalFrame.setOrientation(orientation);
  invalidateWorldFrame();
}

OvFoundation::OvVec3<double> OvSoundNode::getDirection() const
{
  return mLocalFrame.getOrientation().getFrontDirection();
}

void OvSoundNode::setDirection(const OvFoundation::OvVec3<double>& direction)
{
  // Only the orientation is stored; getDirection() works the direction out from it again.
  OvFoundation::OvQuat<double> orientation;
  orientation.setFrontDirection(direction);
  setOrientation(orientation);
}

void OvSoundNode::setIntensity(float intensity)
{
  mIntensity = intensity;
  applyIntensity();
}

void OvSoundNode::setSpatializationEnabled(bool enabled)
{
  mSpatializationEnabled = enabled;
  applyListener();
  invalidateBound();
}

// Computed from the parent and the local frame when asked for, then kept until it is invalidated.
const OvFoundation::OvMat4<double>& OvSoundNode::getWorldFrame() const
{
  if (isWorldFrameValid())
    return mWorldFrame;
  mWorldFrame = OvLocalFrameCache::worldFrame(getParent(), getLocalFrame());
  validateWorldFrame();
  return mWorldFrame;
}

const OvFoundation::OvVolume<double>& OvSoundNode::getBound() const
{
  if (!isBoundValid()) {
    // A spatialized node matters wherever the view looks, since its render() moves the listener
    // and the sound, so its bound has no limits. Otherwise render() does nothing and an empty
    // bound is enough.
    if (mSpatializationEnabled)
      mBound->setInfinite();
    else
      mBound->setNull();
    validateBound();
  }
  return *mBound;
}

// Draws nothing: it brings the listener and the sound to their places for this view. As the
// listener is shared, the view rendered last decides where it is.
void OvSoundNode::render(OvNodeRendererContext& context)
{
  OvSound* sound = editSound();
  if (!mSpatializationEnabled || sound == nullptr)
    return;
  // The listener hears from the view being drawn: the scene view's when a scene view draws,
  // else the scene pass's.
  // A scene view is reached as the graphics view it is.
  const OvGraphics::OvView* view = nullptr;
  // A scene view that is not a graphics view leaves `view` null, and the scene pass is not tried.
  // The listener then stays where it was, but the sound is still moved.
  if (context.getSceneView() != nullptr) {
    if (const auto* sceneView = dynamic_cast<const OvGraphics::OvGraphicsView*>(context.getSceneViewObject()))
      view = sceneView->getViewSafe();
  } else if (const OvScenePass* pass = context.getScenePass()) {
    view = pass->getViewSafe();
  }
  if (Ov3DSoundListener* listener = sound->editListener()) {
    if (view != nullptr) {
      OvFoundation::OvVec3<double> translation;
      OvFoundation::OvQuat<double> rotation;
      view->getViewpoint().getMatrix().getTranslationAndRotation(translation, rotation);
      listener->setPosition(translation);
      listener->setOrientation(rotation);
    }
  }
  updateSpatializedSoundFrame();
}

void OvSoundNode::updateSpatializedSoundFrame() const
{
  OvSound* sound = editSound();
  // Tested here too, because setSource() calls this for nodes that are not spatialized or have no
  // sound.
  if (mSpatializationEnabled && sound != nullptr)
    sound->setPosition(getWorldFrame().getTranslation());
}

void OvSoundNode::update(double time)
{
  if (OvSourceSound* source = mSource.editPointer())
    source->update(time);
}

OvNodeInterface* OvSoundNode::clone(bool recursive) const
{
  return OvNode::clone(recursive);
}

OvFoundation::OvStream& OvSoundNode::write(OvFoundation::OvStream& stream) const
{
  // read() uses this version to tell how the orientation and the position are stored.
  stream.writeTypeVersion(*msType);
  OvNode::write(stream);
  stream.beginField(cSoundNodeOrientationField);
  stream << mLocalFrame.getOrientation();
  stream.endField();
  stream.beginField(cSoundNodePositionField);
  stream << mLocalFrame.getPosition();
  stream.endField();
  stream.beginField(cSoundNodeIntensityField);
  stream << mIntensity;
  stream.endField();
  stream.beginField(cSoundNodeSpatializationField);
  stream << mSpatializationEnabled;
  stream.endField();
  stream.beginField(cSoundNodeSourceField);
  stream.writeObject(mSource.getPointer());
  stream.endField();
  return stream;
}

// A field that is not found leaves its member as it is. Values read straight into members skip the
// setters, so each block pushes or invalidates what its setter would.
OvFoundation::OvStream& OvSoundNode::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  OvNode::read(stream);
  if (stream.readField(cSoundNodeOrientationField)) {
    OvFoundation::OvQuat<double> orientation = mLocalFrame.getOrientation();
    // Version 0 holds floats, which are read as such and then widened; from version 1 on the
    // values are doubles. The position below follows the same rule.
    if (version >= 1) {
      stream >> orientation;
    } else {
      OvFoundation::OvQuat<float> narrow;
      stream >> narrow;
      orientation = OvFoundation::OvQuat<double>(narrow.x, narrow.y, narrow.z, narrow.w);
    }
    stream.endField();
    mLocalFrame.setOrientation(orientation);
    invalidateWorldFrame();
  }
  if (stream.readField(cSoundNodePositionField)) {
    OvFoundation::OvVec3<double> position = mLocalFrame.getPosition();
    if (version >= 1) {
      stream >> position;
    } else {
      OvFoundation::OvVec3<float> narrow;
      stream >> narrow;
      position = OvFoundation::OvVec3<double>(narrow.x, narrow.y, narrow.z);
    }
    stream.endField();
    mLocalFrame.setPosition(position);
    invalidateWorldFrame();
  }
  if (stream.readField(cSoundNodeIntensityField)) {
    stream >> mIntensity;
    stream.endField();
    // Reaches a sound only if the node already had a source; one read below gets the intensity
    // from setSource().
    applyIntensity();
  }
  if (stream.readField(cSoundNodeSpatializationField)) {
    stream >> mSpatializationEnabled;
    stream.endField();
    applyListener();
    invalidateBound();
  }
  if (stream.readField(cSoundNodeSourceField)) {
    // An object of another class is reported and ended by the stream: it gives null.
    OvFoundation::OvObject* object = stream.createObject(&OvSourceSound::getType());
    // A null object clears the source. Coming last, setSource() applies the intensity, the
    // listener and the position read above to the new sound.
    setSource(OvSourceSound::cast(object));
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvSoundNode, "OvSoundNode", OvNode, 1)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return OvSoundNode::create(); });
  block.constructor("create", &OvSoundNode::create);
  // The methods are registered before the attributes, which are built from the pointers returned
  // here.
  const OvFoundation::OvMethod* getOrientation = block.method("getOrientation", &OvSoundNode::getOrientation);
  const OvFoundation::OvMethod* setOrientation = block.method("setOrientation", &OvSoundNode::setOrientation);
  const OvFoundation::OvMethod* getDirection = block.method("getDirection", &OvSoundNode::getDirection);
  const OvFoundation::OvMethod* setDirection = block.method("setDirection", &OvSoundNode::setDirection);
  const OvFoundation::OvMethod* getPosition = block.method("getPosition", &OvSoundNode::getPosition);
  const OvFoundation::OvMethod* setPosition = block.method("setPosition", &OvSoundNode::setPosition);
  const OvFoundation::OvMethod* getIntensity = block.method("getIntensity", &OvSoundNode::getIntensity);
  const OvFoundation::OvMethod* setIntensity = block.method("setIntensity", &OvSoundNode::setIntensity);
  block.attribute("Orientation", getOrientation, setOrientation);
  block.attribute("Direction", getDirection, setDirection);
  block.attribute("Position", getPosition, setPosition);
  block.attribute("Intensity", getIntensity, setIntensity);
}

} // namespace OvScene
