#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ResourcePackage/OvPolygonIndexRange.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace OvGraphics {
class OvTessTriangulator;
} // namespace OvGraphics

namespace OvGraphics {

class OvPrimitive;
class OvVertexFormat;

// Fills an existing primitive the way immediate-mode code would: begin opens its buffers, the
// current colour, normal and texture coordinate go to every added vertex, points, lines,
// triangles, quads and polygons are added by vertex index, and end writes the counts back. The
// builder writes straight into the memory of vertex buffer 0 and of the index buffer, doubling
// them as they fill, and keeps the polygon buffer's single range in step with the indices.
//
// It holds raw pointers into the buffers between begin and end: nothing else may resize or
// replace them meanwhile. Indices given to the add and set operations are not checked. A
// builder is used by one thread and owns its tessellator and connectivity table alone; a copy
// gets tables of its own. Failures are reported as exceptions ("OvPrimitiveBuilder => ...");
// nothing is thrown.
class OV_SCENE_API OvPrimitiveBuilder
{
public:
  static const unsigned int cVertices = 1;
  static const unsigned int cIndices = 2;
  static const unsigned int cPolygons = 4;
  // Counts start at 0 instead of at the buffers' counts (editable begin only).
  static const unsigned int cReset = 8;
  static const unsigned int cAll = 7;

  enum OvTriangulatorAlgorithm : int
  {
    eTess = 0,
    eDelaunay = 1
  };

  // Edge e (bits 30-31, 0 to 2) of triangle t (bits 0-29): from index 3t+e to index
  // 3t+(e+1)%3. cNoEdge names no edge.
  struct OvEdge
  {
    static const uint32_t cNoEdge = 0xC0000000u;

    OvEdge(uint32_t value = cNoEdge)
      : mValue(value)
    {
    }
    OvEdge(uint32_t triangle, uint32_t edge)
      : mValue((triangle & 0x3FFFFFFFu) | (edge << 30))
    {
    }
    uint32_t getTriangle() const { return mValue & 0x3FFFFFFFu; }
    uint32_t getEdge() const { return mValue >> 30; }
    bool isValid() const { return getEdge() < 3; }
    bool operator==(const OvEdge& other) const { return mValue == other.mValue; }
    bool operator!=(const OvEdge& other) const { return mValue != other.mValue; }

    uint32_t mValue;
  };

  explicit OvPrimitiveBuilder(OvTriangulatorAlgorithm algorithm = eTess);
  // Neither copy shares the other's tessellator or connectivity table.
  OvPrimitiveBuilder(const OvPrimitiveBuilder& other);
  OvPrimitiveBuilder& operator=(const OvPrimitiveBuilder& other);
  ~OvPrimitiveBuilder();

  // Opens the buffers named by flags for writing; false with a report when the primitive
  // lacks what they need (buffers that passed their checks stay locked).
  bool begin(OvPrimitive* primitive, unsigned int flags);
  // Opens them for reading: empty buffers are not grown at once and cReset is ignored.
  bool begin(const OvPrimitive* primitive, unsigned int flags);
  // Writes the counts and the polygon range back and unlocks; nothing without a successful
  // begin since the last end.
  void end();

  void addVertex(float x, float y, float z)
  {
    if (mVertexCapacity <= mNbVertices && !growVertices())
      return;
    const size_t o = size_t(mVertexStride) * mNbVertices;
    if (mPositionPtr != nullptr) {
      mPositionPtr[o] = x;
      mPositionPtr[o + 1] = y;
      mPositionPtr[o + 2] = z;
    }
    if (mNormalPtr != nullptr) {
      mNormalPtr[o] = mCurrentNormal.x;
      mNormalPtr[o + 1] = mCurrentNormal.y;
      mNormalPtr[o + 2] = mCurrentNormal.z;
    }
    if (mColorPtr != nullptr)
      mColorPtr[o] = mCurrentColor;
    if (mTexCoordPtr != nullptr && mTexCoordDimension >= 1 && mTexCoordDimension <= 3) {
      mTexCoordPtr[o] = mCurrentTexCoord.x;
      if (mTexCoordDimension >= 2)
        mTexCoordPtr[o + 1] = mCurrentTexCoord.y;
      if (mTexCoordDimension == 3)
        mTexCoordPtr[o + 2] = mCurrentTexCoord.z;
    }
    ++mNbVertices;
  }
  void addVertex(const OvFoundation::OvVec3<float>& p) { addVertex(p.x, p.y, p.z); }
  void addVertex(const OvFoundation::OvVec3<double>& p) { addVertex(float(p.x), float(p.y), float(p.z)); }

  void addPoint(unsigned int i);
  void addLine(unsigned int i, unsigned int j);
  // Also keeps the polygon buffer's range 0 (made "Triangles" when missing) at the index
  // count, whatever flags begin had, when the primitive has a polygon buffer.
  void addTriangle(unsigned int i, unsigned int j, unsigned int k)
  {
    if (mIndexCapacity <= mNbIndices + 3 && !reserveIndices(3))
      return;
    uint32_t* out = mIndexPtr + mNbIndices;
    out[0] = i;
    out[1] = j;
    out[2] = k;
    mNbIndices += 3;
    mFlags |= 0x100;
    if (mRange != nullptr)
      updatePolygonRange();
    else
      findPolygonRange();
  }
  void addQuad(unsigned int a, unsigned int b, unsigned int c, unsigned int d);
  // More than three corners are triangulated in the polygon's own plane by the builder's
  // algorithm; a failure is reported and keeps what the triangulation added.
  void addPolygon(const int* indices, unsigned int count);
  void addPolygon(std::vector<int>& indices) { addPolygon(indices.data(), static_cast<unsigned int>(indices.size())); }

  void setCurrentColor(const OvFoundation::OvColor& color) { mCurrentColor = color.toR8G8B8A8(); }
  void setCurrentColor(float r, float g, float b, float a) { setCurrentColor(OvFoundation::OvColor(r, g, b, a)); }
  void setCurrentNormal(const OvFoundation::OvVec3<float>& n) { mCurrentNormal = n; }
  void setCurrentNormal(const OvFoundation::OvVec3<double>& n)
  {
    mCurrentNormal = OvFoundation::OvVec3<float>(float(n.x), float(n.y), float(n.z));
  }
  void setCurrentNormal(float x, float y, float z) { mCurrentNormal = OvFoundation::OvVec3<float>(x, y, z); }
  void setCurrentTexCoord(const OvFoundation::OvVec2<float>& t) { setCurrentTexCoord(t.x, t.y, 0.0f); }
  void setCurrentTexCoord(const OvFoundation::OvVec2<double>& t) { setCurrentTexCoord(float(t.x), float(t.y), 0.0f); }
  void setCurrentTexCoord(const OvFoundation::OvVec3<float>& t) { setCurrentTexCoord(t.x, t.y, t.z); }
  void setCurrentTexCoord(const OvFoundation::OvVec3<double>& t)
  {
    setCurrentTexCoord(float(t.x), float(t.y), float(t.z));
  }
  void setCurrentTexCoord(float u, float v, float w) { mCurrentTexCoord = OvFoundation::OvVec3<float>(u, v, w); }

  // Single vertices of the open vertex buffer; each does nothing (or answers the neutral
  // value) when the format lacks the attribute. The index is not checked.
  void setVertexPosition(unsigned int i, const OvFoundation::OvVec3<float>& p) { setVertexPosition(i, p.x, p.y, p.z); }
  void setVertexPosition(unsigned int i, float x, float y, float z);
  void setVertexNormal(unsigned int i, const OvFoundation::OvVec3<float>& n) { setVertexNormal(i, n.x, n.y, n.z); }
  void setVertexNormal(unsigned int i, float x, float y, float z);
  void setVertexColor(unsigned int i, const OvFoundation::OvColor& color);
  // Vertices first up to, not including, last.
  void setVerticesColor(unsigned int first, unsigned int last, const OvFoundation::OvColor& color);
  void setVertexTexCoord(unsigned int i, const OvFoundation::OvVec2<float>& t) { setVertexTexCoord(i, t.x, t.y, 0.0f); }
  void setVertexTexCoord(unsigned int i, const OvFoundation::OvVec3<float>& t) { setVertexTexCoord(i, t.x, t.y, t.z); }
  void setVertexTexCoord(unsigned int i, float u, float v, float w);
  // Black (0, 0, 0, 1) without a colour.
  OvFoundation::OvColor getVertexColor(unsigned int i) const;
  OvFoundation::OvVec3<float> getVertexPosition(unsigned int i) const;
  OvFoundation::OvVec3<float> getVertexNormal(unsigned int i) const;
  OvFoundation::OvVec3<float> getVertexTexCoord(unsigned int i) const;

  unsigned int getNbVertices() const { return mNbVertices; }
  unsigned int getNbIndices() const { return mNbIndices; }
  unsigned int getNumberOfTriangles() const { return mNbIndices / 3; }

  // Triangle connectivity over the recorded indices read three at a time. The queries are
  // false for a triangle number not below getNumberOfTriangles and leave the output alone.
  bool getTriangleVertices(unsigned int triangle, unsigned int vertices[3]) const;
  bool getEdgeVertices(OvEdge edge, unsigned int vertices[2]) const;
  // The edge of a triangle running back along the given one; OvEdge::cNoEdge when there is
  // none or the edge names no recorded triangle. The table follows the triangle count.
  OvEdge getOppositeEdge(OvEdge edge);
  bool getTriangleConnectivity(unsigned int triangle, OvEdge edges[3]);
  // Every recorded vertex's normal becomes the normalised sum of the (area-weighted) face
  // normals of the triangles using it; nothing without positions, normals or indices.
  void computeVerticesNormal();

  static bool isVertexFormatValid(const OvVertexFormat& format);
  // A new primitive with an empty static vertex buffer of the format, an empty static 32-bit
  // index buffer and an empty polygon buffer, ready for begin with cAll. Null for an unknown
  // format name. The caller owns it.
  static OvPrimitive* create(const std::string& formatName);
  static OvPrimitive* create(const OvVertexFormat& format);

protected:
  void buildVertexPointers();
  void buildIndexPointer();
  void resetVertexPointers();
  void resetIndexPointer() { mIndexPtr = nullptr; }
  bool tessTriangulate(const int* indices, unsigned int count);
  bool delaunayTriangulate(const int* indices, unsigned int count);
  static bool computeOrthonormalBasis(const std::vector<OvFoundation::OvVec3<double>>& points,
                                      OvFoundation::OvMat3<double>& basis);
  void buildConnectivity();

private:
  bool beginRecording(OvPrimitive* primitive, unsigned int flags, bool editable);
  bool openBuffers(OvPrimitive* primitive, unsigned int flags, bool editable);
  // Grows the index buffer while fewer than n + 1 slots are free; false when n indices do
  // not fit.
  bool reserveIndices(unsigned int n);
  // False when the next vertex does not fit.
  bool growVertices();
  // The range follows every triangle; the buffer's counts, version and change signal follow
  // when the index buffer grows and at end (flushPolygonRange), not once per triangle. An
  // assignment stores the count without signalling; the range keeps its owner.
  void updatePolygonRange()
  {
    OvPolygonBuffer* owner = const_cast<OvPolygonBuffer*>(mRange->getOwner());
    *mRange = OvPolygonIndexRange(mRange->getPolygonType(), mRange->getStartIndex(), mNbIndices);
    mRange->setOwner(owner);
    mPolygonRangePending = true;
  }
  // Finds range 0 (or makes it) and follows it.
  void findPolygonRange();
  void flushPolygonRange();
  // Writes the attributes of vertex `target` as the weighted sum of the four sources'.
  void interpolateVertex(unsigned int target, const unsigned int sources[4], const double weights[4]);
  void copyFrom(const OvPrimitiveBuilder& other);
  void releaseTables();

  OvTriangulatorAlgorithm mTriangulatorAlgorithm;
  float* mPositionPtr;
  float* mNormalPtr;
  uint32_t* mColorPtr;
  float* mTexCoordPtr;
  uint32_t mTexCoordDimension;
  uint32_t* mIndexPtr;
  uint32_t mCurrentColor;
  OvFoundation::OvVec3<float> mCurrentNormal;
  OvFoundation::OvVec3<float> mCurrentTexCoord;
  uint32_t mNbVertices;
  uint32_t mNbIndices;
  uint32_t mVertexStride;
  OvEdge* mConnectivity;
  OvPrimitive* mPrimitive;
  uint32_t mFlags;
  OvGraphics::OvTessTriangulator* mTessTriangulator;
  // The number of triangles the connectivity table covers.
  uint32_t mNbConnectedTriangles;
  // The vertex and index counts of the open buffers (their room for recording).
  uint32_t mVertexCapacity;
  uint32_t mIndexCapacity;
  // Between a successful begin and end.
  bool mRecording;
  // The polygon range took triangles that its buffer has not counted yet.
  bool mPolygonRangePending;
  // The polygon buffer's range 0 while recording, once a triangle reached it.
  OvPolygonIndexRange* mRange;
};

} // namespace OvGraphics
