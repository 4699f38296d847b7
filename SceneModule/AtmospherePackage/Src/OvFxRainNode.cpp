#include "AtmospherePackage/OvFxRainNode.h"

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

OvFxRainNode* OvFxRainNode::create()
{
  OvFxRainNode* node = new OvFxRainNode;
  node->initialize();
  return node;
}

OvFxRainNode::OvFxRainNode()
{
  setName("RainNode");
  setCommandSortPath(OvGraphics::OvSortPath::getSortPath(OvGraphics::OvSorter::getDefaultTranslucentUnitName()));
  mSystem = std::make_unique<OvSystem>(&editCommand(), 20000u);
  mSystem->initialize();
  mSystem->setSpread(0.0f);
  mSystem->setDepth(10.0);
  mSystem->setDensity(0.3f);
  mSystem->setSpeed(1.0f);
  mSystem->setWind(OvFoundation::OvVec3<double>(0.0, 0.0, 0.0), OvFoundation::OvMat4<double>::cIdentity);
  setLabelActivation(OvGraphics::OvLabelActivation::msNoShadowLabelActivation);
}

OvFxRainNode::~OvFxRainNode()
{
  mSystem.reset();
}

float OvFxRainNode::getRainSpeed() const
{
  const OvFxContext* context = getFxContext();
  return context != nullptr ? context->getRainSpeed() : mSystem->getSpeed();
}

void OvFxRainNode::setRainSpeed(float speed)
{
  if (speed == getRainSpeed() && !std::isnan(speed))
    return;
  if (OvFxContext* context = editFxContext())
    context->setRainSpeed(speed);
  else
    mSystem->setSpeed(speed);
  modifiedSignal(this, OvFoundation::eAttributeModified, "RainSpeed", 0);
}

void OvFxRainNode::setRainDensity(float density)
{
  if (density == mSystem->getDensity() && !std::isnan(density))
    return;
  mSystem->setDensity(density);
  modifiedSignal(this, OvFoundation::eAttributeModified, "RainDensity", 0);
}

void OvFxRainNode::render(OvNodeRendererContext& context)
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
  mSystem->setSpeed(fx->getRainSpeed());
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

OV_CLASS_DEFINITION(OvFxRainNode, "OvFxRainNode", OvFxNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvFxRainNode", &OvFxRainNode::create);
  const auto* getSpeed = block.method("getRainSpeed", &OvFxRainNode::getRainSpeed);
  const auto* setSpeed = block.method("setRainSpeed", &OvFxRainNode::setRainSpeed);
  const auto* getDensity = block.method("getRainDensity", &OvFxRainNode::getRainDensity);
  const auto* setDensity = block.method("setRainDensity", &OvFxRainNode::setRainDensity);
  block.attribute("RainSpeed", getSpeed, setSpeed);
  block.attribute("RainDensity", getDensity, setDensity);
}

} // namespace OvScene
