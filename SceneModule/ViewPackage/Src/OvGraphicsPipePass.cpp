/*
 * Renders a pass through a graphics pipe, with one pipe remembered for each canvas the pass is
 * used on. adaptView comes first: it picks or acquires the pipe for the canvas and makes it
 * current. preRender then pushes and flushes the prologue commands, and postRender pushes the
 * closing ones, with optional quads that show debug frame buffers. Without a current pipe, both
 * skip their pipe work. Pipes are given back when their canvas ends or when the pass is destroyed.
 */
#include "ViewPackage/OvGraphicsPipePass.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvView.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvViewCommand.h"

#include <algorithm>

namespace OvGraphics {

namespace {

// Connecting and disconnecting both build a slot of this type from the same object and method,
// which is how the disconnect names the connection to drop.
typedef OvFoundation::OvSlot4<OvGraphicsPipePass, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvCanvasSlot;

} // namespace

OvGraphicsPipePass* OvGraphicsPipePass::create(OvPipeSharingPolicy policy)
{
  OvGraphicsPipePass* pass = new OvGraphicsPipePass(policy);
  if (!pass->hasObjectInfo())
    OvGraphicsObjectManager::createObjectInfo(*pass);
  return pass;
}

OvGraphicsPipePass::OvGraphicsPipePass(OvPipeSharingPolicy policy)
  : OvPipeHolder(policy)
  , mDebugViewCommand(new OvViewCommand)
{
  // The debug view spans -1 to 1 on both axes, the range in which configureDebugFrameBuffers
  // places its quads.
  OvView* debugView = OvView::create();
  debugView->editProjection().setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
  mDebugViewCommand->setView(debugView);
  // The base getters are named explicitly because this class's own versions read the pre-canvas
  // and pre-device commands, which are only being set up by this call.
  setUpCommands(getColorClearState(), getDepthClearState(), getStencilClearState(), OvGraphicsPass::getClearOrder(),
                OvGraphicsPass::getSynchronizationOrder(), getViewSafe());
}

OvGraphicsPipePass::~OvGraphicsPipePass()
{
  // Observers and debug commands leave every pipe before any pipe is given back.
  editObserverPipelines().follow(nullptr);
  deleteDebugCommands();
  mDebugViewCommand.reset();
  // Every pipe acquired on a canvas is given back once, whatever the policy, and keeps none
  // of the pass's commands (it keeps the post-canvas one until its next flush otherwise); a
  // pipe given from outside is not in the map.
  for (const auto& entry : mCanvasPipes) {
    disconnectCanvas(*const_cast<OvCanvas*>(entry.first));
    releaseAcquiredPipe(entry.second);
  }
  if (getGraphicsPipeSharingPolicy() == eExternalPipe)
    releaseAcquiredPipe(editGraphicsPipe());
  setCurrentPipe(nullptr);
}

OvGraphicsObject* OvGraphicsPipePass::clone() const
{
  OvGraphicsPipePass* copy = create(getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

// Assigns the base part only. The canvas map, the current pipe and the debug commands belong to
// one pass and stay with it, so a clone gets its own pipes through adaptView.
OvGraphicsPipePass& OvGraphicsPipePass::operator=(const OvGraphicsPipePass& other)
{
  OvGraphicsPass::operator=(other);
  return *this;
}

void OvGraphicsPipePass::setClearOrder(uint32_t order)
{
  OvGraphicsPass::setClearOrder(order);
  mPreCanvasCommand->setClearOrder(order);
}

uint32_t OvGraphicsPipePass::getClearOrder() const
{
  return mPreCanvasCommand->getClearOrder();
}

// The order is kept in the pre-device command alone and read back from there, unlike the clear
// order, which is also stored in the base.
void OvGraphicsPipePass::setSynchronizationOrder(uint32_t order)
{
  mPreDeviceCommand->setSynchronizationOrder(order);
}

uint32_t OvGraphicsPipePass::getSynchronizationOrder() const
{
  return mPreDeviceCommand->getSynchronizationOrder();
}

void OvGraphicsPipePass::setView(OvView* view)
{
  OvGraphicsPass::setView(view);
  // Takes the view from getViewSafe after the base has stored the new one, so the command follows
  // what the pass itself reports rather than the raw argument.
  mPreViewCommand->setView(getViewSafe());
}

void OvGraphicsPipePass::setGraphicsPipe(OvGraphicsPipe* pipe)
{
  holdExternalPipe(pipe);
}

void OvGraphicsPipePass::setScissorAreaActivation(bool on)
{
  OvGraphicsPass::setScissorAreaActivation(on);
  setScissorCommandActivation(on);
}

void OvGraphicsPipePass::connectCanvas(OvCanvas& canvas)
{
  canvas.editModifiedSignal().connect(OvCanvasSlot(this, &OvGraphicsPipePass::canvasModifiedSlot));
}

void OvGraphicsPipePass::disconnectCanvas(OvCanvas& canvas)
{
  canvas.editModifiedSignal().disconnect(OvCanvasSlot(this, &OvGraphicsPipePass::canvasModifiedSlot));
}

// Selects the pipe for the canvas being drawn. On canvases A, B, then A again, the first two calls
// acquire a pipe each and the third finds A's pipe in the map. An external pipe is left as it is,
// and so is the current pipe when there is no canvas.
bool OvGraphicsPipePass::adaptView(unsigned width, unsigned height, bool relative,
                                   const OvFoundation::OvRect<float>& area, const OvGraphicsViewMultiPass* view)
{
  const bool result = OvGraphicsPass::adaptView(width, height, relative, area, view);
  OvCanvas* canvas = view != nullptr ? view->editCanvas() : nullptr;
  if (getGraphicsPipeSharingPolicy() != eExternalPipe && canvas != nullptr) {
    const auto found = mCanvasPipes.find(canvas);
    setCurrentPipe(found != mCanvasPipes.end() ? found->second : nullptr);
    if (editGraphicsPipe() == nullptr) {
      // Under the shared policy, the pipe of the first main pass on the canvas that shares.
      OvGraphicsPipe* shared = nullptr;
      if (getGraphicsPipeSharingPolicy() == eSharedPipe)
        for (const OvGraphicsViewMultiPass* other : canvas->getGraphicsViewsMultiPass())
          if ((shared = sharedPipeOn(dynamic_cast<const OvGraphicsPipePass*>(other->getMainPass()), *canvas)) !=
              nullptr)
            break;
      if (OvGraphicsPipe* pipe = acquirePipe(*canvas, shared)) {
        setCurrentPipe(pipe);
        // The map entry and the canvas connection are made together, so a canvas is connected once
        // per entry, and its end can be traced back to the pipe to release.
        mCanvasPipes[canvas] = pipe;
        connectCanvas(*canvas);
      }
    }
  }
  if (OvGraphicsPipe* current = editGraphicsPipe()) {
    // The observers watch the pipe the pass renders through now.
    editObserverPipelines().follow(current);
    // Set on every call, not just on acquisition, because a shared pipe serves several passes and
    // its context must name the one that is adapting now.
    current->editContext().setGraphicsViewMultiPass(const_cast<OvGraphicsViewMultiPass*>(view));
    current->editContext().setGraphicsPipePass(this);
  }
  return result;
}

OvGraphicsPipe* OvGraphicsPipePass::sharedPipeOn(const OvGraphicsPipePass* peer, const OvCanvas& canvas)
{
  if (peer == nullptr || peer->getGraphicsPipeSharingPolicy() != eSharedPipe)
    return nullptr;
  const auto found = peer->mCanvasPipes.find(&canvas);
  return found != peer->mCanvasPipes.end() ? found->second : nullptr;
}

// Gives back the pipe of a canvas that is ending. The entry is erased first, so a second event for
// the same canvas finds nothing and the pipe is not released twice.
void OvGraphicsPipePass::canvasModifiedSlot(const OvFoundation::OvObject* object,
                                            OvFoundation::OvObjectModificationType type, const std::string&, unsigned)
{
  if (type != OvFoundation::eObjectDestroyed && type != OvFoundation::eObjectDestroyRequested)
    return;
  // Found through the object part: a canvas at its end is no longer a canvas (its object part
  // emits eObjectDestroyed), so it is neither cast down nor called then.
  auto found = mCanvasPipes.begin();
  while (found != mCanvasPipes.end() && static_cast<const OvFoundation::OvObject*>(found->first) != object)
    ++found;
  if (found == mCanvasPipes.end())
    return;
  // Both values are copied out because the erase below invalidates the iterator.
  OvGraphicsPipe* pipe = found->second;
  OvCanvas* canvas = const_cast<OvCanvas*>(found->first);
  mCanvasPipes.erase(found);
  if (type == OvFoundation::eObjectDestroyRequested)
    disconnectCanvas(*canvas);
  // The current pipe must not be used again before the next adaptView finds a canvas.
  if (pipe == editGraphicsPipe())
    setCurrentPipe(nullptr);
  if (pipe == editObserverPipelines().getLinkedPipe())
    editObserverPipelines().follow(nullptr);
  releaseAcquiredPipe(pipe);
}

// Pushes the prologue and flushes it at once, so its commands have run before the pass's content
// is drawn. The observers' step is set to 1 before the push and to 2 before the flush.
void OvGraphicsPipePass::preRender(OvGraphicsPassRendererContext& context)
{
  if (editGraphicsPipe() == nullptr)
    return;
  editObserverPipelines().setCurrentStep(1);
  const OvCanvas* canvas = context.getView() != nullptr ? context.getView()->getCanvas() : nullptr;
  const OvView* view = getViewSafe();
  // The stereo view replaces the normal one only when the canvas is in a stereo mode and the pass
  // renders both sides; it must be computed before it is handed to the prologue.
  if (canvas != nullptr && canvas->getStereoMode() != OvCanvas::eStereoOff && renderStereoLeftAndRight()) {
    computeStereoView(context);
    view = editStereoView();
  }
  setPrologueView(view);
  mPreDeviceCommand->setProgramLabelId(getProgramLabelId());
  mPreDeviceCommand->setFrameBuffer(context.getRenderFrameBuffer());

  OvGraphicsPipe& pipe = *editGraphicsPipe();
  pushPrologue(pipe);
  editObserverPipelines().setCurrentStep(2);
  pipe.flush();
}

void OvGraphicsPipePass::postRender(OvGraphicsPassRendererContext& context)
{
  if (editGraphicsPipe() != nullptr) {
    editObserverPipelines().setCurrentStep(3);
    OvGraphicsPipe& pipe = *editGraphicsPipe();
    pushPostCommands(pipe);
    if (!getDebugFrameBuffers().empty()) {
      configureDebugFrameBuffers();
      // The quads use the viewport of the view the pass was drawn with, so they appear inside the
      // same area.
      if (const OvView* view = mPreViewCommand->getView())
        mDebugViewCommand->editView()->setViewport(view->getViewport());
      pipe.push(mDebugViewCommand.get());
      for (const OvFoundation::OvDestroyingPointer<OvShapeCommand>& command : mDebugCommands)
        pipe.push(command.get());
    } else
      deleteDebugCommands();
    pipe.flush();
    // Pushed after the flush, so it waits in the pipe until the next one. That is why a pipe must
    // drop this pass's commands before the pass is destroyed.
    pipe.push(mPostCanvasCommand);
    editObserverPipelines().setCurrentStep(4);
  }
  OvGraphicsPass::postRender(context);
}

// Walks the canvas map to find the pipes, so it has to run while the map still holds them, as the
// destructor does.
void OvGraphicsPipePass::deleteDebugCommands()
{
  for (const auto& entry : mCanvasPipes)
    for (const OvFoundation::OvDestroyingPointer<OvShapeCommand>& command : mDebugCommands)
      entry.second->remove(command.get());
  // Out of every pipe first, then destroyed in list order.
  for (OvFoundation::OvDestroyingPointer<OvShapeCommand>& command : mDebugCommands)
    command.reset();
  mDebugCommands.clear();
}

namespace {

OvGeometry* makeDebugQuad()
{
  // Four corners of five floats each, a position and then a texture coordinate. The square runs
  // from -1 to 1 and the texture from 0 to 1, so corner (1, -1, 0) gets (1, 0).
  const float vertices[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fT02f"), 0, true);
  buffer->addVertices(vertices, 4);
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt32, 0, true);
  for (uint32_t i = 0; i < 4; ++i)
    indices->addIndex(i);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eQuads, 0, 4), 0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  primitive->setCullMode(OvPrimitive::eDisabled);
  OvGeometry* geometry = OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  return geometry;
}

OvShapeCommand* makeDebugCommand()
{
  auto* command = new OvShapeCommand;
  command->setEnvironment(OvEnvironment::create());
  command->setTransform(OvTransform::create());
  command->setGeometry(makeDebugQuad());
  OvShader* shader = OvShader::create();
  // With the depth function disabled, the quads do not depend on the depth left by the scene.
  shader->disableDepthFunction();
  shader->setProgramActivation(OvFoundation::eDisabled);
  OvMaterial* material = OvMaterial::create();
  material->setEmissiveRGB(OvFoundation::OvColor(1, 1, 1, 1));
  shader->setMaterial(material);
  // Unit 0 is created without a texture here; configureDebugFrameBuffers fills it on each run.
  shader->insertTextureUnitState(OvTextureUnitState::create(), 0);
  command->setShader(shader);
  return command;
}

} // namespace

// Keeps one quad per texture. Textures are gathered buffer by buffer, colours first, then depth,
// then stencil, and null buffers or textures are skipped, so they leave no gap in the grid.
void OvGraphicsPipePass::configureDebugFrameBuffers()
{
  std::vector<OvTexture*> textures;
  for (OvFrameBuffer* frameBuffer : getDebugFrameBuffers()) {
    if (frameBuffer == nullptr)
      continue;
    for (unsigned i = 0; i < frameBuffer->getNbColorTexture(); ++i)
      if (OvTexture* texture = frameBuffer->editColorTexture(i))
        textures.push_back(texture);
    if (OvTexture* depth = frameBuffer->editZBufferTexture()) {
      if (depth->getDepthCompareMode() != 0)
        depth->setDepthCompareMode(static_cast<OvTexture::OvDepthCompareMode>(0));
      textures.push_back(depth);
    }
    if (OvTexture* stencil = frameBuffer->editStencilTexture())
      textures.push_back(stencil);
  }
  // Surplus quads go from the back, which keeps the others in place. Each leaves the pipes before
  // pop_back destroys it, or a pipe could still hold a dead command.
  while (mDebugCommands.size() > textures.size()) {
    const OvShapeCommand* command = mDebugCommands.back().get();
    for (const auto& entry : mCanvasPipes)
      entry.second->remove(command);
    mDebugCommands.pop_back();
  }
  const float size = getDebugFrameBufferSize();
  // The 0.01 guards against a quotient that rounds just below a whole number. A size of 0.25 gives
  // 4.01, so 4 per row, and 0.3 gives 3. A size above 1 would give 0 and is raised to 1, which
  // also keeps the modulo and division below valid.
  const unsigned perRow = size > 0 ? std::max(1u, static_cast<unsigned>(1.0f / size + 0.01f)) : 1u;
  while (mDebugCommands.size() < textures.size()) {
    const unsigned k = static_cast<unsigned>(mDebugCommands.size());
    mDebugCommands.emplace_back(makeDebugCommand());
    OvShapeCommand* command = mDebugCommands.back().get();
    OvFoundation::OvMat4<double> matrix;
    matrix(0, 0) = size;
    matrix(1, 1) = size;
    // The centre of cell k, counted from the lower left and upwards by rows. With size 0.25 and k
    // = 5, column and row are both 1, so the centre is 1.5 * 2 * 0.25 - 1 = -0.25 on each axis and
    // the quad covers -0.5 to 0.
    matrix.setTranslation(OvFoundation::OvVec3<double>((k % perRow + 0.5) * 2.0 * size - 1.0,
                                                       (k / perRow + 0.5) * 2.0 * size - 1.0, 0.0));
    const_cast<OvTransform*>(command->getTransform())->setMatrix(matrix);
  }
  // Both lists have the same length by now, so the index is valid in each. All textures are set
  // again because the same quad may stand for another texture than last time.
  for (size_t i = 0; i < textures.size(); ++i)
    const_cast<OvShader*>(mDebugCommands[i]->getShader())->editTextureUnitState(0)->setTexture(textures[i]);
}

OV_CLASS_DEFINITION(OvGraphicsPipePass, "OvGraphicsPipePass", OvGraphicsPass, 0)
{
  // Abstract: no factory, no constructor.
}

} // namespace OvGraphics
