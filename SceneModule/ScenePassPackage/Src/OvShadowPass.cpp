#include "ScenePassPackage/OvShadowPass.h"

#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvSunLightNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvTexture.h"
#include "SceneGraphPackage/OvScenePipeline.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvViewCommand.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
#include "ObjectPackage/OvSlot.h"

#include <algorithm>
#include <cmath>

namespace OvScene {

namespace {
typedef OvFoundation::OvSlot4<OvShadowPass, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvShadowPassLightSlot;

// Colour writes forced off on a device for the life of the guard.
class OvColorWritesOff
{
public:
  explicit OvColorWritesOff(OvGraphics::OvGraphicsDevice* device)
    : mDevice(device != nullptr && !device->isForceColorWritingMaskEnabled() ? device : nullptr)
  {
    if (mDevice != nullptr)
      mDevice->enableForceColorWritingMask(0);
  }
  ~OvColorWritesOff()
  {
    if (mDevice != nullptr)
      mDevice->disableForceColorWritingMask();
  }
  OvColorWritesOff(const OvColorWritesOff&) = delete;
  OvColorWritesOff& operator=(const OvColorWritesOff&) = delete;

private:
  OvGraphics::OvGraphicsDevice* mDevice;
};
const int cShadowDepthMapSides[OvShadowPass::eUserSize] = {256, 512, 1024, 2048, 4096};
} // namespace

OvShadowPass* OvShadowPass::create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                   OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
{
  return new OvShadowPass(scenePipeSharingPolicy, graphicsPipeSharingPolicy);
}

OvShadowPass::OvShadowPass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                           OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvScenePass(scenePipeSharingPolicy, graphicsPipeSharingPolicy)
{
  setProgramLabel("Shadow");
  setDepthPass(true);
  setRenderStereoLeftAndRight(false);
}

OvShadowPass::~OvShadowPass()
{
  if (mLightNode != nullptr)
    mLightNode->editShadowParameter().setFrameBuffer(nullptr);
  setLightNode(nullptr);
}

void OvShadowPass::setLightNode(OvLightNode* lightNode)
{
  if (lightNode == mLightNode)
    return;
  if (mLightNode != nullptr)
    mLightNode->editModifiedSignal().disconnect(OvShadowPassLightSlot(this, &OvShadowPass::lightModified));
  mLightNode = lightNode;
  if (lightNode != nullptr)
    lightNode->editModifiedSignal().connect(OvShadowPassLightSlot(this, &OvShadowPass::lightModified));
}

void OvShadowPass::lightModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                 const std::string&, unsigned)
{
  // The light is inside its destructor: its signals and its shadow parameter are not touched.
  if (type == OvFoundation::eObjectDestroyed && object == mLightNode)
    mLightNode = nullptr;
}

OvShadowPass* OvShadowPass::createShadowPass(const OvNodeInterface* node)
{
  return createShadowPass(
      node, OvGraphics::OvBaseGraphicsPass::OvPassParameters(
                "Shadow", -5.0f, 1024, 1024, "Shadow", true, false, 1, OvGraphics::OvPixelFormat::create("R8G8B8"),
                OvGraphics::OvPixelFormat::create("D32"), nullptr, 0, OvGraphics::OvBaseGraphicsPass::OvResizeMode(0)));
}

OvShadowPass* OvShadowPass::createShadowPass(const OvNodeInterface* node,
                                             const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters)
{
  OvShadowPass* pass = create(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0));
  pass->configurePass(parameters);
  if (const OvLightNode* light = dynamic_cast<const OvLightNode*>(node)) {
    pass->setLightNode(const_cast<OvLightNode*>(light));
    pass->setRootNode(nullptr);
  }
  return pass;
}

OvGraphics::OvGraphicsObject* OvShadowPass::clone() const
{
  OvShadowPass* copy = create(getScenePipeSharingPolicy(), getGraphicsPipeSharingPolicy());
  *copy = *this;
  return copy;
}

OvShadowPass& OvShadowPass::operator=(const OvShadowPass& other)
{
  OvScenePass::operator=(other);
  setLightNode(other.mLightNode);
  return *this;
}

OvShadowPass::OvDepthMapSize OvShadowPass::getDepthMapSize() const
{
  const OvFoundation::OvVec2<int>& size = getSize();
  for (int i = 0; i < int(eUserSize); ++i)
    if (size.x == cShadowDepthMapSides[i] && size.y == cShadowDepthMapSides[i])
      return OvDepthMapSize(i);
  return eUserSize;
}

void OvShadowPass::setDepthMapSize(OvDepthMapSize size)
{
  if (int(size) < 0 || int(size) >= int(eUserSize))
    return;
  setSize(cShadowDepthMapSides[size], cShadowDepthMapSides[size]);
}

const OvNodeInterface* OvShadowPass::getRootNode() const
{
  if (const OvNodeInterface* root = OvScenePass::getRootNode())
    return root;
  if (mLightNode != nullptr)
    return mLightNode->getScene();
  return nullptr;
}

// ---- Rendering.

namespace {
// Maps [-1, 1] onto [0, 1] on x and y, and onto [0, 1] less the z offset on z.
OvFoundation::OvMat4<double> shadowBiasMatrix(float zOffset)
{
  OvFoundation::OvMat4<double> bias;
  bias(0, 0) = 0.5;
  bias(1, 1) = 0.5;
  bias(2, 2) = 0.5;
  bias(0, 3) = 0.5;
  bias(1, 3) = 0.5;
  bias(2, 3) = 0.5 - double(zOffset);
  return bias;
}

} // namespace

namespace {

const double cMaximumSpotCutOff = 1.5607963267948966;

} // namespace

void OvShadowPass::setUpSpotLight(OvGraphics::OvGraphicsPassRendererContext& context)
{
  // Equal near and far give a projection that divides by zero: the map and the light keep the
  // frustum and the matrix of the last frame that had a depth range.
  if (!std::isfinite(mNear) || !std::isfinite(mFar) || mNear == mFar)
    return;
  const OvFoundation::OvVec2<int>& size = getSize();
  const double aspect = size.y != 0 ? double(size.x) / double(size.y) : 1.0;
  OvGraphics::OvProjection projection;
  // The widest cut-off a light takes is a right angle, whose frustum would be a half turn wide:
  // the map is made a hundredth of a radian narrower, as wide as a perspective can see.
  const double cutOff = std::min(double(mLightNode->getCutOff()), cMaximumSpotCutOff);
  projection.setPerspective(2.0 * cutOff, aspect, double(mNear), double(mFar));
  const OvFoundation::OvMat4<double>& frame = mLightNode->getWorldFrame();
  OvGraphics::OvView* view = getViewSafe();
  view->editViewpoint().setMatrix(frame);
  view->setProjection(projection);
  OvFoundation::OvMat4<double> inverse;
  frame.getInverse(inverse);
  const OvFoundation::OvMat4<double> shadow =
      OvFoundation::fullProduct(OvFoundation::fullProduct(shadowBiasMatrix(mZOffset), projection.getMatrix()), inverse);
  OvGraphics::OvLight::OvShadowParameter& parameter = mLightNode->editShadowParameter();
  parameter.setNbSplits(1);
  parameter.setFrameBuffer(context.editRenderFrameBuffer());
  parameter.setShadowBiasMatrix(shadow, 0);
}

void OvShadowPass::prepareDepthTexture(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvGraphics::OvFrameBuffer* frameBuffer = context.editRenderFrameBuffer();
  if (frameBuffer == nullptr)
    return;
  if (OvGraphics::OvTexture* depth = const_cast<OvGraphics::OvTexture*>(frameBuffer->getZBufferTexture())) {
    depth->setDepthCompareMode(OvGraphics::OvTexture::eLessEqual);
    depth->setWrapS(OvGraphics::OvTexture::eBorder);
    depth->setWrapT(OvGraphics::OvTexture::eBorder);
    depth->setWrapR(OvGraphics::OvTexture::eBorder);
    depth->setBorderColor(OvFoundation::OvColor(1.0f, 1.0f, 1.0f, 1.0f));
  }
}

void OvShadowPass::preRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (mLightNode == nullptr || !mLightNode->isEnabled())
    return;
  switchResourceManager(true);
  // At night the sun casts no shadow: the frame ends here, and postRender only switches the
  // resource manager back.
  if (isSunBelowHorizon(context))
    return;
  prepareDepthTexture(context);
  prepareDepthDrawing(context);
  if (mLightNode->getLightType() == OvGraphics::OvLight::eSpot)
    setUpSpotLight(context);
  runScenePassStages(context);
}

bool OvShadowPass::isSunBelowHorizon(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvSunLightNode* sun = dynamic_cast<OvSunLightNode*>(mLightNode);
  const OvScenePass* parent = dynamic_cast<const OvScenePass*>(context.getParentPass());
  if (sun == nullptr || parent == nullptr)
    return false;
  OvNodeRendererContext sunContext;
  sunContext.setReferenceScenePass(parent);
  return !sun->computeDayState(sunContext);
}

void OvShadowPass::switchResourceManager(bool disableSorting)
{
  if (OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get()) {
    if (disableSorting)
      manager->disableAllSorter();
    manager->enableMRU(false);
    mResourceManagerSwitched = true;
  }
}

void OvShadowPass::prepareDepthDrawing(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (OvScenePipelinePointer pipeline = getScenePipeline())
    pipeline->setProgramLabelId(getProgramLabelId());
  if (OvGraphics::OvGraphicsDevice* device = context.editGraphicsDevice()) {
    device->setForceDepthFunction(OvGraphics::OvDepthFunction(device->getDefaultDepthFunction().getFunction(), true));
    device->enableForceDepthFunction();
    mForcedDepthDevice = device;
  }
}

void OvShadowPass::runScenePassStages(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvScenePass::preRender(context);
  mScenePassStagesRun = true;
}

void OvShadowPass::doRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (mLightNode == nullptr || !mLightNode->isEnabled() || !mScenePassStagesRun)
    return;
  const OvGraphics::OvGraphicsViewMultiPass* view = context.getView();
  const OvGraphics::OvCanvas* canvas = view != nullptr ? view->getCanvas() : nullptr;
  if (canvas != nullptr && canvas->isStereo() && canvas->getStereoSide() == OvGraphics::OvCanvasSection::eRightSide)
    return;
  if (!getScenePipeline() || getRootNode() == nullptr || editGraphicsPipe() == nullptr)
    return;
  // The map is made of depths alone: the casters are drawn without writing the colour
  // buffer, which spares the rasteriser the colour of each of their fragments.
  OvColorWritesOff colorWritesOff(context.editGraphicsDevice());
  if (mLightNode->getLightType() == OvGraphics::OvLight::eSpot)
    OvScenePass::doRender(context);
  else if (mLightNode->getLightType() == OvGraphics::OvLight::eDirectional)
    renderDirectionalLight(context);
}

namespace {
typedef OvFoundation::OvVec3<double> ShadowVec;

// The frame L of the light (rotation only) times a translation to the centre and a scale by
// the size of a box given in L: the box matrix, mapping the unit cube onto the box.
OvFoundation::OvMat4<double> shadowBoxMatrix(const OvFoundation::OvMat4<double>& frame, const ShadowVec& minimum,
                                             const ShadowVec& maximum)
{
  OvFoundation::OvMat4<double> placed = frame;
  placed.setTranslation(frame * ((minimum + maximum) * 0.5));
  OvFoundation::OvMat4<double> scale;
  scale(0, 0) = maximum.x - minimum.x;
  scale(1, 1) = maximum.y - minimum.y;
  scale(2, 2) = maximum.z - minimum.z;
  return placed * scale;
}

OvFoundation::OvMat4<double> shadowTranslated(const OvFoundation::OvMat4<double>& frame, const ShadowVec& offset)
{
  OvFoundation::OvMat4<double> translation;
  translation.setTranslation(offset);
  return frame * translation;
}

void shadowSetView(OvGraphics::OvView& view, const OvGraphics::OvProjection& projection,
                   const OvFoundation::OvMat4<double>& viewpoint)
{
  view.editViewpoint().setMatrix(viewpoint);
  view.setProjection(projection);
}

// The steps of the directional light's fit. The camera's frustum, where the shadows are
// received: cut at far and pushed beyond its near plane by near.
OvFoundation::OvFrustum<double> shadowReceiverFrustum(const OvGraphics::OvProjection& projection, double nearOffset,
                                                      double farDistance)
{
  OvFoundation::OvFrustum<double> frustum;
  projection.getFrustum(frustum);
  OvFoundation::OvPlane<double> farPlane = frustum.getPlane(1);
  farPlane.setOffset(-farDistance);
  frustum.setPlane(farPlane, 1);
  OvFoundation::OvPlane<double> nearPlane = frustum.getPlane(0);
  nearPlane.setOffset(nearPlane.getOffset() + nearOffset);
  frustum.setPlane(nearPlane, 0);
  return frustum;
}

// The overlap of the extruded receiver box and the casters' box, in light space; false when
// they do not overlap (touching boxes do).
bool shadowCrop(const ShadowVec& extrudedMin, const ShadowVec& extrudedMax, const ShadowVec& castersMin,
                const ShadowVec& castersMax, ShadowVec& cropMin, ShadowVec& cropMax)
{
  for (unsigned axis = 0; axis < 3; ++axis)
    if (extrudedMin[axis] > castersMax[axis] || castersMin[axis] > extrudedMax[axis])
      return false;
  for (unsigned axis = 0; axis < 3; ++axis) {
    cropMin[axis] = std::max(extrudedMin[axis], castersMin[axis]);
    cropMax[axis] = std::min(extrudedMax[axis], castersMax[axis]);
  }
  return true;
}

// Each axis of the box without a positive range takes the range of the fallback box.
void shadowWidenFlatAxes(ShadowVec& minimum, ShadowVec& maximum, const ShadowVec& fallbackMin,
                         const ShadowVec& fallbackMax)
{
  for (unsigned axis = 0; axis < 3; ++axis)
    if (!(maximum[axis] > minimum[axis])) {
      minimum[axis] = fallbackMin[axis];
      maximum[axis] = fallbackMax[axis];
    }
}

// Half size and centre rounded down to whole texels, so that the map does not shimmer as the
// camera moves; an axis without a positive finite texel is left as it is.
void shadowSnapToTexels(ShadowVec& half, ShadowVec& centre, const ShadowVec& texel)
{
  for (unsigned axis = 0; axis < 3; ++axis) {
    if (texel[axis] <= 0.0 || !std::isfinite(texel[axis]))
      continue;
    half[axis] = std::floor(half[axis] / texel[axis]) * texel[axis];
    centre[axis] = std::floor(centre[axis] / texel[axis]) * texel[axis];
  }
}
} // namespace

void OvShadowPass::renderDirectionalLight(OvGraphics::OvGraphicsPassRendererContext& context)
{
  OvCameraPass* cameraPass = dynamic_cast<OvCameraPass*>(context.editParentPass());
  if (cameraPass == nullptr || cameraPass->getCameraNode() == nullptr)
    return;
  OvCameraNode* camera = cameraPass->getCameraNode();
  OvGraphics::OvGraphicsPipe* pipe = editGraphicsPipe();
  OvScenePipelinePointer pipeline = getScenePipeline();
  OvNodeInterface* root = const_cast<OvNodeInterface*>(getRootNode());

  const OvFoundation::OvFrustum<double> cameraFrustum =
      shadowReceiverFrustum(cameraPass->getViewSafe()->getProjection(), double(mNear), double(mFar));

  OvFoundation::OvMat4<double> light = mLightNode->getWorldFrame();
  light.setTranslation(ShadowVec(0, 0, 0));
  OvFoundation::OvFrustum<double> lightFrustum;
  lightFrustum.frameToFrame(cameraFrustum, camera->getWorldFrame(), light);
  const ShadowVec receiverMin = lightFrustum.getMinimum();
  const ShadowVec receiverMax = lightFrustum.getMaximum();
  mShadowReceiverMatrix = shadowBoxMatrix(light, receiverMin, receiverMax);

  const ShadowVec size = receiverMax - receiverMin;
  const ShadowVec centre = (receiverMin + receiverMax) * 0.5;
  double extrusion = mFrustumExtrusionTowardLight;
  if (mFrustumBoundAutoScaled)
    extrusion = 2.0 * root->getBound().getRadius();
  const ShadowVec extrudedMin = receiverMin;
  const ShadowVec extrudedMax = centre + size * 0.5 + ShadowVec(0, 0, extrusion);

  OvGraphics::OvView* view = getViewSafe();
  OvGraphics::OvProjection culling;
  culling.setOrthographicFrustum(-size.x / 2, size.x / 2, -size.y / 2, size.y / 2, -size.z / 2 - extrusion, size.z / 2);
  shadowSetView(*view, culling, shadowTranslated(light, centre));

  if (const OvGraphics::OvViewCommand* command = getViewCommand())
    pipe->push(command);
  buildGlobalEnvironment();
  OvNodeRendererContext& nodeContext = editNodeRendererContext();
  nodeContext.setEnvironment(editEnvironment());
  nodeContext.setGraphicsPipe(pipe);
  nodeContext.setScenePass(this);
  nodeContext.setReferenceScenePass(cameraPass);
  nodeContext.setScenePipeline(pipeline.operator->());
  pipeline->setNodeRendererContext(nodeContext);

  pipeline->push(root);
  pipeline->setVisibleBoundEnabled(true);
  pipeline->resetVisibleBound();
  pipeline->flush();
  pipeline->setVisibleBoundEnabled(false);
  const OvFoundation::OvBox<double> visible = pipeline->getVisibleBound();

  // The casters' box in world space: the box matrix under the identity frame.
  mShadowCasterMatrix = shadowBoxMatrix(OvFoundation::OvMat4<double>(), visible.getMinimum(), visible.getMaximum());
  OvFoundation::OvBox<double> visibleInLight;
  visibleInLight.worldToLocal(visible, light);
  const ShadowVec castersMin = visibleInLight.getMinimum();
  const ShadowVec castersMax = visibleInLight.getMaximum();
  mShadowCasterLightMatrix = shadowBoxMatrix(light, castersMin, castersMax);

  // Touching boxes overlap; without overlap, or without any caster seen, nothing is
  // cropped and the light keeps its matrix.
  if (visible.isNull())
    return;
  ShadowVec cropMin, cropMax;
  if (!shadowCrop(extrudedMin, extrudedMax, castersMin, castersMax, cropMin, cropMax))
    return;
  mShadowCropMatrix = shadowBoxMatrix(light, cropMin, cropMax);
  // A flat crop (casters in one plane facing the light, or seen edge-on) would give the
  // depth map an empty range and a matrix of infinities: such an axis takes the extruded
  // receiver box's range instead.
  ShadowVec viewMin = cropMin, viewMax = cropMax;
  shadowWidenFlatAxes(viewMin, viewMax, extrudedMin, extrudedMax);
  ShadowVec half = (viewMax - viewMin) * 0.5;
  ShadowVec cropCentre = (viewMin + viewMax) * 0.5;
  // Snapping to texels needs the map's width: a pass without a frame buffer skips it.
  const OvGraphics::OvFrameBuffer* frameBuffer = getFrameBuffer();
  const int width = frameBuffer != nullptr ? frameBuffer->getSize().x : 0;
  if (mShimmeringEdgesReduction && width > 0)
    shadowSnapToTexels(half, cropCentre,
                       (cameraFrustum.getMaximum() - cameraFrustum.getMinimum()) * (1.0 / double(width)));

  OvGraphics::OvProjection final;
  final.setOrthographicFrustum(-half.x, half.x, -half.y, half.y, -half.z, half.z);
  const OvFoundation::OvMat4<double> viewpoint = shadowTranslated(light, cropCentre);
  shadowSetView(*view, final, viewpoint);
  OvFoundation::OvMat4<double> inverse;
  viewpoint.getInverse(inverse);
  OvGraphics::OvLight::OvShadowParameter& parameter = mLightNode->editShadowParameter();
  parameter.setNbSplits(1);
  parameter.setFrameBuffer(context.editRenderFrameBuffer());
  parameter.setShadowBiasMatrix(
      OvFoundation::fullProduct(OvFoundation::fullProduct(shadowBiasMatrix(mZOffset), final.getMatrix()), inverse), 0);
  pipe->flush();
}

void OvShadowPass::postRender(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (finishScenePassStages(context)) {
    // A depth map made during this frame's drawing had no texture to set up in preRender:
    // the passes that sample it next must compare, not read raw depths.
    prepareDepthTexture(context);
  }
  restoreDepthFrame();
}

bool OvShadowPass::finishScenePassStages(OvGraphics::OvGraphicsPassRendererContext& context)
{
  if (!mScenePassStagesRun)
    return false;
  mScenePassStagesRun = false;
  OvScenePass::postRender(context);
  return true;
}

void OvShadowPass::restoreDepthFrame()
{
  if (mForcedDepthDevice != nullptr) {
    mForcedDepthDevice->disableForceDepthFunction();
    mForcedDepthDevice = nullptr;
  }
  if (mResourceManagerSwitched) {
    mResourceManagerSwitched = false;
    if (OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get()) {
      manager->enableAllSorter();
      manager->enableMRU(true);
    }
  }
}

// ---- Registration.

OV_CLASS_DEFINITION(OvShadowPass, "OvShadowPass", OvScenePass, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* {
    return create(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0));
  });
  block.enumeration("OvDepthMapSize", {{"e256x256", e256x256},
                                       {"e512x512", e512x512},
                                       {"e1024x1024", e1024x1024},
                                       {"e2048x2048", e2048x2048},
                                       {"e4096x4096", e4096x4096},
                                       {"eUserSize", eUserSize},
                                       {"eNbDepthMapSizes", eNbDepthMapSizes}});
  typedef OvShadowPass C;
  const auto* isShimmer = block.method("isShimmeringEdgesReduction", &C::isShimmeringEdgesReduction);
  const auto* setShimmer = block.method("setShimmeringEdgesReduction", &C::setShimmeringEdgesReduction);
  const auto* getSize = block.method("getDepthMapSize", &C::getDepthMapSize);
  const auto* setSize = block.method("setDepthMapSize", &C::setDepthMapSize);
  const auto* getNearM = block.method("getNear", &C::getNear);
  const auto* setNearM = block.method("setNear", &C::setNear);
  const auto* getFarM = block.method("getFar", &C::getFar);
  const auto* setFarM = block.method("setFar", &C::setFar);
  const auto* getExtrusion = block.method("getFrustumExtrusionTowardLight", &C::getFrustumExtrusionTowardLight);
  const auto* setExtrusion = block.method("setFrustumExtrusionTowardLight", &C::setFrustumExtrusionTowardLight);
  const auto* isAuto = block.method("isFrustumBoundAutoScaled", &C::isFrustumBoundAutoScaled);
  const auto* setAuto = block.method("setFrustumBoundAutoScaled", &C::setFrustumBoundAutoScaled);
  const auto* getOffset = block.method("getZOffset", &C::getZOffset);
  const auto* setOffset = block.method("setZOffset", &C::setZOffset);
  const auto* getLight = block.method("getLightNode", &C::getLightNode);
  block.attribute("Light", getLight, nullptr);
  block.attribute("Near", getNearM, setNearM);
  block.attribute("Far", getFarM, setFarM);
  block.attribute("IsFrustumBoundAutoScaled", isAuto, setAuto);
  block.attribute("FrustumExtrusionTowardLight", getExtrusion, setExtrusion);
  block.attribute("ZOffset", getOffset, setOffset);
  block.attribute("DepthMapSize", getSize, setSize);
  block.attribute("ShimmeringEdgesReduction", isShimmer, setShimmer);
}

} // namespace OvScene
