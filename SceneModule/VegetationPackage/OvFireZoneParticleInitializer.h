#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvParticle.h"
#include "VegetationPackage/OvSmokeZoneParticleInitializer.h"

namespace OvScene {

// Fire zone: smoke moves along the cone's axis by the fire-smoke offset and is scaled by the
// smoke size factor; flames as for the fire initializer.
class OV_SCENE_API OvFireZoneParticleInitializer : public OvSmokeZoneParticleInitializer
{
public:
  OvFireZoneParticleInitializer() = default;

  void generate(OvFireParticle& particle) const;

  float mSmokeRatio = 0.5f;
};

} // namespace OvScene
