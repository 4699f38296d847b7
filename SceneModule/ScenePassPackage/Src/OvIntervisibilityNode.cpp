/*
 * A transform node that acts as an observer: a depth pass renders the scene from its place, and a
 * compose pass shared by the nodes with the same group index uses those depth maps. The depth pass
 * and a wire pyramid showing the view volume are built with the node, while the compose pass is
 * found or created when the node enters a scene and removed when its last node leaves. Changes to
 * range, angles, position or orientation end in updateFrustum, which derives the projection, the
 * node's scale and the view matrix together. Outside a group mComposePass is null, and the node
 * falls back on its own copies of most shared settings.
 */
#include "ScenePassPackage/OvIntervisibilityNode.h"

#include "ResourcePackage/Src/OvReadObject.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "MeshPackage/OvMeshCone.h"
#include "MeshToolsPackage/OvMeshConversion.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvPassExtension.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvComposeIntervisibilityPass.h"
#include "ScenePassPackage/OvDepthIntervisibilityPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "GraphicsPackage/OvFrameBuffer.h"

#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec3.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvSlot.h"

#include <cmath>
#include <string>
#include <vector>

namespace OvScene {

namespace {

// Used to connect and to disconnect: leaveGroup builds an equal slot to find the one registerWith
// connected.
typedef OvFoundation::OvSlot4<OvIntervisibilityNode, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvObserverComposeSlot;

// Names of the stream fields, shared by write and read; changing one makes records already written
// lose that value on reading.
const char* const cObserverProjectionField = "projection";
const char* const cObserverViewPointMatrixField = "viewPointMatrix";
const char* const cObserverFrustumColorField = "frustumColor";
const char* const cObserverFrustumHighlightedColorField = "frustumHighlightedColor";
const char* const cObserverEffectRangeField = "effectRange";
const char* const cObserverFOVField = "FOV";
const char* const cObserverGroupIndexField = "groupIndex";
const char* const cObserverMapSizeField = "mapSize";
const char* const cObserverIsFrustumVisibleField = "isFrustumVisible";
const char* const cObserverIsSelectedField = "isSelected";
const char* const cObserverVisibleColorField = "visibleColor";
const char* const cObserverObstructedColorField = "obstructedColor";
const char* const cObserverNbSubdivisionField = "nbSubdivision";

// Indexed by the depth map size, so the order must follow the enumeration. The last name has no
// entry in the table of sides below.
const char* cObserverMapSizeNames[] = {"256x256", "512x512", "1024x1024", "2048x2048", "4096x4096", "UserSize"};
const int cObserverMapSides[OvShadowPass::eUserSize] = {256, 512, 1024, 2048, 4096};

typedef OvFoundation::OvVec2<double> OvObserverVec2;
typedef OvFoundation::OvVec3<double> OvObserverVec3;

// An effect range makes a frustum only with a near distance in front of the eye and a finite
// far one beyond it; any other range gives a projection of infinities or NaNs, which would
// also reach the node's scale and so the bounds of every ancestor.
bool isUsableEffectRange(const OvObserverVec2& range)
{
  // (0.1, 100) passes, while (0, 100) and (5, 5) do not: a near distance of 0 or an empty depth
  // span gives no frustum.
  return std::isfinite(range.x) && std::isfinite(range.y) && range.x > 0.0 && range.y > range.x;
}

// Full angles strictly between 0 and a half turn: tan(angle / 2) is then finite and positive.
bool isUsableFOV(const OvObserverVec2& fov)
{
  const double cHalfTurn = 3.141592653589793;
  return std::isfinite(fov.x) && std::isfinite(fov.y) && fov.x > 0.0 && fov.y > 0.0 && fov.x < cHalfTurn &&
         fov.y < cHalfTurn;
}

void reportObserverValue(const char* operation, const char* what)
{
  // Just reports: the caller has to return by itself for the old value to stay.
  OvFoundation::OvError::create(std::string("OvIntervisibilityNode::") + operation + " => " + what,
                                OvFoundation::OvError::eWarning);
}

const char* const cUnusableEffectRange =
    "The near distance must be above 0 and the far distance finite and beyond it; the effect range is kept";
const char* const cUnusableFOV = "The angles must be finite, above 0 and below a half turn; the field of view is kept";

// The rotation that turns the generated pyramid, which opens along -Y with its base corners
// on the diagonals, into one opening along -Z with corners at (±1, ±1, -1). Built once.
const OvFoundation::OvQuat<double>& observerFrustumRotation()
{
  // The turn of 45 degrees about Y comes first and lines up the base corners while the pyramid
  // still opens along -Y; the quarter turn about X then carries -Y onto -Z. Swapping the factors
  // would tilt the result.
  static const double cHalfPi = 1.5707963267948966;
  static const OvFoundation::OvQuat<double> rotation =
      OvFoundation::OvQuat<double>(OvObserverVec3(1, 0, 0), cHalfPi) *
      OvFoundation::OvQuat<double>(OvObserverVec3(0, 1, 0), cHalfPi / 2);
  return rotation;
}

int observerMapSide(OvShadowPass::OvDepthMapSize size)
{
  // The bounds test keeps the index inside the table: the user size, or a value outside the
  // enumeration, falls back to 1024.
  return int(size) >= 0 && int(size) < int(OvShadowPass::eUserSize) ? cObserverMapSides[size] : 1024;
}

} // namespace

OvIntervisibilityNode* OvIntervisibilityNode::create(unsigned groupIndex)
{
  return new OvIntervisibilityNode(groupIndex);
}

OvIntervisibilityNode::OvIntervisibilityNode(unsigned groupIndex)
  : mGroupIndex(groupIndex)
{
  // The depth pass comes first because its set-up gives range and angles their starting values,
  // from which the pyramid is then sized. No group is joined here; that waits for setScene.
  buildDepthPass();
  buildFrustumDisplay();
}

OvIntervisibilityNode::~OvIntervisibilityNode()
{
  // Leaving comes first, while the node is still whole: the compose pass must drop its slot and
  // its registration before the node is gone.
  leaveGroup();
  if (mDepthPassExtension != nullptr) {
    // The extension releases the pass and takes it out of the scene node it serves.
    OvPassExtension* extension = mDepthPassExtension;
    // The members are cleared before the removal, and the local pointer carries the extension
    // through it.
    mDepthPassExtension = nullptr;
    mDepthPass = nullptr;
    removeExtension(extension, true);
  }
}

void OvIntervisibilityNode::buildDepthPass()
{
  // Goes through the setters, so these values pass the usual checks and the projection is derived
  // from them.
  setEffectRange(OvObserverVec2(0.1, 100.0));
  setFOV(OvObserverVec2(0.785, 0.785));
  const int side = observerMapSide(mMapSize);
  const OvGraphics::OvBaseGraphicsPass::OvPassParameters record(
      "DepthIntervisibilityPass", -5.0f, side, side, "Shadow", true, false, 1,
      OvGraphics::OvPixelFormat::create("RGB8"), OvGraphics::OvPixelFormat::create("D32F"), nullptr, 0,
      OvGraphics::OvBaseGraphicsPass::OvResizeMode(0));
  mDepthPass = OvDepthIntervisibilityPass::createDepthPass(this, record);
  // The node itself is the view point, so the pass follows its matrix and projection.
  mDepthPass->setViewPoint(this);
  mDepthPass->setComposePass(nullptr);
  mDepthPassExtension = static_cast<OvPassExtension*>(OvNodeExtension::create(OvPassExtension::getType(), this));
  // Stays off until registerWith succeeds: a depth map is of no use without a compose pass to read
  // it.
  mDepthPass->setEnabled(false);
  mDepthPassExtension->setPass(mDepthPass);
}

void OvIntervisibilityNode::buildFrustumDisplay()
{
  // A unit pyramid with its apex at the origin. The radius 1.4142 is the distance from the axis to
  // a corner at (1, 1), which makes the turned corners land on ±1 and lets the node's scale set
  // the real size.
  OvGraphics::OvMesh_<float> pyramid =
      OvGraphics::createPyramid(OvFoundation::OvVec3<float>(0.0f, -1.0f, 0.0f), 1.4142135623730951f,
                                OvFoundation::OvVec3<float>(0, 0, 0), 1, 1, false);
  OvFoundation::OvMat4<float> rotation;
  rotation.setRotation(
      OvFoundation::OvQuat<float>(float(observerFrustumRotation().x), float(observerFrustumRotation().y),
                                  float(observerFrustumRotation().z), float(observerFrustumRotation().w)));
  // The rotation turns the output stage, which the next computeBuffers would make again from
  // the unturned corners: the buffers come first.
  pyramid.computeBuffers();
  pyramid.transformCoordinates(rotation);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  // Creation may give no primitive; the geometry then stays empty, and refreshFrustumThickness
  // checks for that case.
  if (OvGraphics::OvPrimitive* primitive = OvGraphics::createPrimitive(pyramid, nullptr, nullptr, 4294967295u, true)) {
    primitive->setPolygonMode(OvGraphics::OvPrimitive::eLine);
    geometry->insertPrimitive(primitive, ~0u);
  }
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  // All reflected colours are black, so the lines show the emissive colour alone whatever the
  // lighting; refreshFrustumColor changes just that one.
  material->setAmbientAndDiffuseAndSpecularRGB(OvFoundation::OvColor(0, 0, 0, 1));
  material->setEmissiveRGB(OvFoundation::OvColor(0, 1, 0, 1));
  shader->setMaterial(material);
  shader->setProgramActivation(OvFoundation::eDisabled);
  mFrustumShape = OvShapeNode::create();
  mFrustumShape->setGeometry(geometry);
  mFrustumShape->setShader(shader);
  mFrustumShape->setEnabled(true);
  // As a child, the shape takes on the node's position, orientation and scale, so moving the
  // observer moves its pyramid.
  insertChild(mFrustumShape, getNbChildren());
  // The refresh calls come after the shape exists, since they do nothing without it.
  updateFrustum();
  refreshFrustumThickness();
  refreshFrustumColor();
}

// ---- Frustum and projection.

void OvIntervisibilityNode::updateFrustum()
{
  // Single place where range and angles become projection, scale and view matrix; a setter that
  // changes one of these inputs without coming here leaves the three out of step.
  const double nearDistance = mEffectRange.x;
  const double farDistance = mEffectRange.y;
  // Half the width of the near plane: with near 0.1 and an angle of 0.785, 0.1 * tan(0.3925) is
  // about 0.0414.
  const double w = nearDistance * std::tan(mFOV.x / 2.0);
  const double h = nearDistance * std::tan(mFOV.y / 2.0);
  mProjection.setPerspectiveFrustum(-w, w, -h, h, nearDistance, farDistance);
  const double far = mProjection.getFar();
  // Stretches the unit pyramid to the far plane: with far 100 and angles of 0.785 the scale is
  // about (41.4, 41.4, 100), so the corner (1, 1, -1) lands at (41.4, 41.4, -100). The scale
  // therefore belongs to the frustum, and a scale set from outside lasts until the next update.
  OvTransformNode::setScale(OvObserverVec3(far * std::tan(mFOV.x / 2.0), far * std::tan(mFOV.y / 2.0), far));
  OvFoundation::OvMat4<double> viewPoint;
  const OvFoundation::OvQuat<double>& orientation = getOrientation();
  // A quaternion of four zeros is no rotation and would spoil the matrix, so it is left out.
  if (!(orientation.x == 0.0 && orientation.y == 0.0 && orientation.z == 0.0 && orientation.w == 0.0))
    viewPoint.setRotation(orientation);
  const OvObserverVec3& position = getPosition();
  if (!(position.x == 0.0 && position.y == 0.0 && position.z == 0.0))
    viewPoint.setTranslation(position);
  // Holds rotation and translation without the scale above, which would otherwise distort the
  // view.
  mViewPointMatrix = viewPoint;
}

void OvIntervisibilityNode::setEffectRange(const OvObserverVec2& range)
{
  // Compared before it is checked, so repeating the current range is free and silent.
  if (range.x == mEffectRange.x && range.y == mEffectRange.y)
    return;
  if (!isUsableEffectRange(range)) {
    reportObserverValue("setEffectRange", cUnusableEffectRange);
    return;
  }
  // Stored after the check, so updateFrustum never starts from a range refused here.
  mEffectRange = range;
  updateFrustum();
}

void OvIntervisibilityNode::setFOV(const OvObserverVec2& fov)
{
  if (fov.x == mFOV.x && fov.y == mFOV.y)
    return;
  // An angle of a half turn or more has no finite positive tangent for its half, which the near
  // plane and the scale both need.
  if (!isUsableFOV(fov)) {
    reportObserverValue("setFOV", cUnusableFOV);
    return;
  }
  mFOV = fov;
  updateFrustum();
}

void OvIntervisibilityNode::setProjection(const OvGraphics::OvProjection& projection)
{
  // Written with != alone, the operator the projection class is used with here.
  if (!(projection != mProjection))
    return;
  // The horizontal angle goes through the tangent because angles do not scale with the aspect:
  // with aspect 2 and a vertical angle of 90 degrees, 2 * atan(2 * 1) is about 126.9 degrees, not
  // 180.
  const double vertical = projection.getVerticalFov();
  // The frustum update takes the horizontal angle as a full angle: derived from the
  // vertical one through the aspect, the projection comes back as it was given.
  const OvObserverVec2 fov(2.0 * std::atan(projection.getAspectRatio() * std::tan(vertical / 2.0)), vertical);
  const OvObserverVec2 range(projection.getNear(), projection.getFar());
  // Angles and range are both checked before anything is stored, so a refused projection changes
  // none of the three members.
  if (!isUsableFOV(fov) || !isUsableEffectRange(range)) {
    reportObserverValue("setProjection", !isUsableFOV(fov) ? cUnusableFOV : cUnusableEffectRange);
    return;
  }
  // updateFrustum sets this projection again from the angles and the range, which are what has to
  // be right here.
  mProjection = projection;
  mFOV = fov;
  mEffectRange = range;
  updateFrustum();
}

void OvIntervisibilityNode::setViewPointMatrix(const OvFoundation::OvMat4<double>& matrix)
{
  OvObserverVec3 translation;
  OvFoundation::OvQuat<double> rotation;
  // Takes just the translation and the rotation; a scale in the given matrix is dropped, since the
  // frustum decides the node's scale.
  matrix.getTranslationAndRotation(translation, rotation);
  OvFoundation::OvMat4<double> rebuilt;
  rebuilt.setRotation(rotation);
  rebuilt.setTranslation(translation);
  // Compares the rebuilt matrix and not the given one, so matrices that differ by their scale
  // count as equal.
  if (!(rebuilt != mViewPointMatrix))
    return;
  mViewPointMatrix = rebuilt;
  // The base class setters are called directly, so the frustum is updated once at the end and not
  // after each step.
  OvTransformNode::setPosition(translation);
  OvTransformNode::setOrientation(rotation);
  // Reset so that the frustum's scale acts along the node's own axes.
  OvTransformNode::setScaleOrientation(OvFoundation::OvQuat<double>());
  updateFrustum();
}

void OvIntervisibilityNode::setPosition(const OvObserverVec3& position)
{
  // The base class moves the node first, because updateFrustum reads the position back from it to
  // build the view matrix.
  OvTransformNode::setPosition(position);
  updateFrustum();
}

void OvIntervisibilityNode::setOrientation(const OvFoundation::OvQuat<double>& orientation)
{
  // Same order as for the position: the new orientation must be in place before the view matrix is
  // derived.
  OvTransformNode::setOrientation(orientation);
  updateFrustum();
}

// The one-argument forms end in the two-argument ones with the stored centre.
void OvIntervisibilityNode::setWorldFrame(const OvFoundation::OvMat4<double>& frame)
{
  OvTransformNode::setWorldFrame(frame);
}

void OvIntervisibilityNode::setWorldFrame(const OvFoundation::OvMat4<double>& frame, OvObserverVec3 center)
{
  // The frame may carry a scale of its own; the update that follows replaces it with the
  // frustum's, while position and orientation stay.
  OvTransformNode::setWorldFrame(frame, center);
  updateFrustum();
}

void OvIntervisibilityNode::setLocalFrame(const OvFoundation::OvMat4<double>& frame)
{
  OvTransformNode::setLocalFrame(frame);
}

void OvIntervisibilityNode::setLocalFrame(const OvFoundation::OvMat4<double>& frame, OvObserverVec3 center)
{
  // As with the world frame, the base class splits the matrix and the update then derives scale
  // and view matrix again.
  OvTransformNode::setLocalFrame(frame, center);
  updateFrustum();
}

// ---- Frustum display.

void OvIntervisibilityNode::setSelected(bool selected)
{
  if (selected == mSelected)
    return;
  // Selection just picks which of the two stored colours the pyramid shows, so both survive
  // switching back and forth.
  mSelected = selected;
  refreshFrustumColor();
}

void OvIntervisibilityNode::setFrustumColor(const OvFoundation::OvColor& color)
{
  if (!(color != mFrustumColor))
    return;
  // Stored even while the node is selected; the refresh then keeps showing the highlighted colour.
  mFrustumColor = color;
  refreshFrustumColor();
}

void OvIntervisibilityNode::setFrustumHighlightedColor(const OvFoundation::OvColor& color)
{
  if (!(color != mFrustumHighlightedColor))
    return;
  // Shows at once on a selected node, and otherwise waits for the next selection.
  mFrustumHighlightedColor = color;
  refreshFrustumColor();
}

void OvIntervisibilityNode::setFrustumThickness(float thickness)
{
  if (thickness == mFrustumThickness)
    return;
  // NaN differs from every value, itself included, so it gets past the comparison above and has to
  // be stopped here.
  if (!std::isfinite(thickness)) {
    reportObserverValue("setFrustumThickness", "The thickness is not finite; the frustum keeps its lines");
    return;
  }
  mFrustumThickness = thickness;
  refreshFrustumThickness();
}

void OvIntervisibilityNode::refreshFrustumThickness()
{
  if (mFrustumShape == nullptr || mFrustumShape->editGeometry() == nullptr)
    return;
  // A negative thickness is drawn as 0, while the member keeps the number that was set: -2 is
  // stored and 0 is used.
  if (OvGraphics::OvPrimitive* primitive = mFrustumShape->editGeometry()->editPrimitive(0))
    primitive->setPointSize(mFrustumThickness < 0.0f ? 0.0f : mFrustumThickness);
}

void OvIntervisibilityNode::refreshFrustumColor()
{
  if (mFrustumShape == nullptr || mFrustumShape->editShader() == nullptr)
    return;
  if (OvGraphics::OvMaterial* material = mFrustumShape->editShader()->editMaterial())
    material->setEmissiveRGB(mSelected ? mFrustumHighlightedColor : mFrustumColor);
}

// ---- Depth map.

void OvIntervisibilityNode::setMapSize(OvShadowPass::OvDepthMapSize size)
{
  // The user size and values outside the enumeration are ignored without a report; the table of
  // sides has no entry for them.
  if (size == mMapSize || int(size) < 0 || int(size) >= int(OvShadowPass::eUserSize))
    return;
  mMapSize = size;
  mDepthPass->setDepthMapSize(size);
  // The compose pass reads depth through the frame buffer it was handed, so after a resize it is
  // given the current one, with the render index that goes with it.
  if (mComposePass != nullptr)
    mComposePass->setZFramebuffer(mDepthPass->editFrameBuffer(), mDepthPass->getRenderIndex());
}

void OvIntervisibilityNode::setIsZLinear(bool linear)
{
  if (linear == mIsZLinear)
    return;
  // Stored first: the compose pass calls back every node of the group but this one.
  mIsZLinear = linear;
  if (mComposePass != nullptr)
    mComposePass->setIsZLinear(linear, this);
  mDepthPass->setIsLinearBuffer(linear);
}

void OvIntervisibilityNode::setLazyRenderingMode(bool lazy)
{
  mDepthPass->setLazyRenderingMode(lazy);
}

void OvIntervisibilityNode::setRenderIndex(unsigned index)
{
  // The depth pass and the compose pass must agree on this index, so both are told together.
  mDepthPass->setRenderIndex(index);
  if (mComposePass != nullptr)
    mComposePass->setZFramebuffer(mDepthPass->editFrameBuffer(), index);
}

unsigned OvIntervisibilityNode::getRenderIndex() const
{
  return mDepthPass->getRenderIndex();
}

bool OvIntervisibilityNode::isRenderingNow() const
{
  if (!mDepthPass->isLazyRenderingMode())
    return true;
  // Without a compose pass holding a node there is no turn to take.
  if (mComposePass == nullptr || mComposePass->getNbViewPoint() == 0)
    return false;
  // In lazy mode the nodes take turns, each rendering one step after the compose pass's current
  // index. With 3 nodes and a current index of 2, (2 + 1) % 3 = 0, so the node with render index 0
  // renders.
  return (mComposePass->getPassToRender() + 1) % mComposePass->getNbViewPoint() == getRenderIndex();
}

// ---- Activation.

void OvIntervisibilityNode::setEnabled(bool enabled)
{
  // The node's own flag: the children keep theirs.
  std::vector<bool> children;
  // The children's flags are noted before the base class call, which may change them, and put back
  // after it. A null child gets a placeholder so that the positions still match.
  for (unsigned i = 0; i < getNbChildren(); ++i)
    children.push_back(getChild(i) != nullptr && getChild(i)->isEnabled());
  OvTransformNode::setEnabled(enabled);
  for (unsigned i = 0; i < getNbChildren(); ++i)
    if (OvNodeInterface* child = editChild(i))
      child->setEnabled(children[i]);
  mDepthPass->setEnabled(enabled);
  // The compose pass is shared, so this switches it for the whole group and not for this node
  // alone.
  if (mComposePass != nullptr)
    mComposePass->setEnabled(enabled);
}

void OvIntervisibilityNode::setActivation(bool active)
{
  // Switches the passes without touching the node's own flag, so the pyramid can stay displayed
  // while the rendering is off.
  mDepthPass->setEnabled(active);
  if (mComposePass != nullptr)
    mComposePass->setEnabled(active);
}

bool OvIntervisibilityNode::isActive()
{
  // Answers for the depth pass, which is also off while the node is outside a group, and not for
  // the node's enabled flag.
  return mDepthPass->isEnabled();
}

bool OvIntervisibilityNode::isActive() const
{
  return mDepthPass->isEnabled();
}

// ---- Group-shared settings.

void OvIntervisibilityNode::setVisibleColor(const OvFoundation::OvColor& color)
{
  // In a group the colour belongs to the pass, so one node's call changes it for the others. The
  // own copy is written too: it serves when the node is outside a group or creates a new pass.
  if (mComposePass != nullptr)
    mComposePass->setVisibleColor(color);
  mVisibleColor = color;
}

const OvFoundation::OvColor& OvIntervisibilityNode::getVisibleColor() const
{
  // The pass comes first because another node of the group may have changed the colour since this
  // one last set it.
  return mComposePass != nullptr ? mComposePass->getVisibleColor() : mVisibleColor;
}

void OvIntervisibilityNode::setObstructedColor(const OvFoundation::OvColor& color)
{
  // Follows the same double storage as the visible colour.
  if (mComposePass != nullptr)
    mComposePass->setObstructedColor(color);
  mObstructedColor = color;
}

const OvFoundation::OvColor& OvIntervisibilityNode::getObstructedColor() const
{
  return mComposePass != nullptr ? mComposePass->getObstructedColor() : mObstructedColor;
}

void OvIntervisibilityNode::setNbSubdivision(unsigned nbSubdivision)
{
  if (mComposePass != nullptr)
    mComposePass->setNbSubdivision(nbSubdivision);
  // Remembered here as well, so that joinGroup can hand it to a pass it creates.
  mNbSubdivision = nbSubdivision;
}

unsigned OvIntervisibilityNode::getNbSubdivision() const
{
  return mComposePass != nullptr ? mComposePass->getNbSubdivision() : mNbSubdivision;
}

void OvIntervisibilityNode::setGradientTexture(OvGraphics::OvTexture* texture)
{
  if (mComposePass != nullptr)
    mComposePass->setGradientTexture(texture);
  // Held by the node too, which allows it to be given to a compose pass created later.
  mGradientTexture.reset(texture);
}

const OvGraphics::OvTexture* OvIntervisibilityNode::getGradientTexture() const
{
  return mComposePass != nullptr ? mComposePass->getGradientTexture() : nullptr;
}

void OvIntervisibilityNode::setAlphaLinearOnNbHits(bool linear)
{
  if (mComposePass != nullptr)
    mComposePass->setAlphaLinearOnNbHits(linear);
}

bool OvIntervisibilityNode::isAlphaLinearOnNbHits() const
{
  // The flag is kept by the compose pass, so outside a group the answer is false.
  return mComposePass != nullptr && mComposePass->isAlphaLinearOnNbHits();
}

// ---- Group and scene.

void OvIntervisibilityNode::setGroupIndex(unsigned index)
{
  if (index == mGroupIndex)
    return;
  mGroupIndex = index;
  setParent(editParent());
}

void OvIntervisibilityNode::leaveGroup()
{
  if (mComposePass == nullptr)
    return;
  OvComposeIntervisibilityPass* pass = mComposePass;
  // Disconnected before the pass can be removed below, so its destruction does not come back to a
  // node that has already left.
  pass->editModifiedSignal().disconnect(OvObserverComposeSlot(this, &OvIntervisibilityNode::composePassModified));
  pass->unregisterNode(this);
  mComposePass = nullptr;
  // Other nodes still use the pass, so it must stay. The rest concerns the last node to leave.
  if (pass->getNbViewPoint() != 0)
    return;
  // Relies on the node still knowing its old scene, which is why setScene calls this before the
  // base class records the new one.
  OvSceneNode* scene = dynamic_cast<OvSceneNode*>(editScene());
  if (scene == nullptr)
    return;
  // The scene may carry several pass extensions; the right one is recognised by the pass it holds.
  for (unsigned i = 0; i < scene->getNbExtensions(); ++i) {
    OvPassExtension* extension = dynamic_cast<OvPassExtension*>(scene->editExtension(i));
    if (extension != nullptr && extension->getPass() == pass) {
      // The extension takes the pass out of the scene's passes and releases it.
      scene->removeExtension(extension, true);
      // Stops at once, since the removal has changed the list being walked.
      break;
    }
  }
  scene->removePass(pass, true);
}

void OvIntervisibilityNode::composePassModified(const OvFoundation::OvObject* object,
                                                OvFoundation::OvObjectModificationType type, const std::string&,
                                                unsigned)
{
  // The pass is inside its destructor: it is neither read nor told to forget this node. The
  // node goes on as one outside any group, with its own settings, until it enters a scene again.
  if (type != OvFoundation::eObjectDestroyed || object != mComposePass)
    return;
  mComposePass = nullptr;
  // The depth pass drops its pointer to the vanishing pass and stops rendering until registerWith
  // turns it on again.
  mDepthPass->setComposePass(nullptr);
  mDepthPass->setEnabled(false);
}

void OvIntervisibilityNode::registerWith(OvComposeIntervisibilityPass* pass)
{
  mComposePass = pass;
  pass->editModifiedSignal().connect(OvObserverComposeSlot(this, &OvIntervisibilityNode::composePassModified));
  // The depth pass is linked and switched on when the compose pass accepts the node; otherwise it
  // stays off, as setScene left it.
  if (pass->registerNode(this)) {
    mDepthPass->setComposePass(pass);
    mDepthPass->setEnabled(true);
  }
}

void OvIntervisibilityNode::joinGroup(OvNodeInterface* scene)
{
  // Under a root that is not a scene node there is nowhere to look for a pass or to put one, so
  // the node stays without a group.
  OvSceneNode* sceneNode = dynamic_cast<OvSceneNode*>(scene);
  if (sceneNode == nullptr)
    return;
  const std::vector<OvGraphics::OvBaseGraphicsPass*> passes = sceneNode->editAllPasses();
  for (OvGraphics::OvBaseGraphicsPass* candidate : passes) {
    OvComposeIntervisibilityPass* pass = dynamic_cast<OvComposeIntervisibilityPass*>(candidate);
    // The group index is the whole identity of a group: two nodes with index 3 in the same scene
    // end up on one pass.
    if (pass != nullptr && pass->getIndex() == mGroupIndex) {
      // An existing pass keeps its settings: a node that joins later takes over the group's
      // colours and subdivision, and its own stay in reserve.
      registerWith(pass);
      return;
    }
  }
  const OvGraphics::OvBaseGraphicsPass::OvPassParameters record(
      "CompositerPass", 4.0f, 0, 0, "Default", true, false, 1, OvGraphics::OvPixelFormat::create("RGBA8"),
      OvGraphics::OvPixelFormat::create("D32"), nullptr, 0, OvGraphics::OvBaseGraphicsPass::OvResizeMode(0));
  OvComposeIntervisibilityPass* pass = OvComposeIntervisibilityPass::createComposePass(record);
  const OvGraphics::OvProgramSourceManager& sources = OvGraphics::OvProgramSourceManager::get();
  pass->editShader()->addProgramsAsString(sources.getSource("OvIntervisibilityCompositer_vp.glsl"),
                                          sources.getSource("OvIntervisibilityCompositer_fp.glsl"), "Default");
  // The extension is created on the scene node and not on this one, so the pass outlives this node
  // while others of the group remain.
  OvPassExtension* extension =
      static_cast<OvPassExtension*>(OvNodeExtension::create(OvPassExtension::getType(), sceneNode));
  // Must be set for later nodes to find this pass; without it they would each create one of their
  // own.
  pass->setIndex(mGroupIndex);
  pass->setEnabled(true);
  // The first node of a group passes its own settings on to the new pass.
  pass->setNbSubdivision(mNbSubdivision);
  pass->setVisibleColor(mVisibleColor);
  pass->setObstructedColor(mObstructedColor);
  pass->setGradientTexture(static_cast<OvGraphics::OvTexture*>(mGradientTexture.get()));
  pass->setIsZLinear(mIsZLinear, this);
  extension->setPass(pass);
  // Comes last, when the pass is configured and attached to the scene, because registering
  // switches the depth rendering on.
  registerWith(pass);
}

void OvIntervisibilityNode::setScene(OvNodeInterface* scene)
{
  // Being given the same scene again must not break up the group, so nothing happens to the passes
  // in that case.
  if (scene != editScene()) {
    leaveGroup();
    mDepthPass->setComposePass(nullptr);
    mDepthPass->setEnabled(false);
    // A null scene means the node was taken out: it has left its group and waits, with its depth
    // pass off, for the next scene.
    if (scene != nullptr)
      joinGroup(scene);
  }
  // Comes after leaving and joining. leaveGroup needs the old scene, and joinGroup receives the
  // new one as an argument because editScene does not return it yet.
  OvGroupNode::setScene(scene);
}

void OvIntervisibilityNode::traverse(OvNodeRendererContext& context)
{
  const OvScenePass* pass = context.getScenePass();
  // Keeps the wire pyramid out of depth maps, where its lines would count as obstacles. Everything
  // else below this node is left out of depth passes as well.
  if (pass != nullptr && pass->isDepthPass())
    return;
  // The flag decides on the whole traversal, so hiding the frustum also hides any other child of
  // the node.
  if (mFrustumVisible)
    OvTransformNode::traverse(context);
}

// ---- Stream record.

OvFoundation::OvStream& OvIntervisibilityNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  // Writing takes parts of the node out for a moment and puts them back, so the graph really
  // changes during the call even though the method is const.
  OvIntervisibilityNode& self = const_cast<OvIntervisibilityNode&>(*this);
  // The depth pass and the frustum belong to the node's construction: they are left out and
  // put back as they were.
  std::vector<std::pair<unsigned, OvNodeInterface*>> taken;
  // Walks from the last child to the first, so a removal does not shift the indices still to be
  // visited.
  for (unsigned i = getNbChildren(); i-- > 0;) {
    OvNodeInterface* child = self.editChild(i);
    if (child == mFrustumShape || leavesOutOfRecord(child)) {
      self.removeChild(i, false);
      // The index is kept with the child, which is removed without being given up, so that it can
      // return to its exact place.
      taken.emplace_back(i, child);
    }
  }
  unsigned extensionAt = 0;
  // Ends at the number of extensions when the depth pass extension is not found, and then nothing
  // is removed or put back.
  while (extensionAt < getNbExtensions() && getExtension(extensionAt) != mDepthPassExtension)
    ++extensionAt;
  const bool extensionTaken = extensionAt < getNbExtensions();
  if (extensionTaken)
    self.removeExtension(extensionAt, false);
  OvTransformNode::write(stream);
  if (extensionTaken)
    self.insertExtension(mDepthPassExtension, extensionAt);
  // Put back in ascending order, the reverse of the removal. With children 1 and 3 taken out as 3
  // then 1, inserting 1 first makes position 3 right again.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it)
    self.insertChild(it->second, it->first);

  // The fields from here on are read back by name, in this same order.
  stream.beginField(cObserverProjectionField);
  stream.writeObject(&mProjection);
  stream.endField();
  stream.beginField(cObserverViewPointMatrixField);
  stream << mViewPointMatrix;
  stream.endField();
  stream.beginField(cObserverFrustumColorField);
  stream << mFrustumColor;
  stream.endField();
  stream.beginField(cObserverFrustumHighlightedColorField);
  stream << mFrustumHighlightedColor;
  stream.endField();
  stream.beginField(cObserverEffectRangeField);
  stream << mEffectRange;
  stream.endField();
  stream.beginField(cObserverFOVField);
  stream << mFOV;
  stream.endField();
  stream.beginField(cObserverGroupIndexField);
  stream << mGroupIndex;
  stream.endField();
  stream.beginField(cObserverMapSizeField);
  // Written as a name from the table and not as a number, so the record depends on the names.
  stream.writeEnum(uint32_t(mMapSize), cObserverMapSizeNames);
  stream.endField();
  stream.beginField(cObserverIsFrustumVisibleField);
  stream << mFrustumVisible;
  stream.endField();
  stream.beginField(cObserverIsSelectedField);
  stream << mSelected;
  stream.endField();
  stream.beginField(cObserverVisibleColorField);
  // Goes through the getter, so a node in a group records the colour in use and not its own older
  // copy.
  stream << getVisibleColor();
  stream.endField();
  stream.beginField(cObserverObstructedColorField);
  stream << getObstructedColor();
  stream.endField();
  stream.beginField(cObserverNbSubdivisionField);
  stream << getNbSubdivision();
  stream.endField();
  return stream;
}

namespace {
// The nested projection: its values are copied, and an object the record made is forgotten
// by the stream and destroyed, whatever its class (a K4 load ends it when the load ends).
void readObserverProjection(OvFoundation::OvStream& stream, OvGraphics::OvProjection& into)
{
  const OvGraphics::Detail::OvReadObject read = OvGraphics::Detail::readFieldObject(stream, nullptr);
  // An object of another class, or none at all, makes the cast null and leaves the projection as
  // it was; whatever was read is disposed of in both cases.
  if (const OvGraphics::OvProjection* projection = dynamic_cast<const OvGraphics::OvProjection*>(read.object))
    into = *projection;
  OvGraphics::Detail::disposeReadObject(stream, read);
}

template <class T> void readObserverValue(OvFoundation::OvStream& stream, const char* name, T& value)
{
  // A record without this field leaves the current value in place, so the caller's value serves as
  // the default.
  if (!stream.readField(name))
    return;
  stream >> value;
  stream.endField();
}
} // namespace

OvFoundation::OvStream& OvIntervisibilityNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvTransformNode::read(stream);
  if (stream.readField(cObserverProjectionField)) {
    readObserverProjection(stream, mProjection);
    stream.endField();
  }
  // These reads fill the members directly, without the setters and their updates; the two calls at
  // the end bring everything derived from them up to date.
  readObserverValue(stream, cObserverViewPointMatrixField, mViewPointMatrix);
  readObserverValue(stream, cObserverFrustumColorField, mFrustumColor);
  readObserverValue(stream, cObserverFrustumHighlightedColorField, mFrustumHighlightedColor);
  readObserverValue(stream, cObserverEffectRangeField, mEffectRange);
  readObserverValue(stream, cObserverFOVField, mFOV);
  readObserverValue(stream, cObserverGroupIndexField, mGroupIndex);
  if (stream.readField(cObserverMapSizeField)) {
    uint32_t size = 0;
    // The size goes through its setter because the depth pass has to be resized too. An unknown
    // name leaves the size as it is.
    if (stream.readEnum(cObserverMapSizeNames, uint32_t(OvShadowPass::eNbDepthMapSizes), size))
      setMapSize(OvShadowPass::OvDepthMapSize(size));
    stream.endField();
  }
  readObserverValue(stream, cObserverIsFrustumVisibleField, mFrustumVisible);
  readObserverValue(stream, cObserverIsSelectedField, mSelected);
  readObserverValue(stream, cObserverVisibleColorField, mVisibleColor);
  readObserverValue(stream, cObserverObstructedColorField, mObstructedColor);
  readObserverValue(stream, cObserverNbSubdivisionField, mNbSubdivision);
  // Replaces the projection and view matrix just read with ones derived from the range, the angles
  // and the node's transform, so these agree after loading.
  updateFrustum();
  // Needed because the colours and the selection were read without touching the pyramid's
  // material.
  refreshFrustumColor();
  return stream;
}

// ---- Registration.

OV_CLASS_DEFINITION(OvIntervisibilityNode, "OvIntervisibilityNode", OvTransformNode, 0)
{
  // A factory takes no argument, so the lambda supplies group index 0; the named constructor lets
  // the caller choose.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(0); });
  block.constructor("create", &OvIntervisibilityNode::create);
  typedef OvIntervisibilityNode C;
  // The casts fix the exact signature to register, which a bare member name leaves open when
  // overloads exist.
  block.method("setPosition", static_cast<void (C::*)(const OvObserverVec3&)>(&C::setPosition));
  block.method("setOrientation", static_cast<void (C::*)(const OvFoundation::OvQuat<double>&)>(&C::setOrientation));
  block.method("setScale", static_cast<void (C::*)(const OvObserverVec3&)>(&C::setScale));
  block.method("setScaleOrientation",
               static_cast<void (C::*)(const OvFoundation::OvQuat<double>&)>(&C::setScaleOrientation));
  const auto* getRange = block.method("getEffectRange", &C::getEffectRange);
  const auto* setRange = block.method("setEffectRange", &C::setEffectRange);
  const auto* getFov = block.method("getFOV", &C::getFOV);
  const auto* setFov = block.method("setFOV", &C::setFOV);
  const auto* getMap = block.method("getMapSize", &C::getMapSize);
  const auto* setMap = block.method("setMapSize", &C::setMapSize);
  const auto* isShown = block.method("isFrustumVisible", &C::isFrustumVisible);
  const auto* setShown = block.method("setFrustumVisibility", &C::setFrustumVisibility);
  block.method("isSelected", &C::isSelected);
  block.method("setSelected", &C::setSelected);
  block.method("getFrustumThickness", &C::getFrustumThickness);
  block.method("setFrustumThickness", &C::setFrustumThickness);
  const auto* getFrustum = block.method("getFrustumColor", &C::getFrustumColor);
  const auto* setFrustum = block.method("setFrustumColor", &C::setFrustumColor);
  const auto* getHighlighted = block.method("getFrustumHighlightedColor", &C::getFrustumHighlightedColor);
  const auto* setHighlighted = block.method("setFrustumHighlightedColor", &C::setFrustumHighlightedColor);
  const auto* setVisible = block.method("setVisibleColor", &C::setVisibleColor);
  const auto* getVisible = block.method("getVisibleColor", &C::getVisibleColor);
  const auto* setObstructed = block.method("setObstructedColor", &C::setObstructedColor);
  const auto* getObstructed = block.method("getObstructedColor", &C::getObstructedColor);
  const auto* getSubdivision = block.method("getNbSubdivision", &C::getNbSubdivision);
  const auto* setSubdivision = block.method("setNbSubdivision", &C::setNbSubdivision);
  block.method("getGradientTexture", &C::getGradientTexture);
  block.method("setGradientTexture", &C::setGradientTexture);
  // isActive has a const and a non-const form with the same result; the cast selects the non-const
  // one.
  block.method("isActive", static_cast<bool (C::*)()>(&C::isActive));
  block.method("setActivation", &C::setActivation);
  const auto* setGroup = block.method("setGroupIndex", &C::setGroupIndex);
  const auto* getGroup = block.method("getGroupIndex", &C::getGroupIndex);
  const auto* setAlpha = block.method("setAlphaLinearOnNbHits", &C::setAlphaLinearOnNbHits);
  const auto* isAlpha = block.method("isAlphaLinearOnNbHits", &C::isAlphaLinearOnNbHits);
  const auto* setLinear = block.method("setIsZLinear", &C::setIsZLinear);
  const auto* isLinear = block.method("isZLinear", &C::isZLinear);
  // Attributes are looked up by these strings, some of which contain spaces or differ from the
  // method names, so they must be kept as they are.
  block.attribute("EffectRange", getRange, setRange);
  block.attribute("FOV", getFov, setFov);
  block.attribute("MapSize", getMap, setMap);
  block.attribute("ShowFrustum", isShown, setShown);
  block.attribute("Frustum Color", getFrustum, setFrustum);
  block.attribute("Frustum Highlighted Color", getHighlighted, setHighlighted);
  block.attribute("Group Index", getGroup, setGroup);
  block.attribute("ObstructedColor", getObstructed, setObstructed);
  block.attribute("VisibleColor", getVisible, setVisible);
  block.attribute("Nb Subdivision", getSubdivision, setSubdivision);
  block.attribute("AlphaLinearOnNbHits", isAlpha, setAlpha);
  block.attribute("UseZLinear", isLinear, setLinear);
}

} // namespace OvScene
