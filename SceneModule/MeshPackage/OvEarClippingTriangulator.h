#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvVec3.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

// Triangulates one simple polygon without holes by cutting ears. The orientation tests work in
// the coordinate plane that faces the first three points best (the whole polygon best when those
// three lie in line); every output triangle turns counter-clockwise in that plane, whatever the
// orientation of the input. An ear is not cut while another corner lies inside it or on its cut.
class OV_SCENE_API OvEarClippingTriangulator
{
public:
  OvEarClippingTriangulator();

  // Smallest accepted squared length of an ear's edge cross product.
  void setEpsilon(float epsilon) { mEpsilon = epsilon; }
  // True when the whole polygon was cut; false with no triangle for fewer than 3 points or a
  // point that is no finite number; false when no acceptable ear
  // is left, in which case the triangles cut so far stay in the result.
  bool triangulate(const std::vector<OvFoundation::OvVec3<float>>& points);
  // Three indices into the caller's points per triangle.
  const std::vector<unsigned int>& getIndices() const { return mIndices; }

protected:
  void computeCoord(const std::vector<OvFoundation::OvVec3<float>>& points);
  // Twice the signed area of the polygon in the projection plane.
  float getSignedArea(const std::vector<OvFoundation::OvVec3<float>>& points) const;
  // Twice the signed area of the remaining polygon's corners at position, position + 1, position + 2.
  float getSignedArea(const std::vector<OvFoundation::OvVec3<float>>& points, unsigned int position) const;
  // Strictly inside the triangle with corner a and edges ab and ac.
  bool isInside(const OvFoundation::OvVec3<float>& a, const OvFoundation::OvVec3<float>& ab,
                const OvFoundation::OvVec3<float>& ac, const OvFoundation::OvVec3<float>& p) const;
  bool snip(const std::vector<OvFoundation::OvVec3<float>>& points, unsigned int i, unsigned int j,
            unsigned int k) const;

private:
  float u(const OvFoundation::OvVec3<float>& p) const;
  float w(const OvFoundation::OvVec3<float>& p) const;

  std::vector<unsigned int> mIndices;
  std::vector<unsigned int> mPolygonIndices;
  float mEpsilon;
  uint32_t mCoord;
};

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::OvEarClippingTriangulator;
} // namespace OvFoundation
