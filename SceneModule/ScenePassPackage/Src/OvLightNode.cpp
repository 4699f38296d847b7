/*
 * Places a light in the scene graph and feeds it to the renderer. The node's placement lives in a
 * local frame cache; setters check the input, store it there and invalidate the world frame, which
 * is rebuilt when next asked for. The owned light object receives world position and direction
 * when it is applied to an environment, and carries the local ones while it is streamed. A shadow
 * pass is made on first need, points back to the node, and has to follow the node from one scene's
 * pass list to the next.
 */
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/Src/OvPlacementValues.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShadowPass.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvMathUtils.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "StreamPackage/OvStream.h"

#include <limits>
#include <utility>

namespace OvScene {

namespace {
const char* const cLightNodeLightField = "light";

// A direction fixes where the front points but not the roll around it, so a rotation made here is
// one of many with that front. getDirection() reads the same front back.
OvFoundation::OvQuat<double> lightFrontRotation(const OvFoundation::OvVec3<double>& direction)
{
  OvFoundation::OvQuat<double> rotation;
  rotation.setFrontDirection(direction);
  return rotation;
}

// The cast gives null for a null scene as well as for a root of another class, so callers test
// only the result.
OvSceneNode* lightSceneNode(OvNodeInterface* scene)
{
  return dynamic_cast<OvSceneNode*>(scene);
}
} // namespace

OvLightNode* OvLightNode::create()
{
  OvLightNode* node = new OvLightNode;
  node->initialize();
  return node;
}

OvLightNode::OvLightNode()
  : mLight(OvGraphics::OvLight::create())
{
  // The bound is a raw pointer owned by the node: the one held so far has to be deleted before it
  // is replaced, or it would leak.
  delete mBound;
  mBound = new OvFoundation::OvBox<double>();
  // The new box counts as current from the start, so the fresh node does not begin with a bound
  // marked as out of date.
  validateBound();
}

// The order matters. The pass leaves the scene's list while mShadowPass still holds it, and
// setShadowPass(nullptr) may still reach into mLight to clear the frame buffer, so the light is
// released last.
OvLightNode::~OvLightNode()
{
  if (mShadowPass != nullptr) {
    if (OvSceneNode* scene = lightSceneNode(editScene()))
      scene->removePass(mShadowPass.editPointer(), true);
  }
  mLight->setShadowCaster(false);
  setShadowPass(nullptr);
  mLight.reset();
}

// ---- Influence.

void OvLightNode::applyToEnvironment(OvGraphics::OvEnvironment* environment) const
{
  // A disabled or ignored node adds nothing, and its light keeps the position and direction of the
  // last time it was applied.
  if (environment == nullptr || !isEnabled() || isIgnored())
    return;
  // The light is const-reachable through its pointer, so a const method can bring it up to date.
  // This is where a moved node or a moved parent takes effect on the light.
  const OvFoundation::OvMat4<double>& frame = getWorldFrame();
  mLight->setPosition(frame.getTranslation());
  // The light shines along the negative third axis of the world frame. An identity frame gives (0,
  // 0, -1); the axis is passed on with whatever length the frame gives it.
  mLight->setDirection(OvFoundation::OvVec3<double>(-frame(0, 2), -frame(1, 2), -frame(2, 2)));
  environment->insertLight(*mLight, std::numeric_limits<unsigned>::max());
}

// ---- Node.

OvNodeInterface* OvLightNode::clone(bool deep) const
{
  // The base class makes the copy, so its class is checked before anything specific to a light is
  // written. A copy that is no light node is returned as the base made it.
  OvNodeInterface* copy = OvNode::clone(deep);
  OvLightNode* light = dynamic_cast<OvLightNode*>(copy);
  if (light == nullptr)
    return copy;
  // The values go into the light the copy already owns; the two nodes do not share a light object.
  light->copyLightParameters(*mLight);
  // Both forms brought up to date, then copied as they are.
  getPosition();
  // Called for its effect on the cache, like the line before; the returned references are not
  // used.
  getLocalFrame();
  light->mLocalFrame = mLocalFrame;
  // The copy's world frame depends on its own parent, not on the parent of this node, so it has to
  // be worked out anew.
  light->invalidateWorldFrame();
  return light;
}

// Rebuilds the world frame only when it was invalidated. The reference returned is to the member,
// so its content changes when the node is moved and the frame is asked for again.
const OvFoundation::OvMat4<double>& OvLightNode::getWorldFrame() const
{
  if (isWorldFrameValid())
    return mWorldFrame;
  // getLocalFrame() is evaluated first as an argument, so a position or orientation set since the
  // last call is already part of the result.
  mWorldFrame = OvLocalFrameCache::worldFrame(getParent(), getLocalFrame());
  validateWorldFrame();
  return mWorldFrame;
}

// Moves the shadow pass along with the node. It leaves the former scene's list before the base
// class changes the scene, because editScene() is the only way to the former one.
void OvLightNode::setScene(OvNodeInterface* scene)
{
  if (scene == editScene())
    return;
  // Read before the block below, which turns the caster off on the light; read later, the wish to
  // cast shadows would be lost in the move.
  const bool caster = mLight->getShadowParameter().getEnabledFlag();
  if (mShadowPass != nullptr) {
    if (OvSceneNode* former = lightSceneNode(editScene())) {
      former->removePass(mShadowPass.editPointer(), true);
      mLight->setShadowCaster(false);
    }
  }
  OvNode::setScene(scene);
  // Needs the new scene in place, since setShadowCaster() looks it up through editScene(). With a
  // null scene the pass is listed nowhere, but the light is still told the caster state, so a
  // later scene can pick it up.
  setShadowCaster(caster);
}

// Turns the node so that its front faces the direction. Only the orientation changes; the position
// stays.
void OvLightNode::setDirection(const OvFoundation::OvVec3<double>& direction)
{
  // A null direction has no front to turn onto; one that is not finite has no way at all.
  if (!Detail::isFinitePlace(direction) || (direction.x == 0.0 && direction.y == 0.0 && direction.z == 0.0)) {
    OvFoundation::OvError::create(
        "OvLightNode::setDirection => The direction is null or not finite; the orientation is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  // The length carries no meaning here: (0, 0, -5) and (0, 0, -1) lead to the same rotation.
  OvFoundation::OvVec3<double> unit = direction;
  unit.normalize();
  // Goes through the public setter, which checks the rotation, skips an unchanged one and
  // invalidates the world frame.
  setOrientation(lightFrontRotation(unit));
}

// The direction is local, relative to the parent. The world direction is the one
// applyToEnvironment() derives from the world frame.
OvFoundation::OvVec3<double> OvLightNode::getDirection() const
{
  return getOrientation().getFrontDirection();
}

// ---- Placement.

const OvFoundation::OvMat4<double>& OvLightNode::getLocalFrame() const
{
  return mLocalFrame.getFrame();
}

const OvFoundation::OvVec3<double>& OvLightNode::getPosition() const
{
  return mLocalFrame.getPosition();
}

const OvFoundation::OvQuat<double>& OvLightNode::getOrientation() const
{
  return mLocalFrame.getOrientation();
}

// Replaces position and orientation in one step. A frame with a NaN or infinite element is
// reported and dropped before it can reach the cache, from where it would spread to the world
// frame.
void OvLightNode::setLocalFrame(const OvFoundation::OvMat4<double>& frame)
{
  if (!Detail::isFiniteFrame(frame)) {
    Detail::reportUnusablePlacement("OvLightNode", "setLocalFrame");
    return;
  }
  mLocalFrame.setFrame(frame);
  invalidateWorldFrame();
}

void OvLightNode::setPosition(const OvFoundation::OvVec3<double>& position)
{
  if (!Detail::isFinitePlace(position)) {
    Detail::reportUnusablePlacement("OvLightNode", "setPosition");
    return;
  }
  // A position equal to the current one within rounding is dropped, which keeps the world frame
  // valid. The comparison is with the stored position, so a caller's tiny steps add up until they
  // are large enough to be taken.
  const OvFoundation::OvVec3<double>& current = getPosition();
  if (OvFoundation::isDoubleAlmostEqual(position.x, current.x, 4) &&
      OvFoundation::isDoubleAlmostEqual(position.y, current.y, 4) &&
      OvFoundation::isDoubleAlmostEqual(position.z, current.z, 4))
    return;
  mLocalFrame.setPosition(position);
  invalidateWorldFrame();
}

void OvLightNode::setOrientation(const OvFoundation::OvQuat<double>& orientation)
{
  if (!Detail::isUsableRotation(orientation)) {
    Detail::reportUnusablePlacement("OvLightNode", "setOrientation");
    return;
  }
  // The comparison is the quaternion's own operator, without the explicit tolerance that
  // setPosition() uses.
  if (orientation == getOrientation())
    return;
  mLocalFrame.setOrientation(orientation);
  invalidateWorldFrame();
}

// Takes a frame in world space and stores the local frame that leads to it under the present
// parent. With a parent moved by (10, 0, 0), a world position of (12, 0, 0) is stored as the local
// position (2, 0, 0).
void OvLightNode::setWorldFrame(const OvFoundation::OvMat4<double>& frame)
{
  if (!Detail::isFiniteFrame(frame)) {
    Detail::reportUnusablePlacement("OvLightNode", "setWorldFrame");
    return;
  }
  // Under a parent without inverse (scaled to nothing, flattened) no local frame reaches it:
  // the node stays where it is.
  if (!mLocalFrame.setFrameForWorld(getParent(), frame))
    return;
  mWorldFrame = frame;
  invalidateBound();
  invalidateWorldFrame();
}

// ---- Light parameters.

void OvLightNode::copyLightParameters(const OvGraphics::OvLight& light)
{
  // Position and direction are left out because the node's local frame decides them, and the
  // shadow caster state is left out too. A new light parameter that clones should keep has to be
  // added to this list.
  mLight->setLightType(light.getLightType());
  mLight->setAmbient(light.getAmbient());
  mLight->setDiffuse(light.getDiffuse());
  mLight->setSpecular(light.getSpecular());
  mLight->setAttenuation(light.getAttenuation());
  mLight->setCutOff(light.getCutOff());
  mLight->setBeamWidth(light.getBeamWidth());
}

// ---- Shadows.

void OvLightNode::setShadowCaster(bool caster)
{
  // The pass is made on the first request only. Turning shadows off keeps it, so turning them on
  // again reuses the same pass.
  if (caster && mShadowPass == nullptr)
    setShadowPass(OvShadowPass::createShadowPass(this));
  OvSceneNode* scene = lightSceneNode(editScene());
  // Without a scene there is no list to change; setScene() calls this method again once the node
  // gets one.
  if (scene != nullptr && mShadowPass != nullptr) {
    if (caster)
      scene->addPass(mShadowPass.editPointer());
    else
      scene->removePass(mShadowPass.editPointer(), true);
  }
  // Told to the light in every case, with or without a scene, because setScene() reads the state
  // back from the light.
  mLight->setShadowCaster(caster);
}

// Swaps the pass and keeps the back links right. It does not touch the scene's pass list: whoever
// replaces a listed pass has to remove it there first, as the destructor does.
void OvLightNode::setShadowPass(OvShadowPass* pass)
{
  if (pass == mShadowPass)
    return;
  if (mShadowPass != nullptr) {
    // Moved into a local holder, so the member is already empty while the former pass is detached,
    // and the reference is given up at the end of the block.
    OvGraphics::OvGraphicsObjectPointer<OvShadowPass> former(std::move(mShadowPass));
    // The pass may outlive this node in a scene node's list: it must not point back here.
    if (former->getLightNode() == this) {
      // Done only while the pass still points to this node; a pass that has been given another
      // light node keeps its link.
      mLight->editShadowParameter().setFrameBuffer(nullptr);
      former->setLightNode(nullptr);
    }
  }
  mShadowPass.reset(pass);
  if (pass != nullptr)
    pass->setLightNode(this);
}

const OvGraphics::OvGraphicsPass* OvLightNode::getShadowPass() const
{
  return mShadowPass.getPointer();
}

// The visitor calls this by node type with a plain node pointer, so the light is read from the
// argument and not from a member of this object.
void OvLightNode::graphicsObjectFinder(OvGraphicsObjectFinderVisitor& visitor, const OvNodeInterface* node)
{
  const OvLightNode* light = dynamic_cast<const OvLightNode*>(node);
  if (light == nullptr)
    return;
  visitor.insertGraphicsObjects(light->mLight.getPointer());
}

// ---- Stream record.

OvFoundation::OvStream& OvLightNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvInfluenceNode::write(stream);
  // These four are copies, not references: the light's setters below would otherwise change the
  // world values before they are put back.
  const OvFoundation::OvVec3<double> localPosition = getPosition();
  const OvFoundation::OvVec3<double> localDirection = getOrientation().getFrontDirection();
  const OvFoundation::OvVec3<double> worldPosition = mLight->getPosition();
  const OvFoundation::OvVec3<double> worldDirection = mLight->getDirection();
  // The record holds the light in local coordinates, so that read() can rebuild the local frame
  // from it. The light object is borrowed for this and gets its world values back after the write.
  mLight->setPosition(localPosition);
  mLight->setDirection(localDirection);
  stream.beginField(cLightNodeLightField);
  stream.writeObject(mLight.getPointer());
  stream.endField();
  mLight->setPosition(worldPosition);
  mLight->setDirection(worldDirection);
  return stream;
}

// Reads in the order write() uses: type version, base class, light field. A record without the
// light field leaves the light and the placement as they are.
OvFoundation::OvStream& OvLightNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvInfluenceNode::read(stream);
  if (!stream.readField(cLightNodeLightField))
    return stream;
  const OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
  const OvGraphics::OvLight* light = dynamic_cast<const OvGraphics::OvLight*>(read.object);
  // The stream can hand back the very light this node owns. Then there is nothing to copy, and it
  // must not be disposed of below either.
  if (light != nullptr && light != mLight.getPointer()) {
    *mLight = *light;
    // The light was written with local position and direction, so they become the local frame; the
    // roll around the direction comes from lightFrontRotation().
    mLocalFrame.setComponents(mLight->getPosition(), lightFrontRotation(mLight->getDirection()));
    invalidateWorldFrame();
  }
  // The light read is copied: what the stream made for this field is ended (a K4 load ends it
  // with the load), a light found by its identifier stays its holder's.
  if (read.object != mLight.getPointer())
    OvGraphics::Detail::disposeReadObject(stream, read);
  stream.endField();
  return stream;
}

// ---- Registration.

void OvLightNode::registerCallbacks()
{
  // The visitor class has to be set up before a method can be entered for this node type.
  OvGraphicsObjectFinderVisitor::initializeClass();
  OvGraphicsObjectFinderVisitor::insertMethod(&OvLightNode::graphicsObjectFinder, *msType);
}

void OvLightNode::unregisterCallbacks()
{
  OvGraphicsObjectFinderVisitor::removeMethod(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvLightNode, "OvLightNode", OvInfluenceNode, 0)
{
  // The factory goes through create(), so that objects made by the stream or by name are
  // initialized like any other.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvLightNode::create);
  typedef OvLightNode C;
  typedef OvFoundation::OvVec3<double> Vec;
  typedef OvFoundation::OvQuat<double> Quat;
  const auto* getPassM = block.method("getShadowPass", &C::getShadowPass);
  const auto* isCaster = block.method("isShadowCaster", &C::isShadowCaster);
  const auto* setCaster = block.method("setShadowCaster", &C::setShadowCaster);
  const auto* getType = block.method("getLightType", &C::getLightType);
  const auto* getCutOffM = block.method("getCutOff", &C::getCutOff);
  const auto* getBeamM = block.method("getBeamWidth", &C::getBeamWidth);
  const auto* getAttenuationM = block.method("getAttenuation", &C::getAttenuation);
  const auto* setType = block.method("setLightType", &C::setLightType);
  const auto* setCutOffM = block.method("setCutOff", &C::setCutOff);
  const auto* setBeamM = block.method("setBeamWidth", &C::setBeamWidth);
  const auto* setAttenuationM = block.method("setAttenuation", &C::setAttenuation);
  const auto* getIntensityM = block.method("getIntensity", &C::getIntensity);
  const auto* setIntensityM = block.method("setIntensity", &C::setIntensity);
  const auto* getAmbientM = block.method("getAmbient", &C::getAmbient);
  const auto* setAmbientM = block.method("setAmbient", &C::setAmbient);
  const auto* getDiffuseM = block.method("getDiffuse", &C::getDiffuse);
  const auto* setDiffuseM = block.method("setDiffuse", &C::setDiffuse);
  const auto* getSpecularM = block.method("getSpecular", &C::getSpecular);
  const auto* setSpecularM = block.method("setSpecular", &C::setSpecular);
  // The casts name the exact signature, so each of these placement methods is picked without doubt
  // even where the name has overloads.
  const auto* setPos = block.method("setPosition", static_cast<void (C::*)(const Vec&)>(&C::setPosition));
  const auto* setDir = block.method("setDirection", static_cast<void (C::*)(const Vec&)>(&C::setDirection));
  const auto* setOri = block.method("setOrientation", static_cast<void (C::*)(const Quat&)>(&C::setOrientation));
  const auto* getPos = block.method("getPosition", static_cast<const Vec& (C::*)() const>(&C::getPosition));
  const auto* getDir = block.method("getDirection", static_cast<Vec (C::*)() const>(&C::getDirection));
  const auto* getOri = block.method("getOrientation", static_cast<const Quat& (C::*)() const>(&C::getOrientation));
  block.attribute("Intensity", getIntensityM, setIntensityM);
  block.attribute("Ambient", getAmbientM, setAmbientM);
  block.attribute("Diffuse", getDiffuseM, setDiffuseM);
  block.attribute("Specular", getSpecularM, setSpecularM);
  block.attribute("Position", getPos, setPos);
  block.attribute("Orientation", getOri, setOri);
  // Direction and Orientation write the same rotation: when both are set, the one set last
  // decides.
  block.attribute("Direction", getDir, setDir);
  block.attribute("LightType", getType, setType);
  block.attribute("CutOff", getCutOffM, setCutOffM);
  block.attribute("BeamWidth", getBeamM, setBeamM);
  block.attribute("Attenuation", getAttenuationM, setAttenuationM);
  block.attribute("ShadowCaster", isCaster, setCaster);
  // Read only: a null setter keeps the pass under the control of setShadowCaster() and
  // setShadowPass().
  block.attribute("ShadowPass", getPassM, nullptr);
}

// The type comes before the callbacks, because they are entered under *msType. The state check
// makes calls that do not enter the class return at once.
void OvLightNode::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerCallbacks();
}

void OvLightNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Undone in reverse: the callback is removed by *msType, so the type has to exist until then.
  unregisterCallbacks();
  finalizeType();
}

} // namespace OvScene
