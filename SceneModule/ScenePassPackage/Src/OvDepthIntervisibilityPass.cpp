/*
 * Renders the depth of the scene seen from an observer's viewpoint and gives the compose pass the
 * matrix that takes world positions into that depth image. In a frame, preRender readies the depth
 * buffer and runs the scene stages, doRender pushes the scene through the pipeline, and postRender
 * closes the stages and restores the frame. Between frames, signals of the connected views switch
 * the pass on or off with its observer node. In lazy mode the passes of a group take turns, picked
 * by comparing mRenderIndex with the compose pass's current index.
 */
#include "ScenePassPackage/OvDepthIntervisibilityPass.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "ScenePassPackage/OvComposeIntervisibilityPass.h"
#include "ScenePassPackage/OvIntervisibilityNode.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvViewCommand.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "ObjectPackage/OvSlot.h"

#include <algorithm>

namespace OvScene {

namespace {

// Connecting and disconnecting each build a fresh slot from the same object and method; that pair
// is what identifies the connection, so both sides must name the same method.
typedef OvFoundation::OvSlot1<OvDepthIntervisibilityPass, OvGraphics::OvGraphicsViewMultiPass*>
    OvObserverActivationSlot;
typedef OvFoundation::OvSlot4<OvDepthIntervisibilityPass, const OvFoundation::OvObject*,
                              OvFoundation::OvObjectModificationType, const std::string&, unsigned>
    OvObserverViewSlot;

} // namespace

OvDepthIntervisibilityPass* OvDepthIntervisibilityPass::create()
{
  OvDepthIntervisibilityPass* pass = new OvDepthIntervisibilityPass;
  if (!pass->hasObjectInfo())
    OvGraphics::OvGraphicsObjectManager::createObjectInfo(*pass);
  return pass;
}

OvDepthIntervisibilityPass*
OvDepthIntervisibilityPass::createDepthPass(OvNodeInterface* observer,
                                            const OvGraphics::OvBaseGraphicsPass::OvPassParameters& record)
{
  // No compose pass is assigned here. As long as mComposePass is null, updateActivation keeps the
  // pass disabled and doRender returns at once.
  OvDepthIntervisibilityPass* pass = create();
  pass->configurePass(record);
  pass->setRootNode(observer);
  return pass;
}

OvDepthIntervisibilityPass::OvDepthIntervisibilityPass()
  : OvShadowPass(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0))
{
}

OvDepthIntervisibilityPass::~OvDepthIntervisibilityPass()
{
  // The slots hold a raw pointer to this pass, so they must be gone before it is. The views in the
  // list can still be called, because viewModifiedSlot takes out a view that is ending.
  for (OvGraphics::OvGraphicsViewMultiPass* view : mConnectedViews) {
    view->preRenderSignal.disconnect(OvObserverActivationSlot(this, &OvDepthIntervisibilityPass::updateActivation));
    view->editModifiedSignal().disconnect(OvObserverViewSlot(this, &OvDepthIntervisibilityPass::viewModifiedSlot));
  }
  mConnectedViews.clear();
}

void OvDepthIntervisibilityPass::setIsLinearBuffer(bool linear)
{
  setProgramLabel(linear ? "LinearDepth" : "Shadow");
}

bool OvDepthIntervisibilityPass::isTurnToDraw() const
{
  // Outside lazy mode each pass draws in each frame. In lazy mode, if the compose pass names index
  // 2, only the pass whose mRenderIndex is 2 draws; with no compose pass none does.
  if (!mLazyRenderingMode)
    return true;
  return mComposePass != nullptr && mComposePass->getPassToRender() == mRenderIndex;
}

void OvDepthIntervisibilityPass::connectView(OvGraphics::OvGraphicsViewMultiPass* view)
{
  // preRender comes here every frame with the same view. Without the search the slots would be
  // connected again each time and run several times per signal.
  if (view == nullptr || std::find(mConnectedViews.begin(), mConnectedViews.end(), view) != mConnectedViews.end())
    return;
  mConnectedViews.push_back(view);
  view->preRenderSignal.connect(OvObserverActivationSlot(this, &OvDepthIntervisibilityPass::updateActivation));
  view->editModifiedSignal().connect(OvObserverViewSlot(this, &OvDepthIntervisibilityPass::viewModifiedSlot));
}

void OvDepthIntervisibilityPass::viewModifiedSlot(const OvFoundation::OvObject* object,
                                                  OvFoundation::OvObjectModificationType type, const std::string&,
                                                  unsigned)
{
  if (type != OvFoundation::eObjectDestroyed && type != OvFoundation::eObjectDestroyRequested)
    return;
  // Found through the object part: a view at its end is no longer a view.
  auto found = mConnectedViews.begin();
  while (found != mConnectedViews.end() && static_cast<const OvFoundation::OvObject*>(*found) != object)
    ++found;
  if (found == mConnectedViews.end())
    return;
  // The pointer is copied first, since erase invalidates the iterator.
  OvGraphics::OvGraphicsViewMultiPass* view = *found;
  mConnectedViews.erase(found);
  // On a destroy request the view is still whole and its signals can be reached. Once it is
  // destroyed, it must only be forgotten, not touched. After a request has erased the entry, the
  // later destroyed notice finds nothing and returns.
  if (type == OvFoundation::eObjectDestroyRequested) {
    view->preRenderSignal.disconnect(OvObserverActivationSlot(this, &OvDepthIntervisibilityPass::updateActivation));
    view->editModifiedSignal().disconnect(OvObserverViewSlot(this, &OvDepthIntervisibilityPass::viewModifiedSlot));
  }
}

void OvDepthIntervisibilityPass::updateActivation(OvGraphics::OvGraphicsViewMultiPass*)
{
  const OvNodeInterface* root = getRootNode();
  bool active = root != nullptr;
  // The observer counts as active only if it and every ancestor are enabled and not ignored; the
  // walk stops at the first node that is not. Without a root node the pass is inactive.
  for (const OvNodeInterface* node = root; node != nullptr && active; node = node->getParent())
    active = node->isEnabled() && !node->isIgnored();
  // A refused observer (its pass has no compose pass) never draws.
  if (mComposePass == nullptr)
    active = false;
  setEnabled(active);
  // The compose pass serves every observer of the group: it draws while any of them is
  // active, whatever order their views' signals run in.
  if (mComposePass != nullptr)
    mComposePass->setEnabled(mComposePass->hasActiveNode());
}

void OvDepthIntervisibilityPass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // Connecting comes before the turn test, so a pass that sits out this frame still follows the
  // view's signals and its end.
  if (context.getView() != nullptr)
    connectView(const_cast<OvGraphics::OvGraphicsViewMultiPass*>(context.getView()));
  if (mLazyRenderingMode && (mComposePass == nullptr || mComposePass->getPassToRender() != mRenderIndex))
    return;
  // The observer's scene keeps its sorting; use marks stop as for a shadow map.
  switchResourceManager(false);
  // The depth texture is made ready before anything is drawn into it. postRender calls the same
  // function again, but only when finishScenePassStages reports true.
  OvComposeIntervisibilityPass::prepareDepthTexture(context.editRenderFrameBuffer());
  prepareDepthDrawing(context);
  runScenePassStages(context);
}

void OvDepthIntervisibilityPass::doRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (!hasRunScenePassStages() || mComposePass == nullptr || mViewPoint == nullptr || !isTurnToDraw())
    return;
  // The depth is seen from the observer, not from either eye, so the draw for the left side serves
  // both and the right side is skipped.
  const OvGraphics::OvGraphicsViewMultiPass* multiView = context.getView();
  const OvGraphics::OvCanvas* canvas = multiView != nullptr ? multiView->getCanvas() : nullptr;
  if (canvas != nullptr && canvas->isStereo() && canvas->getStereoSide() == OvGraphics::OvCanvasSection::eRightSide)
    return;
  // The parent pass becomes the reference pass of the node context. If it is not a scene pass,
  // nothing is drawn and the shadow matrix stays as it was.
  const OvScenePass* reference = dynamic_cast<const OvScenePass*>(context.getParentPass());
  OvGraphics::OvGraphicsPipe* pipe = editGraphicsPipe();
  OvScenePipelinePointer pipeline = getScenePipeline();
  OvNodeInterface* scene = mViewPoint->editScene();
  if (reference == nullptr || pipe == nullptr || !pipeline || scene == nullptr)
    return;

  // The viewpoint matrix is relative to its parent node, so the parent's world frame goes on the
  // left. An unrotated parent at (10, 0, 0) and a viewpoint at (0, 0, 5) give a frame at (10, 0,
  // 5).
  OvFoundation::OvMat4<double> frame = mViewPoint->getViewPointMatrix();
  if (const OvNodeInterface* parent = mViewPoint->getParent())
    frame = parent->getWorldFrame() * frame;
  OvGraphics::OvView* view = getViewSafe();
  view->editViewpoint().setMatrix(frame);
  view->setProjection(mViewPoint->getProjection());
  // The view command goes into the pipe ahead of the scene, so that the shapes that follow are
  // drawn with the observer's view.
  if (const OvGraphics::OvViewCommand* command = getViewCommand())
    pipe->push(command);

  // The environment, pipe and passes are all filled in before the pipeline gets the context, and
  // the scene is pushed after that.
  buildGlobalEnvironment();
  OvNodeRendererContext& nodeContext = editNodeRendererContext();
  nodeContext.setEnvironment(editEnvironment());
  nodeContext.setGraphicsPipe(pipe);
  nodeContext.setScenePass(this);
  nodeContext.setReferenceScenePass(reference);
  nodeContext.setScenePipeline(pipeline.operator->());
  pipeline->setNodeRendererContext(nodeContext);
  pipeline->push(scene);
  pipeline->flush();

  // Maps clip coordinates from -1..1 to texture coordinates 0..1: x = -1 gives -0.5 + 0.5 = 0 and
  // x = 1 gives 1. The depth offset is taken off z, so with an offset of 0.01 a depth of 0 becomes
  // 0.49 rather than 0.5. The entries not set here rely on a new matrix being the identity.
  OvFoundation::OvMat4<double> bias;
  bias(0, 0) = 0.5;
  bias(1, 1) = 0.5;
  bias(2, 2) = 0.5;
  bias(0, 3) = 0.5;
  bias(1, 3) = 0.5;
  bias(2, 3) = 0.5 - getZOffset();
  OvFoundation::OvMat4<double> inverse;
  view->getViewpoint().getMatrix().getInverse(inverse);
  // Read from right to left: world to observer, observer to clip space, clip space to texture. The
  // inverse comes from the frame set on the view above, so the matrix matches the depth just
  // drawn; mRenderIndex selects this pass's entry in the compose pass.
  mComposePass->setShadowMatrix(
      OvFoundation::fullProduct(OvFoundation::fullProduct(bias, view->getProjection().getMatrix()), inverse),
      mRenderIndex);
  pipe->flush();
  ++mNbDrawnFrames;
}

void OvDepthIntervisibilityPass::postRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (finishScenePassStages(context))
    OvComposeIntervisibilityPass::prepareDepthTexture(context.editRenderFrameBuffer());
  // Runs whatever finishScenePassStages returned, so also in a frame where preRender left early.
  restoreDepthFrame();
}

// ---- Registration.

OV_CLASS_DEFINITION(OvDepthIntervisibilityPass, "OvDepthIntervisibilityPass", OvShadowPass, 0) {}

} // namespace OvScene
