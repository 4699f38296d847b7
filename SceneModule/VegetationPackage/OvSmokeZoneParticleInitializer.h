#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvDirectionCone.h"
#include "VegetationPackage/OvParticle.h"
#include "VegetationPackage/OvParticleRange.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec3.h"

#include <vector>

namespace OvScene {

// Smoke from a set of zone positions plus an offset, with the smoke initializer's ranges.
// No position starts every particle at (0, 0, 0) (without the offset); of several, the last
// is chosen only when the generator returns its largest value.
class OV_SCENE_API OvSmokeZoneParticleInitializer
{
public:
  OvSmokeZoneParticleInitializer();

  void generate(OvSmokeParticle& particle) const;

  const std::vector<OvFoundation::OvVec3<double>>& getZonePositions() const { return mZonePositions; }
  void setZonePositions(const std::vector<OvFoundation::OvVec3<double>>& positions) { mZonePositions = positions; }
  OvFoundation::OvVec3<double> getOffset() const { return mOffset; }
  void setOffset(const OvFoundation::OvVec3<double>& offset) { mOffset = offset; }
  OvDirectionCone& editCone() { return mCone; }
  const OvDirectionCone& getCone() const { return mCone; }
  OvParticleRange mFadeInRange;
  OvParticleRange mLifeRange;
  OvParticleRange mSizeRange;
  OvParticleRange mSpeedRange;
  OvFoundation::OvColor mColor;
  // How far along the cone's axis the smoke of a fire zone starts.
  double mFireSmokeOffset = 3.0;
  // The smoke of a fire zone is this much larger than a flame; 1 until a node sets it.
  double mSmokeSizeFactor = 1.0;

protected:
  void generateZonePosition(OvFoundation::OvVec3<double>& position) const;

private:
  std::vector<OvFoundation::OvVec3<double>> mZonePositions;
  OvFoundation::OvVec3<double> mOffset;
  OvDirectionCone mCone;
};

} // namespace OvScene
