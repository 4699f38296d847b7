#pragma once

#include "AtmospherePackage/OvFxPrecipitationNode.h"

#include "ObjectPackage/OvClassRegistration.h"

namespace OvScene {

// Rain in front of the camera: a precipitation node of OvRainDrops (capacity 20000, spread
// 0, density 0.3 particles per cubic unit) that move in the orientation of the effects
// context, with the context's rain speed; see OvFxPrecipitationNode.
//
// Made by create() (or the object factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvFxRainNode : public OvFxPrecipitationNode<OvAtmosphericPointParticleSystem<OvRainDrop>>
{
public:
  static OvFxRainNode* create();

  const OvSystem& getRain() const { return getSystem(); }
  OvSystem& editRain() { return editSystem(); }
  // The held context's rain speed, else the system's.
  float getRainSpeed() const { return getPrecipitationSpeed(); }
  // Into the held context (shared by every node of that context), else into the system; the
  // system's speed is taken from the context at each rendering.
  void setRainSpeed(float speed) { setPrecipitationSpeed(speed); }
  float getRainDensity() const { return getPrecipitationDensity(); }
  void setRainDensity(float density) { setPrecipitationDensity(density); }

  static OvFxRainNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxRainNode*>(object); }
  OV_CLASS_REGISTRATION(OvFxRainNode)

protected:
  OvFxRainNode();
  ~OvFxRainNode() override;
};

} // namespace OvScene
