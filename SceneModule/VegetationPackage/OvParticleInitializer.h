#pragma once

#include "OvSceneExport.h"
#include "VegetationPackage/OvParticle.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <vector>

// Where and how particles start. Every random value comes from the shared 0..32767
// generator (OvFoundation::Platform::crtRand), directly or through OvFoundation::getRandom,
// in the order each generate states, so that reseeding the generator repeats the particles.
// A range is (lower, upper) and a value drawn from it is getRandom over the two bounds.
// Plain values inside their node; generate works in place and allocates nothing. Thread of
// the node's update only (the generator is not synchronised).

namespace OvScene {

typedef OvFoundation::OvVec2<float> OvParticleRange;

// Points on a disc of the given radius around the centre; the orientation turns the front
// direction (0, 0, -1) onto the disc's normal.
class OV_SCENE_API OvDiscPlacer
{
public:
  OvDiscPlacer(const OvFoundation::OvVec3<double>& center, const OvFoundation::OvVec3<double>& normal, double radius);

  void generate(OvFoundation::OvVec3<double>& position) const;

  const OvFoundation::OvVec3<double>& getCenter() const { return mCenter; }
  void setCenter(const OvFoundation::OvVec3<double>& center) { mCenter = center; }
  // The normal is normalised; a null vector gives the front direction.
  void setNormal(const OvFoundation::OvVec3<double>& normal);
  const OvFoundation::OvQuat<double>& getOrientation() const { return mOrientation; }
  double getRadius() const { return mRadius; }
  void setRadius(double radius) { mRadius = radius; }

private:
  OvFoundation::OvVec3<double> mCenter;
  OvFoundation::OvQuat<double> mOrientation;
  double mRadius;
};

// Points in a cylinder: the disc of the given radius extended along its normal for up to
// width.
class OV_SCENE_API OvCloudPlacer
{
public:
  OvCloudPlacer(const OvFoundation::OvVec3<double>& center, const OvFoundation::OvVec3<double>& normal, double radius,
                double width);

  void generate(OvFoundation::OvVec3<double>& position) const;

  const OvFoundation::OvVec3<double>& getCenter() const { return mCenter; }
  void setCenter(const OvFoundation::OvVec3<double>& center) { mCenter = center; }
  void setNormal(const OvFoundation::OvVec3<double>& normal);
  const OvFoundation::OvQuat<double>& getOrientation() const { return mOrientation; }
  double getRadius() const { return mRadius; }
  void setRadius(double radius) { mRadius = radius; }
  double getWidth() const { return mWidth; }
  void setWidth(double width) { mWidth = width; }

private:
  OvFoundation::OvVec3<double> mCenter;
  OvFoundation::OvQuat<double> mOrientation;
  double mRadius;
  double mWidth;
};

// Points in an ellipsoid around the origin (y halved), denser towards the origin and the
// poles; the centre and the orientation are kept but not used.
class OV_SCENE_API OvSpherePlacer
{
public:
  OvSpherePlacer() = default;

  void generate(OvFoundation::OvVec3<double>& position) const;

  void setCenter(const OvFoundation::OvVec3<double>& center) { mCenter = center; }
  void setRadius(double radius) { mRadius = radius; }

private:
  OvFoundation::OvVec3<double> mCenter;
  OvFoundation::OvQuat<double> mOrientation;
  double mRadius = 1.0;
};

// Unit directions within the deviation angle (radians) of the axis; the angle from the axis
// is uniform, so directions crowd towards it. Computed in float precision.
class OV_SCENE_API OvDirectionCone
{
public:
  OvDirectionCone(const OvFoundation::OvVec3<double>& axis, double deviation);

  void generate(OvFoundation::OvVec3<double>& direction) const;

  // The axis is normalised; a null vector gives the front direction (0, 0, -1).
  void setAxis(const OvFoundation::OvVec3<double>& axis);
  OvFoundation::OvVec3<double> getAxis() const { return mOrientation.getFrontDirection(); }
  const OvFoundation::OvQuat<double>& getOrientation() const { return mOrientation; }
  double getDeviation() const { return mDeviation; }
  void setDeviation(double deviation) { mDeviation = deviation; }

private:
  OvFoundation::OvQuat<double> mOrientation;
  double mDeviation;
};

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

// Fire: the smoke initializer, then a share of smoke ratio of the particles become smoke
// (3.0 higher, flag 8), the others flames (8% of the life, wind factor 0.3).
class OV_SCENE_API OvFireParticleInitializer : public OvSmokeParticleInitializer
{
public:
  OvFireParticleInitializer() = default;

  void generate(OvFireParticle& particle) const;

  float mSmokeRatio = 0.5f;
};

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

// Fire zone: smoke moves along the cone's axis by the fire-smoke offset and is scaled by the
// smoke size factor; flames as for the fire initializer.
class OV_SCENE_API OvFireZoneParticleInitializer : public OvSmokeZoneParticleInitializer
{
public:
  OvFireZoneParticleInitializer() = default;

  void generate(OvFireParticle& particle) const;

  float mSmokeRatio = 0.5f;
};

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
