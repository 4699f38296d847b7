#include "AtmospherePackage/OvFxSnowNode.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvSorter.h"

#include <cmath>

namespace OvScene {

OvFxSnowNode* OvFxSnowNode::create()
{
  OvFxSnowNode* node = new OvFxSnowNode;
  node->initialize();
  return node;
}

OvFxSnowNode::OvFxSnowNode()
{
  setName("SnowNode");
  setCommandSortPath(OvGraphics::OvSortPath::getSortPath(OvGraphics::OvSorter::getDefaultTranslucentUnitName()));
  mSystem = std::make_unique<OvSystem>(&editCommand(), 10000u);
  mSystem->initialize();
  mSystem->setSpread(0.5f);
  mSystem->setDepth(10.0);
  mSystem->setDensity(0.6f);
  mSystem->setSpeed(1.0f);
  mSystem->setWind(OvFoundation::OvVec3<double>(0.0, 0.0, 0.0), OvFoundation::OvMat4<double>::cIdentity);
  setLabelActivation(OvGraphics::OvLabelActivation::msNoShadowLabelActivation);
}

OvFxSnowNode::~OvFxSnowNode()
{
  mSystem.reset();
}

float OvFxSnowNode::getSnowSpeed() const
{
  const OvFxContext* context = getFxContext();
  return context != nullptr ? context->getSnowSpeed() : mSystem->getSpeed();
}

void OvFxSnowNode::setSnowSpeed(float speed)
{
  if (speed == getSnowSpeed() && !std::isnan(speed))
    return;
  if (OvFxContext* context = editFxContext())
    context->setSnowSpeed(speed);
  else
    mSystem->setSpeed(speed);
  modifiedSignal(this, OvFoundation::eAttributeModified, "SnowSpeed", 0);
}

void OvFxSnowNode::setSnowDensity(float density)
{
  if (density == mSystem->getDensity() && !std::isnan(density))
    return;
  mSystem->setDensity(density);
  modifiedSignal(this, OvFoundation::eAttributeModified, "SnowDensity", 0);
}

void OvFxSnowNode::render(OvNodeRendererContext& context)
{
  OvFxContext* fx = findFxContext(context);
  if (fx == nullptr || !isInVisibilityRange(getViewerPosition(context).getLength()))
    return;
  OvFoundation::OvMat4<double> frame = fx->getReferenceFrame();
  frame.setTranslation(OvFoundation::OvVec3<double>(0.0, 0.0, 0.0));
  const OvFoundation::OvVec3<float>& wind = fx->getWind();
  // The living particles keep the speed held so far for this frame; new ones and the shape
  // take the context's.
  mSystem->setWind(OvFoundation::OvVec3<double>(wind.x, wind.y, wind.z), frame);
  mSystem->setSpeed(fx->getSnowSpeed());
  frame = OvFoundation::OvMat4<double>::cIdentity;
  const OvGraphics::OvGraphicsDeviceManager* devices = OvGraphics::OvGraphicsDeviceManager::get();
  const OvGraphics::OvGraphicsDevice* device = devices != nullptr ? devices->getCurrent() : nullptr;
  if (device != nullptr)
    mSystem->update(*device, frame, context.getSceneTime());
  OvGraphics::OvShapeCommand& command = editCommand();
  command.setEnvironment(getLocalEnvironment() != nullptr ? getLocalEnvironment() : context.getEnvironment());
  if (OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe())
    if (const OvGraphics::OvShapeCommand* modified = editShapeModifier().evaluateModified(&context))
      pipe->push(modified);
}

OV_CLASS_DEFINITION(OvFxSnowNode, "OvFxSnowNode", OvFxNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvFxSnowNode", &OvFxSnowNode::create);
  const auto* getSpeed = block.method("getSnowSpeed", &OvFxSnowNode::getSnowSpeed);
  const auto* setSpeed = block.method("setSnowSpeed", &OvFxSnowNode::setSnowSpeed);
  const auto* getDensity = block.method("getSnowDensity", &OvFxSnowNode::getSnowDensity);
  const auto* setDensity = block.method("setSnowDensity", &OvFxSnowNode::setSnowDensity);
  block.attribute("SnowSpeed", getSpeed, setSpeed);
  block.attribute("SnowDensity", getDensity, setDensity);
}

} // namespace OvScene
