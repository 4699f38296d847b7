/*
 * Triangulates one planar outline of builder vertices and appends the result to the builder,
 * through either a tessellator or a constrained Delaunay triangulator. Both ways run the same
 * course: the corners are read in double precision, an orthonormal basis is built from them, and
 * its inverse takes them to plane coordinates. After the triangulation, the basis brings created
 * points back into space, where they are appended as new vertices with interpolated attributes,
 * and the triangles are renumbered to builder vertices. A failure is reported before any vertex or
 * triangle has been added.
 */
#include "MeshToolsPackage/OvDelaunayTriangulator.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"

#include "MeshPackage/OvTessTriangulator.h"

#include <cmath>
#include <vector>

namespace OvGraphics {

using OvFoundation::OvMat3;
using OvFoundation::OvVec3;

namespace {

// Coincidence tolerance of the constrained Delaunay path, in plane units.
const double cDelaunayEpsilon = 1e-18;
// Marks an unused slot among the four sources of interpolateVertex.
const unsigned int cNoSource = 0xFFFFFFFFu;

// The comparison is exact, so corners that differ by the smallest amount still count as distinct.
bool isZero(const OvVec3<double>& v)
{
  return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

bool isFinite(const OvVec3<double>& v)
{
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The axes become columns, so basis * (x, y, z) gives x * u + y * v + z * n, and the inverse gives
// the plane coordinates of a point.
void setColumns(OvMat3<double>& basis, const OvVec3<double>& u, const OvVec3<double>& v, const OvVec3<double>& n)
{
  const OvVec3<double> columns[3] = {u, v, n};
  for (unsigned c = 0; c < 3; ++c)
    for (unsigned r = 0; r < 3; ++r)
      basis(r, c) = columns[c][r];
}

// Twice the signed area of the outline in plane coordinates.
double orientation(const std::vector<OvVec3<double>>& points)
{
  const size_t count = points.size();
  double s = 0.0;
  // Adding count before subtracting 1 keeps the unsigned index from wrapping at i = 0. For the
  // square (0,0), (1,0), (1,1), (0,1), the terms are 0, 1, 1 and 0: the sum is 2 for an area of 1,
  // positive because the outline runs counter-clockwise.
  for (size_t i = 0; i < count; ++i)
    s += points[i].x * (points[(i + 1) % count].y - points[(i + count - 1) % count].y);
  return s;
}

// No origin is subtracted: the third coordinate keeps the plane's offset along the normal, and
// multiplying by the same basis restores the position.
std::vector<OvVec3<double>> toPlane(const std::vector<OvVec3<double>>& corners, const OvMat3<double>& basis)
{
  OvMat3<double> inverse;
  basis.getInverse(inverse);
  std::vector<OvVec3<double>> plane;
  plane.reserve(corners.size());
  for (const OvVec3<double>& p : corners)
    plane.push_back(inverse * p);
  return plane;
}

} // namespace

// The normal comes from the first corners that are not collinear; whether the others lie in their
// plane is not checked. At a reflex corner it can point against the outline's overall turn, which
// is why both callers test orientation afterwards.
bool OvPrimitiveBuilder::computeOrthonormalBasis(const std::vector<OvVec3<double>>& points, OvMat3<double>& basis)
{
  const size_t m = points.size();
  if (m < 3)
    return false;
  // A corner that is not a number, or infinitely far, lies in no plane.
  for (const OvVec3<double>& p : points)
    if (!isFinite(p))
      return false;
  const OvVec3<double>& p0 = points[0];
  size_t j = 1;
  // Repeated leading corners give no direction, so the first edge goes to the first corner that
  // differs from p0.
  while (j < m && isZero(p0 - points[j]))
    ++j;
  if (j >= m)
    return false;
  const OvVec3<double> a = p0 - points[j];
  OvVec3<double> n(0.0, 0.0, 0.0);
  for (size_t k = j + 1; k < m && isZero(n); ++k)
    n = a.cross(p0 - points[k]);
  if (isZero(n))
    return false;
  // This has to follow the zero test, since a zero vector has no direction to normalise.
  n.normalize();
  OvVec3<double> u, v, w;
  n.orthonormalBasis(u, v, w, true);
  setColumns(basis, u, v, w);
  // The basis has already been written here, so callers must go by the return value and not by its
  // contents.
  return !isZero(w) && !isZero(u) && !isZero(v);
}

// Writes the weighted sum of up to four source vertices to the target's texture coordinate, normal
// and colour. The target must already exist, and its position is left alone. Weights are used as
// given, and the normal is not brought back to unit length: halfway between (1,0,0) and (0,1,0) it
// becomes (0.5,0.5,0).
void OvPrimitiveBuilder::interpolateVertex(unsigned int target, const unsigned int sources[4], const double weights[4])
{
  OvVec3<float> texCoord(0.0f, 0.0f, 0.0f), normal(0.0f, 0.0f, 0.0f);
  double color[4] = {0.0, 0.0, 0.0, 0.0};
  for (unsigned k = 0; k < 4; ++k) {
    if (sources[k] == cNoSource)
      continue;
    const double w = weights[k];
    const OvVec3<float> t = getVertexTexCoord(sources[k]);
    const OvVec3<float> n = getVertexNormal(sources[k]);
    for (unsigned c = 0; c < 3; ++c) {
      texCoord[c] += float(double(t[c]) * w);
      normal[c] += float(double(n[c]) * w);
    }
    const OvFoundation::OvColor source = getVertexColor(sources[k]);
    for (unsigned c = 0; c < 4; ++c)
      color[c] += double(source[c]) * w;
  }
  setVertexTexCoord(target, texCoord);
  setVertexNormal(target, normal);
  // The alpha is interpolated like the other components.
  setVertexColor(target, OvFoundation::OvColor(float(color[0]), float(color[1]), float(color[2]), float(color[3])));
}

bool OvPrimitiveBuilder::tessTriangulate(const int* indices, unsigned int count)
{
  if (mTessTriangulator == nullptr)
    mTessTriangulator = new OvGraphics::OvTessTriangulator;
  std::vector<OvVec3<double>> corners;
  corners.reserve(count);
  for (unsigned int i = 0; i < count; ++i) {
    // A corner that names no recorded vertex has no position to read.
    if (indices[i] < 0 || unsigned(indices[i]) >= mNbVertices)
      return false;
    const OvVec3<float> p = getVertexPosition(unsigned(indices[i]));
    corners.emplace_back(p.x, p.y, p.z);
  }
  OvMat3<double> basis;
  if (!computeOrthonormalBasis(corners, basis))
    return false;
  const std::vector<OvVec3<double>> plane = toPlane(corners, basis);
  OvGraphics::OvTessTriangulator& tess = *mTessTriangulator;
  tess.begin();
  tess.addContour(plane);
  // The normal follows the outline's own turn, +z for counter-clockwise and -z for clockwise. A
  // zero area counts as counter-clockwise.
  const OvVec3<double> normal(0.0, 0.0, orientation(plane) < 0.0 ? -1.0 : 1.0);
  const bool result = tess.triangulate(OvGraphics::OvTessTriangulator::eWindingOdd, &normal, true, true);
  if (result) {
    // Created vertex number count + k becomes builder vertex first + k, whatever the order of
    // the records: all are placed first, then their attributes are interpolated.
    const unsigned int first = mNbVertices;
    const std::vector<OvVec3<double>>& outputs = tess.getOutputVertices();
    // Relies on the output vertices starting with the corners in their given order. With count = 4
    // and first = 10, output 2 is indices[2] and output 5 is builder vertex 11.
    auto map = [&](unsigned int t) { return t < count ? unsigned(indices[t]) : first + (t - count); };
    for (size_t t = count; t < outputs.size(); ++t)
      addVertex(basis * outputs[t]);
    for (const OvGraphics::OvTessTriangulator::_OvAddedVertex& record : tess.getOutputAddedVertices()) {
      // Records that name an original corner are skipped, so the outline's own vertices keep their
      // attributes.
      if (record.mIndex < count || record.mIndex >= outputs.size())
        continue;
      unsigned int sources[4];
      for (unsigned k = 0; k < 4; ++k) {
        const uint32_t s = record.mSourceIndices[k];
        sources[k] = s == OvGraphics::OvTessTriangulator::cUndefined || s >= outputs.size() ? cNoSource : map(s);
      }
      interpolateVertex(map(record.mIndex), sources, record.mWeights);
    }
    const std::vector<unsigned int>& triangles = tess.getOutputIndices();
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
      addTriangle(map(triangles[i]), map(triangles[i + 1]), map(triangles[i + 2]));
  }
  tess.begin();
  return result;
}

bool OvPrimitiveBuilder::delaunayTriangulate(const int* indices, unsigned int count)
{
  std::vector<OvVec3<double>> corners;
  corners.reserve(count);
  for (unsigned int i = 0; i < count; ++i) {
    // A corner that names no recorded vertex has no position to read.
    if (indices[i] < 0 || unsigned(indices[i]) >= mNbVertices)
      return false;
    const OvVec3<float> p = getVertexPosition(unsigned(indices[i]));
    corners.emplace_back(p.x, p.y, p.z);
  }
  OvMat3<double> basis;
  if (!computeOrthonormalBasis(corners, basis))
    return false;
  std::vector<OvVec3<double>> plane = toPlane(corners, basis);
  if (orientation(plane) < 0.0) {
    // The triangulation keeps the inside of a counter-clockwise outline: a clockwise one is
    // worked in the mirrored plane (u and v swapped), its triangles then turn its own way.
    OvVec3<double> u(basis(0, 0), basis(1, 0), basis(2, 0));
    OvVec3<double> v(basis(0, 1), basis(1, 1), basis(2, 1));
    OvVec3<double> n(basis(0, 2), basis(1, 2), basis(2, 2));
    // Swapping the first two columns turns (x, y) into (y, x), which flips the sign of the area.
    // The corners must then be projected again, because the created points are later brought back
    // with this changed basis.
    setColumns(basis, v, u, n);
    plane = toPlane(corners, basis);
  }
  typedef OvGraphics::OvDelaunayTriangulator<OvGraphics::OvTriangulationTraits<OvVec3<double>, 0, 1>> Delaunay;
  Delaunay delaunay(plane);
  delaunay.setEpsilon(cDelaunayEpsilon);
  if (!delaunay.triangulate())
    return false;
  // Points created on the outline's sides become new vertices, their attributes interpolated
  // between the side's two corners.
  const unsigned int first = mNbVertices;
  const std::vector<Delaunay::OvCreatedPoint>& created = delaunay.getCreatedPoints();
  // Created points follow the corners in the point list, so point count + k becomes vertex first +
  // k.
  for (size_t k = 0; k < created.size(); ++k)
    addVertex(basis * delaunay.getPoints()[count + k]);
  for (size_t k = 0; k < created.size(); ++k) {
    const unsigned int sources[4] = {unsigned(indices[created[k].mFrom]), unsigned(indices[created[k].mTo]), cNoSource,
                                     cNoSource};
    // The parameter runs from mFrom to mTo: at 0.25 the new vertex takes 0.75 of the first corner
    // and 0.25 of the second.
    const double weights[4] = {1.0 - created[k].mParameter, created[k].mParameter, 0.0, 0.0};
    interpolateVertex(first + unsigned(k), sources, weights);
  }
  const std::vector<uint32_t>& triangles = delaunay.getTriangles();
  auto map = [&](uint32_t t) { return t < count ? unsigned(indices[t]) : first + (t - count); };
  for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    addTriangle(map(triangles[i]), map(triangles[i + 1]), map(triangles[i + 2]));
  return true;
}

} // namespace OvGraphics
