#pragma once

#include "MathPackage/OvVec3.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace OvFoundation {

// A closed polygon in space: its corners in order, the last one joined back to the first. It
// keeps the points as given (no closing copy, no test of planarity or of repeated points); an
// empty polygon has no corner. Point indices are not checked. A plain value. Instances: float
// and double.
template <class T> class OvPolygon3
{
public:
  OvPolygon3() = default;
  explicit OvPolygon3(std::vector<OvVec3<T>> points)
    : mPoints(std::move(points))
  {
  }
  OvPolygon3(std::initializer_list<OvVec3<T>> points)
    : mPoints(points)
  {
  }

  unsigned int getNbPoints() const { return static_cast<unsigned int>(mPoints.size()); }
  bool isEmpty() const { return mPoints.empty(); }
  const OvVec3<T>& operator[](unsigned int index) const { return mPoints[index]; }
  OvVec3<T>& operator[](unsigned int index) { return mPoints[index]; }
  const OvVec3<T>& getPoint(unsigned int index) const { return mPoints[index]; }
  void setPoint(unsigned int index, const OvVec3<T>& point) { mPoints[index] = point; }

  const std::vector<OvVec3<T>>& getPoints() const { return mPoints; }
  void setPoints(std::vector<OvVec3<T>> points) { mPoints = std::move(points); }
  void addPoint(const OvVec3<T>& point) { mPoints.push_back(point); }
  void clear() { mPoints.clear(); }

  bool operator==(const OvPolygon3& other) const { return mPoints == other.mPoints; }
  bool operator!=(const OvPolygon3& other) const { return !(*this == other); }

private:
  std::vector<OvVec3<T>> mPoints;
};

} // namespace OvFoundation
