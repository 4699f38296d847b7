#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvDirectionCone.h"
#include "VegetationPackage/OvDiscPlacer.h"
#include "VegetationPackage/OvParticle.h"
#include "VegetationPackage/OvParticleRange.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec3.h"

namespace OvScene {

// The standard system: disc centre (0, 5, 0), normal (1, 1, 0) normalised, radius 10; cone
// axis (0, 1, 0), deviation 0.2 (as a float); life [4, 8], size [1, 2], speed [1, 2].
class OV_SCENE_API OvStdParticleInitializer
{
public:
  OvStdParticleInitializer();

  void generate(OvStdParticle& particle) const;

  OvDiscPlacer& editPlacer() { return mPlacer; }
  const OvDiscPlacer& getPlacer() const { return mPlacer; }
  OvDirectionCone& editCone() { return mCone; }
  const OvDirectionCone& getCone() const { return mCone; }
  OvParticleRange mLifeRange;
  OvParticleRange mSizeRange;
  OvParticleRange mSpeedRange;
  OvFoundation::OvColor mColor;

private:
  OvDiscPlacer mPlacer;
  OvDirectionCone mCone;
};

} // namespace OvScene
