#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

// A type argument only: no behaviour depends on it.
struct OvPermutation01
{
};

// Three vertex indices of one output triangle.
struct OvIndexedTriangle
{
  uint32_t mIndices[3];

  uint32_t& operator[](unsigned int i) { return mIndices[i]; }
  uint32_t operator[](unsigned int i) const { return mIndices[i]; }
};

// Triangulates polygons with holes. Fill it (setOuterContour then one addInnerContour per hole,
// or setVertices optionally followed by index contours), run triangulate(), then read the vertex
// list, which may have grown where contours cross, with the triangles. Indices given through the
// index forms must name existing vertices. Instances: T float or double, V the 2D or 3D vector of T.
template <class T, class V, class P> class OvTriangulator
{
public:
  OvTriangulator() = default;
  OvTriangulator(const OvTriangulator&) = default;
  OvTriangulator& operator=(const OvTriangulator&) = default;
  virtual ~OvTriangulator() { OvTriangulator::clear(); }

  // Starts over with the vertices in order as the polygon.
  void setVertices(const std::vector<V>& vertices);
  // Starts over with the vertices as the outer contour.
  void setOuterContour(const std::vector<V>& vertices);
  // Adds a hole made of new vertices (an empty list still adds an empty hole).
  void addInnerContour(const std::vector<V>& vertices);
  void setOuterContourIndices(const std::vector<unsigned int>& indices) { mOuterContour = indices; }
  void addInnerContourIndices(const std::vector<unsigned int>& indices) { mInnerContours.push_back(indices); }

  const std::vector<V>& getVertices() const { return mVertices; }
  const std::vector<OvIndexedTriangle>& getTriangles() const { return mTriangles; }

  virtual void clear();
  // Appends the indices of every triangle to out, which is not emptied first.
  virtual void getTriangleIndices(std::vector<unsigned int>& out) const;
  // True on success.
  virtual bool triangulate() = 0;

protected:
  std::vector<V> mVertices;
  std::vector<unsigned int> mOuterContour;
  std::vector<std::vector<unsigned int>> mInnerContours;
  std::vector<OvIndexedTriangle> mTriangles;
};

// The triangulator over the GLU polygon tessellator (odd winding rule). Vertices the tessellator
// creates where edges cross are appended to the vertex list and recorded with their sources and
// weights; those records accumulate over runs.
template <class T, class V, class P> class OvGLUTriangulator : public OvTriangulator<T, V, P>
{
public:
  // A vertex the tessellator created: the up to four vertices it was formed from, and weights.
  struct OvCombineVertex
  {
    uint32_t mVertexIndices[4];
    float mWeights[4];
  };

  OvGLUTriangulator();
  OvGLUTriangulator(const OvGLUTriangulator&) = default;
  OvGLUTriangulator& operator=(const OvGLUTriangulator&) = default;
  ~OvGLUTriangulator() override = default;

  // Also forgets which vertices earlier runs created.
  void clear() override;
  // False with no triangle for fewer than 3 vertices, an index contour of fewer than 3 indices or
  // a corner that is no finite number; false when the tessellator reported an error (the
  // triangles it delivered are kept).
  bool triangulate() override;
  void getTriangleIndices(std::vector<unsigned int>& out) const override;
  const std::vector<OvCombineVertex>& getAdditionnalVertices() const { return mAdditionnalVertices; }

private:
  static void beginDataCallback(unsigned int type, void* data);
  static void vertexDataCallback(void* vertexData, void* data);
  static void combineDataCallback(double coords[3], void* vertexData[4], float weight[4], void** outData, void* data);
  static void endDataCallback(void* data);
  static void errorDataCallback(unsigned int error, void* data);

  std::vector<unsigned int> mIndices;
  std::vector<OvCombineVertex> mAdditionnalVertices;
  uint32_t mPrimitiveType;
  uint32_t mPrimitiveVertexCount;
  uint32_t mCachedIndex0;
  uint32_t mCachedIndex1;
  bool mError : 1;
  // The vertices that runs since the last clear() created, ascending: without index contours
  // the polygon is the other vertices in order.
  std::vector<unsigned int> mCreatedVertices;
};

OV_SCENE_EXTERN_TEMPLATE OvTriangulator<float, OvFoundation::OvVec2<float>, OvPermutation01>;
OV_SCENE_EXTERN_TEMPLATE OvTriangulator<float, OvFoundation::OvVec3<float>, OvPermutation01>;
OV_SCENE_EXTERN_TEMPLATE OvTriangulator<double, OvFoundation::OvVec2<double>, OvPermutation01>;
OV_SCENE_EXTERN_TEMPLATE OvTriangulator<double, OvFoundation::OvVec3<double>, OvPermutation01>;
OV_SCENE_EXTERN_TEMPLATE OvGLUTriangulator<float, OvFoundation::OvVec2<float>, OvPermutation01>;
OV_SCENE_EXTERN_TEMPLATE OvGLUTriangulator<float, OvFoundation::OvVec3<float>, OvPermutation01>;
OV_SCENE_EXTERN_TEMPLATE OvGLUTriangulator<double, OvFoundation::OvVec2<double>, OvPermutation01>;
OV_SCENE_EXTERN_TEMPLATE OvGLUTriangulator<double, OvFoundation::OvVec3<double>, OvPermutation01>;

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::OvGLUTriangulator;
using OvGraphics::OvIndexedTriangle;
using OvGraphics::OvPermutation01;
using OvGraphics::OvTriangulator;
} // namespace OvFoundation
