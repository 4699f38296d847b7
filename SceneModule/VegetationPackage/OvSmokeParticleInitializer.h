#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvDirectionCone.h"
#include "VegetationPackage/OvDiscPlacer.h"
#include "VegetationPackage/OvParticle.h"
#include "VegetationPackage/OvParticleRange.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// Smoke from a disc: centre (0, 0, 0), normal (0, 1, 0), radius 5; cone axis (0, 1, 0),
// deviation pi/8; fade-in [0.5, 10.5], life [4, 8], size [1, 2], speed [1, 2]; colour white
// with alpha 0. generate leaves the target size as it was.
class OV_SCENE_API OvSmokeParticleInitializer
{
public:
  OvSmokeParticleInitializer();

  void generate(OvSmokeParticle& particle) const;

  OvDiscPlacer& editPlacer() { return mPlacer; }
  const OvDiscPlacer& getPlacer() const { return mPlacer; }
  OvDirectionCone& editCone() { return mCone; }
  const OvDirectionCone& getCone() const { return mCone; }
  OvParticleRange mFadeInRange;
  OvParticleRange mLifeRange;
  OvParticleRange mSizeRange;
  OvParticleRange mSpeedRange;
  OvFoundation::OvColor mColor;

private:
  OvDiscPlacer mPlacer;
  OvDirectionCone mCone;
};

} // namespace OvScene
