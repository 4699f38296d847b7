/*
 * Supplies the rain settings to the shared precipitation node and publishes its speed and density
 * to the class system, where they can be reached by name.
 */
#include "AtmospherePackage/OvFxRainNode.h"

#include "ScenePassPackage/OvFxContext.h"

namespace OvScene {

namespace {

// The values are matched to the record by position, so their order must follow its fields. The
// last one makes the drops advance in the context's frame.
const OvPrecipitationKind cRainKind = {
    "RainNode",
    20000u,
    0.0f,
    0.3f,
    "RainSpeed",
    "RainDensity",
    "OvFxRainNode::setRainSpeed => The speed is not finite; the speed is left as it was",
    "OvFxRainNode::setRainDensity => The density is not finite; the density is left as it was",
    &OvFxContext::getRainSpeed,
    &OvFxContext::setRainSpeed,
    true};

} // namespace

OvFxRainNode* OvFxRainNode::create()
{
  // The node is initialized after its constructor has ended, so callers get it complete.
  OvFxRainNode* node = new OvFxRainNode;
  node->initialize();
  return node;
}

OvFxRainNode::OvFxRainNode()
  : OvFxPrecipitationNode(cRainKind)
{
}

OvFxRainNode::~OvFxRainNode() = default;

OV_CLASS_DEFINITION(OvFxRainNode, "OvFxRainNode", OvFxNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvFxRainNode", &OvFxRainNode::create);
  // Each registered method is kept because the attributes below are built from these getter and
  // setter pairs.
  const auto* getSpeed = block.method("getRainSpeed", &OvFxRainNode::getRainSpeed);
  const auto* setSpeed = block.method("setRainSpeed", &OvFxRainNode::setRainSpeed);
  const auto* getDensity = block.method("getRainDensity", &OvFxRainNode::getRainDensity);
  const auto* setDensity = block.method("setRainDensity", &OvFxRainNode::setRainDensity);
  block.attribute("RainSpeed", getSpeed, setSpeed);
  block.attribute("RainDensity", getDensity, setDensity);
}

} // namespace OvScene
