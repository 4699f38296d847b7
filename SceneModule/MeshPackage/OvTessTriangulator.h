#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>
#include <vector>

struct GLUtesselator;

namespace OvGraphics {

// Triangulates sets of contours in double precision with a winding rule, or reduces them to their
// boundary, over the GLU polygon tessellator, which it keeps for its whole life. Results come in
// the tessellator's own numbering, or remapped: the caller's vertices in their order followed by
// the vertices the tessellation created where edges cross, each described by its source vertices
// and weights so that other attributes can be interpolated for it. One thread at a time.
class OV_SCENE_API OvTessTriangulator
{
public:
  // Marks a vertex without a source.
  static constexpr uint32_t cUndefined = 0xFFFFFFFFu;

  enum OvWindingRule
  {
    eWindingOdd = 0,
    eWindingNonZero = 1,
    eWindingPositive = 2,
    eWindingNegative = 3,
    eWindingAbsGeqTwo = 4
  };

  // A created vertex: its number in the output vertex list, the two end vertices of the first
  // crossing edge then those of the second, and their weights.
  struct _OvAddedVertex
  {
    uint32_t mIndex;
    uint32_t mSourceIndices[4];
    double mWeights[4];
  };

  OvTessTriangulator();
  // A copy has a tessellator of its own; an assignment keeps the target's.
  OvTessTriangulator(const OvTessTriangulator& other);
  OvTessTriangulator& operator=(const OvTessTriangulator& other);
  ~OvTessTriangulator();

  // Three names of one operation: empty the input and the outputs.
  void begin() { clear(); }
  void end() { clear(); }
  void clear()
  {
    clearInput();
    clearOutput();
  }

  // Replaces the vertices; the contours stay as they are.
  void setVertices(const std::vector<OvFoundation::OvVec3<double>>& vertices) { mVertices = vertices; }
  // Appends the points as a new contour (any count).
  void addContour(const std::vector<OvFoundation::OvVec3<double>>& points);
  // A contour (first vertex, vertex count) of the vertices already set; false, adding nothing, when
  // it does not fit or has fewer than 3 vertices.
  bool addContour(const OvFoundation::OvVec2<int>& contour);

  // Triangles by the rule; a null normal keeps the normal last given (none: computed per run).
  // False when there is no contour or the tessellator reports an error.
  bool triangulate(OvWindingRule rule, const OvFoundation::OvVec3<double>* normal, bool recordAddedVertices,
                   bool remap);
  // The boundary contours of the region the rule selects, then the triangles of that boundary.
  bool contour(OvWindingRule rule, const OvFoundation::OvVec3<double>* normal);

  const std::vector<OvFoundation::OvVec3<double>>& getOutputVertices() const { return mOutputVertices; }
  const std::vector<unsigned int>& getOutputIndices() const { return mOutputIndices; }
  const std::vector<_OvAddedVertex>& getOutputAddedVertices() const { return mOutputAddedVertices; }
  // (first vertex, end vertex) pairs into the output vertices, filled by contour.
  const std::vector<OvFoundation::OvVec2<int>>& getOutputContours() const { return mOutputContours; }

  struct Run;

protected:
  void clearInput()
  {
    mVertices.clear();
    mContours.clear();
  }
  void clearOutput();
  bool privateTriangulate();
  bool privateTriangulateRemap();

private:
  bool tessellate(Run& run, OvWindingRule rule, const OvFoundation::OvVec3<double>* normal, bool boundaryOnly,
                  const std::vector<OvFoundation::OvVec3<double>>& vertices,
                  const std::vector<OvFoundation::OvVec2<int>>& contours);

  std::vector<OvFoundation::OvVec3<double>> mVertices;
  std::vector<OvFoundation::OvVec2<int>> mContours;
  std::vector<OvFoundation::OvVec3<double>> mOutputVertices;
  std::vector<unsigned int> mOutputIndices;
  std::vector<_OvAddedVertex> mOutputAddedVertices;
  std::vector<OvFoundation::OvVec2<int>> mOutputContours;
  GLUtesselator* mTess;
  Run* mRun;
  bool mRecordAddedVertices;
};

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::OvTessTriangulator;
} // namespace OvFoundation
