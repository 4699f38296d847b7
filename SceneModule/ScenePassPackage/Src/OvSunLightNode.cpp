/*
 * A light node carrying a sun light, which decides between day and night from the sun's height
 * over the local horizon. The day test takes its directions from the scene pass's effects context,
 * and streaming adds a type version to the light node's form.
 */
#include "ScenePassPackage/OvSunLightNode.h"

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "StreamPackage/OvStream.h"

namespace OvScene {

OvSunLightNode* OvSunLightNode::create()
{
  OvSunLightNode* node = new OvSunLightNode;
  node->initialize();
  return node;
}

OvSunLightNode::OvSunLightNode()
{
  // computeDayState casts the light without a check and relies on this type.
  replaceLight(OvGraphics::OvSunLight::create());
}

OvSunLightNode::~OvSunLightNode() = default;

bool OvSunLightNode::computeDayState(const OvNodeRendererContext& context)
{
  const OvScenePass* pass =
      context.getReferenceScenePass() != nullptr ? context.getReferenceScenePass() : context.getScenePass();
  const OvFxContext* fx = pass != nullptr ? pass->getFxContext() : nullptr;
  // Without an effects context the answer is false and the light keeps its former day state.
  if (fx == nullptr)
    return false;
  OvFoundation::OvMat4<double> frame;
  fx->evaluateLocalFrame(frame, context);
  OvFoundation::OvVec3<double> sun;
  OvFoundation::OvVec3<double> up;
  frame.transformVector(fx->getSunDirection(), sun);
  frame.transformVector(OvFoundation::OvVec3<double>(0.0, 1.0, 0.0), up);
  // The dot product's sign tells the side of the horizon: sun (0.6, 0.8, 0) with up (0, 1, 0)
  // gives 0.8, day. Exactly 0 counts as night.
  const bool day = sun.x * up.x + sun.y * up.y + sun.z * up.z > 0.0;
  static_cast<OvGraphics::OvSunLight&>(editLight()).setDayState(day);
  return day;
}

OvFoundation::OvStream& OvSunLightNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvLightNode::write(stream);
}

OvFoundation::OvStream& OvSunLightNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return OvLightNode::read(stream);
}

OV_CLASS_DEFINITION(OvSunLightNode, "OvSunLightNode", OvLightNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvSunLightNode::create);
}

} // namespace OvScene
