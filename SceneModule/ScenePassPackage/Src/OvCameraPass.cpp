/*
 * Renders a scene from the viewpoint of a bound camera node. setCameraNode is the hub: it connects
 * two camera signals, takes the camera's scene as root, hands its viewpoint to the view and
 * attaches the pass to the camera; unbindCamera undoes the connections and the attachment. The
 * camera is held by a plain pointer, which cameraDestroyed clears when the camera dies, so methods
 * that use it test for null first. In a frame, preRender may override the eye separation flag,
 * computeStereoView reads it to shift each eye, and postRender puts it back. Picking, streaming of
 * the flag and type registration complete the class.
 */
#include "ScenePassPackage/OvCameraPass.h"

#include "ScenePassPackage/OvPassExtension.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvFxContext.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvSlot.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>
#include <cfloat>

namespace OvScene {

namespace {
typedef OvFoundation::OvSlot4<OvCameraPass, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvCameraPassObjectSlot;
typedef OvFoundation::OvSlot1<OvCameraPass, OvNodeInterface*> OvCameraPassSceneSlot;

const char* const cCameraPassSeparationField = "activateEyeSeparationComputationForStereo";
const char* const cCameraPassRootReset =
    "OvCameraPass::cameraSceneChanged => The root node has been automatically reseted to the new scene of the active "
    "camera";

bool byPriority(const OvGraphics::OvBaseGraphicsPass* a, const OvGraphics::OvBaseGraphicsPass* b)
{
  // The comparison is strict, so neither of two equal passes precedes the other. Both sorts below
  // rely on that to keep their order.
  return a->getPriority() < b->getPriority();
}

// Stable: a pass moves only past passes of a strictly higher priority, so equal priorities keep
// the order they came in, as std::stable_sort keeps it, without its temporary buffer.
void sortByPriority(std::vector<OvGraphics::OvBaseGraphicsPass*>& passes)
{
  // Insertion costs grow with the square of the count, so it serves short lists only. A list of 33
  // passes or more goes to the library sort, with the same resulting order.
  if (passes.size() > 32) {
    std::stable_sort(passes.begin(), passes.end(), byPriority);
    return;
  }
  // Starting at 1 makes an empty or single-entry list fall straight through. With priorities 3, 1,
  // 2 the pass of 1 moves in front of 3, then the pass of 2 moves past 3 and stops behind 1.
  for (std::size_t i = 1; i < passes.size(); ++i) {
    OvGraphics::OvBaseGraphicsPass* pass = passes[i];
    std::size_t j = i;
    for (; j > 0 && byPriority(pass, passes[j - 1]); --j)
      passes[j] = passes[j - 1];
    passes[j] = pass;
  }
}
} // namespace

OvCameraPass* OvCameraPass::create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                   OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
{
  return new OvCameraPass(scenePipeSharingPolicy, graphicsPipeSharingPolicy);
}

OvCameraPass::OvCameraPass()
  : OvCameraPass(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe)
{
}

OvCameraPass::OvCameraPass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                           OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvScenePass(scenePipeSharingPolicy, graphicsPipeSharingPolicy)
{
}

// A live camera would otherwise keep slots and an attachment that point to a destroyed pass. If
// the camera died first, cameraDestroyed has already cleared the pointer and there is nothing to
// undo.
OvCameraPass::~OvCameraPass()
{
  if (mCameraNode != nullptr)
    unbindCamera();
  mCameraNode = nullptr;
}

OvCameraPass* OvCameraPass::createCameraPass(const OvNodeInterface* node)
{
  const OvGraphics::OvBaseGraphicsPass::OvPassParameters parameters(
      "CameraPass", -5.0f, 512, 512, "Default", true, false, 1, OvGraphics::OvPixelFormat::create("R8G8B8A8"),
      OvGraphics::OvPixelFormat::create("D32"), nullptr, 0, OvGraphics::OvBaseGraphicsPass::OvResizeMode(0));
  return createCameraPass(node, parameters);
}

// A null node, or one that is not a camera, is no error: the cast yields null and the caller gets
// a configured pass without a camera. Such a pass draws nothing in doRender until setCameraNode is
// called.
OvCameraPass* OvCameraPass::createCameraPass(const OvNodeInterface* node,
                                             const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters)
{
  OvCameraPass* pass = create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
  pass->configurePass(parameters);
  if (const OvCameraNode* camera = dynamic_cast<const OvCameraNode*>(node))
    pass->setCameraNode(const_cast<OvCameraNode*>(camera));
  return pass;
}

OvGraphics::OvGraphicsObject* OvCameraPass::clone() const
{
  // The copy is created with the same two pipe policies, since these are given at construction;
  // the assignment then brings the rest, including the binding to the same camera.
  OvCameraPass* copy = create(getScenePipeSharingPolicy(), getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

OvCameraPass& OvCameraPass::operator=(const OvCameraPass& other)
{
  if (this == &other)
    return *this;
  // The base part goes first, because setCameraNode then compares the root node in place with the
  // camera's scene and replaces it only when they differ.
  OvScenePass::operator=(other);
  // Going through the setter, and not copying the pointer, gives this pass its own signal
  // connections and its own attachment to the shared camera.
  setCameraNode(other.mCameraNode);
  return *this;
}

// Requires a non-null mCameraNode and leaves the pointer set, so callers must overwrite it
// afterwards. The slots are built anew from the same object and method as in setCameraNode; a
// connection changed there must be changed here too, or it outlives the binding.
void OvCameraPass::unbindCamera()
{
  mCameraNode->editSceneChangedSignal().disconnect(OvCameraPassSceneSlot(this, &OvCameraPass::cameraSceneChanged));
  mCameraNode->editModifiedSignal().disconnect(OvCameraPassObjectSlot(this, &OvCameraPass::cameraDestroyed));
  mCameraNode->detachScenePass(this);
}

void OvCameraPass::setCameraNode(OvCameraNode* camera)
{
  // Binding the same camera again must stop here, or its signals would be connected a second time.
  if (camera == mCameraNode)
    return;
  if (mCameraNode != nullptr)
    unbindCamera();
  // The pointer is stored before the calls below because setRootNode, which they reach, reads
  // mCameraNode when it is given a null root.
  mCameraNode = camera;
  // Unbinding ends here: the root node and the view's viewpoint stay as the previous camera left
  // them.
  if (camera == nullptr)
    return;
  camera->editModifiedSignal().connect(OvCameraPassObjectSlot(this, &OvCameraPass::cameraDestroyed));
  camera->editSceneChangedSignal().connect(OvCameraPassSceneSlot(this, &OvCameraPass::cameraSceneChanged));
  // A root inside the camera's own scene is kept, so a pass may draw just a part of that scene. A
  // missing root, or one from another scene, is replaced by the camera's whole scene.
  if (getRootNode() == nullptr || getRootNode()->getScene() != camera->getScene())
    setRootNode(camera->editScene());
  if (OvGraphics::OvViewpoint* viewpoint = camera->editViewpoint())
    OvScenePass::getViewSafe()->setViewpoint(*viewpoint, true);
  camera->attachScenePass(this);
}

// While a camera is bound, null means "the camera's scene" and does not clear the root. The root
// ends up null only if the camera has no scene either, or no camera is bound.
void OvCameraPass::setRootNode(OvNodeInterface* root)
{
  if (root == nullptr && mCameraNode != nullptr)
    root = mCameraNode->editScene();
  OvScenePass::setRootNode(root);
}

OvFxContext* OvCameraPass::getFxContext() const
{
  return mCameraNode != nullptr ? mCameraNode->editFxContext() : nullptr;
}

void OvCameraPass::cameraDestroyed(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type,
                                   const std::string&, unsigned)
{
  // The camera is inside its destructor: its signals and lists are not touched.
  if (type == OvFoundation::eObjectDestroyed)
    mCameraNode = nullptr;
}

// Answers the camera's move to another scene. Nothing happens when the camera's present scene
// equals the one passed in. Otherwise the root follows the camera, whatever it was before.
void OvCameraPass::cameraSceneChanged(OvNodeInterface* previousScene)
{
  if (mCameraNode == nullptr || mCameraNode->getScene() == previousScene)
    return;
  // The warning is for a root that was not simply the old scene, such as a subtree chosen by the
  // caller: that choice is lost in the reset below.
  if (getRootNode() != previousScene)
    OvFoundation::OvError::create(cCameraPassRootReset, OvFoundation::OvError::eWarning);
  setRootNode(mCameraNode->editScene());
}

std::vector<OvGraphics::OvBaseGraphicsPass*> OvCameraPass::getSubPasses() const
{
  // This is a local copy, so the extension passes added below do not enter the base class's list
  // and cannot pile up from call to call.
  std::vector<OvGraphics::OvBaseGraphicsPass*> passes = OvScenePass::getSubPasses();
  if (mCameraNode == nullptr)
    return passes;
  // Passes of extensions on a camera are not in the scene's list: they come through here.
  for (unsigned i = 0; i < mCameraNode->getNbExtensions(); ++i)
    if (OvPassExtension* extension = OvPassExtension::cast(mCameraNode->editExtension(i)))
      if (extension->editPass() != nullptr)
        passes.push_back(extension->editPass());
  // The merged list is sorted as a whole. Since extension passes are appended last and the sort is
  // stable, one with the same priority as a scene pass comes after it.
  sortByPriority(passes);
  return passes;
}

OvGraphics::OvView* OvCameraPass::getViewSafe() const
{
  // The returned frame is dropped: the call is made for its effect on the camera, before the view
  // is handed out.
  if (mCameraNode != nullptr)
    mCameraNode->getWorldFrame();
  return OvScenePass::getViewSafe();
}

// Returns a default intersection point when nothing is hit. Both coordinates are converted to
// unsigned for the pick, so they must not be negative: -1 would turn into 4294967295.
OvFoundation::OvIntersectionPoint<double>
OvCameraPass::pickPositionNormal(const OvGraphics::OvGraphicsViewMultiPass* view,
                                 const OvFoundation::OvVec2<int>& position)
{
  // Front faces only, the nearest hit, with its normal.
  const OvGraphics::OvIntersectionContext context(true, true, nullptr, true, false, DBL_MAX,
                                                  OvGraphics::OvIntersectionContext::eCacheLoadNone,
                                                  OvGraphics::OvIntersectionContext::eLODCurrentLevel);
  std::vector<OvGraphics::OvIntersected*> results;
  pick(view, unsigned(position[0]), unsigned(position[1]), results, context);
  OvFoundation::OvIntersectionPoint<double> point;
  if (!results.empty())
    point = results.front()->getIntersectionPoint();
  // The pick hands over its records, and each must be destroyed here. The point was copied out of
  // the first one above, so it stays valid after this loop.
  for (OvGraphics::OvIntersected* record : results)
    record->destroy();
  return point;
}

OvFoundation::OvIntersectionPoint<double>
OvCameraPass::pickCenterPositionNormal(const OvGraphics::OvGraphicsViewMultiPass* view)
{
  if (view == nullptr || view->getCanvas() == nullptr)
    return OvFoundation::OvIntersectionPoint<double>();
  const OvGraphics::OvCanvas& canvas = *view->getCanvas();
  // Integer division rounds down: a canvas of 1921 by 1081 is picked at pixel (960, 540).
  return pickPositionNormal(view, OvFoundation::OvVec2<int>(int(canvas.getWidth() / 2), int(canvas.getHeight() / 2)));
}

void OvCameraPass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // The flag is saved on each call, even when the view forces nothing, because postRender restores
  // it unconditionally. The two calls must come in pairs: a second preRender without a postRender
  // between them would save the forced value as if it were the user's.
  mSavedActivateEyeSeparation = mActivateEyeSeparation;
  if (const OvGraphics::OvGraphicsViewMultiPass* view = context.getView()) {
    switch (view->getStereoCameraState()) {
    case OvGraphics::OvGraphicsViewMultiPass::eForceSeparateOn:
      mActivateEyeSeparation = true;
      break;
    case OvGraphics::OvGraphicsViewMultiPass::eForceSeparateOff:
      mActivateEyeSeparation = false;
      break;
    // Any other state leaves the pass's own setting in force.
    default:
      break;
    }
  }
  OvScenePass::preRender(context);
}

void OvCameraPass::doRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // Without a camera the base rendering is skipped as well, so the pass draws nothing.
  if (mCameraNode == nullptr)
    return;
  // The camera's effects context catches up with its changes before the scene is drawn.
  if (OvFxContext* fx = editFxContext())
    fx->update();
  OvScenePass::doRender(context);
}

void OvCameraPass::postRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // The base class finishes while the forced flag is still in force; only then does the pass's own
  // setting return.
  OvScenePass::postRender(context);
  mActivateEyeSeparation = mSavedActivateEyeSeparation;
}

// Turns the base class's stereo view into an off-axis one for the eye being drawn: the frustum is
// shifted sideways, the eye is moved the opposite way, and the result is set on the device. It
// needs a camera, a canvas in a stereo mode, left and right rendering, and the separation flag
// that preRender may have forced; otherwise the base result stands.
void OvCameraPass::computeStereoView(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvScenePass::computeStereoView(context);
  const OvGraphics::OvGraphicsViewMultiPass* multiPass = context.getView();
  const OvGraphics::OvCanvas* canvas = multiPass != nullptr ? multiPass->getCanvas() : nullptr;
  if (mCameraNode == nullptr || canvas == nullptr || canvas->getStereoMode() == OvGraphics::OvCanvas::eStereoOff ||
      !renderStereoLeftAndRight() || !mActivateEyeSeparation)
    return;
  if (OvGraphics::OvGraphicsDevice* device = canvas->getGraphicsDevice())
    device->editTransformSection().removeState();
  OvGraphics::OvView* stereo = editStereoView();
  OvGraphics::OvProjection& projection = stereo->editProjection();
  const double l = projection.getLeft();
  const double r = projection.getRight();
  const double b = projection.getBottom();
  const double t = projection.getTop();
  const double n = projection.getNear();
  const double f = projection.getFar();
  const double p = double(mCameraNode->getStereoParallax());
  const double d = double(mCameraNode->getStereoConvergenceDistance());
  const double c = double(mCameraNode->getStereoConvergence());
  const double width = double(stereo->getViewport().getWidth());
  // Eyes that converge at no distance give no parallax shift in place of an infinite frustum.
  const double shift = d != 0.0 ? n * 0.5 * p / d : 0.0;
  // Converts the convergence, a number of pixels, into near-plane units through the frustum width
  // per pixel. With l = -1, r = 1, c = 10 and a viewport 1000 wide it gives 10 * 2 / 1000 = 0.02.
  const double pixelShift = c * (r - l) / width;
  const bool leftEye = canvas->getStereoSide() == OvGraphics::OvCanvasSection::eLeftSide;
  // With n = 1, p = 0.06 and d = 3, shift is 0.01; adding a pixelShift of 0.02 gives 0.03. The
  // left eye's bounds -1 and 1 become -0.97 and 1.03, the right eye's -1.03 and 0.97. Any side
  // other than left counts as right.
  const double offset = leftEye ? shift + pixelShift : -shift - pixelShift;
  if (projection.getProjectionType() == OvGraphics::OvProjection::ePerspective)
    projection.setPerspectiveFrustum(l + offset, r + offset, b, t, n, f);
  else if (projection.getProjectionType() == OvGraphics::OvProjection::eOrthographic)
    projection.setOrthographicFrustum(l + offset, r + offset, b, t, n, f);

  OvFoundation::OvMat4<double> frame = mCameraNode->getWorldFrame();
  OvFoundation::OvVec3<double> side;
  // Half the parallax along the camera's local x axis is turned into a world vector, so the eyes
  // separate correctly whichever way the camera faces.
  frame.transformVector(OvFoundation::OvVec3<double>(double(mCameraNode->getStereoParallax() * 0.5f), 0.0, 0.0), side);
  const OvFoundation::OvVec3<double> eye = frame.getTranslation();
  // The left eye moves by -p/2 while its perspective frustum shifts by n * p / (2d) at the near
  // plane, which grows to p/2 at distance d. The two eyes' frusta therefore coincide at the
  // convergence distance, apart from the pixel shift.
  frame.setTranslation(leftEye ? eye - side : eye + side);
  stereo->editViewpoint().editMatrix() = frame;
  // The device gets the changed viewpoint and projection explicitly, as editing the stereo view's
  // own copies comes after the base class's work.
  if (OvGraphics::OvGraphicsDevice* device = canvas->getGraphicsDevice()) {
    device->editTransformSection().setViewpoint(stereo->getViewpoint());
    device->editTransformSection().setProjection(stereo->getProjection());
  }
}

// Writes the type version, the base pass record and the separation flag, in the order read
// expects. The bound camera is not written here, so it has to be set again after reading.
OvFoundation::OvStream& OvCameraPass::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvGraphics::OvBaseGraphicsPass::write(stream);
  stream.beginField(cCameraPassSeparationField);
  stream << mActivateEyeSeparation;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvCameraPass::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvGraphics::OvBaseGraphicsPass::read(stream);
  // The field is optional: a record without it leaves the current setting untouched.
  if (stream.readField(cCameraPassSeparationField)) {
    bool activate = mActivateEyeSeparation;
    stream >> activate;
    stream.endField();
    setActivateEyeSeparationComputationForStereo(activate);
  }
  return stream;
}

OV_CLASS_TYPE_DEFINITION(OvCameraPass, "OvCameraPass", OvScenePass, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return new OvCameraPass; });
  typedef OvCameraPass C;
  // The returned method descriptors are kept because the attributes below are built from a getter
  // and setter pair of them.
  const auto* activate =
      block.method("activateEyeSeparationComputationForStereo", &C::activateEyeSeparationComputationForStereo);
  const auto* setActivate =
      block.method("setActivateEyeSeparationComputationForStereo", &C::setActivateEyeSeparationComputationForStereo);
  const auto* getCamera = block.method("getCameraNode", &C::getCameraNode);
  const auto* setCamera = block.method("setCameraNode", &C::setCameraNode);
  block.method("setRootNode", &C::setRootNode);
  // The pixel travels as exactly an OvVec2<int>; the intersection point comes back as a copy.
  block.method("pickPositionNormal", &C::pickPositionNormal);
  block.method("pickCenterPositionNormal", &C::pickCenterPositionNormal);
  block.attribute("CameraNode", getCamera, setCamera);
  block.attribute("ActivateEyeSeparationComputationForStereo", activate, setActivate);
}

void OvCameraPass::initializeClass()
{
  // Type setup runs only when the class state lets it in; finalizeClass is guarded the same way
  // and undoes the two steps in reverse order.
  if (!enterClassState())
    return;
  initializeType();
  staticInitialize();
}

void OvCameraPass::finalizeClass()
{
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

} // namespace OvScene
