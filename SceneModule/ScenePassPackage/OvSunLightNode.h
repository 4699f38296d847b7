#pragma once

#include "ScenePassPackage/OvLightNode.h"

#include "GraphicsPackage/OvSunLight.h"
#include "ObjectPackage/OvClassRegistration.h"

namespace OvScene {

class OvNodeRendererContext;

// The light node of the sun: its light is an OvSunLight, which casts shadows only by day.
// The day state is decided per render context from the effects context of the context's
// reference scene pass (its scene pass without one): day while the sun is strictly above
// the viewer's horizon. The state is not streamed; a new node reports day.
//
// Made by create() (or the object factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvSunLightNode : public OvLightNode
{
public:
  static OvSunLightNode* create();

  // Stores and answers the day state for `context`, from the sun direction the effects
  // context holds now (it is not updated here). A pass that offers no effects context gives
  // false and leaves the stored state as it was.
  bool computeDayState(const OvNodeRendererContext& context);
  // The last state computed; true before the first computation.
  bool isDay() const { return getSunLight().isDay(); }

  const OvGraphics::OvSunLight& getSunLight() const { return static_cast<const OvGraphics::OvSunLight&>(getLight()); }

  static OvSunLightNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSunLightNode*>(object); }
  OV_CLASS_REGISTRATION(OvSunLightNode)

protected:
  OvSunLightNode();
  ~OvSunLightNode() override;

  // Class version 0, then the light-node record.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvSunLightNode(const OvSunLightNode&) = delete;
  OvSunLightNode& operator=(const OvSunLightNode&) = delete;
};

} // namespace OvScene
