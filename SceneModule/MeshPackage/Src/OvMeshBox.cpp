/*
 * Builds axis-aligned boxes centred on the origin, in float or double. One builder lays a
 * subdivided lattice and indexes it with triangle strips; the other emits six plain quads from a
 * constant table. Both fill a local OvMeshParts with points, normals, texture coordinates and
 * their index lists, then hand it to finish, which yields the mesh. The public functions choose
 * the number type and pass full extents on, halved first for the cube.
 */
#include "MeshPackage/OvMeshBox.h"

#include "MeshPackage/Src/OvMeshParts.h"

#include <cmath>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

using MeshDetail::OvMeshParts;

// The fraction i/n of a lattice coordinate; a count of 0 has its one coordinate at 0, not at 0/0.
float fraction(unsigned int i, float n)
{
  return n != 0.0f ? float(i) / n : 0.0f;
}

// Points go in as nz + 1 rings around the sides, then the two caps; the index arithmetic further
// down relies on exactly that order. Zero divisions along an axis leave a single coordinate there,
// at one end of the interval.
template <class T>
OvMesh_<T> buildBox(const char* name, T sx, T sy, T sz, unsigned int nx, unsigned int ny, unsigned int nz)
{
  typedef OvMesh_<T> Mesh;
  const double cx = nx, cy = ny, cz = nz;
  // The sums are done in double because unsigned products could wrap round and pass as small. The
  // first is the point count, the second the index count: one division each way gives 2 * 8 + 8 =
  // 24 points and 16 + 8 = 24 indices.
  if (!MeshDetail::canIndex(name, (cz + 1) * (2 * (cx + cy) + 4) + 2 * (cx + 1) * (cy + 1),
                            4 * cz * (cx + cy + 2) + 4 * cy * (cx + 1)))
    return Mesh();
  OvMeshParts<T> parts;
  // A negative extent spans the same interval; taken as given it would mirror the lattice and
  // turn its faces inwards, away from their normals.
  sx = std::abs(sx);
  sy = std::abs(sy);
  sz = std::abs(sz);
  // With a count of 0 the step is infinite or NaN, but it is added only after the loop's single
  // point is stored, so it reaches no coordinate.
  const T dx = sx / T(nx), dy = sy / T(ny), dz = sz / T(nz);
  const T hx = sx / T(2), hy = sy / T(2), hz = sz / T(2);
  const float fx = float(nx), fy = float(ny), fz = float(nz);
  // Each of the four sides owns both its end points, hence the 4 extra: points on a box edge are
  // stored once per face, since the faces differ in texture coordinates there.
  const unsigned int ring = 2 * (nx + ny) + 4;

  T z = -hz;
  // A ring walks the sides y = -hy, x = -hx, y = hy, x = hx. The runs table below must list them
  // in this same order.
  for (unsigned int k = 0; k <= nz; ++k, z += dz) {
    const float fk = fraction(k, fz);
    T x = hx;
    for (unsigned int i = 0; i <= nx; ++i, x -= dx) {
      parts.points.push_back(OvVec3<T>(x, -hy, z));
      parts.textureCoordinates.push_back(OvVec2<float>(1.0f - fraction(i, fx), fk));
    }
    T y = -hy;
    for (unsigned int j = 0; j <= ny; ++j, y += dy) {
      parts.points.push_back(OvVec3<T>(-hx, y, z));
      parts.textureCoordinates.push_back(OvVec2<float>(fk, fraction(j, fy)));
    }
    x = -hx;
    for (unsigned int i = 0; i <= nx; ++i, x += dx) {
      parts.points.push_back(OvVec3<T>(x, hy, z));
      parts.textureCoordinates.push_back(OvVec2<float>(fraction(i, fx), 1.0f - fk));
    }
    // This side is walked downwards in y, so v is 1 - j/ny: it still grows with y, as on the
    // opposite side.
    y = hy;
    for (unsigned int j = 0; j <= ny; ++j, y -= dy) {
      parts.points.push_back(OvVec3<T>(hx, y, z));
      parts.textureCoordinates.push_back(OvVec2<float>(1.0f - fk, 1.0f - fraction(j, fy)));
    }
  }
  // Cap 0 lies at -hz and cap 1 at hz, with the same point order. Flipping u on the second makes
  // it run left to right on both when seen from outside.
  for (int cap = 0; cap < 2; ++cap) {
    T y = -hy;
    for (unsigned int j = 0; j <= ny; ++j, y += dy) {
      T x = hx;
      for (unsigned int i = 0; i <= nx; ++i, x -= dx) {
        parts.points.push_back(OvVec3<T>(x, y, cap == 0 ? -hz : hz));
        const float u = fraction(i, fx);
        parts.textureCoordinates.push_back(OvVec2<float>(cap == 0 ? u : 1.0f - u, fraction(j, fy)));
      }
    }
  }

  // The position in this list is the normal index used by the runs table and by the literals 5 and
  // 4 of the caps.
  parts.normals = {OvVec3<float>(1, 0, 0),  OvVec3<float>(-1, 0, 0), OvVec3<float>(0, 1, 0),
                   OvVec3<float>(0, -1, 0), OvVec3<float>(0, 0, 1),  OvVec3<float>(0, 0, -1)};
  // Must be called before the strip's corners are added, since it records the current index count
  // as the start. Three divisions make 6 triangles from the 8 indices that follow.
  auto strip = [&parts](unsigned int divisions) {
    parts.polygons.push_back(typename Mesh::OvPolygonSet(Mesh::eTriangleStrip, 2 * divisions,
                                                         static_cast<uint32_t>(parts.pointsIndices.size())));
  };
  auto corner = [&parts](uint32_t a, uint32_t b, uint32_t normal) {
    parts.pointsIndices.push_back(a);
    parts.pointsIndices.push_back(b);
    parts.normalsIndices.push_back(normal);
    parts.normalsIndices.push_back(normal);
  };
  for (unsigned int k = 0; k < nz; ++k) {
    // b is the first point of the current side in the lower ring, and adding ring reaches the
    // point above it. For nx = 2 and ny = 1 it takes the values 0, 3, 5 and 8, and ends at 10, the
    // ring size.
    uint32_t b = k * ring;
    const unsigned int runs[4][2] = {{nx, 3}, {ny, 1}, {nx, 2}, {ny, 0}};
    for (const auto& run : runs) {
      strip(run[0]);
      for (unsigned int u = 0; u <= run[0]; ++u)
        corner(b + u, b + u + ring, run[1]);
      b += run[0] + 1;
    }
  }
  // The caps start after the nz + 1 rings. For nx = 2, ny = 1, nz = 1 the ring is 10, so c1 = 20,
  // c2 = 26 and the points end at 32.
  const uint32_t c1 = (nz + 1) * ring;
  const uint32_t c2 = c1 + (nx + 1) * (ny + 1);
  for (unsigned int j = 0; j < ny; ++j) {
    strip(nx);
    for (unsigned int u = 0; u <= nx; ++u)
      corner(c1 + (j + 1) * (nx + 1) + u, c1 + j * (nx + 1) + u, 5);
  }
  // The two rows of a pair are swapped compared with the cap at -hz: the same point order seen
  // from the other side needs the opposite winding to face outwards.
  for (unsigned int j = 0; j < ny; ++j) {
    strip(nx);
    for (unsigned int u = 0; u <= nx; ++u)
      corner(c2 + j * (nx + 1) + u, c2 + (j + 1) * (nx + 1) + u, 4);
  }
  // Points and texture coordinates were pushed in step, so one index list serves both; normals
  // keep their own list because whole faces share one.
  parts.textureCoordinatesIndices = parts.pointsIndices;
  return parts.finish(true, true);
}

// Takes half extents, and computes in float even for a double mesh: the products are widened to T
// only when stored.
template <class T> OvMesh_<T> buildCube(float hx, float hy, float hz, bool withTextures)
{
  // As for the box: negative half extents span the same box, facing outwards.
  hx = std::abs(hx);
  hy = std::abs(hy);
  hz = std::abs(hz);
  typedef OvMesh_<T> Mesh;
  // Corners are signs that scale the half extents: with 1, 2, 3 the corner {-1, -1, 1} becomes
  // (-1, -2, 3). Each row lists them counter-clockwise seen from outside, so reordering a row can
  // turn its face inwards; the texture pairs follow the same order.
  struct FaceRow
  {
    float normal[3];
    int corners[4][3];
    float textures[4][2];
  };
  static const FaceRow faces[6] = {
      {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {{1, 0, 0}, {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
      {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}},
      {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
  };
  OvMeshParts<T> parts;
  for (const FaceRow& face : faces) {
    for (int k = 0; k < 4; ++k) {
      // Faces share no points. Point, normal and texture coordinate are pushed together, 24 of
      // each in the end, so this index is valid for all three lists.
      const uint32_t index = static_cast<uint32_t>(parts.points.size());
      parts.points.push_back(
          OvVec3<T>(T(face.corners[k][0] * hx), T(face.corners[k][1] * hy), T(face.corners[k][2] * hz)));
      parts.normals.push_back(OvVec3<float>(face.normal[0], face.normal[1], face.normal[2]));
      parts.textureCoordinates.push_back(OvVec2<float>(face.textures[k][0], face.textures[k][1]));
      parts.pointsIndices.push_back(index);
    }
  }
  parts.normalsIndices = parts.pointsIndices;
  parts.textureCoordinatesIndices = parts.pointsIndices;
  // A single set covers all six quads, taking the 24 indices four at a time.
  parts.polygons.push_back(typename Mesh::OvPolygonSet(Mesh::eQuads, 6));
  return parts.finish(true, withTextures);
}

} // namespace

OvMesh_<float> createBox(float sx, float sy, float sz, unsigned int nx, unsigned int ny, unsigned int nz, bool)
{
  return buildBox<float>("createBox", sx, sy, sz, nx, ny, nz);
}

OvMesh_<double> createBoxd(double sx, double sy, double sz, unsigned int nx, unsigned int ny, unsigned int nz, bool)
{
  return buildBox<double>("createBoxd", sx, sy, sz, nx, ny, nz);
}

// The extents are full lengths, halved here because the table's signs reach from -1 to 1: a size
// of 2 spans -1 to 1.
OvMesh_<float> createCube(float sx, float sy, float sz, bool textureCoordinates)
{
  return buildCube<float>(sx / 2.0f, sy / 2.0f, sz / 2.0f, textureCoordinates);
}

OvMesh_<double> createCubed(double sx, double sy, double sz, bool textureCoordinates)
{
  return buildCube<double>(float(sx) / 2.0f, float(sy) / 2.0f, float(sz) / 2.0f, textureCoordinates);
}

} // namespace OvGraphics
