#include "MeshPackage/OvMeshCone.h"

#include "MeshPackage/Src/OvMeshParts.h"

#include <cmath>
#include <limits>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

using namespace MeshDetail;

// What the side needs of a cap: its outer ring (or the apex) and its centre.
struct CapRing
{
  bool apex;
  uint32_t apexIndex;
  uint32_t outerRing;    // point index of the outer ring's point 0
  uint32_t texOuterRing; // texture-coordinate index of the same point
};

template <class T>
CapRing buildCap(OvMeshParts<T>& parts, const OvVec3<T>& c, T radius, unsigned int slices, unsigned int n, bool top,
                 bool& capBuilt)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  CapRing ring{false, 0, 0, 0};
  if (std::fabs(radius) <= std::numeric_limits<T>::epsilon()) {
    ring.apex = true;
    ring.apexIndex = static_cast<uint32_t>(parts.points.size());
    parts.points.push_back(c);
    return ring;
  }
  const unsigned int rings = std::max(n, 1u);
  const double s = top ? 1.0 : -1.0;
  const uint32_t normal = static_cast<uint32_t>(parts.normals.size());
  parts.normals.push_back(OvVec3<float>(0.0f, float(s), 0.0f));
  const uint32_t firstPoint = static_cast<uint32_t>(parts.points.size());
  const uint32_t firstTex = static_cast<uint32_t>(parts.textureCoordinates.size());
  for (unsigned int k = 1; k <= rings; ++k) {
    const T r = T(k) * radius / T(rings);
    for (unsigned int j = 0; j < slices; ++j) {
      const double theta = -cPi / 2.0 - (cTwoPi * j / slices) * s;
      const double x = double(r) * std::cos(theta), z = double(r) * std::sin(theta);
      parts.points.push_back(OvVec3<T>(T(double(c.x) + x), c.y, T(double(c.z) + z)));
      const double u = 0.5 + x / (2.0 * double(radius)), v = z / (2.0 * double(radius));
      parts.textureCoordinates.push_back(OvVec2<float>(float(u), float(top ? 0.5 - v : 0.5 + v)));
    }
  }
  auto ringPoint = [&](unsigned int k, unsigned int j) { return firstPoint + (k - 1) * slices + j; };
  auto ringTex = [&](unsigned int k, unsigned int j) { return firstTex + (k - 1) * slices + j; };
  auto corner = [&](uint32_t point, uint32_t tex) {
    parts.pointsIndices.push_back(point);
    parts.textureCoordinatesIndices.push_back(tex);
    parts.normalsIndices.push_back(normal);
  };
  if (n >= 1) {
    for (unsigned int k = 1; k < rings; ++k) {
      parts.polygons.push_back(Set(OvMesh_<T>::eTriangleStrip, 2 * slices, parts.nbIndices()));
      for (unsigned int j = 0; j < slices; ++j) {
        corner(ringPoint(k, j), ringTex(k, j));
        corner(ringPoint(k + 1, j), ringTex(k + 1, j));
      }
      corner(ringPoint(k, 0), ringTex(k, 0));
      corner(ringPoint(k + 1, 0), ringTex(k + 1, 0));
    }
  }
  const uint32_t centre = static_cast<uint32_t>(parts.points.size());
  const uint32_t centreTex = static_cast<uint32_t>(parts.textureCoordinates.size());
  parts.points.push_back(c);
  parts.textureCoordinates.push_back(OvVec2<float>(0.5f, 0.5f));
  if (n >= 1) {
    parts.polygons.push_back(Set(OvMesh_<T>::eTriangleFan, slices, parts.nbIndices()));
    corner(centre, centreTex);
    for (unsigned int j = 0; j < slices; ++j)
      corner(ringPoint(1, j), ringTex(1, j));
    corner(ringPoint(1, 0), ringTex(1, 0));
    capBuilt = true;
  }
  ring.outerRing = ringPoint(rings, 0);
  ring.texOuterRing = ringTex(rings, 0);
  return ring;
}

template <class T>
OvMesh_<T> buildCone(const char* name, const OvVec3<T>& base, T baseRadius, const OvVec3<T>& top, T topRadius,
                     unsigned int slices, unsigned int stacks, unsigned int baseRings, unsigned int topRings,
                     bool withTextures, bool side, bool baseCap, bool topCap)
{
  {
    // Each cap: its rings of slices points, the strips between them and the fan; the side: the
    // interior points and one strip per slice, with a column of texture coordinates each.
    const double s = slices, st = stacks;
    const double rb = std::max(baseCap ? baseRings : 0u, 1u), rt = std::max(topCap ? topRings : 0u, 1u);
    if (!canIndex(name, (rb + rt) * s + 2 + (s + 1) * (st + 1),
                  (rb + rt - 2) * (2 * s + 2) + 2 * (s + 2) + s * (2 * st + 2)))
      return OvMesh_<T>();
  }
  // The base cap faces down and the top cap up, and the side runs from the base up: a top below
  // its base would turn the solid inside out. It is built the other way up, the same solid.
  if (top.y < base.y)
    return buildCone(name, top, topRadius, base, baseRadius, slices, stacks, topRings, baseRings, withTextures, side,
                     topCap, baseCap);
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  OvMeshParts<T> parts;
  bool built = false;
  const CapRing b = buildCap(parts, base, baseRadius, slices, baseCap ? baseRings : 0, false, built);
  const CapRing t = buildCap(parts, top, topRadius, slices, topCap ? topRings : 0, true, built);
  if (side && slices > 0 && stacks > 0) {
    const unsigned int S = slices;
    auto basePoint = [&](unsigned int j) { return b.apex ? b.apexIndex : b.outerRing + j % S; };
    auto topPoint = [&](unsigned int j) { return t.apex ? t.apexIndex : t.outerRing + j % S; };
    // Interior points of every slice's left edge.
    const uint32_t interior = static_cast<uint32_t>(parts.points.size());
    for (unsigned int i = 0; i < S; ++i) {
      const OvVec3<T> p0 = parts.points[basePoint((S - i) % S)];
      const OvVec3<T> p1 = parts.points[topPoint(i)];
      for (unsigned int m = 1; m < stacks; ++m) {
        const double f = double(m) / double(stacks);
        parts.points.push_back(
            OvVec3<T>(T(p0.x + (p1.x - p0.x) * f), T(p0.y + (p1.y - p0.y) * f), T(p0.z + (p1.z - p0.z) * f)));
      }
    }
    auto interiorPoint = [&](unsigned int i, unsigned int m) { return interior + (i % S) * (stacks - 1) + (m - 1); };
    // One normal per slice, square to the slant and pointing away from the axis.
    const uint32_t firstNormal = static_cast<uint32_t>(parts.normals.size());
    for (unsigned int i = 0; i < S; ++i) {
      const OvVec3<double> pb(parts.points[basePoint((S - i) % S)]), pt(parts.points[topPoint(i)]);
      OvVec3<double> e = pb - pt;
      e.normalize();
      OvVec3<double> r = pb - OvVec3<double>(base);
      if (r.getSqrLength() <= std::numeric_limits<T>::epsilon())
        r = pt - OvVec3<double>(top);
      r.normalize();
      // A slant that runs along the radius (a flat ring between circles of one height) has no
      // radial part square to it: the ring's normal is then the one square to the slant and to
      // the circle, up when the base circle is the outer one.
      const OvVec3<double> er = e.cross(r);
      OvVec3<double> n = er.getSqrLength() <= 1e-12 ? e.cross(OvVec3<double>(0, 1, 0).cross(r)) : er.cross(e);
      n.normalize();
      parts.normals.push_back(OvVec3<float>(float(n.x), float(n.y), float(n.z)));
    }
    const uint32_t firstTex = static_cast<uint32_t>(parts.textureCoordinates.size());
    for (unsigned int i = 0; i <= S; ++i) {
      const float u = i == S ? 1.0f : float(double(i) / S);
      parts.textureCoordinates.push_back(OvVec2<float>(u, 0.0f));
      for (unsigned int m = 1; m < stacks; ++m)
        parts.textureCoordinates.push_back(OvVec2<float>(u, float(double(m) / stacks)));
      parts.textureCoordinates.push_back(OvVec2<float>(u, 1.0f));
    }
    auto tex = [&](unsigned int i, unsigned int m) { return firstTex + i * (stacks + 1) + m; };
    for (unsigned int i = 0; i < S; ++i) {
      const uint32_t left = firstNormal + i, right = firstNormal + (i + 1) % S;
      const uint32_t start = parts.nbIndices();
      auto corner = [&](uint32_t point, uint32_t normal, uint32_t texture) {
        parts.pointsIndices.push_back(point);
        parts.normalsIndices.push_back(normal);
        parts.textureCoordinatesIndices.push_back(texture);
      };
      // Every pair runs left then right, which turns the strip counter-clockwise seen from
      // outside when it starts with a pair. A single apex ahead of the pairs shifts the strip's
      // alternation by one, so after a base apex each pair runs right then left.
      unsigned int ends = 0;
      auto pair = [&](uint32_t leftPoint, uint32_t rightPoint, unsigned int m) {
        if (b.apex) {
          corner(rightPoint, right, tex(i + 1, m));
          corner(leftPoint, left, tex(i, m));
        } else {
          corner(leftPoint, left, tex(i, m));
          corner(rightPoint, right, tex(i + 1, m));
        }
      };
      if (b.apex) {
        corner(b.apexIndex, left, tex(i, 0));
        ends += 1;
      } else {
        pair(basePoint((S - i) % S), basePoint(S - i - 1), 0);
        ends += 2;
      }
      for (unsigned int m = 1; m < stacks; ++m)
        pair(interiorPoint(i, m), interiorPoint(i + 1, m), m);
      if (t.apex) {
        corner(t.apexIndex, left, tex(i, stacks));
        ends += 1;
      } else {
        pair(topPoint(i), topPoint(i + 1), stacks);
        ends += 2;
      }
      parts.polygons.push_back(Set(OvMesh_<T>::eTriangleStrip, ends + 2 * stacks - 4, start));
    }
    built = true;
  }
  OvMesh_<T> mesh;
  if (built) {
    parts.finish(mesh, true, withTextures);
  } else {
    // Nothing drawn: the points and normals are kept without a polygon set.
    parts.finish(mesh, true, false);
  }
  return mesh;
}

} // namespace

OvMesh_<float> createCone(const OvVec3<float>& base, float baseRadius, const OvVec3<float>& top, float topRadius,
                          unsigned int slices, unsigned int stacks, unsigned int baseRings, unsigned int topRings,
                          bool textureCoordinates, bool side, bool baseCap, bool topCap)
{
  return buildCone("createCone", base, baseRadius, top, topRadius, slices, stacks, baseRings, topRings,
                   textureCoordinates, side, baseCap, topCap);
}

OvMesh_<double> createConed(const OvVec3<double>& base, double baseRadius, const OvVec3<double>& top, double topRadius,
                            unsigned int slices, unsigned int stacks, unsigned int baseRings, unsigned int topRings,
                            bool textureCoordinates, bool side, bool baseCap, bool topCap)
{
  return buildCone("createConed", base, baseRadius, top, topRadius, slices, stacks, baseRings, topRings,
                   textureCoordinates, side, baseCap, topCap);
}

OvMesh_<float> createCylinder(const OvVec3<float>& base, const OvVec3<float>& top, float radius, unsigned int slices,
                              unsigned int stacks, unsigned int capRings, bool textureCoordinates, bool side,
                              bool baseCap, bool topCap)
{
  return buildCone("createCylinder", base, radius, top, radius, slices, stacks, capRings, capRings, textureCoordinates,
                   side, baseCap, topCap);
}

OvMesh_<double> createCylinderd(const OvVec3<double>& base, const OvVec3<double>& top, double radius,
                                unsigned int slices, unsigned int stacks, unsigned int capRings,
                                bool textureCoordinates, bool side, bool baseCap, bool topCap)
{
  return buildCone("createCylinderd", base, radius, top, radius, slices, stacks, capRings, capRings, textureCoordinates,
                   side, baseCap, topCap);
}

OvMesh_<float> createPyramid(const OvVec3<float>& base, float radius, const OvVec3<float>& top, unsigned int stacks,
                             unsigned int capRings, bool textureCoordinates)
{
  return buildCone("createPyramid", base, radius, top, 0.0f, 4, stacks, capRings, capRings, textureCoordinates, true,
                   true, true);
}

OvMesh_<double> createPyramidd(const OvVec3<double>& base, double radius, const OvVec3<double>& top,
                               unsigned int stacks, unsigned int capRings, bool textureCoordinates)
{
  return buildCone("createPyramidd", base, radius, top, 0.0, 4, stacks, capRings, capRings, textureCoordinates, true,
                   true, true);
}

} // namespace OvGraphics
