// The gizmo of the shape manipulator: the handle tree, its geometry, colours and render
// states, and the operations that show and hide the handle groups.

#include "InputPackage/OvShapeManipulator.h"

#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "MeshPackage/OvMeshBox.h"
#include "MeshPackage/OvMeshCone.h"
#include "MeshPackage/OvMeshExtrusion.h"
#include "MeshPackage/OvMeshSphere.h"
#include "MeshToolsPackage/OvMeshConversion.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ScenePassPackage/OvFixedSizeModifier.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvSorter.h"

#include <cmath>
#include <vector>

namespace OvApplication {

using OvFoundation::OvColor;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using OvGraphics::OvMesh_;

// Builds the tree of coloured handles by which a shape is moved, turned and scaled, and attaches
// it to or detaches it from a scene. The constructor makes a root and five handle groups, but
// leaves the groups off the root, so nothing shows until a group is enabled and the root is given
// a parent. The shapes of a handle carry one name, and the same name is registered with a
// transformation and an axis, which is how a shape is traced back to its operation. The raw node
// pointers can outlive their nodes, so operations after construction go through the guards, with
// slot 0 for the root and slots 1 to 5 for the groups.
const OvColor OvShapeManipulator::cColorX(1.0f, 0.0f, 0.0f, 1.0f);
const OvColor OvShapeManipulator::cColorY(0.0f, 1.0f, 0.0f, 1.0f);
const OvColor OvShapeManipulator::cColorZ(0.0f, 0.0f, 1.0f, 1.0f);
const OvColor OvShapeManipulator::cHighlightColor(1.0f, 0.443f, 0.071f, 1.0f);
const OvColor OvShapeManipulator::cUniformScaleColor(1.0f, 0.4f, 0.4f, 1.0f);

namespace {

// The largest unsigned value, passed as an insertion index to mean "after the last one".
const unsigned cAppend = ~0u;
const double cPi = 3.14159265358979323846;
// The handle geometry is modelled along +Y (arrows) or around +X (ribbons).
const double cArrowScale = 1.5;
// Goes through float on purpose of value: the double holds 1.3f, about 1.29999995, and not the
// nearest double to 1.3.
const double cPlaneScale = double(1.3f);
const float cPlaneOpacity = 0.3f;
const float cSphereOpacity = 0.6f;
const double cFixedSizeDistance = 0.0003;
const double cFixedSizeRootScale = 1e-5;

// The shader every shape of one handle shares: lit in the handle colour, drawn whatever the
// depth buffer holds and without writing to it. Translucent handles (the planes) leave the
// depth activation to the translucent state.
OvGraphics::OvShader* makeHandleShader(const OvColor& color, float opacity, bool translucent)
{
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  OvGraphics::OvMaterial* material = OvGraphics::OvMaterial::create();
  material->setAmbientAndDiffuseAndSpecularRGB(color);
  // The emissive colour equals the lit one, so a handle keeps its colour where no light reaches
  // it.
  material->setEmissiveRGB(color);
  material->setOpacity(opacity);
  // The material belongs to one shader and the shader to one handle, so recolouring it changes the
  // shapes of that handle together and leaves the other handles alone.
  shader->setMaterial(material);
  if (translucent)
    shader->setTranslucent(true);
  shader->setDepthFunction(OvGraphics::OvDepthFunction(OvGraphics::OvDepthFunction::eAlways, false));
  if (!translucent)
    shader->enableDepthFunction();
  return shader;
}

// Makes the quaternion of a turn about an axis, which must have unit length for the result to be a
// pure rotation. For example, -90 degrees about Z gives about (0, 0, -0.7071, 0.7071), which takes
// +Y to +X.
OvQuat<double> turn(const OvVec3<double>& axis, double degrees)
{
  // Half the angle in radians: degrees times pi / 180, divided by 2. For 90 degrees this is pi /
  // 4.
  const double half = degrees * cPi / 360.0;
  return OvQuat<double>(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
}

// The scale is the same on the three axes, so the turn a caller adds afterwards gives the same
// handle whichever of the two is applied first.
OvScene::OvTransformNode* makeHandleNode(double scale)
{
  OvScene::OvTransformNode* node = OvScene::OvTransformNode::create();
  node->setScale(OvVec3<double>(scale, scale, scale));
  return node;
}

// Shifts the mesh points themselves, in place. The offset becomes part of the geometry, so the
// handle node keeps only its scale and turn. It has to run before the mesh is made into a shape.
void moveCoordinates(OvMesh_<float>& mesh, const OvVec3<float>& offset)
{
  OvFoundation::OvMat4<float> translation;
  translation.setTranslation(offset);
  mesh.transformCoordinates(translation);
}

} // namespace

OvShapeManipulator::OvShapeManipulator(const OvColor& colorX, const OvColor& colorY, const OvColor& colorZ,
                                       const OvColor& highlightColor, bool fixedSize)
  : mCurrentType(eNoTransformation)
  , mCurrentAxis(eNoAxis)
  , mRoot(OvScene::OvTransformNode::create())
  , mAxisTranslationGroup(nullptr)
  , mPlaneTranslationGroup(nullptr)
  , mRotationGroup(nullptr)
  , mAxisScaleGroup(nullptr)
  , mUniformScaleGroup(nullptr)
  , mFixedSize(fixedSize)
  , mHighlightColor(highlightColor)
  , mHighlighted(nullptr)
  , mSavedColor(0.0f, 0.0f, 0.0f, 1.0f)
  , mSavedOpacity(1.0f)
  , mFrameType(eLocalFrame)
  , mScaleSpeed(0.2f)
  , mRotationSpeed(0.7f)
  , mScalePad(0.5f)
  , mInteractionButtonMask(1)
  , mConnectedObject(nullptr)
{
  // The tiny root scale goes with the modifiers that createFixedSizeModifier connects under the
  // same flag; the two must be switched together.
  if (mFixedSize)
    mRoot->setScale(OvVec3<double>(cFixedSizeRootScale, cFixedSizeRootScale, cFixedSizeRootScale));
  // The three build calls create the groups and fill the group members, which are null until then,
  // so they must come before the guards are set.
  buildTranslationGraphicControls(colorX, colorY, colorZ);
  buildRotationGraphicControls(colorX, colorY, colorZ);
  buildScaleGraphicControls(colorX, colorY, colorZ);
  // The slot numbers are a contract: groupOf maps a transformation type to the same numbers, and
  // the destructor takes slots 1 to 5 as groups and slot 0 as the root.
  mNodeGuards[0].reset(mRoot);
  mNodeGuards[1].reset(mAxisTranslationGroup);
  mNodeGuards[2].reset(mPlaneTranslationGroup);
  mNodeGuards[3].reset(mRotationGroup);
  mNodeGuards[4].reset(mAxisScaleGroup);
  mNodeGuards[5].reset(mUniformScaleGroup);
}

// Answers null once the guard of the root is empty. mRoot itself is not cleared then and would
// point to a node that is gone, so the methods that use it ask here first, directly or through
// groupOf.
OvScene::OvTransformNode* OvShapeManipulator::editNode() const
{
  return mNodeGuards[0] ? mRoot : nullptr;
}

OvShapeManipulator* OvShapeManipulator::create(bool fixedSize)
{
  return new OvShapeManipulator(cColorX, cColorY, cColorZ, cHighlightColor, fixedSize);
}

// The colours given here reach the axis and plane handles and the highlight. The uniform scale
// sphere keeps its own constant colour whatever is passed.
OvShapeManipulator* OvShapeManipulator::create(const OvColor& colorX, const OvColor& colorY, const OvColor& colorZ,
                                               const OvColor& highlightColor, bool fixedSize)
{
  return new OvShapeManipulator(colorX, colorY, colorZ, highlightColor, fixedSize);
}

// Destroying the root alone would not be enough: a group that is not shown is no child of it.
// Hence each group still alive is destroyed through its own guard, shown or not.
OvShapeManipulator::~OvShapeManipulator()
{
  // Comes first, while the handle nodes still exist.
  disconnectObject();
  mHighlighted = nullptr;
  // The groups first (a group the root lists leaves it), then the root; nodes that went with
  // a destroyed scene are passed over.
  for (unsigned i = 1; i < 6; ++i)
    if (OvFoundation::OvObject* group = mNodeGuards[i].get())
      group->destroy();
  if (OvFoundation::OvObject* root = mNodeGuards[0].get())
    root->destroy();
  mHandles.clear();
}

// ---- Showing the gizmo

void OvShapeManipulator::setNode(OvScene::OvNodeInterface* node)
{
  // With the root gone there is nothing to attach or detach, and mRoot must not be touched.
  if (editNode() == nullptr)
    return;
  if (node != nullptr) {
    node->insertChild(mRoot, cAppend);
    // Placed below the former parent, or below none: placed again below this one, so that it
    // sits on its object whatever the new parent's frame.
    if (getObject() != nullptr)
      followObject(mCustomOrientation);
    return;
  }
  // A null node takes the gizmo off its parent. The root is detached and not destroyed, so a later
  // call can attach it elsewhere; a root without a parent is left as it is.
  if (OvScene::OvNodeInterface* parent = mRoot->editParent())
    parent->removeChild(*mRoot, false);
}

// Finds the group of a transformation type, or null when the type has no group, when the root is
// gone or when that group itself is gone. Callers have to check the result.
OvScene::OvGroupNode* OvShapeManipulator::groupOf(OvTransformationType type) const
{
  if (editNode() == nullptr)
    return nullptr;
  unsigned index = 0;
  switch (type) {
  case eAxisTranslation:
    index = 1;
    break;
  case ePlaneTranslation:
    index = 2;
    break;
  case eRotation:
    index = 3;
    break;
  case eAxisScale:
    index = 4;
    break;
  case eUniformScale:
    index = 5;
    break;
  default:
    return nullptr;
  }
  // The cast holds because slots 1 to 5 are filled with group nodes only; slot 0, the root, is not
  // reachable since the default case has already returned.
  return static_cast<OvScene::OvGroupNode*>(mNodeGuards[index].get());
}

// Shows one group by listing it under the root. The null from groupOf also covers a missing root,
// so mRoot is not used after its node is gone.
void OvShapeManipulator::enableTransformation(OvTransformationType type)
{
  OvScene::OvGroupNode* group = groupOf(type);
  // A group already shown stays where it is.
  if (group == nullptr || group->getParent() == mRoot)
    return;
  // Appended, so the groups stand under the root in the order in which they were enabled.
  mRoot->insertChild(group, cAppend);
}

// Hides a group by detaching it without destroying it, so that enableTransformation can insert the
// same node again. A group that is not under the root is left alone.
void OvShapeManipulator::disableTransformation(OvTransformationType type)
{
  OvScene::OvGroupNode* group = groupOf(type);
  if (group != nullptr && group->getParent() == mRoot)
    mRoot->removeChild(*group, false);
}

void OvShapeManipulator::enableAllTransformations()
{
  if (editNode() == nullptr)
    return;
  // Cleared first, so that a group already shown is not inserted twice and the order below holds
  // whatever was enabled before.
  mRoot->removeAllChildren(false);
  for (OvTransformationType type : {eAxisTranslation, ePlaneTranslation, eRotation, eAxisScale, eUniformScale})
    if (OvScene::OvGroupNode* group = groupOf(type))
      mRoot->insertChild(group, cAppend);
}

// Only the tree changes: the groups live on, and the names stay registered in mHandles.
void OvShapeManipulator::disableAllTransformations()
{
  if (editNode() != nullptr)
    mRoot->removeAllChildren(false);
}

// The name must be spelled exactly as the one given to the shapes of the handle. A mismatch raises
// no error here: the lookup for that shape would just answer "no transformation".
void OvShapeManipulator::associateShapeTransformation(const std::string& name, const OvTransformation& transformation)
{
  mHandles.emplace(name, transformation);
}

// An unknown name, such as that of a shape outside the gizmo, gives eNoTransformation with eNoAxis
// and is no error.
OvShapeManipulator::OvTransformation OvShapeManipulator::getAssociatedTransformation(const std::string& name) const
{
  const auto found = mHandles.find(name);
  return found != mHandles.end() ? found->second : OvTransformation(eNoTransformation, eNoAxis);
}

// ---- Building the handles

void OvShapeManipulator::buildTranslationGraphicControls(const OvColor& colorX, const OvColor& colorY,
                                                         const OvColor& colorZ)
{
  mAxisTranslationGroup = OvScene::OvGroupNode::create();
  mPlaneTranslationGroup = OvScene::OvGroupNode::create();

  OvScene::OvTransformNode* arrowX = createArrow("translationX", colorX);
  // Arrows are modelled along +Y. Turning by -90 degrees about Z lays this one along +X; the Y
  // arrow needs no turn.
  arrowX->rotateLocal(turn(OvVec3<double>(0, 0, 1), -90.0));
  OvScene::OvTransformNode* arrowY = createArrow("translationY", colorY);
  OvScene::OvTransformNode* arrowZ = createArrow("translationZ", colorZ);
  // A turn of +90 degrees about X takes +Y to +Z. The opposite sign would point the arrow along
  // -Z.
  arrowZ->rotateLocal(turn(OvVec3<double>(1, 0, 0), 90.0));
  for (OvScene::OvTransformNode* arrow : {arrowX, arrowY, arrowZ})
    mAxisTranslationGroup->insertChild(arrow, cAppend);
  associateShapeTransformation("translationX", OvTransformation(eAxisTranslation, eAxisX));
  associateShapeTransformation("translationY", OvTransformation(eAxisTranslation, eAxisY));
  associateShapeTransformation("translationZ", OvTransformation(eAxisTranslation, eAxisZ));

  // Each plane has one corner at the gizmo origin and takes the colour of its normal axis.
  OvMesh_<float> xy = OvGraphics::createBox(0.75f, 0.75f, 0.015f, 1, 1, 1, false);
  // Half the side moves the box from -0.375..0.375 to 0..0.75 on X and Y. With the plane scale of
  // 1.3 the square ends at about 0.975. The thickness stays centred on the plane.
  moveCoordinates(xy, OvVec3<float>(0.375f, 0.375f, 0.0f));
  OvMesh_<float> yz = OvGraphics::createBox(0.015f, 0.75f, 0.75f, 1, 1, 1, false);
  moveCoordinates(yz, OvVec3<float>(0.0f, 0.375f, 0.375f));
  OvMesh_<float> zx = OvGraphics::createBox(0.75f, 0.015f, 0.75f, 1, 1, 1, false);
  moveCoordinates(zx, OvVec3<float>(0.375f, 0.0f, 0.375f));
  mPlaneTranslationGroup->insertChild(createPlane("translationXY", colorZ, xy), cAppend);
  mPlaneTranslationGroup->insertChild(createPlane("translationYZ", colorX, yz), cAppend);
  mPlaneTranslationGroup->insertChild(createPlane("translationZX", colorY, zx), cAppend);
  associateShapeTransformation("translationXY", OvTransformation(ePlaneTranslation, ePlaneXY));
  associateShapeTransformation("translationYZ", OvTransformation(ePlaneTranslation, ePlaneYZ));
  associateShapeTransformation("translationZX", OvTransformation(ePlaneTranslation, ePlaneZX));
}

void OvShapeManipulator::buildRotationGraphicControls(const OvColor& colorX, const OvColor& colorY,
                                                      const OvColor& colorZ)
{
  mRotationGroup = OvScene::OvGroupNode::create();
  // The ribbon is modelled around X, so the X ring takes no turn.
  OvScene::OvTransformNode* ribbonX = createRibbon("rotationX", colorX);
  OvScene::OvTransformNode* ribbonY = createRibbon("rotationY", colorY);
  ribbonY->rotateLocal(turn(OvVec3<double>(0, 0, 1), 90.0));
  OvScene::OvTransformNode* ribbonZ = createRibbon("rotationZ", colorZ);
  // This turn takes +X to -Z. The sign does not matter, because the ribbon reaches equally far,
  // 0.15, to both sides of its centre.
  ribbonZ->rotateLocal(turn(OvVec3<double>(0, 1, 0), 90.0));
  for (OvScene::OvTransformNode* ribbon : {ribbonX, ribbonY, ribbonZ})
    mRotationGroup->insertChild(ribbon, cAppend);
  associateShapeTransformation("rotationX", OvTransformation(eRotation, eAxisX));
  associateShapeTransformation("rotationY", OvTransformation(eRotation, eAxisY));
  associateShapeTransformation("rotationZ", OvTransformation(eRotation, eAxisZ));
}

void OvShapeManipulator::buildScaleGraphicControls(const OvColor& colorX, const OvColor& colorY, const OvColor& colorZ)
{
  mAxisScaleGroup = OvScene::OvGroupNode::create();
  mUniformScaleGroup = OvScene::OvGroupNode::create();
  OvScene::OvTransformNode* scaleX = createBoxArrow("scaleX", colorX);
  // The same turns as for the translation arrows, since both kinds are modelled along +Y.
  scaleX->rotateLocal(turn(OvVec3<double>(0, 0, 1), -90.0));
  OvScene::OvTransformNode* scaleY = createBoxArrow("scaleY", colorY);
  OvScene::OvTransformNode* scaleZ = createBoxArrow("scaleZ", colorZ);
  scaleZ->rotateLocal(turn(OvVec3<double>(1, 0, 0), 90.0));
  for (OvScene::OvTransformNode* arrow : {scaleX, scaleY, scaleZ})
    mAxisScaleGroup->insertChild(arrow, cAppend);
  associateShapeTransformation("scaleX", OvTransformation(eAxisScale, eAxisX));
  associateShapeTransformation("scaleY", OvTransformation(eAxisScale, eAxisY));
  associateShapeTransformation("scaleZ", OvTransformation(eAxisScale, eAxisZ));
  mUniformScaleGroup->insertChild(createSphere("uniformScale", cUniformScaleColor), cAppend);
  associateShapeTransformation("uniformScale", OvTransformation(eUniformScale, eAxisXYZ));
}

// Does nothing for a gizmo that is not of fixed size. Otherwise each shape gets a modifier of its
// own, so the shape must already hold its geometry.
void OvShapeManipulator::createFixedSizeModifier(OvScene::OvShapeNode* shape)
{
  if (!mFixedSize)
    return;
  OvScene::OvFixedSizeModifier* modifier = new OvScene::OvFixedSizeModifier(true);
  modifier->setFixedSizeDistance(cFixedSizeDistance);
  modifier->setIgnoreViewSize(true);
  shape->editShapeModifier().connectModifier(modifier, 0);
}

OvScene::OvShapeNode* OvShapeManipulator::createMeshShape(const std::string& name, OvGraphics::OvShader* shader,
                                                          const OvMesh_<float>& mesh)
{
  OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
  shape->setName(name);
  // The shader is the caller's and may be shared with the other shapes of the handle; it is not
  // copied here.
  shape->setShader(shader);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(OvGraphics::createPrimitive(mesh, nullptr, nullptr, 0xFFFFFFFFu, true), cAppend);
  shape->setGeometry(geometry);
  // The depth test passes whatever is behind, so what covers what depends on the drawing order;
  // the sorting unit puts opaque and translucent mesh handles in the same one.
  shape->setSortingUnitName(OvGraphics::OvSorter::getDefaultTranslucentUnitName());
  // Last: the fixed-size modifier draws the geometry the shape holds when it is connected.
  createFixedSizeModifier(shape);
  return shape;
}

OvScene::OvShapeNode* OvShapeManipulator::createLine(const std::string& name, OvGraphics::OvShader* shader)
{
  OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
  shape->setName(name);
  shape->setShader(shader);
  // The shaft runs from the origin to y = 1.5, where the arrow head starts. cArrowScale serves as
  // the model length here and again as the scale of the handle node, so the drawn shaft is 1.5 *
  // 1.5 = 2.25 long.
  const float points[] = {0.0f, 0.0f, 0.0f, 0.0f, float(cArrowScale), 0.0f};
  OvGraphics::OvVertexBuffer* vertices =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3f"), 0, true);
  vertices->addVertices(points, 2);
  OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt32, 0, true);
  indices->addIndex(0);
  indices->addIndex(1);
  OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
  // One range of two indices starting at 0: a single line segment from vertex 0 to vertex 1.
  ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eLines, 0, 2),
                                  cAppend);
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
  primitive->setVertexBuffer(vertices);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  primitive->setCullMode(OvGraphics::OvPrimitive::eDisabled);
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(primitive, cAppend);
  shape->setGeometry(geometry);
  // After setGeometry, for the same reason as in createMeshShape.
  createFixedSizeModifier(shape);
  return shape;
}

OvScene::OvTransformNode* OvShapeManipulator::createArrow(const std::string& name, const OvColor& color)
{
  OvGraphics::OvShader* shader = makeHandleShader(color, color.getAlpha(), false);
  OvScene::OvTransformNode* handle = makeHandleNode(cArrowScale);

  // A thick invisible cylinder around the shaft makes the thin arrow easy to hit.
  OvScene::OvShapeNode* pick =
      createMeshShape(name, shader,
                      OvGraphics::createCylinder(OvVec3<float>(0, 0, 0), OvVec3<float>(0, 1.5f, 0), 0.1f, 10, 1, 1,
                                                 true, true, true, true));
  // Disabling hides the cylinder, and the explicit pickable flag keeps it a target all the same;
  // both settings are needed. Scaled, its radius is 0.1 * 1.5 = 0.15.
  pick->setEnabled(false);
  pick->setPickable(true);
  // The head narrows from radius 0.15 at y = 1.5 to a point just short of 2. Scaled by 1.5, the
  // tip lies just inside 3, the radius of the rotation rings.
  OvScene::OvShapeNode* head =
      createMeshShape(name, shader,
                      OvGraphics::createCone(OvVec3<float>(0, 1.5f, 0), 0.15f, OvVec3<float>(0, 1.999995f, 0), 0.0f, 10,
                                             1, 1, 1, true, true, true, true));
  for (OvScene::OvShapeNode* shape : {pick, head, createLine(name, shader)}) {
    OvScene::OvTransformNode* holder = OvScene::OvTransformNode::create();
    holder->insertChild(shape, cAppend);
    handle->insertChild(holder, cAppend);
  }
  return handle;
}

OvScene::OvTransformNode* OvShapeManipulator::createBoxArrow(const std::string& name, const OvColor& color)
{
  OvGraphics::OvShader* shader = makeHandleShader(color, color.getAlpha(), false);
  OvScene::OvTransformNode* handle = makeHandleNode(cArrowScale);
  // The cube floats beyond the shaft, clear of the translation arrow heads.
  OvMesh_<float> cube = OvGraphics::createBox(0.375f, 0.375f, 0.375f, 1, 1, 1, false);
  // The cube then spans 2.1875 to 2.5625 along Y, while the arrow head ends just below 2, so the
  // two do not overlap when both groups are shown.
  moveCoordinates(cube, OvVec3<float>(0.0f, 2.375f, 0.0f));
  for (OvScene::OvShapeNode* shape : {createLine(name, shader), createMeshShape(name, shader, cube)}) {
    OvScene::OvTransformNode* holder = OvScene::OvTransformNode::create();
    holder->insertChild(shape, cAppend);
    handle->insertChild(holder, cAppend);
  }
  return handle;
}

OvScene::OvTransformNode* OvShapeManipulator::createPlane(const std::string& name, const OvColor& color,
                                                          const OvMesh_<float>& mesh)
{
  // The opacity comes from the constant; the alpha of the colour passed in plays no part for
  // planes.
  OvGraphics::OvShader* shader = makeHandleShader(color, cPlaneOpacity, true);
  OvScene::OvTransformNode* handle = makeHandleNode(cPlaneScale);
  // The shape hangs directly under the handle here, while arrows put a holder node in between.
  // Code that climbs from a shape to its handle cannot count on a fixed number of levels.
  handle->insertChild(createMeshShape(name, shader, mesh), 0);
  return handle;
}

OvScene::OvTransformNode* OvShapeManipulator::createRibbon(const std::string& name, const OvColor& color)
{
  OvGraphics::OvShader* shader = makeHandleShader(color, color.getAlpha(), false);
  std::vector<OvFoundation::OvVec2<float>> profile;
  for (int k = 0; k < 32; ++k) {
    // Steps of pi / 16, or 11.25 degrees, on a circle of radius 2. For example, k = 8 gives pi / 2
    // and the point (0, 2).
    const double a = k * cPi / 16.0;
    profile.emplace_back(float(2.0 * std::cos(a)), float(2.0 * std::sin(a)));
  }
  // Repeats the first point exactly to close the ring. Computing it from the angle 2 * pi would
  // leave a small rounding error at the seam.
  profile.emplace_back(2.0f, 0.0f);
  const std::vector<OvVec3<float>> path = {OvVec3<float>(-0.15f, 0, 0), OvVec3<float>(0.15f, 0, 0)};
  OvMesh_<float> mesh;
  // The profile is a circle about the path's line: no sideways offset, so that the ring
  // turns about the axis itself.
  OvGraphics::createExtrusion(mesh, path, profile, 0.0f, OvVec3<float>(0, 1, 0));
  if (mesh.getPointsBuffer().empty())
    mesh.computeBuffers();
  OvScene::OvShapeNode* shape = createMeshShape(name, shader, mesh);
  // The primitives are edited in place and the geometry is not replaced, because createMeshShape
  // has already connected the fixed-size modifier to it.
  for (unsigned i = 0; i < shape->getGeometry()->getNbPrimitives(); ++i) {
    OvGraphics::OvPrimitive* primitive = shape->editGeometry()->editPrimitive(i);
    // Which side of the ring is hidden depends on this and the face mode together: changing only
    // one of them would show the opposite side.
    primitive->setCullMode(OvGraphics::OvPrimitive::eCullFront);
    primitive->setFaceMode(OvGraphics::OvPrimitive::eClockwise);
  }
  OvScene::OvTransformNode* handle = OvScene::OvTransformNode::create();
  // Only the radius grows, from 2 to 3. The factor 1 on X, the ring's axis, keeps the ribbon 0.3
  // wide.
  handle->setScale(OvVec3<double>(1.0, 1.5, 1.5));
  handle->insertChild(shape, cAppend);
  return handle;
}

OvScene::OvTransformNode* OvShapeManipulator::createSphere(const std::string& name, const OvColor& color)
{
  OvGraphics::OvShader* shader = makeHandleShader(color, cSphereOpacity, false);
  OvScene::OvTransformNode* handle = makeHandleNode(cArrowScale);
  // Centred on the gizmo origin, with a drawn radius of 0.1875 * 1.5 = 0.28125.
  handle->insertChild(createMeshShape(name, shader, OvGraphics::createSphere(0.1875f, 10, 10, true)), cAppend);
  return handle;
}

} // namespace OvApplication
