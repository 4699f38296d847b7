#pragma once

// Meshes, frames and a brute-force triangle test for the collision manager's tests and
// benchmark.

#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace OvScene {
namespace Testing {

typedef OvFoundation::OvVec3<double> VecD;
typedef std::array<VecD, 3> OvCorners;

// One primitive of the given format holding the triangles (three points each) as a list.
inline OvGraphics::OvPrimitive* makeTrianglePrimitive(const std::vector<VecD>& points,
                                                      const std::string& format = "P3fNf")
{
  OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitiveBuilder::create(format);
  OvGraphics::OvPrimitiveBuilder builder;
  builder.begin(primitive, 7);
  builder.setCurrentNormal(VecD(0, 0, 1));
  for (const VecD& p : points)
    builder.addVertex(p);
  for (unsigned i = 0; i + 2 < points.size(); i += 3)
    builder.addTriangle(i, i + 1, i + 2);
  builder.end();
  return primitive;
}

inline OvGraphics::OvGeometry* makeTriangleGeometry(const std::vector<VecD>& points,
                                                    const std::string& format = "P3fNf")
{
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  geometry->insertPrimitive(makeTrianglePrimitive(points, format), ~0u);
  return geometry;
}

// `count` small triangles (edges up to about `size`) with corners in the cube [-1, 1]^3, as
// float-exact points (the buffers store floats).
inline std::vector<VecD> randomTriangles(std::mt19937& random, unsigned count, double size)
{
  std::uniform_real_distribution<double> place(-1.0, 1.0);
  std::uniform_real_distribution<double> offset(-size, size);
  std::vector<VecD> points;
  points.reserve(3 * count);
  for (unsigned t = 0; t < count; ++t) {
    const VecD centre(place(random), place(random), place(random));
    for (unsigned k = 0; k < 3; ++k)
      points.push_back(
          VecD(float(centre.x + offset(random)), float(centre.y + offset(random)), float(centre.z + offset(random))));
  }
  return points;
}

// The frame T·R·S: translation, the rotation of the unit quaternion (w, x, y, z), then the
// scale along the axes.
inline OvFoundation::OvMat4<double> makeFrame(const VecD& translation, double w, double x, double y, double z,
                                              const VecD& scale)
{
  const double n = std::sqrt(w * w + x * x + y * y + z * z);
  w /= n;
  x /= n;
  y /= n;
  z /= n;
  const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                          {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                          {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
  OvFoundation::OvMat4<double> m;
  const double s[3] = {scale.x, scale.y, scale.z};
  for (unsigned i = 0; i < 3; ++i) {
    for (unsigned j = 0; j < 3; ++j)
      m(i, j) = r[i][j] * s[j];
    m(i, 3) = translation[i];
  }
  return m;
}

inline OvFoundation::OvMat4<double> randomFrame(std::mt19937& random, const VecD& scale)
{
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::uniform_real_distribution<double> shift(-0.5, 0.5);
  return makeFrame(VecD(shift(random), shift(random), shift(random)), gauss(random), gauss(random), gauss(random),
                   gauss(random), scale);
}

inline VecD transformed(const OvFoundation::OvMat4<double>& frame, const VecD& p)
{
  VecD out;
  frame.transformPoint(p, out);
  return out;
}

// ---- Brute force. Each test answers a signed gap: below -tolerance they meet, above
// +tolerance they do not, in between either answer is right.

inline double dot(const VecD& a, const VecD& b)
{
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline VecD cross(const VecD& a, const VecD& b)
{
  return VecD(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// The point of the triangle nearest to p.
inline VecD closestOnTriangle(const VecD& p, const OvCorners& t)
{
  const VecD& a = t[0];
  const VecD& b = t[1];
  const VecD& c = t[2];
  const VecD ab = b - a, ac = c - a, ap = p - a;
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0)
    return a;
  const VecD bp = p - b;
  const double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3)
    return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0)
    return a + ab * (d1 / (d1 - d3));
  const VecD cp = p - c;
  const double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6)
    return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0)
    return a + ac * (d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const double denominator = 1.0 / (va + vb + vc);
  return a + ab * (vb * denominator) + ac * (vc * denominator);
}

inline double sphereGap(const VecD& centre, double radius, const OvCorners& t)
{
  return (closestOnTriangle(centre, t) - centre).getLength() - radius;
}

// Two convex point sets on the axes given: the largest separation of their projections over
// the unit axes (negative when every axis overlaps).
inline double separation(const std::vector<VecD>& a, const std::vector<VecD>& b, const std::vector<VecD>& axes)
{
  double best = -1e300;
  for (const VecD& raw : axes) {
    const double length = raw.getLength();
    if (length < 1e-9)
      continue;
    const VecD axis = raw / length;
    double minA = 1e300, maxA = -1e300, minB = 1e300, maxB = -1e300;
    for (const VecD& p : a) {
      minA = std::min(minA, dot(p, axis));
      maxA = std::max(maxA, dot(p, axis));
    }
    for (const VecD& p : b) {
      minB = std::min(minB, dot(p, axis));
      maxB = std::max(maxB, dot(p, axis));
    }
    best = std::max(best, std::max(minB - maxA, minA - maxB));
  }
  return best;
}

// A box of centre c and half edges h[0..2] (orthogonal) against a triangle.
inline double boxGap(const VecD& c, const VecD* h, const OvCorners& t)
{
  std::vector<VecD> box;
  for (int k = 0; k < 8; ++k)
    box.push_back(c + h[0] * ((k & 1) ? 1.0 : -1.0) + h[1] * ((k & 2) ? 1.0 : -1.0) + h[2] * ((k & 4) ? 1.0 : -1.0));
  const std::vector<VecD> triangle(t.begin(), t.end());
  const VecD edges[3] = {t[1] - t[0], t[2] - t[1], t[0] - t[2]};
  std::vector<VecD> axes = {h[0], h[1], h[2], cross(edges[0], edges[1])};
  for (const VecD& e : edges)
    for (unsigned i = 0; i < 3; ++i)
      axes.push_back(cross(e, h[i]));
  return separation(box, triangle, axes);
}

inline double triangleGap(const OvCorners& s, const OvCorners& t)
{
  const VecD es[3] = {s[1] - s[0], s[2] - s[1], s[0] - s[2]};
  const VecD et[3] = {t[1] - t[0], t[2] - t[1], t[0] - t[2]};
  const VecD ns = cross(es[0], es[1]);
  const VecD nt = cross(et[0], et[1]);
  std::vector<VecD> axes = {ns, nt};
  for (const VecD& a : es)
    for (const VecD& b : et)
      axes.push_back(cross(a, b));
  for (const VecD& a : es)
    axes.push_back(cross(ns, a));
  for (const VecD& b : et)
    axes.push_back(cross(nt, b));
  return separation(std::vector<VecD>(s.begin(), s.end()), std::vector<VecD>(t.begin(), t.end()), axes);
}

inline std::vector<OvCorners> cornersOf(const std::vector<VecD>& points, const OvFoundation::OvMat4<double>& frame)
{
  std::vector<OvCorners> triangles;
  for (size_t i = 0; i + 2 < points.size(); i += 3)
    triangles.push_back(
        {transformed(frame, points[i]), transformed(frame, points[i + 1]), transformed(frame, points[i + 2])});
  return triangles;
}

} // namespace Testing
} // namespace OvScene
