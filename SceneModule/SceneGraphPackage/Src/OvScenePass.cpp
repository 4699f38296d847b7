#include "SceneGraphPackage/OvScenePass.h"

#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include "ObjectPackage/OvSlot.h"

#include <algorithm>

namespace OvScene {

namespace {
typedef OvFoundation::OvSlot4<OvScenePass, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvScenePassObjectSlot;
} // namespace

OvFoundation::OvType* OvScenePass::msType = nullptr;
bool OvScenePass::msIsClassInitialized = false;

OvScenePass* OvScenePass::create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                 OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
{
  return new OvScenePass(scenePipeSharingPolicy, graphicsPipeSharingPolicy);
}

OvScenePass::OvScenePass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                         OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvGraphicsPipePass(graphicsPipeSharingPolicy)
  , mScenePipeSharingPolicy(scenePipeSharingPolicy)
  , mEnvironment(OvGraphics::OvEnvironment::create())
{
  mEnvironment->addReference();
}

OvScenePass::~OvScenePass()
{
  setRootNode(nullptr);
  for (const auto& entry : mCanvasPipelines)
    const_cast<OvGraphics::OvCanvas*>(entry.first)
        ->editModifiedSignal()
        .disconnect(OvScenePassObjectSlot(this, &OvScenePass::canvasModifiedSlot));
  mCanvasPipelines.clear();
  mScenePipeline = OvScenePipelinePointer();
  mEnvironment->removeReference();
  mEnvironment->destroy(true);
  mEnvironment = nullptr;
}

OvGraphics::OvGraphicsObject* OvScenePass::clone() const
{
  OvScenePass* copy = create(mScenePipeSharingPolicy, getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

OvScenePass& OvScenePass::operator=(const OvScenePass& other)
{
  if (this == &other)
    return *this;
  OvGraphicsPipePass::operator=(other);
  setRootNode(other.mRootNode);
  return *this;
}

void OvScenePass::setRootNode(OvNodeInterface* root)
{
  if (root == mRootNode)
    return;
  if (mRootNode != nullptr)
    mRootNode->editModifiedSignal().disconnect(OvScenePassObjectSlot(this, &OvScenePass::rootNodeModified));
  mRootNode = root;
  if (mRootNode != nullptr)
    mRootNode->editModifiedSignal().connect(OvScenePassObjectSlot(this, &OvScenePass::rootNodeModified));
}

void OvScenePass::rootNodeModified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type,
                                   const std::string&, unsigned)
{
  if (type == OvFoundation::eObjectDestroyRequested)
    setRootNode(nullptr);
}

OvSceneNode* OvScenePass::getScene() const
{
  return mRootNode != nullptr ? dynamic_cast<OvSceneNode*>(mRootNode->editScene()) : nullptr;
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
  if (mScenePipeSharingPolicy == OvGraphics::eExternalPipe)
    mScenePipeline = pipeline;
}

void OvScenePass::canvasModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                     const std::string&, unsigned)
{
  if (type != OvFoundation::eObjectDestroyed && type != OvFoundation::eObjectDestroyRequested)
    return;
  auto found = mCanvasPipelines.find(static_cast<const OvGraphics::OvCanvas*>(object));
  if (found == mCanvasPipelines.end())
    return;
  OvGraphics::OvCanvas* canvas = const_cast<OvGraphics::OvCanvas*>(found->first);
  mCanvasPipelines.erase(found);
  canvas->editModifiedSignal().disconnect(OvScenePassObjectSlot(this, &OvScenePass::canvasModifiedSlot));
}

std::vector<OvGraphics::OvBaseGraphicsPass*> OvScenePass::getSubPasses() const
{
  std::vector<OvGraphics::OvBaseGraphicsPass*> passes;
  if (OvSceneNode* scene = getScene())
    passes = scene->editAllPasses();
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
  if (mScenePipeSharingPolicy == OvGraphics::eExternalPipe || view == nullptr || view->editCanvas() == nullptr)
    return adapted;
  OvGraphics::OvCanvas* canvas = view->editCanvas();
  auto found = mCanvasPipelines.find(canvas);
  mScenePipeline = found != mCanvasPipelines.end() ? found->second : OvScenePipelinePointer();
  if (mScenePipeline)
    return adapted;
  if (mScenePipeSharingPolicy == OvGraphics::eSharedPipe) {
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
  const bool known = found != mCanvasPipelines.end();
  mCanvasPipelines[canvas] = mScenePipeline;
  if (!known)
    canvas->editModifiedSignal().connect(OvScenePassObjectSlot(this, &OvScenePass::canvasModifiedSlot));
  return adapted;
}

void OvScenePass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (mScenePipeline)
    mScenePipeline->setProgramLabelId(getProgramLabelId());
  OvGraphicsPipePass::preRender(context);
}

void OvScenePass::doRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvGraphics::OvGraphicsPipe* pipe = editGraphicsPipe();
  if (!mScenePipeline || mRootNode == nullptr || pipe == nullptr)
    return;
  buildGlobalEnvironment();
  mNodeRendererContext.setEnvironment(mEnvironment);
  OvGraphics::OvGraphicsDevice* device = context.editGraphicsDevice();
  // A root in no scene node has no clock: it draws at time 0.
  double sceneTime = 0.0;
  double frameTime = 0.0;
  if (OvSceneEngine::get() != nullptr) {
    if (OvSceneManager* manager = OvSceneEngine::get()->editSceneManager(mRootNode->editScene())) {
      sceneTime = manager->getSceneUpdater().getTime();
      frameTime = manager->editSceneUpdater().getDeltaTime();
    }
  }
  if (device != nullptr) {
    device->setSceneTime(sceneTime);
    device->setFrameTime(frameTime);
  }
  mNodeRendererContext.setGraphicsPipe(pipe);
  mNodeRendererContext.setScenePass(this);
  mNodeRendererContext.setReferenceScenePass(this);
  mNodeRendererContext.setSceneTime(sceneTime);
  mNodeRendererContext.setScenePipeline(mScenePipeline.operator->());
  mScenePipeline->setNodeRendererContext(mNodeRendererContext);
  mScenePipeline->push(mRootNode);
  mScenePipeline->flush();
  pipe->flush();
}

void OvScenePass::postRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get())
    manager->flushAllCacheSorter();
  OvGraphicsPipePass::postRender(context);
}

void OvScenePass::buildGlobalEnvironment()
{
  while (mEnvironment->getNbLights() > 0)
    mEnvironment->removeLight(0u, true);
  mEnvironment->setFogFunctionActivation(OvFoundation::eDisabled);
}

void OvScenePass::initializeType()
{
  if (msType != nullptr)
    return;
  OvGraphics::OvGraphicsPipePass::initializeClass();
  OvGraphics::OvClassRegistration<OvScenePass> block(msType, "OvScenePass", OvGraphics::OvGraphicsPipePass::msType, 0);
  block.setFactory(
      []() -> OvFoundation::OvObject* { return create(OvGraphics::eSharedPipe, OvGraphics::eSharedPipe); });
}

void OvScenePass::finalizeType()
{
  OvGraphics::OvClassRegistration<OvScenePass>::release(msType);
}

void OvScenePass::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeType();
}

void OvScenePass::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeType();
}

} // namespace OvScene
