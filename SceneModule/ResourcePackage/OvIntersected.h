#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvIntersectionPoint.h"
#include "ObjectPackage/OvObject.h"
#include "OvSceneExport.h"

#include <cstdint>

namespace OvGraphics {

// One hit of a ray query: the ray origin, the hit point, its normal and the ray parameter.
// Hits belong to the caller of the query, who deletes them.
class OV_SCENE_API OvIntersected : public OvFoundation::OvObject
{
public:
  static OvIntersected* create();
  static OvIntersected* cast(OvFoundation::OvObject* object);

  const OvFoundation::OvIntersectionPoint<double>& getIntersectionPoint() const { return mIntersectionPoint; }
  OvFoundation::OvIntersectionPoint<double>& editIntersectionPoint() { return mIntersectionPoint; }
  void setOrigin(const OvFoundation::OvVec3<double>& origin) { mIntersectionPoint.origin = origin; }
  void setPosition(const OvFoundation::OvVec3<double>& position);
  void setNormal(const OvFoundation::OvVec3<double>& normal);
  // Stored as double.
  void setDistance(float distance) { mIntersectionPoint.distance = distance; }
  double getDistance() const { return mIntersectionPoint.distance; }
  bool isPositionValid() const { return (mFlags & cPositionValid) != 0; }
  bool isNormalValid() const { return (mFlags & cNormalValid) != 0; }
  bool operator<(const OvIntersected& other) const { return getDistance() < other.getDistance(); }

  OV_CLASS_REGISTRATION(OvIntersected)

  OvIntersected() = default;
  ~OvIntersected() override;

private:
  static constexpr uint8_t cPositionValid = 0x01;
  static constexpr uint8_t cNormalValid = 0x02;

  OvFoundation::OvIntersectionPoint<double> mIntersectionPoint;
  uint8_t mFlags = 0;
};

// Orders hits by ascending distance.
struct OvIntersectionSorter
{
  bool operator()(const OvIntersected& a, const OvIntersected& b) const { return a.getDistance() < b.getDistance(); }
  bool operator()(const OvIntersected* a, const OvIntersected* b) const { return a->getDistance() < b->getDistance(); }
};

} // namespace OvGraphics
