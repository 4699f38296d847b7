#include "MeshPackage/OvMesh.h"

#include "ObjectPackage/OvException.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <iostream>
#include <unordered_map>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

// The position key that selects a candidate list when corners are merged: a weighted sum of the
// components, reduced modulo a prime. Equality is always decided on the values themselves.
uint32_t mergeKey(const OvVec3<float>& p)
{
  float k = p.y * 10000000.0f;
  k = p.x * 100000.0f + k;
  k = p.z * 1000000000.0f + k;
  const double r = std::fmod(std::fabs(double(k)), 1572869.0);
  return std::isfinite(r) ? static_cast<uint32_t>(r) : 0u;
}

uint32_t mergeKey(const OvVec3<double>& p)
{
  const double k = p.y * 10000000.0 + p.x * 100000.0 + p.z * 1000000000.0;
  const double r = std::fmod(std::fabs(k), 1572869.0);
  return std::isfinite(r) ? static_cast<uint32_t>(r) : 0u;
}

void appendFloat(std::vector<unsigned char>& bytes, float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<unsigned char>(bits >> shift));
}

// The owner of a position that belongs to no face: the corners of a strip or fan of no
// triangle, the single corner of a line strip of no line.
const uint32_t cNoFace = 0xFFFFFFFFu;

// One face of the normal generator: its corner positions in the flattened list.
struct Face
{
  uint32_t corners[4];
  unsigned int nbCorners;
};

// The first step of OvMesh_::computeNormals: the faces of the tesselated sets with their
// corner positions, and for every position the face it belongs to (the face a strip or fan
// vertex completes, its first face for the leading vertices). False when a set of points or
// lines holds anything: such a mesh gets no normals.
template <class T>
bool collectFaces(const std::vector<typename OvMesh_<T>::OvPolygonSet>& sets, std::vector<Face>& faces,
                  std::vector<uint32_t>& owner)
{
  typedef OvMesh_<T> Mesh;
  for (const typename Mesh::OvPolygonSet& set : sets) {
    const uint32_t start = set.mStartIndex;
    const uint32_t n = set.mNumber;
    switch (set.mType) {
    case Mesh::ePoints:
    case Mesh::eLines:
    case Mesh::eLineStrip:
    case Mesh::eLineLoop:
      if (n != 0)
        return false;
      break;
    case Mesh::eTriangles:
    case Mesh::eQuads: {
      const unsigned int corners = set.mType == Mesh::eTriangles ? 3 : 4;
      for (uint32_t f = 0; f < n; ++f) {
        Face face{{0, 0, 0, 0}, corners};
        for (unsigned int k = 0; k < corners; ++k) {
          face.corners[k] = start + corners * f + k;
          owner[face.corners[k]] = static_cast<uint32_t>(faces.size());
        }
        faces.push_back(face);
      }
      break;
    }
    case Mesh::eTriangleStrip:
    case Mesh::eTriangleFan:
      for (uint32_t f = 0; f < n; ++f) {
        Face face{{0, 0, 0, 0}, 3};
        if (set.mType == Mesh::eTriangleFan) {
          face.corners[0] = start;
          face.corners[1] = start + f + 1;
          face.corners[2] = start + f + 2;
        } else if (f % 2 == 0) {
          face.corners[0] = start + f;
          face.corners[1] = start + f + 1;
          face.corners[2] = start + f + 2;
        } else {
          // Every second strip triangle is wound the other way round.
          face.corners[0] = start + f + 1;
          face.corners[1] = start + f;
          face.corners[2] = start + f + 2;
        }
        const uint32_t id = static_cast<uint32_t>(faces.size());
        if (f == 0) {
          owner[start] = id;
          owner[start + 1] = id;
        }
        owner[start + f + 2] = id;
        faces.push_back(face);
      }
      break;
    case Mesh::eQuadStrip:
      for (uint32_t f = 0; f < n; ++f) {
        // The quad (2f, 2f+1, 2f+3, 2f+2): its first three corners in that order keep its winding.
        Face face{{start + 2 * f, start + 2 * f + 1, start + 2 * f + 3, start + 2 * f + 2}, 4};
        const uint32_t id = static_cast<uint32_t>(faces.size());
        if (f == 0) {
          owner[start] = id;
          owner[start + 1] = id;
        }
        owner[start + 2 * f + 2] = id;
        owner[start + 2 * f + 3] = id;
        faces.push_back(face);
      }
      break;
    case Mesh::ePolygon:
      break;
    }
  }
  return true;
}

// The source corner of every flattened position: the sets consume the source corners in order,
// and polygon sets leave theirs out of the flattened list. Attribute indices belong to the
// source corners, as the point indices do.
template <class T> std::vector<std::size_t> sourcePositions(const std::vector<typename OvMesh_<T>::OvPolygonSet>& sets)
{
  std::vector<std::size_t> sources;
  std::size_t skipped = 0;
  for (const typename OvMesh_<T>::OvPolygonSet& set : sets) {
    if (set.mType == OvMesh_<T>::ePolygon) {
      skipped += set.mNumber;
      continue;
    }
    const unsigned int n = set.getNbIndices();
    for (unsigned int k = 0; k < n; ++k)
      sources.push_back(sources.size() + skipped);
  }
  return sources;
}

// Moves per-position normal indices to the source corners they belong to; corners left out of
// the flattened list (those of polygon sets) name one null normal appended for them.
void placeAtSourceCorners(const std::vector<std::size_t>& sources, std::size_t first,
                          std::vector<OvVec3<float>>& normals, std::vector<uint32_t>& normalIndices)
{
  const std::vector<uint32_t> byPosition(normalIndices.begin() + first, normalIndices.end());
  const std::size_t corners = sources.empty() ? 0 : sources.back() + 1;
  if (corners == byPosition.size())
    return;
  const uint32_t none = static_cast<uint32_t>(normals.size());
  normalIndices.resize(first);
  normalIndices.resize(first + corners, none);
  for (std::size_t i = 0; i < byPosition.size(); ++i)
    normalIndices[first + sources[i]] = byPosition[i];
  normals.push_back(OvVec3<float>(0.0f, 0.0f, 0.0f));
}

// Without a crease angle: one normal per face, each position indexing its face's; positions
// of no face share one null normal after them.
void appendFaceNormals(const std::vector<OvVec3<float>>& faceNormals, const std::vector<uint32_t>& owner,
                       std::vector<OvVec3<float>>& normals, std::vector<uint32_t>& normalIndices)
{
  const uint32_t base = static_cast<uint32_t>(normals.size());
  normals.insert(normals.end(), faceNormals.begin(), faceNormals.end());
  const uint32_t none = static_cast<uint32_t>(normals.size());
  bool anyWithout = false;
  for (uint32_t f : owner) {
    anyWithout = anyWithout || f == cNoFace;
    normalIndices.push_back(f == cNoFace ? none : base + f);
  }
  if (anyWithout)
    normals.push_back(OvVec3<float>(0.0f, 0.0f, 0.0f));
}

// With a crease angle: one normal per position, its face's normal plus those of the other faces
// at the same point that lie within the angle of the sum so far, normalised.
void appendSmoothedNormals(const std::vector<Face>& faces, const std::vector<OvVec3<float>>& faceNormals,
                           const std::vector<uint32_t>& owner, const std::vector<uint32_t>& pointIndices,
                           size_t nbPoints, float creaseAngle, std::vector<OvVec3<float>>& normals,
                           std::vector<uint32_t>& normalIndices)
{
  std::vector<std::vector<uint32_t>> adjacency(nbPoints);
  for (std::size_t f = 0; f < faces.size(); ++f)
    for (unsigned int k = 0; k < faces[f].nbCorners; ++k)
      adjacency[pointIndices[faces[f].corners[k]]].push_back(static_cast<uint32_t>(f));
  for (std::size_t i = 0; i < pointIndices.size(); ++i) {
    const uint32_t f = owner[i];
    OvVec3<float> sum;
    if (f != cNoFace)
      sum = faceNormals[f];
    for (uint32_t q : adjacency[pointIndices[i]]) {
      if (q != f && creaseAngle > faceNormals[q].getAngle(sum))
        sum += faceNormals[q];
    }
    if (!sum.isNull())
      sum.normalize();
    normalIndices.push_back(static_cast<uint32_t>(normals.size()));
    normals.push_back(sum);
  }
}

} // namespace

template <class T> unsigned int OvMesh_<T>::OvPolygonSet::getNbIndices() const
{
  const unsigned int n = mNumber;
  switch (mType) {
  case ePoints:
  case eLineLoop:
  case ePolygon:
    return n;
  case eLines:
    return 2 * n;
  case eLineStrip:
    return n + 1;
  case eTriangles:
    return 3 * n;
  case eTriangleStrip:
  case eTriangleFan:
    return n + 2;
  case eQuads:
    return 4 * n;
  case eQuadStrip:
    return 2 * n + 2;
  }
  return 0;
}

template <class T>
OvMesh_<T>::OvMesh_()
  : mUserSpace(0)
  , mContains(0)
  , mCreaseAngle(0.0f)
  , mGenerateNormals(false)
  , mGenerateTextureCoordinate(false)
  , mTryToMerge(true)
  , mCCW(true)
{
}

template <class T> OvMesh_<T>::OvMesh_(const OvMesh_& other) = default;

template <class T> OvMesh_<T>& OvMesh_<T>::operator=(const OvMesh_& other) = default;

template <class T> OvMesh_<T>::~OvMesh_() = default;

template <class T>
void OvMesh_<T>::addPolygons(const std::vector<OvPolygonType>& types, const std::vector<unsigned int>& numbers)
{
  if (types.size() != numbers.size()) {
    // The mesh's own line on the standard error stream; nothing else is reported.
    std::cerr << "The polygons vector size and the number vector size must be equal" << std::endl;
    return;
  }
  for (std::size_t i = 0; i < types.size(); ++i)
    mPolygons.push_back(OvPolygonSet(types[i], numbers[i]));
}

template <class T>
void OvMesh_<T>::setPolygons(const std::vector<OvPolygonType>& types, const std::vector<unsigned int>& numbers)
{
  mPolygons.clear();
  addPolygons(types, numbers);
}

template <class T> void OvMesh_<T>::computeBuffers()
{
  mTesselatedPolygons.clear();
  mTesselatedIndices.clear();
  // Texture coordinates generated by an earlier run live in the output stage only: the bit they
  // left has no source behind it, so they are generated again instead of read from nothing.
  if (contains(eContainsTextureCoordinates) && mTextureCoordinatesIndices.empty() && mGenerateTextureCoordinate &&
      contains(eContainsPoints))
    mContains &= ~uint32_t(eContainsTextureCoordinates);
  tesselatePolygons();
  if (!contains(eContainsNormals) && mGenerateNormals)
    computeNormals();
  computeTesselatedBuffers();
  // Without positions the output step builds nothing and the flattened list still names source
  // points: there is no output vertex to give a texture coordinate.
  if (!contains(eContainsTextureCoordinates) && mGenerateTextureCoordinate && contains(eContainsPoints))
    computeTextureCoordinates();
}

template <class T> void OvMesh_<T>::tesselatePolygons()
{
  uint32_t written = 0;
  uint32_t skipped = 0;
  for (const OvPolygonSet& set : mPolygons) {
    if (set.mType == ePolygon) {
      skipped += set.mNumber;
      continue;
    }
    OvPolygonSet copy(set);
    copy.mStartIndex = written;
    mTesselatedPolygons.push_back(copy);
    const unsigned int n = set.getNbIndices();
    for (unsigned int k = 0; k < n; ++k) {
      const std::size_t source = std::size_t(written) + skipped + k;
      // Sets that claim more corners than the list holds get only the corners that exist.
      mTesselatedIndices.push_back(source < mPointsIndices.size() ? mPointsIndices[source] : 0u);
    }
    written += n;
  }
}

template <class T> void OvMesh_<T>::computeTesselatedBuffers()
{
  if (!contains(eContainsPoints))
    return;
  mPointsBuffer.clear();
  mNormalsBuffer.clear();
  mTextureCoordinatesBuffer.clear();
  mColorsBuffer.clear();
  const std::size_t count = mTesselatedIndices.size();
  const std::vector<std::size_t> sources = sourcePositions<T>(mPolygons);
  const std::size_t corners = sources.empty() ? 0 : sources.back() + 1;
  // An attribute takes part by its bit; an index array shorter than the corner list cannot
  // name the attribute of every corner, nor one that names values the mesh does not hold (the
  // fillers naming value 0 of an empty array, say), and such an attribute is left out.
  const auto namesItsValues = [&](const std::vector<uint32_t>& indices, std::size_t nbValues) {
    if (indices.size() < corners)
      return false;
    for (std::size_t i = 0; i < count; ++i)
      if (indices[sources[i]] >= nbValues)
        return false;
    return true;
  };
  const bool withNormals = contains(eContainsNormals) && namesItsValues(mNormalsIndices, mNormals.size());
  const bool withTextures =
      contains(eContainsTextureCoordinates) && namesItsValues(mTextureCoordinatesIndices, mTextureCoordinates.size());
  const bool withColors = contains(eContainsColors) && namesItsValues(mColorsIndices, mColors.size());

  std::unordered_map<uint32_t, std::vector<uint32_t>> candidates;
  std::vector<uint32_t> output(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Point& point = mPoints[mTesselatedIndices[i]];
    const std::size_t corner = sources[i];
    const uint32_t n = withNormals ? mNormalsIndices[corner] : 0;
    const uint32_t t = withTextures ? mTextureCoordinatesIndices[corner] : 0;
    const uint32_t c = withColors ? mColorsIndices[corner] : 0;
    std::vector<uint32_t>* list = nullptr;
    if (mTryToMerge) {
      list = &candidates[mergeKey(point)];
      bool found = false;
      for (uint32_t v : *list) {
        if (mPointsBuffer[v] == point && (!withNormals || mNormalsBuffer[v] == mNormals[n]) &&
            (!withTextures || mTextureCoordinatesBuffer[v] == mTextureCoordinates[t]) &&
            (!withColors || mColorsBuffer[v] == mColors[c])) {
          output[i] = v;
          found = true;
          break;
        }
      }
      if (found)
        continue;
    }
    const uint32_t index = static_cast<uint32_t>(mPointsBuffer.size());
    if (list)
      list->push_back(index);
    mPointsBuffer.push_back(point);
    if (withNormals)
      mNormalsBuffer.push_back(mNormals[n]);
    if (withTextures)
      mTextureCoordinatesBuffer.push_back(mTextureCoordinates[t]);
    if (withColors)
      mColorsBuffer.push_back(mColors[c]);
    output[i] = index;
  }
  mTesselatedIndices.swap(output);
}

template <class T> OvVec3<float> OvMesh_<T>::computeFaceNormal(const Point& a, const Point& b, const Point& c) const
{
  // In double, each edge scaled to its largest component first: the direction of the cross
  // product stays, and no product overflows or vanishes for triangles of any size. A corner that
  // is no finite number gives the triangle no area and so the null normal.
  OvVec3<double> u(double(a.x) - double(b.x), double(a.y) - double(b.y), double(a.z) - double(b.z));
  OvVec3<double> w(double(c.x) - double(b.x), double(c.y) - double(b.y), double(c.z) - double(b.z));
  for (OvVec3<double>* edge : {&u, &w}) {
    const double largest = std::max({std::fabs(edge->x), std::fabs(edge->y), std::fabs(edge->z)});
    if (!std::isfinite(largest))
      return OvVec3<float>(0.0f, 0.0f, 0.0f);
    if (largest > 0.0)
      *edge = OvVec3<double>(edge->x / largest, edge->y / largest, edge->z / largest);
  }
  OvVec3<double> normal = mCCW ? w.cross(u) : u.cross(w);
  if (normal.x == 0.0 && normal.y == 0.0 && normal.z == 0.0)
    return OvVec3<float>(0.0f, 0.0f, 0.0f);
  const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  return OvVec3<float>(float(normal.x / length), float(normal.y / length), float(normal.z / length));
}

template <class T> void OvMesh_<T>::computeNormals()
{
  if (mTesselatedPolygons.empty())
    return;
  std::vector<Face> faces;
  std::vector<uint32_t> owner(mTesselatedIndices.size(), cNoFace);
  if (!collectFaces<T>(mTesselatedPolygons, faces, owner))
    return;

  // A face's normal is the first one that a run of three of its corners gives.
  auto point = [this](uint32_t position) -> const Point& { return mPoints[mTesselatedIndices[position]]; };
  std::vector<OvVec3<float>> faceNormals;
  faceNormals.reserve(faces.size());
  for (const Face& face : faces) {
    OvVec3<float> normal;
    for (unsigned int k = 0; k + 2 < face.nbCorners; ++k) {
      normal = computeFaceNormal(point(face.corners[k]), point(face.corners[k + 1]), point(face.corners[k + 2]));
      if (!normal.isNull())
        break;
    }
    faceNormals.push_back(normal);
  }

  const std::size_t first = mNormalsIndices.size();
  if (!(mCreaseAngle > 0.0f))
    appendFaceNormals(faceNormals, owner, mNormals, mNormalsIndices);
  else
    appendSmoothedNormals(faces, faceNormals, owner, mTesselatedIndices, mPoints.size(), mCreaseAngle, mNormals,
                          mNormalsIndices);
  placeAtSourceCorners(sourcePositions<T>(mPolygons), first, mNormals, mNormalsIndices);
  mContains |= eContainsNormals;
}

template <class T> void OvMesh_<T>::computeTextureCoordinates()
{
  // The box holds the positions that are finite numbers: one that is not would make every
  // coordinate of the mesh one that is not, or 0. Such a vertex gets (0, 0).
  const auto finite = [](const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
  Point minimum, maximum;
  bool first = true;
  for (uint32_t index : mTesselatedIndices) {
    const Point& p = mPointsBuffer[index];
    if (!finite(p))
      continue;
    if (first) {
      minimum = maximum = p;
      first = false;
    }
    for (unsigned int a = 0; a < 3; ++a) {
      if (p[a] < minimum[a])
        minimum[a] = p[a];
      if (p[a] > maximum[a])
        maximum[a] = p[a];
    }
  }
  const Point extent = maximum - minimum;
  const OvVec3<float> e(float(extent.x), float(extent.y), float(extent.z));
  const OvVec3<float> m(float(minimum.x), float(minimum.y), float(minimum.z));
  unsigned int big = 1, small = 2;
  if (e.z > e.y) {
    big = 2;
    small = 1;
  }
  unsigned int s, r;
  if (e[big] > e.x) {
    s = big;
    r = 0;
  } else {
    s = 0;
    r = big;
  }
  const unsigned int t = e[small] > e[r] ? small : r;

  mTextureCoordinatesBuffer.clear();
  mTextureCoordinatesBuffer.reserve(mPointsBuffer.size());
  const bool spans = e[s] != 0.0f && e[t] != 0.0f;
  for (const Point& p : mPointsBuffer) {
    if (!spans || !finite(p)) {
      mTextureCoordinatesBuffer.push_back(OvVec2<float>(0.0f, 0.0f));
      continue;
    }
    // In the double mesh the arithmetic is double on the float-rounded box.
    const T u = (p[s] - T(m[s])) / T(e[s]);
    const T v = (p[t] - T(m[t])) / T(e[t]);
    mTextureCoordinatesBuffer.push_back(OvVec2<float>(float(u), float(v)));
  }
  mContains |= eContainsTextureCoordinates;
}

template <class T> void OvMesh_<T>::computeVertices(std::vector<unsigned char>& bytes, unsigned int mask) const
{
  bytes.clear();
  const std::size_t count = mPointsBuffer.size();
  const auto selected = [&](uint32_t bit, std::size_t size) {
    return (mask & bit) != 0 && contains(bit) && size >= count;
  };
  const bool withPoints = selected(eContainsPoints, count);
  const bool withNormals = selected(eContainsNormals, mNormalsBuffer.size());
  const bool withTextures = selected(eContainsTextureCoordinates, mTextureCoordinatesBuffer.size());
  const bool withColors = selected(eContainsColors, mColorsBuffer.size());
  const bool withUserSpace = selected(eContainsUserSpaces, count) && mUserSpace > 0;
  for (std::size_t j = 0; j < count; ++j) {
    if (withPoints)
      for (unsigned int a = 0; a < 3; ++a)
        appendFloat(bytes, float(mPointsBuffer[j][a]));
    if (withNormals)
      for (unsigned int a = 0; a < 3; ++a)
        appendFloat(bytes, mNormalsBuffer[j][a]);
    if (withTextures) {
      appendFloat(bytes, mTextureCoordinatesBuffer[j].x);
      appendFloat(bytes, mTextureCoordinatesBuffer[j].y);
    }
    if (withColors) {
      const OvColor& c = mColorsBuffer[j];
      appendFloat(bytes, c.getRed());
      appendFloat(bytes, c.getGreen());
      appendFloat(bytes, c.getBlue());
      appendFloat(bytes, c.getAlpha());
    }
    if (withUserSpace)
      bytes.insert(bytes.end(), mUserSpace, 0);
  }
}

namespace {

// Appends another mesh's attribute with its indices: values and re-based indices when both meshes
// have it, filler indices naming element 0 for the corners that have no value of their own.
template <class V>
void appendAttribute(bool mine, bool theirs, std::size_t myCorners, std::size_t theirCorners, std::vector<V>& values,
                     std::vector<uint32_t>& indices, const std::vector<V>& otherValues,
                     const std::vector<uint32_t>& otherIndices)
{
  if (!theirs) {
    if (mine)
      indices.insert(indices.end(), theirCorners, 0u);
    return;
  }
  const uint32_t base = static_cast<uint32_t>(values.size());
  values.insert(values.end(), otherValues.begin(), otherValues.end());
  if (!mine && indices.size() < myCorners)
    indices.insert(indices.end(), myCorners - indices.size(), 0u);
  for (uint32_t index : otherIndices)
    indices.push_back(base + index);
}

} // namespace

template <class T> void OvMesh_<T>::addMesh(const OvMesh_& mesh, OvUserSpacePolicy policy)
{
  if (&mesh == this || !contains(eContainsPoints) || !mesh.contains(eContainsPoints))
    return;
  const std::size_t myCorners = mPointsIndices.size();
  const std::size_t theirCorners = mesh.mPointsIndices.size();
  const uint32_t pointBase = static_cast<uint32_t>(mPoints.size());
  append(mPoints, mesh.mPoints);
  for (uint32_t index : mesh.mPointsIndices)
    mPointsIndices.push_back(pointBase + index);

  appendAttribute(contains(eContainsNormals), mesh.contains(eContainsNormals), myCorners, theirCorners, mNormals,
                  mNormalsIndices, mesh.mNormals, mesh.mNormalsIndices);
  appendAttribute(contains(eContainsColors), mesh.contains(eContainsColors), myCorners, theirCorners, mColors,
                  mColorsIndices, mesh.mColors, mesh.mColorsIndices);
  appendAttribute(contains(eContainsTextureCoordinates), mesh.contains(eContainsTextureCoordinates), myCorners,
                  theirCorners, mTextureCoordinates, mTextureCoordinatesIndices, mesh.mTextureCoordinates,
                  mesh.mTextureCoordinatesIndices);

  // The added corners reach the output through the added mesh's own sets, after this mesh's.
  // Corners of this mesh that no set covers are passed over by a polygon set, which flattening
  // drops, so that the added sets consume the added corners.
  std::size_t covered = 0;
  for (const OvPolygonSet& set : mPolygons)
    covered += set.getNbIndices();
  if (covered < myCorners && !mesh.mPolygons.empty())
    mPolygons.push_back(OvPolygonSet(ePolygon, static_cast<uint32_t>(myCorners - covered)));
  mPolygons.insert(mPolygons.end(), mesh.mPolygons.begin(), mesh.mPolygons.end());

  if (!contains(eContainsUserSpaces)) {
    if (mesh.contains(eContainsUserSpaces))
      mUserSpace = mesh.mUserSpace;
  } else if (mesh.contains(eContainsUserSpaces)) {
    mUserSpace = policy == eMaxUserSpace ? std::max(mUserSpace, mesh.mUserSpace) : mUserSpace + mesh.mUserSpace;
  }
}

template <class T> void OvMesh_<T>::transformCoordinates(const OvMat4<T>& m)
{
  if (m.isIdentity())
    return;
  for (Point& p : mPointsBuffer) {
    Point out;
    m.transformPoint(p, out);
    p = out;
  }
  const OvMat4<float> normalMatrix(m);
  for (OvVec3<float>& n : mNormalsBuffer) {
    OvVec3<float> out;
    normalMatrix.transformVector(n, out);
    n = out;
  }
}

template <class T> void OvMesh_<T>::transformTextureCoordinates(const OvMat3<float>& m)
{
  if (m.isIdentity())
    return;
  for (OvVec2<float>& t : mTextureCoordinatesBuffer) {
    const float u = t.x, v = t.y;
    t = OvVec2<float>(m(0, 0) * u + m(0, 1) * v + m(0, 2), m(1, 0) * u + m(1, 1) * v + m(1, 2));
  }
}

template <class T> bool OvMesh_<T>::splitMesh(OvPlane<T>, OvMesh_&, OvMesh_&) const
{
  OvException::create("OvMesh_<T>::splitMesh: not yet implemented !");
  return false;
}

template class OvMesh_<float>;
template class OvMesh_<double>;

} // namespace OvGraphics
