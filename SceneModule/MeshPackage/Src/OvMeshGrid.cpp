/*
 * Builds flat meshes at z = 0 between two opposite corners, either as the lines of a grid or as
 * filled triangle strips. A builder first asks canIndex, then pushes lattice points into a local
 * OvMeshParts, writes indices that refer to them, and hands the result to finishFlat. The index
 * arithmetic depends on the push order, column by column in i with j running fastest, so the point
 * loops and the index formulas have to change together. A refused count yields a
 * default-constructed mesh.
 */
#include "MeshPackage/OvMeshGrid.h"

#include "MeshPackage/Src/OvMeshParts.h"

using namespace OvFoundation;

namespace OvGraphics {

namespace {

using namespace MeshDetail;

// Pushes one point and one texture coordinate together, so both arrays stay in step and finishFlat
// can reuse the point indices for the texture coordinates.
template <class T>
void addLatticePoint(OvMeshParts<T>& parts, const OvVec2<T>& a, const OvVec2<T>& b, unsigned int i, unsigned int j,
                     unsigned int nx, unsigned int ny)
{
  // A count of 0 has its one lattice line at the first corner rather than at 0/0.
  const double fi = nx != 0 ? double(i) / double(nx) : 0.0, fj = ny != 0 ? double(j) / double(ny) : 0.0;
  const T dx = b.x - a.x, dy = b.y - a.y;
  parts.points.push_back(OvVec3<T>(T(double(a.x) + double(dx) * fi), T(double(a.y) + double(dy) * fj), T(0)));
  parts.textureCoordinates.push_back(OvVec2<float>(float(fi), float(fj)));
}

// A flat mesh needs a single normal, so each corner refers to normal 0. The index list has to be
// complete before this call, because its size and contents are copied here.
template <class T> OvMesh_<T> finishFlat(OvMeshParts<T>& parts, bool withTextures, float normalZ = 1)
{
  parts.normals.assign(1, OvVec3<float>(0, 0, normalZ));
  parts.normalsIndices.assign(parts.pointsIndices.size(), 0u);
  parts.textureCoordinatesIndices = parts.pointsIndices;
  return parts.finish(true, withTextures);
}

template <class T>
OvMesh_<T> buildGrid(const char* name, const OvVec2<T>& a, const OvVec2<T>& b, unsigned int nx, unsigned int ny,
                     bool withTextures)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  // The loops below run to i <= nx and would not end for the largest unsigned value; this check
  // refuses such a count first.
  if (!canIndex(name, 2 * (double(nx) + double(ny)), 2 * (double(nx) + double(ny) + 2)))
    return OvMesh_<T>();
  OvMeshParts<T> parts;
  // The border needs two rows and two columns of the lattice; with a count of 0 there is none.
  if (nx == 0 || ny == 0)
    return finishFlat(parts, withTextures);
  for (unsigned int i = 0; i <= nx; ++i)
    for (unsigned int j = 0; j <= ny; ++j)
      if (i == 0 || i == nx || j == 0 || j == ny)
        addLatticePoint(parts, a, b, i, j, nx, ny);
  auto line = [&parts](uint32_t p, uint32_t q) { parts.pointsIndices.insert(parts.pointsIndices.end(), {p, q}); };
  // The first column holds ny + 1 points and each inner column just two, its ends. With nx = 3 and
  // ny = 2 the columns are 0-2, 3-4, 5-6 and 7-9, so the last one starts at 2 * 3 + 2 - 1 = 7.
  const uint32_t lastColumn = 2 * nx + ny - 1;
  for (unsigned int j = 0; j <= ny; ++j)
    line(j, lastColumn + j);
  line(0, ny);
  for (unsigned int i = 1; i < nx; ++i)
    line(ny + 1 + 2 * (i - 1), ny + 2 + 2 * (i - 1));
  line(lastColumn, 2 * nx + 2 * ny - 1);
  parts.polygons.push_back(Set(OvMesh_<T>::eLines, parts.nbIndices() / 2, 0));
  return finishFlat(parts, withTextures);
}

template <class T>
OvMesh_<T> buildPlane(const char* name, const OvVec2<T>& a, const OvVec2<T>& b, unsigned int nx, unsigned int ny,
                      bool withTextures)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  if (!canIndex(name, (double(nx) + 1) * (double(ny) + 1), 2 * double(nx) * (double(ny) + 1)))
    return OvMesh_<T>();
  OvMeshParts<T> parts;
  for (unsigned int i = 0; i <= nx; ++i)
    for (unsigned int j = 0; j <= ny; ++j)
      addLatticePoint(parts, a, b, i, j, nx, ny);
  for (unsigned int i = 0; i < nx; ++i) {
    // The strip's start is the index count before its own corners are added, so the set is pushed
    // first. With nx = 2 and ny = 1 the strips are 0 2 1 3 and 2 4 3 5, starting at 0 and 4 with
    // two triangles each.
    parts.polygons.push_back(Set(OvMesh_<T>::eTriangleStrip, 2 * ny, parts.nbIndices()));
    for (unsigned int j = 0; j <= ny; ++j) {
      parts.pointsIndices.push_back(i * (ny + 1) + j);
      parts.pointsIndices.push_back((i + 1) * (ny + 1) + j);
    }
  }
  // The strips turn counter-clockwise seen from +z when both extents have one sign and clockwise
  // when exactly one is negative: the normal follows, so that the lit side is the front side.
  const bool mirrored = (double(b.x) - double(a.x)) * (double(b.y) - double(a.y)) < 0;
  return finishFlat(parts, withTextures, mirrored ? -1.0f : 1.0f);
}

} // namespace

OvMesh_<float> createGrid(const OvVec2<float>& first, const OvVec2<float>& opposite, unsigned int nx, unsigned int ny,
                          bool textureCoordinates)
{
  return buildGrid("createGrid", first, opposite, nx, ny, textureCoordinates);
}

OvMesh_<double> createGridd(const OvVec2<double>& first, const OvVec2<double>& opposite, unsigned int nx,
                            unsigned int ny, bool textureCoordinates)
{
  return buildGrid("createGridd", first, opposite, nx, ny, textureCoordinates);
}

OvMesh_<float> createPlane(const OvVec2<float>& first, const OvVec2<float>& opposite, unsigned int nx, unsigned int ny,
                           bool textureCoordinates)
{
  return buildPlane("createPlane", first, opposite, nx, ny, textureCoordinates);
}

OvMesh_<double> createPlaned(const OvVec2<double>& first, const OvVec2<double>& opposite, unsigned int nx,
                             unsigned int ny, bool textureCoordinates)
{
  return buildPlane("createPlaned", first, opposite, nx, ny, textureCoordinates);
}

} // namespace OvGraphics
