#include "AtmospherePackage/OvFxFogNode.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "ObjectPackage/OvError.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvView.h"

#include <algorithm>
#include <cmath>

namespace OvScene {

namespace {

const float cFogOutOfRangeStart = 0.0001f;
// The farthest fog end handed on: the fixed pipeline's linear fog scales by the reciprocal of
// the fog's length, which past this stays a normal float. An end of visibility beyond it, an
// infinite one included, fogs nothing that can be drawn.
const float cFarthestFogEnd = 1e30f;

} // namespace

OvFxFogNode* OvFxFogNode::create()
{
  OvFxFogNode* node = new OvFxFogNode;
  node->initialize();
  return node;
}

OvFxFogNode::OvFxFogNode()
  : mFogNode(OvFogNode::create())
{
  setName("Aerix Fog Node");
  mFogNode->setName("Fog Node");
  mFogNode->setParent(this);
  mFogNode->setIndex(0);
  OvGraphics::OvFogFunction& fog = mFogNode->editFogFunction();
  fog.setMode(OvGraphics::OvFogFunction::eLinear);
  fog.setStartDistance(cFogOutOfRangeStart);
  fog.setEndDistance(0.0f);
}

OvFxFogNode::~OvFxFogNode()
{
  OvFogNode* fog = mFogNode;
  mFogNode = nullptr;
  fog->setParent(nullptr);
  fog->destroy();
}

void OvFxFogNode::setScene(OvNodeInterface* scene)
{
  OvFxNode::setScene(scene);
  if (mFogNode != nullptr)
    mFogNode->setScene(scene);
}

void OvFxFogNode::setFogColor(const OvFoundation::OvColor& color)
{
  // A component that is no number (or infinite) gives the device no colour to fog with, and
  // NaN would differ from itself at every call.
  if (!std::isfinite(color.getRed()) || !std::isfinite(color.getGreen()) || !std::isfinite(color.getBlue()) ||
      !std::isfinite(color.getAlpha())) {
    OvFoundation::OvError::create("OvFxFogNode::setFogColor => The colour is not finite; the colour is left as it was",
                                  OvFoundation::OvError::eWarning);
    return;
  }
  if (color == mFogNode->getFogFunction().getColor())
    return;
  mFogNode->editFogFunction().setFogColor(color);
  modifiedSignal(this, OvFoundation::eAttributeModified, "FogColor", 0);
}

void OvFxFogNode::setFogDensity(float density)
{
  if (!(density >= 0.0f)) {
    OvFoundation::OvError::create(
        "OvFxFogNode::setFogDensity => The density is negative or not a number; the density is left as it was",
        OvFoundation::OvError::eWarning);
    return;
  }
  if (density == mFogNode->getFogFunction().getDensity())
    return;
  mFogNode->editFogFunction().setDensity(density);
  modifiedSignal(this, OvFoundation::eAttributeModified, "FogDensity", 0);
}

void OvFxFogNode::setFogEndVisibilityDistance(float distance)
{
  if (std::isnan(distance)) {
    OvFoundation::OvError::create("OvFxFogNode::setFogEndVisibilityDistance => The distance is not a number; the "
                                  "distance is left as it was",
                                  OvFoundation::OvError::eWarning);
    return;
  }
  if (distance == mFogEndVisibilityDistance)
    return;
  mFogEndVisibilityDistance = distance;
  modifiedSignal(this, OvFoundation::eAttributeModified, "FogEndVisibilityDistance", 0);
}

void OvFxFogNode::render(OvNodeRendererContext& context)
{
  if (!isEnabled())
    return;
  OvGraphics::OvFogFunction& fog = mFogNode->editFogFunction();
  if (isInVisibilityRange(getViewerPosition(context).getLength())) {
    const OvScenePass* pass = context.getScenePass();
    const OvGraphics::OvView* view = pass != nullptr ? pass->getViewSafe() : nullptr;
    const float nearDistance = view != nullptr ? float(view->getProjection().getNear()) : 0.0f;
    // The fog function's setters count a change only for a new value.
    fog.setStartDistance(nearDistance);
    const float end = std::min(mFogEndVisibilityDistance, cFarthestFogEnd);
    fog.setEndDistance(end > nearDistance ? end : nearDistance + 0.0001f);
  } else {
    fog.setStartDistance(cFogOutOfRangeStart);
    fog.setEndDistance(0.0f);
  }
  // The renderer context carries the environment the pass built for this frame.
  mFogNode->applyToEnvironment(const_cast<OvGraphics::OvEnvironment*>(context.getEnvironment()));
  pushCommand(context);
}

OV_CLASS_DEFINITION(OvFxFogNode, "OvFxFogNode", OvFxNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvFxFogNode", &OvFxFogNode::create);
  const auto* getDensity = block.method("getFogDensity", &OvFxFogNode::getFogDensity);
  const auto* setDensity = block.method("setFogDensity", &OvFxFogNode::setFogDensity);
  const auto* getEnd = block.method("getFogEndVisibilityDistance", &OvFxFogNode::getFogEndVisibilityDistance);
  const auto* setEnd = block.method("setFogEndVisibilityDistance", &OvFxFogNode::setFogEndVisibilityDistance);
  const auto* getColor = block.method("getFogColor", &OvFxFogNode::getFogColor);
  const auto* setColor = block.method("setFogColor", &OvFxFogNode::setFogColor);
  block.attribute("FogDensity", getDensity, setDensity);
  block.attribute("FogEndVisibilityDistance", getEnd, setEnd);
  block.attribute("FogColor", getColor, setColor);
}

} // namespace OvScene
