#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"

#include <cstdint>
#include <vector>

namespace OvGraphics {

// A polygon mesh in two stages. The source stage is what a producer fills: one array per
// attribute, each with its own index array holding one entry per polygon corner, and the polygon
// sets that group the corners. computeBuffers derives the output stage from it: one flat entry per
// output vertex and attribute, one index list into them and the polygon sets re-based on that
// list; computeVertices writes the output vertices as interleaved bytes.
//
// Only the positions follow T (float or double); normals, texture coordinates and colours are
// single precision in both instances. Indices are not validated: an index that names no element
// is the caller's fault. A mesh is used by one thread at a time.
template <class T> class OvMesh_
{
public:
  // The kinds of polygon set. Values 0 to 8 are those of the index ranges of primitives.
  enum OvPolygonType : uint32_t
  {
    ePoints = 0,
    eLines = 1,
    eLineStrip = 2,
    eLineLoop = 3,
    eTriangles = 4,
    eTriangleStrip = 5,
    eTriangleFan = 6,
    eQuads = 7,
    eQuadStrip = 8,
    ePolygon = 9
  };

  // Attribute bits of the source, also the record mask of computeVertices.
  enum OvVertexContains : uint32_t
  {
    eContainsPoints = 1,
    eContainsNormals = 2,
    eContainsTextureCoordinates = 4,
    eContainsUserSpaces = 8,
    eContainsColors = 16
  };

  // How addMesh combines the user spaces: any value other than 0 adds them.
  enum OvUserSpacePolicy : uint32_t
  {
    eMaxUserSpace = 0,
    eAddUserSpace = 1
  };

  // One run of primitives of one kind; mNumber counts primitives (corners for ePolygon).
  class OvPolygonSet
  {
  public:
    OvPolygonSet()
      : mType(ePoints)
      , mNumber(0)
      , mStartIndex(0xFFFFFFFFu)
    {
    }
    OvPolygonSet(OvPolygonType type, uint32_t number, uint32_t startIndex = 0xFFFFFFFFu)
      : mType(type)
      , mNumber(number)
      , mStartIndex(startIndex)
    {
    }
    OvPolygonSet(const OvPolygonSet&) = default;
    OvPolygonSet& operator=(const OvPolygonSet&) = default;
    virtual ~OvPolygonSet() {}

    // The number of corners the set consumes; 0 for an unknown kind.
    unsigned int getNbIndices() const;

    OvPolygonType mType;
    uint32_t mNumber;
    // Position of the set's first index in the output index list; 0xFFFFFFFF when not set.
    uint32_t mStartIndex;
  };

  typedef OvFoundation::OvVec3<T> Point;

  OvMesh_();
  OvMesh_(const OvMesh_& other);
  OvMesh_& operator=(const OvMesh_& other);
  virtual ~OvMesh_();

  // Source arrays: set replaces, add appends; neither touches the attribute bits.
  const std::vector<Point>& getPoints() const { return mPoints; }
  void setPoints(const std::vector<Point>& v) { mPoints = v; }
  void addPoints(const std::vector<Point>& v) { append(mPoints, v); }
  const std::vector<uint32_t>& getPointsIndices() const { return mPointsIndices; }
  void setPointsIndices(const std::vector<uint32_t>& v) { mPointsIndices = v; }
  void addPointsIndices(const std::vector<uint32_t>& v) { append(mPointsIndices, v); }
  const std::vector<OvFoundation::OvVec3<float>>& getNormals() const { return mNormals; }
  void setNormals(const std::vector<OvFoundation::OvVec3<float>>& v) { mNormals = v; }
  void addNormals(const std::vector<OvFoundation::OvVec3<float>>& v) { append(mNormals, v); }
  const std::vector<uint32_t>& getNormalsIndices() const { return mNormalsIndices; }
  void setNormalsIndices(const std::vector<uint32_t>& v) { mNormalsIndices = v; }
  void addNormalsIndices(const std::vector<uint32_t>& v) { append(mNormalsIndices, v); }
  const std::vector<OvFoundation::OvVec2<float>>& getTextureCoordinates() const { return mTextureCoordinates; }
  void setTextureCoordinates(const std::vector<OvFoundation::OvVec2<float>>& v) { mTextureCoordinates = v; }
  void addTextureCoordinates(const std::vector<OvFoundation::OvVec2<float>>& v) { append(mTextureCoordinates, v); }
  const std::vector<uint32_t>& getTextureCoordinatesIndices() const { return mTextureCoordinatesIndices; }
  void setTextureCoordinatesIndices(const std::vector<uint32_t>& v) { mTextureCoordinatesIndices = v; }
  void addTextureCoordinatesIndices(const std::vector<uint32_t>& v) { append(mTextureCoordinatesIndices, v); }
  const std::vector<OvFoundation::OvColor>& getColors() const { return mColors; }
  void setColors(const std::vector<OvFoundation::OvColor>& v) { mColors = v; }
  void addColors(const std::vector<OvFoundation::OvColor>& v) { append(mColors, v); }
  const std::vector<uint32_t>& getColorsIndices() const { return mColorsIndices; }
  void setColorsIndices(const std::vector<uint32_t>& v) { mColorsIndices = v; }
  void addColorsIndices(const std::vector<uint32_t>& v) { append(mColorsIndices, v); }

  // Zero bytes reserved at the end of every output vertex record.
  uint32_t getUserSpace() const { return mUserSpace; }
  void setUserSpace(unsigned int n) { mUserSpace = n; }
  void addUserSpace(unsigned int n) { mUserSpace += n; }

  // Polygon sets consume the point indices in order.
  const std::vector<OvPolygonSet>& getPolygons() const { return mPolygons; }
  void setPolygons(const std::vector<OvPolygonSet>& polygons) { mPolygons = polygons; }
  void addPolygons(const std::vector<OvPolygonSet>& polygons) { append(mPolygons, polygons); }
  // One set per position; vectors of different sizes write the line "The polygons vector size
  // and the number vector size must be equal" to the standard error stream and add nothing
  // (setPolygons then leaves no set at all).
  void addPolygons(const std::vector<OvPolygonType>& types, const std::vector<unsigned int>& numbers);
  void setPolygons(const std::vector<OvPolygonType>& types, const std::vector<unsigned int>& numbers);

  // True when every bit of the mask is set (0 is always true).
  bool contains(uint32_t mask) const { return (mContains & mask) == mask; }
  void containsPoints(bool on) { setBit(eContainsPoints, on); }
  void containsNormals(bool on) { setBit(eContainsNormals, on); }
  void containsTextureCoordinates(bool on) { setBit(eContainsTextureCoordinates, on); }
  void containsUserSpaces(bool on) { setBit(eContainsUserSpaces, on); }
  void containsColors(bool on) { setBit(eContainsColors, on); }

  // Setting a crease angle (radians) also asks for normal generation.
  float getCreaseAngle() const { return mCreaseAngle; }
  void setCreaseAngle(float angle)
  {
    mCreaseAngle = angle;
    mGenerateNormals = true;
  }
  bool getGenerateNormals() const { return mGenerateNormals; }
  void setGenerateNormals(bool on) { mGenerateNormals = on; }
  bool getGenerateTextureCoordinate() const { return mGenerateTextureCoordinate; }
  void setGenerateTextureCoordinate(bool on) { mGenerateTextureCoordinate = on; }
  bool isTryingToMerge() const { return mTryToMerge; }
  void tryToMerge(bool on) { mTryToMerge = on; }
  bool useCCW() const { return mCCW; }
  void setCCW(bool on) { mCCW = on; }

  // Output stage, valid after computeBuffers.
  unsigned int getNbVertices() const { return static_cast<unsigned int>(mPointsBuffer.size()); }
  const std::vector<uint32_t>& getTesselatedIndices() const { return mTesselatedIndices; }
  const std::vector<OvPolygonSet>& getTesselatedPolygons() const { return mTesselatedPolygons; }
  const std::vector<Point>& getPointsBuffer() const { return mPointsBuffer; }
  const std::vector<OvFoundation::OvVec3<float>>& getNormalsBuffer() const { return mNormalsBuffer; }
  const std::vector<OvFoundation::OvVec2<float>>& getTextureCoordinatesBuffer() const
  {
    return mTextureCoordinatesBuffer;
  }
  const std::vector<OvFoundation::OvColor>& getColorsBuffer() const { return mColorsBuffer; }

  // Rebuilds the output stage from the source; generates normals and texture coordinates where
  // the source lacks them and the mesh asks for them.
  void computeBuffers();
  // Writes one record per output vertex into bytes (emptied first): the fields whose bit is in
  // both mask and the attribute bits, position, normal, texture coordinate, colour, user space,
  // each float a little-endian 32-bit single.
  void computeVertices(std::vector<unsigned char>& bytes, unsigned int mask) const;

  // Appends another mesh's source arrays with its indices re-based, and its polygon sets after
  // this mesh's so that the next computeBuffers outputs both; the attribute bits, flags and
  // output stage stay as they are.
  void addMesh(const OvMesh_& mesh, OvUserSpacePolicy policy);
  // Transform the output stage only; the next computeBuffers undoes them.
  void transformCoordinates(const OvFoundation::OvMat4<T>& m);
  void transformTextureCoordinates(const OvFoundation::OvMat3<float>& m);
  // Not available: reports an exception and returns false, touching neither mesh.
  bool splitMesh(OvFoundation::OvPlane<T> plane, OvMesh_& first, OvMesh_& second) const;

protected:
  void tesselatePolygons();
  void computeTesselatedBuffers();
  OvFoundation::OvVec3<float> computeFaceNormal(const Point& a, const Point& b, const Point& c) const;
  void computeNormals();
  void computeTextureCoordinates();

  template <class V> static void append(std::vector<V>& to, const std::vector<V>& from)
  {
    to.insert(to.end(), from.begin(), from.end());
  }
  void setBit(uint32_t bit, bool on)
  {
    if (on)
      mContains |= bit;
    else
      mContains &= ~bit;
  }

  std::vector<Point> mPoints;
  std::vector<uint32_t> mPointsIndices;
  std::vector<OvFoundation::OvVec3<float>> mNormals;
  std::vector<uint32_t> mNormalsIndices;
  std::vector<OvFoundation::OvVec2<float>> mTextureCoordinates;
  std::vector<uint32_t> mTextureCoordinatesIndices;
  std::vector<OvFoundation::OvColor> mColors;
  std::vector<uint32_t> mColorsIndices;
  uint32_t mUserSpace;
  std::vector<OvPolygonSet> mPolygons;
  std::vector<Point> mPointsBuffer;
  std::vector<OvFoundation::OvVec3<float>> mNormalsBuffer;
  std::vector<OvFoundation::OvVec2<float>> mTextureCoordinatesBuffer;
  std::vector<OvFoundation::OvColor> mColorsBuffer;
  std::vector<uint32_t> mTesselatedIndices;
  std::vector<OvPolygonSet> mTesselatedPolygons;
  uint32_t mContains;
  float mCreaseAngle;
  bool mGenerateNormals : 1;
  bool mGenerateTextureCoordinate : 1;
  bool mTryToMerge : 1;
  bool mCCW : 1;
};

OV_SCENE_EXTERN_TEMPLATE OvMesh_<float>;
OV_SCENE_EXTERN_TEMPLATE OvMesh_<double>;

} // namespace OvGraphics

// Also known by the qualified names the library used before.
namespace OvFoundation {
using OvGraphics::OvMesh_;
} // namespace OvFoundation
