/*
 * Builds spheres in two ways: from slices and stacks with normals and optional texture
 * coordinates, or by repeatedly splitting an octahedron into a mesh of points alone. Both check
 * their counts with canIndex before filling an OvMeshParts, and both let finish turn it into the
 * mesh. In the geodesic case a Geodesic works on the builder's parts by reference, adding points
 * and corners as it recurses, and its map lets neighbouring triangles share their midpoints.
 */
#include "MeshPackage/OvMeshSphere.h"

#include "MeshPackage/Src/OvMeshParts.h"

#include <array>
#include <cmath>
#include <map>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

using namespace MeshDetail;

template <class T>
OvMesh_<T> buildSphere(const char* name, T radius, unsigned int slices, unsigned int stacks, bool withTextures)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  if (!canIndex(name, (double(slices) + 1) * (double(stacks) + 1), 2 * double(slices) * (double(stacks) + 1)))
    return OvMesh_<T>();
  OvMeshParts<T> parts;
  // A count of zero makes its step infinite in IEEE arithmetic, but the step is added only after
  // the single pass of that loop, so no point is computed from it.
  const double dTheta = cTwoPi / slices, dPhi = cPi / stacks;
  const T size = std::fabs(radius);
  const float sign = radius < T(0) ? -1.0f : 1.0f;
  double theta = 0.0;
  for (unsigned int c = 0; c <= slices; ++c, theta += dTheta) {
    double phi = -cPi / 2.0;
    for (unsigned int k = 0; k <= stacks; ++k, phi += dPhi) {
      // The unit direction starts at -z for theta 0 and climbs from -y to +y with phi. Points use
      // the radius's size and normals its sign, so a negative radius keeps the surface and turns
      // the normals inward.
      const OvVec3<float> d(float(std::sin(theta) * std::cos(phi)), float(std::sin(phi)),
                            float(-std::cos(theta) * std::cos(phi)));
      parts.points.push_back(OvVec3<T>(T(d.x) * size, T(d.y) * size, T(d.z) * size));
      parts.normals.push_back(d * sign);
      // The factors divide by 2π and π. The column at theta = 2π repeats the first one's place but
      // has u = 0 instead of 1, which is why there are slices + 1 columns.
      parts.textureCoordinates.push_back(OvVec2<float>(float((cTwoPi - theta) * 0.5 * 0.3183098861837907),
                                                       float((phi + cPi / 2.0) * 0.3183098861837907)));
    }
  }
  for (unsigned int c = 0; c < slices; ++c) {
    // Each strip uses 2 * (stacks + 1) corners, hence its start. Walking from the top down makes
    // the quads counter-clockwise seen from outside: with 2 slices and 2 stacks the first strip is
    // 2 5 1 4 0 3 and the second starts at 6.
    parts.polygons.push_back(Set(OvMesh_<T>::eQuadStrip, stacks, 2 * c * (stacks + 1)));
    for (unsigned int k = 0; k <= stacks; ++k) {
      parts.pointsIndices.push_back(c * (stacks + 1) + (stacks - k));
      parts.pointsIndices.push_back((c + 1) * (stacks + 1) + (stacks - k));
    }
  }
  parts.normalsIndices = parts.pointsIndices;
  parts.textureCoordinatesIndices = parts.pointsIndices;
  return parts.finish(true, withTextures);
}

template <class T> struct Geodesic
{
  typedef std::array<T, 3> Key;

  OvMeshParts<T>& parts;
  T radius;
  // The first index of every place stored so far: a midpoint takes the index of the first point
  // equal to it in all three components, found without walking every point each time. A place
  // with a component that is not a number equals no point and is not kept.
  std::map<Key, uint32_t> firstIndices;

  static bool comparable(const OvVec3<T>& p) { return p.x == p.x && p.y == p.y && p.z == p.z; }

  void remember(uint32_t index)
  {
    const OvVec3<T>& p = parts.points[index];
    if (comparable(p))
      firstIndices.insert({Key{p.x, p.y, p.z}, index});
  }

  // Two triangles sharing an edge may pass its ends in opposite order; the sum is the same either
  // way, so the exact comparison finds the midpoint already stored.
  uint32_t midpoint(uint32_t a, uint32_t b)
  {
    OvVec3<T> m = (parts.points[a] + parts.points[b]) * T(0.5);
    m.normalize();
    m = m * radius;
    if (comparable(m)) {
      const auto found = firstIndices.find(Key{m.x, m.y, m.z});
      if (found != firstIndices.end())
        return found->second;
    }
    parts.points.push_back(m);
    const uint32_t index = static_cast<uint32_t>(parts.points.size() - 1);
    remember(index);
    return index;
  }

  // Replaces a triangle by three corner triangles and a middle one, all with the parent's winding.
  // At level 1 the 8 faces become 32 and the 6 points gain 12 edge midpoints, making 18.
  void subdivide(uint32_t a, uint32_t b, uint32_t c, unsigned int level)
  {
    if (level == 0) {
      parts.pointsIndices.insert(parts.pointsIndices.end(), {a, b, c});
      return;
    }
    const uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    subdivide(a, ab, ca, level - 1);
    subdivide(ab, b, bc, level - 1);
    subdivide(ab, bc, ca, level - 1);
    subdivide(ca, bc, c, level - 1);
  }
};

template <class T> OvMesh_<T> buildGeodesicSphere(const char* name, T r, unsigned int level)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  // Each level makes four triangles of one.
  if (!canIndex(name, 4 * std::pow(4.0, double(level)) + 2, 24 * std::pow(4.0, double(level))))
    return OvMesh_<T>();
  // The check above also bounds the recursion: level 12 passes, while level 13 would need 72 *
  // 4^13 = 4831838208 output vertices and is refused.
  OvMeshParts<T> parts;
  parts.points = {{0, -r, 0}, {r, 0, 0}, {0, r, 0}, {-r, 0, 0}, {0, 0, -r}, {0, 0, r}};
  static const uint32_t faces[8][3] = {{4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0},
                                       {1, 0, 5}, {2, 1, 5}, {3, 2, 5}, {0, 3, 5}};
  // The base points of a negative radius lie opposite their directions; the midpoints go
  // where their edges are, on the sphere of the radius's size, not across the sphere from them.
  Geodesic<T> geodesic{parts, std::fabs(r), {}};
  // Ascending order matters when base points coincide, as for radius 0: insert leaves an existing
  // key alone, so the lowest index stays.
  for (uint32_t i = 0; i < parts.points.size(); ++i)
    geodesic.remember(i);
  for (const auto& face : faces)
    geodesic.subdivide(face[0], face[1], face[2], level);
  parts.polygons.push_back(Set(OvMesh_<T>::eTriangles, static_cast<uint32_t>(parts.pointsIndices.size() / 3), 0));
  return parts.finish(false, false);
}

} // namespace

OvMesh_<float> createSphere(float radius, unsigned int slices, unsigned int stacks, bool textureCoordinates)
{
  return buildSphere("createSphere", radius, slices, stacks, textureCoordinates);
}

OvMesh_<double> createSphered(double radius, unsigned int slices, unsigned int stacks, bool textureCoordinates)
{
  return buildSphere("createSphered", radius, slices, stacks, textureCoordinates);
}

OvMesh_<float> createGeodesicSphere(float radius, unsigned int level)
{
  return buildGeodesicSphere("createGeodesicSphere", radius, level);
}

OvMesh_<double> createGeodesicSphered(double radius, unsigned int level)
{
  return buildGeodesicSphere("createGeodesicSphered", radius, level);
}

} // namespace OvGraphics
