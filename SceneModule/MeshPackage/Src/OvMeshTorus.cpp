#include "MeshPackage/OvMeshTorus.h"

#include "MeshPackage/Src/OvMeshParts.h"

#include <cmath>

using namespace OvFoundation;

namespace OvGraphics {

namespace {

using namespace MeshDetail;

template <class T> OvMesh_<T> buildTorus(const char* name, T r, T R, unsigned int N, unsigned int M, bool withTextures)
{
  typedef typename OvMesh_<T>::OvPolygonSet Set;
  if (!canIndex(name, (double(M) + 1) * (double(N) + 1), double(M) * (2 * double(N) + 2)))
    return OvMesh_<T>();
  OvMeshParts<T> parts;
  // Without segments around the tube or around the ring there is no point to join: the torus is
  // left empty rather than closed over points it does not have.
  if (N == 0 || M == 0)
    return parts.finish(true, withTextures);
  // Negative radii describe the same surface (turned half a turn about the tube or the ring);
  // taken as given they would turn it inside out against its normals.
  r = std::abs(r);
  R = std::abs(R);
  for (unsigned int i = 0; i < M; ++i) {
    const double phi = i * cTwoPi / M;
    for (unsigned int j = 0; j < N; ++j) {
      const double theta = j * (-cTwoPi) / N;
      const double rho = double(R) + double(r) * std::cos(theta);
      parts.points.push_back(OvVec3<T>(T(std::cos(phi) * rho), T(double(r) * std::sin(theta)), T(std::sin(phi) * rho)));
      parts.normals.push_back(OvVec3<float>(float(std::cos(phi) * std::cos(theta)), float(std::sin(theta)),
                                            float(std::sin(phi) * std::cos(theta))));
    }
  }
  for (unsigned int i = 0; i <= M; ++i)
    for (unsigned int j = 0; j <= N; ++j)
      parts.textureCoordinates.push_back(OvVec2<float>(float(double(i) / M), float(double(j) / N)));
  for (unsigned int i = 0; i < M; ++i) {
    const unsigned int next = i + 1 == M ? 0 : i + 1;
    parts.polygons.push_back(Set(OvMesh_<T>::eTriangleStrip, 2 * N, 2 * i * (N + 1)));
    for (unsigned int j = 0; j < N; ++j) {
      parts.pointsIndices.push_back(i * N + j);
      parts.pointsIndices.push_back(next * N + j);
    }
    parts.pointsIndices.push_back(i * N);
    parts.pointsIndices.push_back(next * N);
    for (unsigned int j = 0; j <= N; ++j) {
      parts.textureCoordinatesIndices.push_back(i * (N + 1) + j);
      parts.textureCoordinatesIndices.push_back((i + 1) * (N + 1) + j);
    }
  }
  parts.normalsIndices = parts.pointsIndices;
  return parts.finish(true, withTextures);
}

} // namespace

OvMesh_<float> createTorus(float tubeRadius, float ringRadius, unsigned int tubeSegments, unsigned int ringSegments,
                           bool textureCoordinates)
{
  return buildTorus("createTorus", tubeRadius, ringRadius, tubeSegments, ringSegments, textureCoordinates);
}

OvMesh_<double> createTorusd(double tubeRadius, double ringRadius, unsigned int tubeSegments, unsigned int ringSegments,
                             bool textureCoordinates)
{
  return buildTorus("createTorusd", tubeRadius, ringRadius, tubeSegments, ringSegments, textureCoordinates);
}

} // namespace OvGraphics
