#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvVec2.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace OvGraphics {

// A planar polygon with holes: one list of distinct vertices, an outer contour and inner contours
// of vertex numbers, the shape the triangulators take as index contours. Filled from one vertex
// path in which every hole is entered and left through the same vertex, or contour by contour.
class OV_SCENE_API OvPolygon
{
public:
  struct OvInnerContour
  {
    std::deque<unsigned int> mIndices;
  };

  OvPolygon();
  OvPolygon(const OvPolygon&) = delete;
  OvPolygon& operator=(const OvPolygon&) = delete;
  ~OvPolygon();

  // Starts over from a path: every loop of 3 or more vertices closed on a repeated vertex becomes
  // a hole; a path whose boundary closes on itself makes that boundary the outer contour.
  void setVertices(const std::vector<OvFoundation::OvVec2<double>>& path);
  // Replaces the outer contour; fewer than 3 vertices change nothing. The old outer contour's
  // vertices are removed (those a hole shares excepted) and the holes renumbered, so that each
  // keeps its own points, whether the polygon was filled from a path or contour by contour.
  void setOuterVertices(const std::vector<OvFoundation::OvVec2<double>>& vertices);
  // Adds a hole of new vertices; fewer than 3 vertices change nothing.
  void addInnerVertices(const std::vector<OvFoundation::OvVec2<double>>& vertices);

  const std::deque<unsigned int>& getOuterContour() const { return mOuterContour; }
  unsigned int getNbInnerContours() const { return static_cast<unsigned int>(mInnerContours.size()); }
  // i below getNbInnerContours().
  const std::deque<unsigned int>& getInnerContour(unsigned int i) const { return mInnerContours[i]->mIndices; }
  const std::deque<OvFoundation::OvVec2<double>>& getVertices() const { return mVertices; }

private:
  void addInnerContour(OvInnerContour* contour) { mInnerContours.push_back(contour); }
  void buildPolygons(const OvFoundation::OvVec2<double>& vertex, unsigned int i);
  void checkCorrectOuterContour();
  void reset();

  std::deque<OvInnerContour*> mInnerContours;
  std::deque<OvFoundation::OvVec2<double>> mVertices;
  std::deque<unsigned int> mOuterContour;
  std::deque<unsigned int> mJunctions;
  uint32_t mNbRepeatedVertices;
};

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::OvPolygon;
} // namespace OvFoundation
