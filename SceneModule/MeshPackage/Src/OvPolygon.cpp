/*
 * Turns a path of 2D points into an outer contour and inner contours, all stored as indices into
 * one shared vertex list. setVertices starts afresh, feeds the path point by point to
 * buildPolygons, which cuts off a loop whenever the path returns to a vertex on the current
 * contour, and lets checkCorrectOuterContour settle which contour is the outer one.
 * setOuterVertices and addInnerVertices instead append given contours without looking for equal
 * points.
 */
#include "MeshPackage/OvPolygon.h"

#include <algorithm>

using namespace OvFoundation;

namespace OvGraphics {

OvPolygon::OvPolygon()
  : mNbRepeatedVertices(0)
{
}

OvPolygon::~OvPolygon()
{
  reset();
}

void OvPolygon::reset()
{
  mNbRepeatedVertices = 0;
  mOuterContour.clear();
  mVertices.clear();
  mJunctions.clear();
  // The list holds raw pointers, so the contours are deleted before it is cleared.
  for (OvInnerContour* contour : mInnerContours)
    delete contour;
  mInnerContours.clear();
}

void OvPolygon::setVertices(const std::vector<OvVec2<double>>& path)
{
  reset();
  for (unsigned int i = 0; i < path.size(); ++i)
    buildPolygons(path[i], i);
  checkCorrectOuterContour();
}

// Needs consecutive i from 0 after a reset, since i minus the repeats must equal the next free
// vertex index. For the path A B C D B E, the second B cuts off the inner contour 1 2 3 and leaves
// 0 1, to which E adds 4.
void OvPolygon::buildPolygons(const OvVec2<double>& vertex, unsigned int i)
{
  unsigned int n;
  const auto found = std::find(mVertices.begin(), mVertices.end(), vertex);
  if (found == mVertices.end()) {
    n = i - mNbRepeatedVertices;
    mVertices.push_back(vertex);
  } else {
    n = static_cast<unsigned int>(found - mVertices.begin());
    ++mNbRepeatedVertices;
  }
  const auto at = std::find(mOuterContour.begin(), mOuterContour.end(), n);
  if (at == mOuterContour.end()) {
    mOuterContour.push_back(n);
    return;
  }
  // The path closed a loop from the repeated vertex to its end.
  if (mOuterContour.end() - at >= 3) {
    mJunctions.push_back(n);
    OvInnerContour* contour = new OvInnerContour;
    contour->mIndices.assign(at, mOuterContour.end());
    addInnerContour(contour);
  }
  // The repeated vertex itself stays, so the path goes on from it. A tail of fewer than three
  // vertices encloses nothing and is dropped without becoming a contour.
  mOuterContour.erase(at + 1, mOuterContour.end());
}

// A path that repeats its first point at the end, such as A B C A, arrives here with outer contour
// 0 and inner contour 0 1 2; the last inner contour then becomes the outer one.
void OvPolygon::checkCorrectOuterContour()
{
  if (mOuterContour.size() >= 3) {
    const bool allJunctions = std::all_of(mOuterContour.begin(), mOuterContour.end(), [this](unsigned int n) {
      return std::find(mJunctions.begin(), mJunctions.end(), n) != mJunctions.end();
    });
    if (!allJunctions)
      return;
    mOuterContour.clear();
  }
  if (mOuterContour.size() < 3) {
    if (!mInnerContours.empty()) {
      OvInnerContour* last = mInnerContours.back();
      mOuterContour = last->mIndices;
      mInnerContours.pop_back();
      delete last;
    } else {
      mOuterContour.clear();
    }
  }
}

void OvPolygon::setOuterVertices(const std::vector<OvVec2<double>>& vertices)
{
  if (vertices.size() < 3)
    return;
  // The old outer contour's vertices go, those a hole also walks through excepted; every hole is
  // renumbered past the vertices that went, so that it keeps its own points whatever order the
  // contours were filled in.
  std::vector<bool> removed(mVertices.size(), false);
  for (unsigned int index : mOuterContour)
    if (index < removed.size())
      removed[index] = true;
  for (const OvInnerContour* contour : mInnerContours)
    for (unsigned int index : contour->mIndices)
      if (index < removed.size())
        removed[index] = false;
  mOuterContour.clear();
  // Holds for each old index the number of vertices kept before it. If the outer contour was 0-3
  // and a hole 4-6, the hole becomes 0-2 and the new outer contour starts at 3.
  std::vector<unsigned int> renumbered(mVertices.size());
  std::deque<OvVec2<double>> kept;
  for (std::size_t i = 0; i < mVertices.size(); ++i) {
    renumbered[i] = static_cast<unsigned int>(kept.size());
    if (!removed[i])
      kept.push_back(mVertices[i]);
  }
  mVertices.swap(kept);
  for (OvInnerContour* contour : mInnerContours)
    for (unsigned int& index : contour->mIndices)
      if (index < renumbered.size())
        index = renumbered[index];
  for (const OvVec2<double>& vertex : vertices) {
    mOuterContour.push_back(static_cast<unsigned int>(mVertices.size()));
    mVertices.push_back(vertex);
  }
}

void OvPolygon::addInnerVertices(const std::vector<OvVec2<double>>& vertices)
{
  if (vertices.size() < 3)
    return;
  OvInnerContour* contour = new OvInnerContour;
  for (const OvVec2<double>& vertex : vertices) {
    contour->mIndices.push_back(static_cast<unsigned int>(mVertices.size()));
    mVertices.push_back(vertex);
  }
  addInnerContour(contour);
}

} // namespace OvGraphics
