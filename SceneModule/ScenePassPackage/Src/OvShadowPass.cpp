#include "ScenePassPackage/OvShadowPass.h"

#include "ScenePassPackage/OvLightNode.h"
#include "GraphicsPackage/OvPixelFormat.h"

namespace OvScene {

OvFoundation::OvType* OvShadowPass::msType = nullptr;
bool OvShadowPass::msIsClassInitialized = false;

namespace {
const int cShadowDepthMapSides[OvShadowPass::eUserSize] = {256, 512, 1024, 2048, 4096};
}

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
    pass->mLightNode = const_cast<OvLightNode*>(light);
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
  mLightNode = other.mLightNode;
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

// ---- Registration.

void OvShadowPass::initializeType()
{
  if (msType != nullptr)
    return;
  OvScenePass::initializeClass();
  OvGraphics::OvClassRegistration<OvShadowPass> block(msType, "OvShadowPass", OvScenePass::msType, 0);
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

void OvShadowPass::finalizeType()
{
  OvGraphics::OvClassRegistration<OvShadowPass>::release(msType);
}

void OvShadowPass::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeType();
}

void OvShadowPass::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  finalizeType();
}

} // namespace OvScene
