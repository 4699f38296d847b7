/*
 * Checks boxes and cubes in two ways: by the points, indices and sets they store, and by the
 * triangles drawn from them. The stored data is compared with literal values or counts worked out
 * by hand. The drawn triangles come from the tesselated stage, where forEachTriangle unrolls
 * strips and quads and hands the corners to expectOutwardFaces. That check takes float and double
 * meshes alike, but needs a convex shape centred on the origin.
 */
#include "MeshPackage/OvMeshBox.h"

#include <gtest/gtest.h>

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

typedef OvMesh_<float> Mesh;

// Calls f(a, b, c) for every triangle of the output stage, strips with their winding kept.
template <class M, class F> void forEachTriangle(const M& mesh, F f)
{
  const std::vector<uint32_t>& indices = mesh.getTesselatedIndices();
  for (const auto& set : mesh.getTesselatedPolygons()) {
    const uint32_t s = set.mStartIndex;
    for (uint32_t k = 0; k < set.mNumber; ++k) {
      switch (set.mType) {
      case M::eTriangles:
        f(indices[s + 3 * k], indices[s + 3 * k + 1], indices[s + 3 * k + 2]);
        break;
      case M::eTriangleStrip:
        // A strip's winding flips with each step, so odd triangles swap their first two corners.
        // Indices 0, 8, 1, 9 give (0, 8, 1) and then (1, 8, 9), both turning the same way.
        if (k % 2 == 0)
          f(indices[s + k], indices[s + k + 1], indices[s + k + 2]);
        else
          f(indices[s + k + 1], indices[s + k], indices[s + k + 2]);
        break;
      case M::eQuads:
        f(indices[s + 4 * k], indices[s + 4 * k + 1], indices[s + 4 * k + 2]);
        f(indices[s + 4 * k], indices[s + 4 * k + 2], indices[s + 4 * k + 3]);
        break;
      default:
        // FAIL returns from this function only: the walk stops here and the calling test goes on,
        // marked as failed.
        FAIL() << "unexpected set type " << set.mType;
      }
    }
  }
}

// Every triangle faces outwards: its winding normal agrees with its vertices' normals and with the
// direction from the centre.
template <class M> void expectOutwardFaces(const M& mesh)
{
  forEachTriangle(mesh, [&mesh](uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = mesh.getPointsBuffer();
    const auto cross = (p[b] - p[a]).cross(p[c] - p[a]);
    const auto centre = (p[a] + p[b] + p[c]) / 3;
    // The centroid serves as the outward direction because the shape surrounds the origin. A
    // triangle without area gives 0 and fails too.
    EXPECT_GT(cross.dot(centre), 0) << a << " " << b << " " << c;
    const OvVec3f n = mesh.getNormalsBuffer()[a];
    // Normals are read as floats for a double mesh as well, so the dot product is written out in
    // double.
    EXPECT_GT(double(cross.x) * n.x + double(cross.y) * n.y + double(cross.z) * n.z, 0);
  });
}

} // namespace

TEST(OvMeshBoxTest, UnitDivisionBoxHasTheRingsCapsAndStripsOfItsLattice)
{
  const Mesh box = createBox(2, 2, 2, 1, 1, 1, false);
  // Each corner comes twice, as the end of one side and the start of the next, so that sides share
  // no points at the edges.
  const std::vector<OvVec3f> ring0 = {{1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, 1, -1},
                                      {-1, 1, -1}, {1, 1, -1},   {1, 1, -1},   {1, -1, -1}};
  // Two rings of 8 points, then two caps of 4. The assertion also guards the indexing below.
  ASSERT_EQ(box.getPoints().size(), 24u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(box.getPoints()[i], ring0[i]) << i;
    EXPECT_EQ(box.getPoints()[i + 8], OvVec3f(ring0[i].x, ring0[i].y, 1)) << i;
  }
  const std::vector<OvVec3f> backCap = {{1, -1, -1}, {-1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(box.getPoints()[16 + i], backCap[i]);
    EXPECT_EQ(box.getPoints()[20 + i], OvVec3f(backCap[i].x, backCap[i].y, 1));
  }
  // The caps take their two rows in opposite order, 18 before 16 but 20 before 22, which turns one
  // towards -z and the other towards +z.
  EXPECT_EQ(box.getPointsIndices(), (std::vector<uint32_t>{0, 8,  1, 9,  2,  10, 3,  11, 4,  12, 5,  13,
                                                           6, 14, 7, 15, 18, 16, 19, 17, 20, 22, 21, 23}));
  ASSERT_EQ(box.getPolygons().size(), 6u);
  for (uint32_t s = 0; s < 6; ++s) {
    EXPECT_EQ(box.getPolygons()[s].mType, Mesh::eTriangleStrip);
    EXPECT_EQ(box.getPolygons()[s].mNumber, 2u);
    // A strip of 2 triangles uses 4 indices.
    EXPECT_EQ(box.getPolygons()[s].mStartIndex, 4 * s);
  }
  EXPECT_EQ(box.getNormals().size(), 6u);
  EXPECT_EQ(box.getTextureCoordinatesIndices(), box.getPointsIndices());
  EXPECT_TRUE(box.contains(Mesh::eContainsPoints | Mesh::eContainsNormals | Mesh::eContainsTextureCoordinates));
  EXPECT_FALSE(box.isTryingToMerge());
  EXPECT_FALSE(box.getGenerateNormals());
  EXPECT_EQ(box.getNbVertices(), 24u);
  expectOutwardFaces(box);
}

TEST(OvMeshBoxTest, DividedBoxesCountTheirPointsAndStrips)
{
  struct Row
  {
    unsigned int nx, ny, nz;
    std::size_t points, strips;
  };
  // Points are 2(nx+1 + ny+1)(nz+1) on the sides plus 2(nx+1)(ny+1) on the caps; strips are 4nz +
  // 2ny. For 3x2x4 that is 70 + 24 = 94 points and 16 + 4 = 20 strips.
  const Row rows[] = {{3, 2, 4, 94, 20}, {1, 1, 1, 24, 6}, {2, 5, 1, 2 * 18 + 2 * 18, 4 + 10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.nx << "x" << row.ny << "x" << row.nz);
    for (bool textures : {false, true}) {
      const Mesh box = createBox(3, 2, 1, row.nx, row.ny, row.nz, textures);
      EXPECT_EQ(box.getPoints().size(), row.points);
      EXPECT_EQ(box.getPolygons().size(), row.strips);
      // Holds for both values of the flag, whereas a cube made with false has no texture
      // coordinates.
      EXPECT_TRUE(box.contains(Mesh::eContainsTextureCoordinates));
      expectOutwardFaces(box);
    }
    const OvMesh_<double> boxd = createBoxd(3, 2, 1, row.nx, row.ny, row.nz, true);
    EXPECT_EQ(boxd.getPoints().size(), row.points);
    expectOutwardFaces(boxd);
  }
}

TEST(OvMeshBoxTest, CubeHasSixQuadsOfFourCorners)
{
  const Mesh cube = createCube(2, 4, 6, false);
  ASSERT_EQ(cube.getPoints().size(), 24u);
  OvVec3f minimum = cube.getPoints()[0], maximum = minimum;
  for (const OvVec3f& p : cube.getPoints()) {
    minimum = OvVec3f::getMinimum(minimum, p);
    maximum = OvVec3f::getMaximum(maximum, p);
  }
  EXPECT_EQ(minimum, OvVec3f(-1, -2, -3));
  EXPECT_EQ(maximum, OvVec3f(1, 2, 3));
  EXPECT_FALSE(cube.contains(Mesh::eContainsTextureCoordinates));
  ASSERT_EQ(cube.getPolygons().size(), 1u);
  EXPECT_EQ(cube.getPolygons()[0].mType, Mesh::eQuads);
  EXPECT_EQ(cube.getPolygons()[0].mNumber, 6u);
  // This is no offset into the cube's 24 corners, so code that walks the triangles has to start
  // from the tesselated sets instead.
  EXPECT_EQ(cube.getPolygons()[0].mStartIndex, 0xFFFFFFFFu);
  expectOutwardFaces(cube);

  const Mesh textured = createCube(1, 1, 1, true);
  EXPECT_TRUE(textured.contains(Mesh::eContainsTextureCoordinates));
  EXPECT_EQ(textured.getTextureCoordinates().size(), 24u);

  // The double cube rounds its half extents to float first.
  const OvMesh_<double> cubed = createCubed(0.1, 0.2, 0.3, false);
  // The comparison below is exact: half of 0.1f widened to double is about 7e-10 away from 0.05,
  // so half extents kept in double would not match.
  const Mesh cubef = createCube(0.1f, 0.2f, 0.3f, false);
  for (std::size_t i = 0; i < 24; ++i)
    EXPECT_EQ(cubed.getPoints()[i], OvVec3<double>(cubef.getPoints()[i]));
}
