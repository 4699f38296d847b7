#pragma once

#include "MeshPackage/OvMesh.h"

#include "ObjectPackage/OvException.h"

#include <string>

namespace OvGraphics {
namespace MeshDetail {

// The local arrays a shape generator fills before it hands them to the mesh: point, normal and
// texture-coordinate arrays with an index list each, and the polygon sets.
template <class T> struct OvMeshParts
{
  typedef OvMesh_<T> Mesh;
  typedef typename Mesh::OvPolygonSet Set;

  std::vector<OvFoundation::OvVec3<T>> points;
  std::vector<uint32_t> pointsIndices;
  std::vector<OvFoundation::OvVec3<float>> normals;
  std::vector<uint32_t> normalsIndices;
  std::vector<OvFoundation::OvVec2<float>> textureCoordinates;
  std::vector<uint32_t> textureCoordinatesIndices;
  std::vector<Set> polygons;

  uint32_t nbIndices() const { return static_cast<uint32_t>(pointsIndices.size()); }

  // Appends everything to the mesh with the attribute bits asked for, switches merging off and
  // computes the output stage.
  void finish(Mesh& mesh, bool withNormals, bool withTextures) const
  {
    mesh.addPoints(points);
    mesh.addPointsIndices(pointsIndices);
    mesh.containsPoints(true);
    if (withNormals) {
      mesh.addNormals(normals);
      mesh.addNormalsIndices(normalsIndices);
      mesh.containsNormals(true);
    }
    if (withTextures) {
      mesh.addTextureCoordinates(textureCoordinates);
      mesh.addTextureCoordinatesIndices(textureCoordinatesIndices);
      mesh.containsTextureCoordinates(true);
    }
    mesh.addPolygons(polygons);
    mesh.tryToMerge(false);
    mesh.computeBuffers();
  }

  Mesh finish(bool withNormals, bool withTextures) const
  {
    Mesh mesh;
    finish(mesh, withNormals, withTextures);
    return mesh;
  }
};

// Whether a mesh of that many points (or other attribute values) and polygon corners can be built.
// Every index is 32 bits wide, and the output stage makes each flattened corner a vertex of its
// own, at most three per corner of a strip, fan or quad: past that the indices would wrap round
// and name the wrong points. The counts are taken in double so that they cannot wrap themselves.
// A refused mesh is reported under the generator's name and nothing is built.
inline bool canIndex(const char* function, double values, double corners)
{
  const double limit = 4294967295.0;
  if (values <= limit && 3.0 * corners <= limit)
    return true;
  OvFoundation::OvException::create(std::string("OvFoundation::") + function +
                                    ": the counts given make more points than one mesh can index.");
  return false;
}

// 2π as the generators use it.
const double cTwoPi = 6.283185307179586;
const double cPi = 3.141592653589793;

} // namespace MeshDetail
} // namespace OvGraphics
