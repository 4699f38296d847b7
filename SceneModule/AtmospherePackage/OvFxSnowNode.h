#pragma once

#include "AtmospherePackage/OvFxPrecipitationNode.h"

#include "ObjectPackage/OvClassRegistration.h"

namespace OvScene {

// Snow in front of the camera: a precipitation node of OvSnowFlakes (capacity 10000, spread
// 0.5, density 0.6 particles per cubic unit) that move in world axes, with the context's
// snow speed; see OvFxPrecipitationNode.
//
// Made by create() (or the object factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvFxSnowNode : public OvFxPrecipitationNode<OvAtmosphericParticleSystem<OvSnowFlake>>
{
public:
  static OvFxSnowNode* create();

  const OvSystem& getSnow() const { return getSystem(); }
  OvSystem& editSnow() { return editSystem(); }
  // The held context's snow speed, else the system's.
  float getSnowSpeed() const { return getPrecipitationSpeed(); }
  // Into the held context (shared by every node of that context), else into the system; the
  // system's speed is taken from the context at each rendering.
  void setSnowSpeed(float speed) { setPrecipitationSpeed(speed); }
  float getSnowDensity() const { return getPrecipitationDensity(); }
  void setSnowDensity(float density) { setPrecipitationDensity(density); }

  static OvFxSnowNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxSnowNode*>(object); }
  OV_CLASS_REGISTRATION(OvFxSnowNode)

protected:
  OvFxSnowNode();
  ~OvFxSnowNode() override;
};

} // namespace OvScene
