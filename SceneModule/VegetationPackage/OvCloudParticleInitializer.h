#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvCloudPlacer.h"
#include "VegetationPackage/OvDirectionCone.h"
#include "VegetationPackage/OvParticle.h"
#include "VegetationPackage/OvParticleRange.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// Clouds in a cylinder: centre (0, 0, 0), normal (0, 1, 0), radius 5, width 1; cone axis
// (0, 1, 0), deviation pi/2; fade-in [0.5, 1.5], life [4, 8], target size [1, 2], speed
// [1, 2]. Particles start with size 0 and drift with a vertical velocity of 0.1 before the
// speed scaling.
class OV_SCENE_API OvCloudParticleInitializer
{
public:
  OvCloudParticleInitializer();

  void generate(OvSmokeParticle& particle) const;

  OvCloudPlacer& editPlacer() { return mPlacer; }
  const OvCloudPlacer& getPlacer() const { return mPlacer; }
  OvDirectionCone& editCone() { return mCone; }
  const OvDirectionCone& getCone() const { return mCone; }
  OvParticleRange mFadeInRange;
  OvParticleRange mLifeRange;
  OvParticleRange mTargetSizeRange;
  OvParticleRange mSpeedRange;
  OvFoundation::OvColor mColor;

private:
  OvCloudPlacer mPlacer;
  OvDirectionCone mCone;
};

} // namespace OvScene
