// The shape manipulator's interaction: picking and highlighting handles, projecting drags,
// applying them to the object through its reflected frame methods, and the reflection.

#include "InputPackage/OvShapeManipulator.h"

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvSlot.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLocalFrameCache.h"
#include "ScenePassPackage/OvSceneView.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace OvApplication {

using OvFoundation::OvField;
using OvFoundation::OvInputEvent;
using OvFoundation::OvMat4;
using OvFoundation::OvObject;
using OvFoundation::OvQuat;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

namespace {

// One slot type serves both connect and disconnect, so the slot built for disconnecting has the
// same receiver type and signature as the connected one.
typedef OvFoundation::OvSlot4<OvShapeManipulator, const OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvObjectSlot;

// The mouse buttons (bits 0 to 4) and the modifiers Shift, Control and Alt (bits 29 to 31).
const uint32_t cButtonBits = 0x1Fu;
const uint32_t cModifierBits = 0xE0000000u;
// The fixed-size gizmo is drawn 1e-5 times its modelled size, at 3 280 000 times that scale
// per unit of eye distance.
const double cFixedSizeFactor = 1e-5;
const double cFixedSizeEyeDistance = 3280000.0;

OvObject* createShapeManipulatorObject()
{
  return OvShapeManipulator::create(true);
}

// Just the three single axes have a direction here. Other values give the zero vector, so
// computeRotation checks the range before it uses the result.
OvVec3<double> unitAxis(OvShapeManipulator::OvTransformationAxisType axis)
{
  switch (axis) {
  case OvShapeManipulator::eAxisX:
    return OvVec3<double>(1, 0, 0);
  case OvShapeManipulator::eAxisY:
    return OvVec3<double>(0, 1, 0);
  case OvShapeManipulator::eAxisZ:
    return OvVec3<double>(0, 0, 1);
  default:
    return OvVec3<double>(0, 0, 0);
  }
}

} // namespace

// The reflected names getWorldFrame and setWorldFrame are the ones acceptObject and
// applyTransformationToObject look up, so a manipulator can serve as its own object; renaming them
// here would break that. The casts on create choose between its two overloads.
OV_CLASS_DEFINITION(OvShapeManipulator, "OvShapeManipulator", OvManipulator, 0)
{
  typedef OvShapeManipulator C;
  block.setFactory(&createShapeManipulatorObject);
  block.constructor("create", static_cast<C* (*)(bool)>(&C::create));
  block.constructor("create",
                    static_cast<C* (*)(const OvFoundation::OvColor&, const OvFoundation::OvColor&,
                                       const OvFoundation::OvColor&, const OvFoundation::OvColor&, bool)>(&C::create));
  block.method("setWorldFrame", &C::setWorldFrame);
  block.method("getWorldFrame", &C::getWorldFrame);
  block.method("setGeoFrame", &C::setGeoFrame);
  block.method("getGeoFrame", &C::getGeoFrame);
  block.signal("beginTransformationSignal", &OvShapeManipulator::mBeginTransformationSignal,
               OvFoundation::eAccessReadWrite);
  block.signal("endTransformationSignal", &OvShapeManipulator::mEndTransformationSignal,
               OvFoundation::eAccessReadWrite);
  block.signal("internalFrameUpdatedSignal", &OvShapeManipulator::mInternalFrameUpdatedSignal,
               OvFoundation::eAccessReadWrite);
}

// ---- Settings

void OvShapeManipulator::setWorldFrame(const OvMat4<double>& frame)
{
  mWorldFrame = frame;
  // Listeners hear of the new frame only while the manipulator is its own object. With another
  // object attached the frame is stored silently.
  if (getObject() == this)
    internalFrameUpdatedSignal();
}

void OvShapeManipulator::setGeoFrame(const OvMat4<double>& frame)
{
  mGeoFrame = frame;
  if (getObject() == this)
    internalFrameUpdatedSignal();
}

// Accepts exactly one of the button bits 1, 2 and 4, with or without modifiers; for other masks
// the old one stays. 0x20000001, a button with a modifier, passes, while 3 holds two buttons and
// 0x21 has a bit outside both groups.
void OvShapeManipulator::setInteractionButtonMask(int mask)
{
  // Unsigned, because a modifier in bit 31 makes the int negative.
  const uint32_t bits = static_cast<uint32_t>(mask);
  const uint32_t buttons = bits & cButtonBits;
  if (buttons != 1u && buttons != 2u && buttons != 4u)
    return;
  if ((bits & ~(cButtonBits | cModifierBits)) != 0u)
    return;
  mInteractionButtonMask = mask;
}

// Stores the frame type and turns the gizmo's root to match it. The orientation argument counts
// for the custom frame alone. The root's position is not touched here; followObject sets it.
void OvShapeManipulator::setTransformationFrame(OvTransformationFrameType frame, const OvQuat<double>& orientation)
{
  mFrameType = frame;
  // The type is already stored at this point, so a choice made before an object or a root exists
  // takes effect when followObject runs later. The range test relies on the order of the frame
  // enumerators.
  if (getObject() == nullptr || editNode() == nullptr || frame < eLocalFrame || frame > eCustomFrame)
    return;
  OvQuat<double> turn;
  switch (frame) {
  case eLocalFrame:
    if (!getObjectOrientation(turn))
      turn = OvQuat<double>();
    break;
  case eWorldFrame:
    break;
  case eGeoFrame: {
    OvMat4<double> geo;
    OvVec3<double> position;
    // acceptObject does not ask for getGeoFrame, so an object may lack it. Then turn keeps its
    // default, the same value the world frame uses.
    if (getObjectGeoFrame(geo))
      geo.getTranslationAndRotation(position, turn);
    break;
  }
  case eCustomFrame:
    turn = orientation;
    // Kept so that objectModifiedSlot can pass it back in when the object moves.
    mCustomOrientation = orientation;
    break;
  }
  orientRoot(turn);
}

// ---- The object

bool OvShapeManipulator::acceptObject(OvObject* object)
{
  // An object qualifies by its reflected methods, not by its class. Both are needed, since a drag
  // step reads the frame and writes it back.
  return object != nullptr && object->getMethod("getWorldFrame") != nullptr &&
         object->getMethod("setWorldFrame") != nullptr;
}

// Narrows what the base class accepts to press, release and move, the three types handleEvents
// acts on; wheel and double click events are refused.
bool OvShapeManipulator::acceptEvent(const OvInputEvent& event)
{
  if (!OvManipulator::acceptEvent(event))
    return false;
  const OvInputEvent::OvEventType type = event.getType();
  return type == OvInputEvent::eEventButtonPressed || type == OvInputEvent::eEventButtonReleased ||
         type == OvInputEvent::eEventMove;
}

// Ties the gizmo to the object now set: drops the link to a former one, moves the root onto the
// new one and then listens for its changes. With a null object it stops after the unlinking.
void OvShapeManipulator::initialize()
{
  OvObject* object = getObject();
  if (object != mConnectedObject)
    disconnectObject();
  if (object == nullptr)
    return;
  followObject(OvQuat<double>());
  connectObject(object);
}

void OvShapeManipulator::connectObject(OvObject* object)
{
  object->editModifiedSignal().connect(OvObjectSlot(this, &OvShapeManipulator::objectModifiedSlot));
  mConnectedObject = object;
}

// mConnectedObject is kept apart from getObject(), which may already name the next object when the
// old one has to be disconnected.
void OvShapeManipulator::disconnectObject()
{
  if (mConnectedObject != nullptr)
    mConnectedObject->editModifiedSignal().disconnect(OvObjectSlot(this, &OvShapeManipulator::objectModifiedSlot));
  mConnectedObject = nullptr;
}

// Brings the root to the object's position and gives it the axes of the current frame type.
// Without a root there is nothing to place and it returns.
void OvShapeManipulator::followObject(const OvQuat<double>& customOrientation)
{
  if (editNode() == nullptr)
    return;
  OvVec3<double> position;
  getObjectPosition(position);
  placeRoot(position);
  setTransformationFrame(mFrameType, customOrientation);
}

// Keeps the gizmo on the object when something else moves it, and lets go of an object that is
// being destroyed. Drags can lead here too: the object may announce its new frame while
// applyTransformationToObject is still running.
void OvShapeManipulator::objectModifiedSlot(const OvObject* object, OvFoundation::OvObjectModificationType type,
                                            const std::string& attribute, unsigned)
{
  // Ignores a call from an object that is no longer the connected one.
  if (object == nullptr || object != mConnectedObject)
    return;
  if (type == OvFoundation::eObjectDestroyed || type == OvFoundation::eObjectDestroyRequested) {
    // Disconnecting goes through the object's own signal, so it comes before the object is
    // released.
    disconnectObject();
    if (getObject() == object)
      releaseObject();
    return;
  }
  // A scene node announces its new local frame, which moves its world frame as well.
  if (type == OvFoundation::eAttributeModified && (attribute == "WorldFrame" || attribute == "LocalFrame") &&
      getObject() == object)
    followObject(mCustomOrientation);
}

// Calls a reflected method by name, with field in one of two roles: a method with a return value
// writes its result into it, and one without gets it as its single argument. So getWorldFrame
// fills the field and a setWorldFrame without a return reads it. Without an object or a method of
// that name the answer is false.
bool OvShapeManipulator::callObjectMethod(const std::string& name, OvField& field)
{
  OvObject* object = getObject();
  if (object == nullptr)
    return false;
  const OvFoundation::OvMethod* method = object->getMethod(name);
  if (method == nullptr)
    return false;
  if (method->getHasReturn())
    return method->invoke(object, field);
  return method->invoke(object, std::vector<OvField>{field});
}

namespace {

// Takes a double or a float matrix and widens the latter, so objects of either precision can be
// handled. Another type leaves frame untouched and gives false.
bool readMatrix(const OvField& field, OvMat4<double>& frame)
{
  if (field.isOfType<OvMat4<double>>()) {
    frame = field.getValue<OvMat4<double>>();
    return true;
  }
  if (field.isOfType<OvMat4<float>>()) {
    frame = OvMat4<double>(field.getValue<OvMat4<float>>());
    return true;
  }
  return false;
}

} // namespace

bool OvShapeManipulator::getObjectWorldFrame(OvMat4<double>& frame)
{
  OvField field;
  return callObjectMethod("getWorldFrame", field) && readMatrix(field, frame);
}

bool OvShapeManipulator::getObjectGeoFrame(OvMat4<double>& frame)
{
  OvField field;
  return callObjectMethod("getGeoFrame", field) && readMatrix(field, frame);
}

// On failure position keeps the value the caller gave it.
bool OvShapeManipulator::getObjectPosition(OvVec3<double>& position)
{
  OvMat4<double> frame;
  if (!getObjectWorldFrame(frame))
    return false;
  position = frame.getTranslation();
  return true;
}

// The rotation is split off from the world frame, so that the object's position and scale do not
// enter the gizmo's axes.
bool OvShapeManipulator::getObjectOrientation(OvQuat<double>& orientation)
{
  OvMat4<double> frame;
  if (!getObjectWorldFrame(frame))
    return false;
  OvVec3<double> position;
  frame.getTranslationAndRotation(position, orientation);
  return true;
}

bool OvShapeManipulator::setObjectWorldFrame(const OvMat4<double>& frame)
{
  OvField field(frame);
  return callObjectMethod("setWorldFrame", field);
}

// Applies a step given in gizmo space: the object's frame becomes world * matrix * inverse *
// frame, so turns and scales happen about the gizmo's origin and along its axes. With the gizmo at
// x = 5 and a scale of 2 along X, a point at x = 6 goes to 1 in gizmo space, to 2 by the scale and
// back to x = 7, while x = 5 stays.
void OvShapeManipulator::applyTransformationToObject(const OvMat4<double>& matrix)
{
  if (editNode() == nullptr)
    return;
  const OvVec3<double> scale = mRoot->getScale();
  // At scale 1 the gizmo frame holds position and rotation alone, so the size the gizmo is drawn
  // at does not stretch a translation. The old scale is put back at the end, unless the
  // manipulator is gone by then.
  mRoot->setScale(OvVec3<double>(1, 1, 1));
  const OvMat4<double> world = getGizmoFrame();
  OvMat4<double> inverse = world;
  inverse.invert();
  OvMat4<double> frame;
  if (getObjectWorldFrame(frame)) {
    OvMat4<double> product;
    product.multiply(world, matrix);
    product.multiply(product, inverse);
    product.multiply(product, frame);
    OvField field(product);
    // The object's new frame is announced (this manipulator's own, when it is the object):
    // a listener may end the manipulator, which then reads nothing of itself.
    const OvFoundation::OvGuardedObject self(this);
    callObjectMethod("setWorldFrame", field);
    if (!self)
      return;
  }
  mRoot->setScale(scale);
}

// ---- Events

bool OvShapeManipulator::handleEvents()
{
  // True marks an event as used: a press on a handle, a release that ends a drag, or a move during
  // one. Hovering changes the highlight but returns false.
  if (getObject() == nullptr || editNode() == nullptr)
    return false;
  const OvInputEvent& event = getInputEvent();
  switch (event.getType()) {
  case OvInputEvent::eEventButtonPressed:
    return beginTransformation(true);
  case OvInputEvent::eEventButtonReleased:
    return endTransformation();
  case OvInputEvent::eEventMove: {
    if (mCurrentType == eNoTransformation) {
      mouseOverDetection();
      return false;
    }
    // Held buttons and modifiers must equal the mask exactly: with a mask of 1, a second button
    // (3) or an added modifier stops the motion. The move still counts as used, and the drag stays
    // open until the release.
    const uint32_t held = static_cast<uint32_t>(event.getButtons()) & (cButtonBits | cModifierBits);
    if (held != static_cast<uint32_t>(mInteractionButtonMask))
      return true;
    // No member may be read after this call, since the object's listeners may have ended the
    // manipulator.
    doTransformation();
    return true;
  }
  default:
    return false;
  }
}

// Finds the handle under a pixel by testing a ray against the gizmo's own subtree, so scene
// geometry in front of a handle does not block it. Null means no suitable view, no root or no
// handle hit.
OvScene::OvShapeNode* OvShapeManipulator::getPickedShape(unsigned x, unsigned y)
{
  // A scene view can be used directly; a multi-pass view needs a camera pass as its main pass, or
  // nothing is picked.
  OvScene::OvSceneView* sceneView = dynamic_cast<OvScene::OvSceneView*>(getView());
  OvGraphics::OvGraphicsViewMultiPass* multiPass = editViewMultiPass();
  OvScene::OvCameraPass* pass = nullptr;
  if (sceneView == nullptr && multiPass != nullptr)
    pass = dynamic_cast<OvScene::OvCameraPass*>(multiPass->editMainPass());
  if ((sceneView == nullptr && pass == nullptr) || editNode() == nullptr)
    return nullptr;
  const OvFoundation::OvRay<double> ray =
      sceneView != nullptr ? sceneView->getRay(int(x), int(y), true) : multiPass->getRay(int(x), int(y), true);
  OvGraphics::OvIntersectionContext context;
  context.flags = OvGraphics::OvIntersectionContext::cBackFaceCulled;
  context.maxDistance = DBL_MAX;
  std::vector<OvGraphics::OvIntersected*> results;
  if (sceneView != nullptr)
    mRoot->pick(ray, results, context, static_cast<const OvScene::OvSceneView*>(sceneView), nullptr);
  else
    mRoot->pick(ray, results, context, static_cast<const OvScene::OvScenePass*>(pass), nullptr);
  OvScene::OvShapeNode* picked = nullptr;
  for (OvGraphics::OvIntersected* result : results) {
    if (picked != nullptr)
      break;
    const OvScene::OvIntersectedNode* hit = OvScene::OvIntersectedNode::cast(result);
    const OvScene::OvShapeNode* shape = hit != nullptr ? OvScene::OvShapeNode::cast(hit->getNode()) : nullptr;
    // Shapes whose names are not in mHandles are passed over, so other parts of the gizmo cannot
    // start a drag. The first match in the order pick delivers is taken.
    if (shape != nullptr && mHandles.count(shape->getName()) != 0)
      picked = const_cast<OvScene::OvShapeNode*>(shape);
  }
  // The hit records are released here, the unused ones included, which is why the search above
  // breaks out of its loop instead of returning. The picked node belongs to the gizmo and outlives
  // them.
  for (OvGraphics::OvIntersected* result : results)
    result->destroy();
  return picked;
}

// Moves the highlight to a shape, or removes it for null. The old handle is restored before new
// values are saved, so a repeated call with the same shape saves its own colour and not the
// highlight's.
void OvShapeManipulator::highlight(OvScene::OvShapeNode* shape)
{
  // Handles end only with the root, when a scene takes it along.
  if (mHighlighted != nullptr && editNode() != nullptr) {
    if (OvGraphics::OvShader* shader = mHighlighted->editShader())
      if (OvGraphics::OvMaterial* material = shader->editMaterial()) {
        // One saved colour, read from the emissive term, goes back into ambient, diffuse and
        // specular as well, so a handle's material has to keep the same colour in all four.
        material->setAmbientAndDiffuseAndSpecularRGB(mSavedColor);
        material->setEmissiveRGB(mSavedColor);
        material->setOpacity(mSavedOpacity);
      }
  }
  // Reset even without a root, so that a pointer to a handle that is gone is dropped without being
  // followed.
  mHighlighted = nullptr;
  mSavedColor = OvFoundation::OvColor(0.0f, 0.0f, 0.0f, 1.0f);
  mSavedOpacity = 1.0f;
  if (shape == nullptr)
    return;
  OvGraphics::OvShader* shader = shape->editShader();
  OvGraphics::OvMaterial* material = shader != nullptr ? shader->editMaterial() : nullptr;
  if (material == nullptr)
    return;
  // Set only once a material is found, so a non-null mHighlighted means that the saved values
  // belong to it.
  mHighlighted = shape;
  mSavedColor = material->getEmissive();
  mSavedOpacity = material->getOpacity();
  material->setAmbientAndDiffuseAndSpecularRGB(mHighlightColor);
  material->setEmissiveRGB(mHighlightColor);
  material->setOpacity(mHighlightColor.getAlpha());
}

void OvShapeManipulator::mouseOverDetection()
{
  const OvInputEvent& event = getInputEvent();
  // A negative coordinate survives the unsigned casts: -3 becomes 4294967293, and the int() in
  // getPickedShape turns it back into -3.
  highlight(getPickedShape(unsigned(event.getX()), unsigned(event.getY())));
}

// Picks the handle under the pointer and keeps its transformation type and axis as the state of
// the drag. A press beside the handles sets both to none, clears the highlight, sends no signal
// and returns false.
bool OvShapeManipulator::beginTransformation(bool announce)
{
  const OvInputEvent& event = getInputEvent();
  OvScene::OvShapeNode* shape = getPickedShape(unsigned(event.getX()), unsigned(event.getY()));
  const OvTransformation transformation =
      shape != nullptr ? getAssociatedTransformation(shape->getName()) : OvTransformation(eNoTransformation, eNoAxis);
  mCurrentType = transformation.first;
  mCurrentAxis = transformation.second;
  highlight(shape);
  // Sent after type, axis and highlight are set, so listeners find the drag begun. The return
  // value comes from a local and reads no member once they have run.
  if (shape != nullptr && announce)
    beginTransformationSignal();
  return shape != nullptr;
}

// Closes the drag. The signal also goes out on a release without a drag; the return value tells
// the two cases apart.
bool OvShapeManipulator::endTransformation()
{
  // Read before the reset below, and into a local, so that the answer does not depend on what the
  // signal's listeners do.
  const bool wasTransforming = mCurrentType != eNoTransformation;
  mCurrentType = eNoTransformation;
  mCurrentAxis = eNoAxis;
  highlight(nullptr);
  endTransformationSignal();
  return wasTransforming;
}

// Makes one step of the drag. A step covers the motion between the previous and the current input
// event and is applied to the object's present frame, so no total is kept from the start of the
// drag.
void OvShapeManipulator::doTransformation()
{
  switch (mCurrentType) {
  case eAxisTranslation:
  case ePlaneTranslation:
    doTranslation();
    break;
  case eRotation:
    doRotation();
    break;
  case eAxisScale:
  case eUniformScale:
    doScale();
    break;
  default:
    break;
  }
}

void OvShapeManipulator::doScale()
{
  // The axis, not the type, decides between the two kinds of scale. The range tests here and in
  // doTranslation need the enumerators from eAxisX to eAxisZ to stay consecutive.
  if (mCurrentAxis >= eAxisX && mCurrentAxis <= eAxisZ)
    doAxisScale();
  else if (mCurrentAxis == eAxisXYZ)
    doUniformScale();
}

// Measures the drag with the root at scale 1, the scale applyTransformationToObject works at.
// Measured at a root scale of 0.01, a drag of 2 world units would read 200 and then move the
// object by 200.
void OvShapeManipulator::doTranslation()
{
  if (editNode() == nullptr)
    return;
  const OvVec3<double> scale = mRoot->getScale();
  mRoot->setScale(OvVec3<double>(1, 1, 1));
  // The step moves the object, whose listeners may end this manipulator.
  const OvFoundation::OvGuardedObject self(this);
  if (mCurrentAxis >= eAxisX && mCurrentAxis <= eAxisZ)
    doAxisTranslation();
  else if (mCurrentAxis >= ePlaneXY && mCurrentAxis <= ePlaneZX)
    doPlaneTranslation();
  if (!self)
    return;
  // The root is set on the object again from its actual position, which covers objects that do not
  // announce a new frame or take a different one than asked for.
  OvVec3<double> position;
  getObjectPosition(position);
  placeRoot(position);
  mRoot->setScale(scale);
}

void OvShapeManipulator::doAxisTranslation()
{
  OvMat4<double> matrix;
  matrix.setTranslation(computeTranslationVectorProjectedOnAxis(mCurrentAxis));
  applyTransformationToObject(matrix);
}

void OvShapeManipulator::doPlaneTranslation()
{
  OvMat4<double> matrix;
  matrix.setTranslation(computeTranslationVectorProjectedOnPlane(mCurrentAxis));
  applyTransformationToObject(matrix);
}

// Unlike doTranslation, this measures with the root's scale in place, so the drag counts relative
// to the gizmo's size. The scale is set aside only while the result is applied. doAxisScale works
// the same way.
void OvShapeManipulator::doRotation()
{
  OvMat4<double> matrix;
  matrix.setRotation(computeRotation());
  applyTransformationToObject(matrix);
}

void OvShapeManipulator::doAxisScale()
{
  OvMat4<double> matrix;
  matrix.scale(computeAxisScale());
  applyTransformationToObject(matrix);
}

// An equal factor on the three axes keeps the object's proportions, so the gizmo's orientation has
// no influence here.
void OvShapeManipulator::doUniformScale()
{
  const double factor = computeUniformScale();
  OvMat4<double> matrix;
  matrix.scale(OvVec3<double>(factor, factor, factor));
  applyTransformationToObject(matrix);
}

// ---- Projections

bool OvShapeManipulator::getEyePosition(OvVec3<double>& eye) const
{
  // A scene view's camera comes first, then that of a multi-pass view's camera pass. With neither
  // the answer is false, and the translation and rotation steps that need the eye move nothing.
  const OvScene::OvCameraNode* camera = nullptr;
  if (const OvScene::OvSceneView* sceneView = dynamic_cast<const OvScene::OvSceneView*>(getView()))
    camera = sceneView->getCameraNode();
  else if (const OvGraphics::OvGraphicsViewMultiPass* multiPass = getViewMultiPass())
    if (const OvScene::OvCameraPass* pass = dynamic_cast<const OvScene::OvCameraPass*>(multiPass->getMainPass()))
      camera = pass->getCameraNode();
  if (camera == nullptr)
    return false;
  eye = camera->getWorldFrame().getTranslation();
  return true;
}

// Gives a world point on the pixel's line of sight, which together with the eye fixes the
// direction of a ray. False means that there is no view to ask.
bool OvShapeManipulator::unprojectPixel(int x, int y, OvVec3<double>& point)
{
  if (getView() != nullptr) {
    point = getView()->unproject(x, y, true);
    return true;
  }
  if (editViewMultiPass() != nullptr) {
    point = editViewMultiPass()->unproject(x, y, true);
    return true;
  }
  return false;
}

bool OvShapeManipulator::projectPoint(const OvVec3<double>& world, OvVec2<double>& pixel)
{
  if (getView() != nullptr)
    return getView()->project(world, pixel, true, true);
  if (editViewMultiPass() != nullptr)
    return editViewMultiPass()->project(world, pixel, true, true);
  return false;
}

// The root hangs below any node: the object's world position and the frame's orientation are
// carried into that node's frame, so that the gizmo sits on the object with the axes it shows
// whatever the node's position, orientation or scale. Below a node without inverse (scaled to
// nothing) the values are taken as they are.
void OvShapeManipulator::placeRoot(const OvVec3<double>& position)
{
  OvMat4<double> world;
  // Wrapped in a matrix so that it can be carried into the parent's frame: below a parent moved to
  // x = 10, an object at x = 12 puts the root at local x = 2.
  world.setTranslation(position);
  OvMat4<double> local;
  if (OvScene::OvLocalFrameCache::localFrameFor(mRoot->getParent(), world, local))
    mRoot->setPosition(local.getTranslation());
  else
    mRoot->setPosition(position);
}

void OvShapeManipulator::orientRoot(const OvQuat<double>& orientation)
{
  OvMat4<double> world;
  world.setRotation(orientation);
  OvMat4<double> local;
  if (!OvScene::OvLocalFrameCache::localFrameFor(mRoot->getParent(), world, local)) {
    mRoot->setOrientation(orientation);
    return;
  }
  OvVec3<double> position;
  OvQuat<double> turn;
  // Only the rotation is used, as the local frame can also carry the parent's offset and the
  // inverse of its scale.
  local.getTranslationAndRotation(position, turn);
  mRoot->setOrientation(turn);
}

// The frame drags are measured and applied in: the root's position and orientation in the
// world with the root's own scale, so that a scale of the node the gizmo hangs below does not
// multiply the object's motions. Below nothing, or below an identity, the root's own frame.
OvMat4<double> OvShapeManipulator::getGizmoFrame() const
{
  const OvScene::OvNodeInterface* parent = mRoot->getParent();
  if (parent == nullptr || parent->getWorldFrame().isIdentity())
    return mRoot->getLocalFrame();
  OvVec3<double> position;
  OvQuat<double> orientation;
  mRoot->getWorldFrame().getTranslationAndRotation(position, orientation);
  OvMat4<double> frame;
  // With a parent scaled by 2 and a root scale of 1, a drag of 4 world units is measured as 4 in
  // this frame, where the full world frame would give 2.
  frame.setTranslationRotationScale(position, orientation, mRoot->getScale());
  return frame;
}

// Carries a gizmo direction into the world. The world frame's scale is still in the result, so
// callers normalise it.
OvVec3<double> OvShapeManipulator::rotatedDirection(const OvVec3<double>& direction) const
{
  OvVec3<double> out;
  mRoot->getWorldFrame().transformVector(direction, out);
  return out;
}

// Of the two planes that contain the axis, chooses the one seen more from the front, since on a
// plane seen nearly edge on a small pointer motion becomes a huge step. For X, with the eye
// straight out along +Z from an unturned gizmo, the ZX normal gives 0 and the XY normal 1, so XY
// is taken.
OvShapeManipulator::OvTransformationAxisType OvShapeManipulator::facingPlane(OvTransformationAxisType axis,
                                                                             const OvVec3<double>& eye) const
{
  OvTransformationAxisType first;
  OvTransformationAxisType second;
  OvVec3<double> firstNormal;
  OvVec3<double> secondNormal;
  switch (axis) {
  case eAxisX:
    first = ePlaneZX;
    firstNormal = OvVec3<double>(0, 1, 0);
    second = ePlaneXY;
    secondNormal = OvVec3<double>(0, 0, 1);
    break;
  case eAxisY:
    first = ePlaneYZ;
    firstNormal = OvVec3<double>(1, 0, 0);
    second = ePlaneXY;
    secondNormal = OvVec3<double>(0, 0, 1);
    break;
  case eAxisZ:
    first = ePlaneYZ;
    firstNormal = OvVec3<double>(1, 0, 0);
    second = ePlaneZX;
    secondNormal = OvVec3<double>(0, 1, 0);
    break;
  default:
    return eNoAxis;
  }
  const OvVec3<double> origin = mRoot->getWorldFrame().getTranslation();
  const OvVec3<double> view = (eye - origin).normalized();
  // The sign is dropped because a plane seen from behind serves as well as from the front. A tie
  // goes to the second plane.
  const double firstFacing = std::fabs(rotatedDirection(firstNormal).normalized().dot(view));
  const double secondFacing = std::fabs(rotatedDirection(secondNormal).normalized().dot(view));
  return firstFacing > secondFacing ? first : second;
}

// Sends rays from the eye through the previous and the current pointer position, cuts both with
// the gizmo's plane and returns the difference in gizmo axes. With the eye at z = 10, the plane z
// = 0 and unprojected points (0, 0, 9) and (0.1, 0, 9), the hits lie at x = 0 and x = 1, so an
// unturned gizmo of scale 1 gives (1, 0, 0).
OvVec3<double> OvShapeManipulator::computeTranslationVectorProjectedOnPlane(OvTransformationAxisType plane)
{
  OvVec3<double> eye;
  if (editNode() == nullptr || !getEyePosition(eye))
    return OvVec3<double>(0, 0, 0);
  OvVec3<double> normal;
  switch (plane) {
  case ePlaneXY:
    normal = OvVec3<double>(0, 0, 1);
    break;
  case ePlaneYZ:
    normal = OvVec3<double>(1, 0, 0);
    break;
  case ePlaneZX:
    normal = OvVec3<double>(0, 1, 0);
    break;
  default:
    return OvVec3<double>(0, 0, 0);
  }
  const OvInputEvent& previous = getPreviousInputEvent();
  const OvInputEvent& current = getInputEvent();
  OvVec3<double> p0;
  OvVec3<double> p1;
  if (!unprojectPixel(previous.getX(), previous.getY(), p0) || !unprojectPixel(current.getX(), current.getY(), p1))
    return OvVec3<double>(0, 0, 0);
  // The plane through the gizmo origin; its normal is normalised so that a scaled gizmo
  // cuts the same plane.
  const OvFoundation::OvPlane<double> cut(rotatedDirection(normal).normalized(),
                                          mRoot->getWorldFrame().getTranslation());
  OvVec3<double> hit0(0, 0, 0);
  OvVec3<double> hit1(0, 0, 0);
  bool behind0 = false;
  bool behind1 = false;
  // A ray along the plane meets it nowhere: measured from the origin instead, the other hit
  // would throw the object to where that one lies. A ray above the plane's horizon meets it
  // only behind the eye: the step would throw the object behind the camera, or move it against
  // the pointer. Such steps move nothing.
  if (!cut.intersectsRay(eye, p0 - eye, hit0, behind0) || !cut.intersectsRay(eye, p1 - eye, hit1, behind1) || behind0 ||
      behind1)
    return OvVec3<double>(0, 0, 0);
  // The hits are world points. The inverse frame turns their difference into gizmo axes and
  // divides it by the root's current scale, which is why doTranslation sets that scale to 1 first.
  OvMat4<double> inverse = getGizmoFrame();
  inverse.invert();
  OvVec3<double> delta;
  inverse.transformVector(hit1 - hit0, delta);
  // The component along the normal is zero but for rounding. It is left out so that many small
  // steps do not drift off the plane.
  OvVec3<double> result(0, 0, 0);
  switch (plane) {
  case ePlaneXY:
    result.x = delta.x;
    result.y = delta.y;
    break;
  case ePlaneYZ:
    result.y = delta.y;
    result.z = delta.z;
    break;
  // This is ePlaneZX, as the first switch has already returned for values that are not planes.
  default:
    result.z = delta.z;
    result.x = delta.x;
    break;
  }
  return result;
}

// Measures the drag on the plane facingPlane picks and keeps the part along the axis: for X, a
// motion of (3, 0, 1) becomes (3, 0, 0).
OvVec3<double> OvShapeManipulator::computeTranslationVectorProjectedOnAxis(OvTransformationAxisType axis)
{
  OvVec3<double> eye;
  if (axis < eAxisX || axis > eAxisZ || !getEyePosition(eye))
    return OvVec3<double>(0, 0, 0);
  const OvVec3<double> delta = computeTranslationVectorProjectedOnPlane(facingPlane(axis, eye));
  OvVec3<double> result(0, 0, 0);
  // The enumerator serves as an index, so eAxisX, eAxisY and eAxisZ have to match the vector's
  // components in order.
  result[axis] = delta[axis];
  return result;
}

// The length of the drag, measured on a plane that contains the axis, gives the size of the turn;
// the pointer's direction on screen gives its sense. Without a root, an eye or a single axis it
// returns the default quaternion.
OvQuat<double> OvShapeManipulator::computeRotation()
{
  OvVec3<double> eye;
  if (editNode() == nullptr || mCurrentAxis < eAxisX || mCurrentAxis > eAxisZ || !getEyePosition(eye))
    return OvQuat<double>();
  OvVec3<double> delta = computeTranslationVectorProjectedOnPlane(facingPlane(mCurrentAxis, eye));
  if (mFixedSize) {
    const OvGraphics::OvViewpoint* viewpoint = nullptr;
    if (const OvGraphics::OvGraphicsViewMultiPass* multiPass = getViewMultiPass()) {
      if (const OvGraphics::OvGraphicsPass* pass = multiPass->getMainPass())
        viewpoint = &pass->getViewpoint();
    } else if (getView() != nullptr) {
      viewpoint = &getView()->getViewpoint();
    }
    if (viewpoint == nullptr)
      return OvQuat<double>();
    OvMat4<double> inverse = mRoot->getWorldFrame();
    inverse.invert();
    OvVec3<double> local;
    inverse.transformPoint(viewpoint->getMatrix().getTranslation(), local);
    const double distance = local.getLength();
    // The eye at the gizmo origin gives no direction to turn by.
    if (!(distance > 0.0) || !std::isfinite(distance))
      return OvQuat<double>();
    // Weighs the drag against the eye's distance in gizmo units. At a distance of 1000000 the
    // factor is 3.28: a drag of 20000 becomes 65600, the magnitude 32800, and the factor 1e-5
    // below makes that 0.328 radians at speed 1.
    delta = delta * (cFixedSizeEyeDistance / distance);
  }
  const double magnitude = delta.getLength() * 0.5;
  const OvVec3<double> origin = mRoot->getWorldFrame().getTranslation();
  OvVec2<double> originPixel(0, 0);
  OvVec2<double> axisPixel(0, 0);
  projectPoint(origin, originPixel);
  // A point one world unit along the axis, projected beside the origin, shows which way the axis
  // runs on screen. Its pixel length does not scale the turn; just the signs and the larger
  // component matter.
  projectPoint(origin + rotatedDirection(unitAxis(mCurrentAxis)).normalized(), axisPixel);
  const OvVec2<double> screen(axisPixel.x - originPixel.x, axisPixel.y - originPixel.y);
  const float dx = float(getInputEvent().getX() - getPreviousInputEvent().getX());
  const float dy = float(getInputEvent().getY() - getPreviousInputEvent().getY());
  // The sense of the turn is the sign of one component of the pointer's motion, chosen by the
  // axis's direction on screen. A motion with nothing of that component has no sense: turning
  // it one fixed way would make a drag and the drag back turn the same way.
  double sign = 0.0;
  // An axis running mainly up or down the screen is turned by horizontal motion, one running
  // sideways by vertical motion. With screen (40, 5), dy = 3 gives 1 and dy = -3 gives -1; with
  // (-40, 5) the senses swap. An axis seen end on gives (0, 0) and leaves the sign at 0.
  if (std::fabs(screen.y) > std::fabs(screen.x)) {
    if (screen.y < 0 && dx != 0)
      sign = dx > 0 ? 1.0 : -1.0;
    else if (screen.y > 0 && dx != 0)
      sign = dx <= 0 ? 1.0 : -1.0;
  } else {
    if (screen.x > 0 && dy != 0)
      sign = dy > 0 ? 1.0 : -1.0;
    else if (screen.x < 0 && dy != 0)
      sign = dy <= 0 ? 1.0 : -1.0;
  }
  const double angle = sign * magnitude * (mFixedSize ? cFixedSizeFactor : 1.0) * double(mRotationSpeed);
  const OvVec3<double> u = unitAxis(mCurrentAxis);
  // A rotation quaternion holds the half angle, here with the cosine last. A sign of 0 ends as (0,
  // 0, 0, 1), which is no turn.
  const double s = std::sin(angle / 2.0);
  return OvQuat<double>(u.x * s, u.y * s, u.z * s, std::cos(angle / 2.0));
}

// Maps a signed drag to a positive factor, so that a step does not mirror the object. Opposite
// drags give reciprocal factors and cancel out: t = 0.5 gives 1.5, t = -0.5 gives 1 / 1.5, and t =
// 0 gives 1.
double OvShapeManipulator::axisScaleFactor(double projected, double speed)
{
  const double t = speed * projected;
  const double factor = t > 0.0 ? std::fabs(t) + 1.0 : 1.0 / (std::fabs(t) + 1.0);
  return factor < 0.0 ? 0.0 : factor;
}

// The same reciprocal curve for pixels, where 100 weighted pixels up double the size: with a pad
// of 1, 50 up give 1.5 and 50 down give 100 / 150.
double OvShapeManipulator::uniformScaleFactor(double pixelsUp, double pad)
{
  const double t = pad * pixelsUp;
  const double factor = t > 0.0 ? (std::fabs(t) + 100.0) / 100.0 : 100.0 / (std::fabs(t) + 100.0);
  return factor < 0.0 ? 0.0 : factor;
}

OvVec3<double> OvShapeManipulator::computeAxisScale()
{
  OvVec3<double> result(1, 1, 1);
  if (mCurrentAxis < eAxisX || mCurrentAxis > eAxisZ)
    return result;
  const double projected = computeTranslationVectorProjectedOnAxis(mCurrentAxis)[mCurrentAxis];
  // The other two axes keep the factor 1. At fixed size the drag comes in the large units of the
  // modelled gizmo, hence the small factor: 50000 at speed 1 gives t = 0.5 and a scale of 1.5.
  result[mCurrentAxis] = axisScaleFactor(projected, double(mScaleSpeed) * (mFixedSize ? cFixedSizeFactor : 1.0));
  return result;
}

double OvShapeManipulator::computeUniformScale()
{
  // Previous minus current, since y grows downwards in Qt's positions: from y = 300 to y = 280 is
  // 20 pixels up, a factor of 1.2 with a pad of 1.
  return uniformScaleFactor(double(getPreviousInputEvent().getY() - getInputEvent().getY()), double(mScalePad));
}

} // namespace OvApplication
