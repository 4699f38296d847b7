/*
 * Supplies the snow settings to the shared precipitation node and publishes its speed and density
 * to the class system, where they can be reached by name.
 */
#include "AtmospherePackage/OvFxSnowNode.h"

#include "ScenePassPackage/OvFxContext.h"

namespace OvScene {

namespace {

// The values are matched to the record by position, so their order must follow its fields. The
// last one makes the flakes advance in an identity frame, though their wind is still given with
// the context's.
const OvPrecipitationKind cSnowKind = {
    "SnowNode",
    10000u,
    0.5f,
    0.6f,
    "SnowSpeed",
    "SnowDensity",
    "OvFxSnowNode::setSnowSpeed => The speed is not finite; the speed is left as it was",
    "OvFxSnowNode::setSnowDensity => The density is not finite; the density is left as it was",
    &OvFxContext::getSnowSpeed,
    &OvFxContext::setSnowSpeed,
    false};

} // namespace

OvFxSnowNode* OvFxSnowNode::create()
{
  // The node is initialized after its constructor has ended, so callers get it complete.
  OvFxSnowNode* node = new OvFxSnowNode;
  node->initialize();
  return node;
}

OvFxSnowNode::OvFxSnowNode()
  : OvFxPrecipitationNode(cSnowKind)
{
}

OvFxSnowNode::~OvFxSnowNode() = default;

OV_CLASS_DEFINITION(OvFxSnowNode, "OvFxSnowNode", OvFxNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("OvFxSnowNode", &OvFxSnowNode::create);
  // Each registered method is kept because the attributes below are built from these getter and
  // setter pairs.
  const auto* getSpeed = block.method("getSnowSpeed", &OvFxSnowNode::getSnowSpeed);
  const auto* setSpeed = block.method("setSnowSpeed", &OvFxSnowNode::setSnowSpeed);
  const auto* getDensity = block.method("getSnowDensity", &OvFxSnowNode::getSnowDensity);
  const auto* setDensity = block.method("setSnowDensity", &OvFxSnowNode::setSnowDensity);
  block.attribute("SnowSpeed", getSpeed, setSpeed);
  block.attribute("SnowDensity", getDensity, setDensity);
}

} // namespace OvScene
