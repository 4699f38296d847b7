#include "MeshPackage/OvMeshArea.h"

#include "MeshPackage/OvTriangulator.h"
#include "MeshPackage/Src/OvMeshParts.h"

#include "MathPackage/OvMathUtils.h"
#include "ObjectPackage/OvException.h"

using namespace OvFoundation;

namespace OvGraphics {

namespace {

using namespace MeshDetail;

bool almostEqual(float a, float b)
{
  return isFloatAlmostEqual(a, b, 4);
}
bool almostEqual(double a, double b)
{
  return isDoubleAlmostEqual(a, b, 4);
}

template <class T> bool samePoint(const OvVec2<T>& a, const OvVec2<T>& b)
{
  return almostEqual(a.x, b.x) && almostEqual(a.y, b.y);
}

template <class T> bool buildArea(OvMesh_<T>& mesh, const std::vector<OvVec2<T>>& outline, bool facingUp, T height)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  std::vector<OvVec2<T>> points;
  for (const OvVec2<T>& p : outline)
    if (points.empty() || !samePoint(points.back(), p))
      points.push_back(p);
  if (points.size() > 1 && samePoint(points.back(), points.front()))
    points.pop_back();
  if (points.size() < 3) {
    OvException::create("OvFoundation::create3DArea: cannot create a 3D area with less than 3 points.");
    return false;
  }
  OvGLUTriangulator<T, OvVec2<T>, OvPermutation01> triangulator;
  triangulator.setVertices(points);
  if (!triangulator.triangulate())
    return false;
  std::vector<unsigned int> indices;
  triangulator.getTriangleIndices(indices);
  const std::vector<OvVec2<T>>& vertices = triangulator.getVertices();
  OvVec2<T> minimum = vertices.front(), maximum = vertices.front();
  for (const OvVec2<T>& v : vertices) {
    minimum.x = std::min(minimum.x, v.x);
    minimum.y = std::min(minimum.y, v.y);
    maximum.x = std::max(maximum.x, v.x);
    maximum.y = std::max(maximum.y, v.y);
  }
  // An outline without extent along an axis (all on one line) gets 0 along it, not 0 / 0.
  auto fraction = [](T value, T low, T high) { return high == low ? 0.0f : float((value - low) / (high - low)); };
  OvMeshParts<T> parts;
  const OvVec3<float> normal(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
  for (const OvVec2<T>& v : vertices) {
    parts.points.push_back(OvVec3<T>(v.x, height, v.y));
    parts.normals.push_back(normal);
    parts.textureCoordinates.push_back(
        OvVec2<float>(fraction(v.x, minimum.x, maximum.x), fraction(v.y, minimum.y, maximum.y)));
  }
  // Each triangle is turned to face the way of the normal: seen from that side it runs as the
  // mesh's front faces do, whichever way round the outline ran. (An outline's (x, y) become the
  // points' (x, z), so a triangle turning counter-clockwise in the outline's plane faces down.)
  const bool frontUp = facingUp == mesh.useCCW();
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const OvVec2<T>& a = vertices[indices[i]];
    const OvVec2<T>& b = vertices[indices[i + 1]];
    const OvVec2<T>& c = vertices[indices[i + 2]];
    const T turn = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (frontUp ? turn > T(0) : turn < T(0))
      std::swap(indices[i + 1], indices[i + 2]);
  }
  parts.pointsIndices.assign(indices.begin(), indices.end());
  parts.normalsIndices = parts.pointsIndices;
  parts.textureCoordinatesIndices = parts.pointsIndices;
  parts.polygons.push_back(Set(OvMesh_<T>::eTriangles, static_cast<uint32_t>(indices.size() / 3)));
  parts.finish(mesh, true, true);
  return true;
}

// The cross-section points of every path point: the point moved by k1 and by k2 along the side.
template <class T> OvMeshParts<T> ribbonParts(const std::vector<OvVec3<T>>& path, T k1, T k2, const OvVec3<T>& up)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  OvMeshParts<T> parts;
  const std::size_t n = path.size();
  OvVec3<T> stored(up.y, up.x, T(0));
  for (std::size_t i = 0; i < n; ++i) {
    OvVec3<T> d;
    if (i + 1 == n) {
      d = stored;
    } else if (i == 0) {
      d = (path[1] - path[0]).normalized();
      // Without a point between the ends the last section follows the one segment, as the
      // first does; the up-derived direction is left only for a path of one point.
      if (n == 2)
        stored = d;
    } else {
      d = ((path[i] - path[i - 1]) + (path[i + 1] - path[i])).normalized();
      stored = d;
    }
    const OvVec3<T> s = d.cross(up);
    parts.points.push_back(path[i] + s * k1);
    parts.points.push_back(path[i] + s * k2);
  }
  for (uint32_t i = 0; i < 2 * n; ++i)
    parts.pointsIndices.push_back(i);
  if (n > 0)
    parts.polygons.push_back(Set(OvMesh_<T>::eTriangleStrip, static_cast<uint32_t>(2 * n - 2), 0));
  return parts;
}

template <class T> OvMesh_<T> buildRibbon(const std::vector<OvVec3<T>>& path, T width, const OvVec3<T>& up)
{
  return ribbonParts(path, T(0), width, up).finish(false, false);
}

template <class T>
bool fillRibbon(OvMesh_<T>& mesh, const std::vector<OvVec3<T>>& path, T width, T offset, const OvVec3<T>& up)
{
  ribbonParts(path, width * T(0.5) + offset, offset - width * T(0.5), up).finish(mesh, false, false);
  mesh.containsNormals(false);
  mesh.containsTextureCoordinates(false);
  return true;
}

} // namespace

bool create3DArea(OvMesh_<float>& mesh, const std::vector<OvVec2<float>>& outline, bool facingUp, float height)
{
  return buildArea(mesh, outline, facingUp, height);
}

bool create3DAread(OvMesh_<double>& mesh, const std::vector<OvVec2<double>>& outline, bool facingUp, double height)
{
  return buildArea(mesh, outline, facingUp, height);
}

OvMesh_<float> create3DRibbon(const std::vector<OvVec3<float>>& path, int width, const OvVec3<float>& up)
{
  return buildRibbon(path, float(width), up);
}

OvMesh_<double> create3DRibbond(const std::vector<OvVec3<double>>& path, int width, const OvVec3<double>& up)
{
  return buildRibbon(path, double(width), up);
}

bool create3DRibbon(OvMesh_<float>& mesh, const std::vector<OvVec3<float>>& path, float width, float offset,
                    const OvVec3<float>& up)
{
  return fillRibbon(mesh, path, width, offset, up);
}

bool create3DRibbond(OvMesh_<double>& mesh, const std::vector<OvVec3<double>>& path, double width, double offset,
                     const OvVec3<double>& up)
{
  return fillRibbon(mesh, path, width, offset, up);
}

} // namespace OvGraphics
