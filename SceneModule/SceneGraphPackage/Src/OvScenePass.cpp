/*
 * Draws and picks the node graph under a root node. For a frame, adaptView selects the scene
 * pipeline belonging to the view's canvas, preRender readies it, doRender fills the node renderer
 * context and pushes the root through the pipeline, and postRender drops what was borrowed for the
 * frame. Pipelines are remembered per canvas, can be shared by several scene passes on one canvas,
 * and are forgotten when the canvas signals its end. Picking walks the same root with a ray or
 * with a view frustum narrowed to a window rectangle.
 */
#include "SceneGraphPackage/OvScenePass.h"

#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvPlane.h"
#include "MathPackage/OvRay.h"

#include "ObjectPackage/OvSlot.h"

#include <algorithm>
#include <limits>
#include <cstdint>
#include <cmath>

namespace OvScene {

namespace {
// One slot type for connecting and disconnecting: a disconnect builds a new slot from the same
// object and method to name the connection it ends.
typedef OvFoundation::OvSlot4<OvScenePass, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvScenePassObjectSlot;
} // namespace

OvScenePass* OvScenePass::create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                 OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
{
  return new OvScenePass(scenePipeSharingPolicy, graphicsPipeSharingPolicy);
}

OvScenePass::OvScenePass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                         OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvGraphicsPipePass(graphicsPipeSharingPolicy)
  , mRootNode([this]() { setRootNode(nullptr); })
  , mScenePipeSharingPolicy(scenePipeSharingPolicy)
  , mEnvironment(OvGraphics::OvEnvironment::create())
{
}

OvScenePass::~OvScenePass()
{
  mRootNode.set(nullptr);
  // Each remembered canvas still has a connection to this pass, which must go before the pass
  // does, or the canvas would later signal an ended object. The map's keys are const, hence the
  // cast.
  for (const auto& entry : mCanvasPipelines)
    const_cast<OvGraphics::OvCanvas*>(entry.first)
        ->editModifiedSignal()
        .disconnect(OvScenePassObjectSlot(this, &OvScenePass::canvasModifiedSlot));
  mCanvasPipelines.clear();
  mScenePipeline = OvScenePipelinePointer();
  mEnvironment.reset();
}

OvGraphics::OvGraphicsObject* OvScenePass::clone() const
{
  // Assignment does not carry the scene sharing policy, so both policies are given to the new pass
  // here.
  OvScenePass* copy = create(mScenePipeSharingPolicy, getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

OvScenePass& OvScenePass::operator=(const OvScenePass& other)
{
  if (this == &other)
    return *this;
  // Only the base part and the root are taken over. The environment, the canvas pipelines and the
  // scene sharing policy remain this pass's own.
  OvGraphicsPipePass::operator=(other);
  setRootNode(other.mRootNode.get());
  return *this;
}

void OvScenePass::setRootNode(OvNodeInterface* root)
{
  mRootNode.set(root);
}

void OvScenePass::rootNodeModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                   const std::string& name, unsigned index)
{
  mRootNode.rootModified(object, type, name, index);
}

OvSceneNode* OvScenePass::getScene() const
{
  OvNodeInterface* root = mRootNode.get();
  // Null without a root, and also when the root's scene is not an OvSceneNode.
  return root != nullptr ? dynamic_cast<OvSceneNode*>(root->editScene()) : nullptr;
}

OvSceneManager* OvScenePass::getSceneManager() const
{
  OvSceneNode* scene = getScene();
  if (scene == nullptr || OvSceneEngine::get() == nullptr)
    return nullptr;
  return OvSceneEngine::get()->editSceneManager(scene);
}

void OvScenePass::setScenePipeline(const OvScenePipelinePointer& pipeline)
{
  // Under the other policies the call has no effect, because adaptView picks the pipeline itself.
  if (mScenePipeSharingPolicy == OvGraphics::eExternalPipe)
    mScenePipeline = pipeline;
}

void OvScenePass::canvasModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                     const std::string&, unsigned)
{
  if (type != OvFoundation::eObjectDestroyed && type != OvFoundation::eObjectDestroyRequested)
    return;
  // Found through the object part: a canvas at its end is no longer a canvas (its object part
  // emits eObjectDestroyed), so it is neither cast down nor called then.
  auto found = mCanvasPipelines.begin();
  while (found != mCanvasPipelines.end() && static_cast<const OvFoundation::OvObject*>(found->first) != object)
    ++found;
  if (found == mCanvasPipelines.end())
    return;
  OvGraphics::OvCanvas* canvas = const_cast<OvGraphics::OvCanvas*>(found->first);
  mCanvasPipelines.erase(found);
  // On a mere request the canvas is still whole, so the connection can be ended through it. The
  // entry is already erased by then, and mScenePipeline is left alone until adaptView selects
  // again.
  if (type == OvFoundation::eObjectDestroyRequested)
    canvas->editModifiedSignal().disconnect(OvScenePassObjectSlot(this, &OvScenePass::canvasModifiedSlot));
}

void OvScenePass::pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
                       const OvGraphics::OvIntersectionContext& context)
{
  if (OvNodeInterface* root = mRootNode.get())
    root->pick(ray, results, context, this, static_cast<OvRayIntersectVisitor*>(nullptr));
}

void OvScenePass::pick(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned x, unsigned y,
                       std::vector<OvGraphics::OvIntersected*>& results,
                       const OvGraphics::OvIntersectionContext& context)
{
  // The unsigned coordinates carry signed window positions: 4294967295 turns back into -1, a point
  // just left of or above the area.
  const OvFoundation::OvRay<double> ray = getRay(view, int(x), int(y), true);
  pick(ray, results, context);
}

void OvScenePass::pick(const OvGraphics::OvGraphicsViewMultiPass* view, float x, float y,
                       std::vector<OvGraphics::OvIntersected*>& results,
                       const OvGraphics::OvIntersectionContext& context)
{
  if (view == nullptr)
    return;
  const OvFoundation::OvVec2<int> size = view->getAreaPixels(true).size;
  // A fraction that is no number, or one so far outside the view that no window point has it,
  // aims at nothing.
  const double column = double(x) * size[0], row = double(y) * size[1];
  // Written as a negated "less than" so that a NaN, for which each comparison is false, returns
  // here too. The bound is 2 to the 31st, past which the conversion to int would be undefined.
  if (!(std::fabs(column) < 2147483648.0 && std::fabs(row) < 2147483648.0))
    return;
  // Goes through int first, since converting a negative floating-point value straight to unsigned
  // is undefined. A fraction of -0.25 over 800 pixels becomes -200, then 4294967096, and the
  // called overload turns it back into -200.
  pick(view, unsigned(int(column)), unsigned(int(row)), results, context);
}

void OvScenePass::pick(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned x, unsigned y, unsigned dx,
                       unsigned dy, std::vector<OvGraphics::OvIntersected*>& results,
                       const OvGraphics::OvIntersectionContext& context)
{
  OvNodeInterface* root = mRootNode.get();
  if (root == nullptr)
    return;
  OvFoundation::OvFrustum<double> frustum;
  computeRestrictedFrustum(view, x, y, dx, dy, frustum);
  root->pick(frustum, results, context, this, static_cast<OvFrustumIntersectVisitor*>(nullptr));
}

// Narrows the view's frustum to the window rectangle centred on x, y, with dx and dy as half
// extents. Corner points are unprojected into the world and the four side planes are rebuilt
// through them; planes 0 and 1 stay those of the whole view.
void OvScenePass::computeRestrictedFrustum(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned x, unsigned y,
                                           unsigned dx, unsigned dy, OvFoundation::OvFrustum<double>& frustum) const
{
  typedef OvFoundation::OvVec3<double> OvPoint;
  typedef OvFoundation::OvPlane<double> OvSide;
  // Projection adapts the view to the multi-pass view's area first.
  OvScenePass& self = const_cast<OvScenePass&>(*this);
  // The sides of a rectangle reaching past what a window point can hold stop there.
  const auto side = [](unsigned centre, unsigned half, int sign) {
    // Computed in 64 bits so that neither the sum nor the difference can overflow before it is
    // clamped.
    const int64_t at = int64_t(int(centre)) + sign * int64_t(half);
    return int(std::clamp<int64_t>(at, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  // With x at 100 and dx at 20, left is 80 and right is 120.
  const int left = side(x, dx, -1), right = side(x, dx, 1);
  const int top = side(y, dy, -1), bottom = side(y, dy, 1);
  // The corners at depth 0: a is right top, b right bottom, c left top and d left bottom. The
  // order in which they are given to a plane below decides which way it faces.
  const OvPoint a = self.unproject(view, right, top, true, 0.0);
  const OvPoint b = self.unproject(view, right, bottom, true, 0.0);
  const OvPoint c = self.unproject(view, left, top, true, 0.0);
  const OvPoint d = self.unproject(view, left, bottom, true, 0.0);

  // Asked for after the unprojections, since those adapt the view. Without a view the caller's
  // frustum is left as it came.
  const OvGraphics::OvView* passView = getViewSafe();
  if (passView == nullptr)
    return;
  frustum = passView->getWorldFrustum();
  switch (passView->getProjection().getProjectionType()) {
  case OvGraphics::OvProjection::ePerspective: {
    // In perspective all four sides meet in the eye, so the eye and two corners define each: plane
    // 2 is left, 3 right, 4 bottom and 5 top.
    const OvPoint eye = passView->getViewpoint().getMatrix().getTranslation();
    frustum.setPlane(OvSide(eye, d, c), 2);
    frustum.setPlane(OvSide(eye, a, b), 3);
    frustum.setPlane(OvSide(eye, b, d), 4);
    frustum.setPlane(OvSide(eye, c, a), 5);
    break;
  }
  case OvGraphics::OvProjection::eOrthographic: {
    // Parallel sides have no common eye, so a point at depth 1 takes its place. Two are enough:
    // right bottom lies on the right and bottom sides, left top on the left and top ones. These
    // points lie beyond the corners instead of before them, so each corner pair is swapped against
    // the perspective case to keep the planes facing the same way.
    const OvPoint farB = self.unproject(view, right, bottom, true, 1.0);
    const OvPoint farC = self.unproject(view, left, top, true, 1.0);
    frustum.setPlane(OvSide(farC, c, d), 2);
    frustum.setPlane(OvSide(farB, b, a), 3);
    frustum.setPlane(OvSide(farB, d, b), 4);
    frustum.setPlane(OvSide(farC, a, c), 5);
    break;
  }
  default:
    // Other projection types keep the side planes of the whole view.
    break;
  }
  frustum.setFinite();
}

std::vector<OvGraphics::OvBaseGraphicsPass*> OvScenePass::getSubPasses() const
{
  std::vector<OvGraphics::OvBaseGraphicsPass*> passes;
  if (OvSceneNode* scene = getScene())
    passes = scene->editAllPasses();
  // A pass that is in its own scene's list must not become its own sub-pass. It is overwritten by
  // the last entry, which breaks the order, but the sort below restores it.
  auto self = std::find(passes.begin(), passes.end(), static_cast<const OvGraphics::OvBaseGraphicsPass*>(this));
  if (self != passes.end()) {
    *self = passes.back();
    passes.pop_back();
  }
  std::sort(passes.begin(), passes.end(),
            [](const OvGraphics::OvBaseGraphicsPass* a, const OvGraphics::OvBaseGraphicsPass* b) {
              return a->getPriority() < b->getPriority();
            });
  return passes;
}

bool OvScenePass::adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                            const OvGraphics::OvGraphicsViewMultiPass* view)
{
  const bool adapted = OvGraphicsPipePass::adaptView(width, height, relative, area, view);
  // An external pipeline stays as setScenePipeline left it. Without a view or canvas there is
  // nothing to look up, so the current pipeline stays too.
  if (mScenePipeSharingPolicy == OvGraphics::eExternalPipe || view == nullptr || view->editCanvas() == nullptr)
    return adapted;
  OvGraphics::OvCanvas* canvas = view->editCanvas();
  auto found = mCanvasPipelines.find(canvas);
  // The member always follows the canvas being drawn: a pass shown on two canvases switches
  // pipelines here, and an unknown canvas leaves it null for the steps below.
  mScenePipeline = found != mCanvasPipelines.end() ? found->second : OvScenePipelinePointer();
  if (mScenePipeline)
    return adapted;
  if (mScenePipeSharingPolicy == OvGraphics::eSharedPipe) {
    // Takes the first pipeline found among the main passes of the canvas's views, provided their
    // policy is shared as well. This pass may be among them, but its own pipeline is null at this
    // point, so it cannot match itself.
    for (const OvGraphics::OvGraphicsViewMultiPass* other : canvas->getGraphicsViewsMultiPass()) {
      if (mScenePipeline)
        break;
      const OvScenePass* pass = dynamic_cast<const OvScenePass*>(other->getMainPass());
      if (pass != nullptr && pass->mScenePipeSharingPolicy == OvGraphics::eSharedPipe && pass->mScenePipeline)
        mScenePipeline = pass->mScenePipeline;
    }
  }
  if (!mScenePipeline)
    mScenePipeline = OvScenePipelinePointer(new OvScenePipeline);
  // Decided before the insertion below, so the canvas is connected only once, when it first gets
  // an entry.
  const bool known = found != mCanvasPipelines.end();
  mCanvasPipelines[canvas] = mScenePipeline;
  if (!known)
    canvas->editModifiedSignal().connect(OvScenePassObjectSlot(this, &OvScenePass::canvasModifiedSlot));
  return adapted;
}

void OvScenePass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // A sub-pass of a scene pass borrows its parent's effects context for the frame.
  if (const OvScenePass* parent = dynamic_cast<const OvScenePass*>(context.getParentPass()))
    mFxContext = parent->editFxContext();
  if (mScenePipeline)
    mScenePipeline->setProgramLabelId(getProgramLabelId());
  OvGraphicsPipePass::preRender(context);
}

void OvScenePass::doRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvGraphics::OvGraphicsPipe* pipe = editGraphicsPipe();
  // Through getRootNode: a derived pass may draw a root it does not hold.
  OvNodeInterface* root = const_cast<OvNodeInterface*>(getRootNode());
  // An external pass that was never given a pipeline draws nothing.
  if (!mScenePipeline || root == nullptr || pipe == nullptr)
    return;
  buildGlobalEnvironment();
  mNodeRendererContext.setEnvironment(mEnvironment.editPointer());
  // The clock is applied before the walk, and the time it returns is what the nodes see through
  // the context.
  const double sceneTime = OvHeldRootNode::applySceneClock(*root, context.editGraphicsDevice());
  mNodeRendererContext.setGraphicsPipe(pipe);
  mNodeRendererContext.setScenePass(this);
  mNodeRendererContext.setReferenceScenePass(this);
  mNodeRendererContext.setSceneTime(sceneTime);
  mNodeRendererContext.setScenePipeline(mScenePipeline.operator->());
  // Handed over once all fields are set, because the pipeline passes the context on to both its
  // node renderer and its frustum culler.
  mScenePipeline->setNodeRendererContext(mNodeRendererContext);
  // Pushing only queues the root; flushing walks the queue, with nodes adding their children,
  // until it is empty. The graphics pipe is flushed last, after the nodes have rendered.
  mScenePipeline->push(root);
  mScenePipeline->flush();
  pipe->flush();
}

void OvScenePass::postRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get())
    manager->flushAllCacheSorter();
  // The effects context may belong to the parent pass, so the pointer is not kept past the frame.
  mFxContext = nullptr;
  OvGraphicsPipePass::postRender(context);
}

void OvScenePass::buildGlobalEnvironment()
{
  // Uses getRootNode, as doRender does, so the environment matches the root that is drawn even in
  // a derived pass.
  OvHeldRootNode::buildEnvironment(getRootNode(), *mEnvironment.editPointer());
}

OV_CLASS_DEFINITION(OvScenePass, "OvScenePass", OvGraphics::OvGraphicsPipePass, 0)
{
  block.setFactory(
      []() -> OvFoundation::OvObject* { return create(OvGraphics::eSharedPipe, OvGraphics::eSharedPipe); });
}

} // namespace OvScene
