#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvParticle.h"
#include "VegetationPackage/OvSmokeParticleInitializer.h"

namespace OvScene {

// Fire: the smoke initializer, then a share of smoke ratio of the particles become smoke
// (3.0 higher, flag 8), the others flames (8% of the life, wind factor 0.3).
class OV_SCENE_API OvFireParticleInitializer : public OvSmokeParticleInitializer
{
public:
  OvFireParticleInitializer() = default;

  void generate(OvFireParticle& particle) const;

  float mSmokeRatio = 0.5f;
};

} // namespace OvScene
