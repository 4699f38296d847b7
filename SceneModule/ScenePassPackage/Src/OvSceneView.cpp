/*
 * Renders and picks a scene graph as seen by a camera node. The camera is the centre: binding it
 * connects two signals, chooses the root, sets the viewpoint and registers the view with the
 * camera, and unbinding undoes these links and clears the root. The canvas decides the scene
 * pipeline, which is made, shared or taken from outside according to a policy fixed at
 * construction. Rendering needs camera, root, scene pipeline and graphics pipe together and does
 * nothing if one is absent, while picking asks only for a root.
 */
#include "ScenePassPackage/OvSceneView.h"

#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvFxContext.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvPlane.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvSlot.h"

namespace OvScene {

namespace {
// Connecting and disconnecting each build a temporary slot, so the receiver and method given to
// disconnect must be the same pair that was given to connect.
typedef OvFoundation::OvSlot4<OvSceneView, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvSceneViewObjectSlot;
typedef OvFoundation::OvSlot1<OvSceneView, OvNodeInterface*> OvSceneViewSceneSlot;

const char* const cSceneViewForeignRoot =
    "OvSceneView::setRootNode => The root node has a different scene than the active camera so it has not been set ";
const char* const cSceneViewRootReset =
    "OvSceneView::cameraSceneChanged => The root node has been automatically reseted to the new scene of the active "
    "camera";
} // namespace

OvSceneView* OvSceneView::create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                 OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
{
  return new OvSceneView(scenePipeSharingPolicy, graphicsPipeSharingPolicy);
}

OvSceneView::OvSceneView(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                         OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvGraphicsPipeView(graphicsPipeSharingPolicy)
  , mScenePipeSharingPolicy(scenePipeSharingPolicy)
  , mEnvironment(OvGraphics::OvEnvironment::create())
{
}

// The canvas is detached here, while the object is still an OvSceneView, because a virtual call
// from the base destructor would no longer reach this class's detachCanvas. The camera is then
// unbound so that its signals cannot call a view that is gone.
OvSceneView::~OvSceneView()
{
  if (editCanvas() != nullptr)
    detachCanvas();
  if (mCameraNode != nullptr)
    unbindCamera(true);
  mCameraNode = nullptr;
  mRootNode.set(nullptr);
  mEnvironment.reset();
  mScenePipeline = OvScenePipelinePointer();
}

OvGraphics::OvGraphicsView* OvSceneView::clone() const
{
  OvSceneView* copy = create(mScenePipeSharingPolicy, getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

OvSceneView& OvSceneView::operator=(const OvSceneView& other)
{
  if (this == &other)
    return *this;
  OvGraphicsPipeView::operator=(other);
  // The camera goes first: setCameraNode can clear or replace the root, and setRootNode checks the
  // root against the camera already set. In the opposite order a root other than the scene would
  // be lost.
  setCameraNode(other.mCameraNode);
  setRootNode(other.mRootNode.get());
  return *this;
}

void OvSceneView::rootNodeModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                   const std::string& name, unsigned index)
{
  mRootNode.rootModified(object, type, name, index);
}

// Pass false when the camera is being destroyed, so that only this view's side is cleared. The
// caller still has to reset mCameraNode, which is read here and left unchanged.
void OvSceneView::unbindCamera(bool cameraAlive)
{
  if (cameraAlive) {
    mCameraNode->editSceneChangedSignal().disconnect(OvSceneViewSceneSlot(this, &OvSceneView::cameraSceneChanged));
    mCameraNode->editModifiedSignal().disconnect(OvSceneViewObjectSlot(this, &OvSceneView::cameraDestroyed));
    mCameraNode->detachSceneView(this);
  }
  mRootNode.set(nullptr);
  mNodeRendererContext.setSceneView(nullptr);
}

void OvSceneView::setCameraNode(OvCameraNode* camera)
{
  // Unbinding also clears the root, so changing from one camera to another always starts from the
  // new camera's scene. Setting the same camera again goes through the same steps and drops a
  // custom root.
  if (mCameraNode != nullptr)
    unbindCamera(true);
  mCameraNode = camera;
  if (camera == nullptr)
    return;
  camera->editModifiedSignal().connect(OvSceneViewObjectSlot(this, &OvSceneView::cameraDestroyed));
  camera->editSceneChangedSignal().connect(OvSceneViewSceneSlot(this, &OvSceneView::cameraSceneChanged));
  // A root set before any camera survives only if it belongs to the camera's scene; otherwise the
  // scene itself becomes the root.
  if (mRootNode.get() == nullptr || mRootNode.get()->getScene() != camera->getScene())
    mRootNode.set(camera->editScene());
  mNodeRendererContext.setSceneView(this);
  // The base version is named explicitly to get the view without the world frame request that this
  // class's override makes.
  if (OvGraphics::OvViewpoint* viewpoint = camera->editViewpoint())
    OvGraphicsPipeView::getViewSafe()->setViewpoint(*viewpoint, true);
  camera->attachSceneView(this);
}

// With a camera bound, a root from another scene is refused with an error and the current root
// stays. A null root is accepted, and without a camera any root is; setCameraNode then checks its
// scene.
void OvSceneView::setRootNode(OvNodeInterface* root)
{
  if (root != nullptr && mCameraNode != nullptr && mCameraNode->getScene() != root->getScene()) {
    OvFoundation::OvError::create(cSceneViewForeignRoot, OvFoundation::OvError::eNormal);
    return;
  }
  mRootNode.set(root);
}

// Null without a camera, and also when the top of the camera's graph is not an OvSceneNode.
OvSceneNode* OvSceneView::getScene() const
{
  return mCameraNode != nullptr ? dynamic_cast<OvSceneNode*>(mCameraNode->editScene()) : nullptr;
}

OvSceneManager* OvSceneView::getSceneManager() const
{
  if (mCameraNode == nullptr || mCameraNode->getScene() == nullptr || OvSceneEngine::get() == nullptr)
    return nullptr;
  return OvSceneEngine::get()->editSceneManager(mCameraNode->editScene());
}

void OvSceneView::cameraDestroyed(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type,
                                  const std::string&, unsigned)
{
  // The modified signal reports other kinds of change as well; only destruction matters here.
  if (type != OvFoundation::eObjectDestroyed || mCameraNode == nullptr)
    return;
  // The camera is inside its destructor: its signals and lists are not touched.
  unbindCamera(false);
  mCameraNode = nullptr;
}

void OvSceneView::cameraSceneChanged(OvNodeInterface* previousScene)
{
  if (mCameraNode == nullptr || mCameraNode->getScene() == previousScene)
    return;
  // A root that was the old scene follows the camera silently. Any other root is about to be
  // replaced, hence the warning, and the test has to come before the root is overwritten.
  if (mRootNode.get() != previousScene)
    OvFoundation::OvError::create(cSceneViewRootReset, OvFoundation::OvError::eWarning);
  mRootNode.set(mCameraNode->editScene());
}

// Takes effect only under the external policy; otherwise the pipeline given is ignored.
// detachCanvas clears the pipeline under every policy, so an external one must be set again after
// it.
void OvSceneView::setScenePipeline(const OvScenePipelinePointer& pipeline)
{
  if (mScenePipeSharingPolicy == OvGraphics::eExternalPipe)
    mScenePipeline = pipeline;
}

OvGraphics::OvView* OvSceneView::getViewSafe() const
{
  // The returned frame is not used: the camera is asked for it before the view is handed out, so
  // callers that read the viewpoint should come through here and not through the base.
  if (mCameraNode != nullptr)
    mCameraNode->getWorldFrame();
  return OvGraphicsPipeView::getViewSafe();
}

void OvSceneView::attachCanvas(OvGraphics::OvCanvas* canvas)
{
  OvGraphicsPipeView::attachCanvas(canvas);
  if (mScenePipeSharingPolicy == OvGraphics::eOwnPipe) {
    mScenePipeline = OvScenePipelinePointer(new OvScenePipeline);
  } else if (mScenePipeSharingPolicy == OvGraphics::eSharedPipe) {
    // The old pipeline is dropped first so that the search below starts empty. The first other
    // sharing view on the canvas that has a pipeline provides it: of three such views, the first
    // creates one and the next two take it. An external pipeline is not touched by either branch.
    mScenePipeline = OvScenePipelinePointer();
    if (canvas != nullptr)
      for (OvGraphics::OvGraphicsView* other : canvas->getGraphicsViews()) {
        if (mScenePipeline)
          break;
        const OvSceneView* view = dynamic_cast<const OvSceneView*>(other);
        if (view != nullptr && view != this && view->mScenePipeSharingPolicy == OvGraphics::eSharedPipe &&
            view->mScenePipeline)
          mScenePipeline = view->mScenePipeline;
      }
    // Reached with no pipeline when the canvas is null or no other view has one to share.
    if (!mScenePipeline)
      mScenePipeline = OvScenePipelinePointer(new OvScenePipeline);
  }
}

void OvSceneView::detachCanvas()
{
  OvGraphicsPipeView::detachCanvas();
  mScenePipeline = OvScenePipelinePointer();
}

void OvSceneView::buildGlobalEnvironment()
{
  OvHeldRootNode::buildEnvironment(mRootNode.get(), *mEnvironment.editPointer());
}

void OvSceneView::doRender()
{
  OvGraphics::OvGraphicsPipe* pipe = editGraphicsPipe();
  OvNodeInterface* root = mRootNode.get();
  if (!mScenePipeline || mCameraNode == nullptr || root == nullptr || pipe == nullptr)
    return;
  // The device may be null here, and is passed on to the scene clock as such.
  OvGraphics::OvGraphicsDevice* device = editCanvas() != nullptr ? editCanvas()->getGraphicsDevice() : nullptr;
  buildGlobalEnvironment();
  // The renderer context is filled completely before the pipeline receives it, and the pipeline
  // receives it before the root is pushed. A new per-frame setting belongs above
  // setNodeRendererContext.
  mNodeRendererContext.setEnvironment(mEnvironment.editPointer());
  const double sceneTime = OvHeldRootNode::applySceneClock(*root, device);
  mNodeRendererContext.setGraphicsPipe(pipe);
  mNodeRendererContext.setSceneView(this);
  mNodeRendererContext.setReferenceScenePass(nullptr);
  mNodeRendererContext.setSceneTime(sceneTime);
  mNodeRendererContext.setScenePipeline(mScenePipeline.operator->());
  mScenePipeline->setNodeRendererContext(mNodeRendererContext);
  if (OvFxContext* context = mCameraNode->editFxContext())
    context->update();
  // Pushing the root feeds the scene pipeline; its flush comes before that of the graphics pipe it
  // draws through, so that nothing from this frame is left waiting.
  mScenePipeline->push(root);
  mScenePipeline->flush();
  pipe->flush();
}

void OvSceneView::computeStereoView()
{
  // The base sets up the stereo view first; the code below shifts that projection and replaces its
  // viewpoint matrix. If an early return is taken, the base's result stands.
  OvGraphicsPipeView::computeStereoView();
  OvGraphics::OvCanvas* canvas = editCanvas();
  if (canvas == nullptr || canvas->getStereoMode() == OvGraphics::OvCanvas::eStereoOff || !renderStereoLeftAndRight() ||
      !mActivateEyeSeparation || mCameraNode == nullptr)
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
  const float p = mCameraNode->getStereoParallax();
  const float d = mCameraNode->getStereoConvergenceDistance();
  const short c = mCameraNode->getStereoConvergence();
  const unsigned width = stereo->getViewport().getWidth();
  // Eyes that converge at no distance give no parallax shift in place of an infinite frustum.
  const float shift = d != 0.0f ? float(n * 0.5 * double(p) / double(d)) : 0.0f;
  // Turns a convergence in pixels into near-plane units: 4 pixels, on a frustum 2 wide shown over
  // 800 pixels, give 0.01.
  const float pixelShift = float(double(c) * (r - l) / double(width));
  const bool leftEye = canvas->getStereoSide() == OvGraphics::OvCanvasSection::eLeftSide;
  // The window moves opposite to the eye. With an offset of 0.01, the left eye turns -0.5..0.5
  // into -0.49..0.51 and the right eye into -0.51..0.49, so the width and the near and far
  // distances are unchanged.
  const double offset = leftEye ? double(shift) + double(pixelShift) : -double(shift) - double(pixelShift);
  if (projection.getProjectionType() == OvGraphics::OvProjection::ePerspective)
    projection.setPerspectiveFrustum(l + offset, r + offset, b, t, n, f);
  else if (projection.getProjectionType() == OvGraphics::OvProjection::eOrthographic)
    projection.setOrthographicFrustum(l + offset, r + offset, b, t, n, f);

  const OvFoundation::OvMat4<float> frame(mCameraNode->getWorldFrame());
  OvFoundation::OvVec3<float> side;
  // Half the separation is taken along the camera's own x axis and turned into world space, so the
  // eyes stay side by side when the camera is rolled. The left eye moves by -side, the right by
  // +side.
  frame.transformVector(OvFoundation::OvVec3<float>(p * 0.5f, 0.0f, 0.0f), side);
  OvFoundation::OvVec3<float> eye = frame.getTranslation();
  eye = leftEye ? eye - side : eye + side;
  OvFoundation::OvMat4<float> eyeFrame = frame;
  eyeFrame.setTranslation(eye);
  stereo->editViewpoint().editMatrix() = OvFoundation::OvMat4<double>(eyeFrame);
}

void OvSceneView::pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
                       const OvGraphics::OvIntersectionContext& context)
{
  if (OvNodeInterface* root = mRootNode.get())
    root->pick(ray, results, context, this, static_cast<OvRayIntersectVisitor*>(nullptr));
}

void OvSceneView::pick(unsigned x, unsigned y, std::vector<OvGraphics::OvIntersected*>& results,
                       const OvGraphics::OvIntersectionContext& context)
{
  if (mRootNode.get() == nullptr)
    return;
  // The cast back to int restores a negative coordinate that reached this overload wrapped in an
  // unsigned.
  const OvFoundation::OvRay<double> ray = getRay(int(x), int(y), true);
  pick(ray, results, context);
}

void OvSceneView::pick(float x, float y, std::vector<OvGraphics::OvIntersected*>& results,
                       const OvGraphics::OvIntersectionContext& context)
{
  const OvGraphics::OvView* view = getViewSafe();
  if (view == nullptr)
    return;
  const OvGraphics::OvViewport& viewport = view->getViewport();
  // Coordinates are fractions of the viewport: 0.5 of 800 pixels gives 400. Going through int
  // first keeps negative values usable: -0.25 of 200 is -50, which wraps as unsigned and becomes
  // -50 again in the pixel overload.
  pick(unsigned(int(x * float(viewport.getWidth()))), unsigned(int(y * float(viewport.getHeight()))), results, context);
}

void OvSceneView::pick(unsigned x, unsigned y, unsigned dx, unsigned dy,
                       std::vector<OvGraphics::OvIntersected*>& results,
                       const OvGraphics::OvIntersectionContext& context)
{
  OvNodeInterface* root = mRootNode.get();
  if (root == nullptr)
    return;
  OvFoundation::OvFrustum<double> frustum;
  computeRestrictedFrustum(x, y, dx, dy, frustum);
  root->pick(frustum, results, context, this, static_cast<OvFrustumIntersectVisitor*>(nullptr));
}

// Builds the six planes around a pixel rectangle centred on (x, y), where dx and dy are half
// sizes: x = 100 and dx = 5 cover 95 to 105. Without a view the frustum is left as it came in.
void OvSceneView::computeRestrictedFrustum(unsigned x, unsigned y, unsigned dx, unsigned dy,
                                           OvFoundation::OvFrustum<double>& frustum) const
{
  typedef OvFoundation::OvVec3<double> OvPoint;
  typedef OvFoundation::OvPlane<double> OvSide;
  const OvGraphics::OvView* view = getViewSafe();
  if (view == nullptr)
    return;
  // Signed arithmetic lets the rectangle cross the edge: x = 3 with dx = 5 gives -2, where
  // unsigned subtraction would wrap to a huge value.
  const int left = int(x) - int(dx), right = int(x) + int(dx);
  const int top = int(y) - int(dy), bottom = int(y) + int(dy);
  // The four corners are a right top, b right bottom, c left top and d left bottom; the side
  // planes below depend on this naming.
  const OvPoint a = unproject(right, top, true);
  const OvPoint b = unproject(right, bottom, true);
  const OvPoint c = unproject(left, top, true);
  const OvPoint d = unproject(left, bottom, true);

  const OvFoundation::OvMat4<double>& viewpoint = view->getViewpoint().getMatrix();
  const OvPoint eye = viewpoint * OvPoint(0.0, 0.0, 0.0);
  const OvGraphics::OvProjection& projection = view->getProjection();
  OvSide nearPlane, farPlane;
  // In camera space the view looks down -z, so the near normal (0, 0, -1) and the far normal (0,
  // 0, 1) both point into the volume between them.
  nearPlane.localToWorld(OvSide(0.0, 0.0, -1.0, projection.getNear()), viewpoint);
  farPlane.localToWorld(OvSide(0.0, 0.0, 1.0, -projection.getFar()), viewpoint);
  frustum.setPlane(nearPlane, 0);
  frustum.setPlane(farPlane, 1);
  if (projection.getProjectionType() == OvGraphics::OvProjection::eOrthographic) {
    // Parallel rays: sides through the near corners and the same corners moved along the
    // view direction, not through the eye (that pyramid would miss most of the rectangle's
    // depth, and would face backwards for a near distance at or behind the eye).
    OvPoint direction;
    viewpoint.transformVector(OvPoint(0.0, 0.0, -1.0), direction);
    const OvPoint farB = b + direction, farC = c + direction;
    // Slots 2 to 5 are left, right, bottom and top in both branches. The order of the three points
    // decides which way a plane faces, so swapping two of them would turn that side outwards.
    frustum.setPlane(OvSide(farC, c, d), 2);
    frustum.setPlane(OvSide(farB, b, a), 3);
    frustum.setPlane(OvSide(farB, d, b), 4);
    frustum.setPlane(OvSide(farC, a, c), 5);
  } else {
    frustum.setPlane(OvSide(eye, d, c), 2);
    frustum.setPlane(OvSide(eye, a, b), 3);
    frustum.setPlane(OvSide(eye, b, d), 4);
    frustum.setPlane(OvSide(eye, c, a), 5);
  }
  frustum.setFinite();
}

OV_CLASS_DEFINITION(OvSceneView, "OvSceneView", OvGraphics::OvGraphicsPipeView, 0)
{
  typedef OvSceneView C;
  // Only the stereo switch is exposed as an attribute; camera, root and scene are reachable by
  // method alone.
  const OvFoundation::OvMethod* separation =
      block.method("activateEyeSeparationComputationForStereo", &C::activateEyeSeparationComputationForStereo);
  const OvFoundation::OvMethod* setSeparation =
      block.method("setActivateEyeSeparationComputationForStereo", &C::setActivateEyeSeparationComputationForStereo);
  block.method("setCameraNode", &C::setCameraNode);
  block.method("setRootNode", &C::setRootNode);
  block.method("getCameraNode", &C::getCameraNode);
  block.method("getScene", &C::getScene);
  block.method("getSceneManager", &C::getSceneManager);
  block.method("getRootNode", &C::getRootNode);
  block.attribute("UseSeparateStereoCamera", separation, setSeparation);
}

} // namespace OvScene
