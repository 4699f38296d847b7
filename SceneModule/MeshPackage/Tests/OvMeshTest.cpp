/*
 * Exercises the mesh template through its public calls, in float and in places in double, and
 * checks the results with GoogleTest. A typical test fills the source stage (value arrays, an
 * index array per attribute, the contains flags and the polygon sets), picks options such as
 * merging or generated normals, and then calls computeBuffers. That call flattens the sets and
 * builds the output stage, which the buffer getters read and computeVertices packs into bytes, so
 * options have to be set before it. Tables of rows carry the edge cases, with a scoped trace
 * naming the row that failed. Tests share no mesh; state carries over only within a test.
 */
#include "MeshPackage/OvMesh.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

// Most tests run on floats. The double alias serves where the width matters: narrowing to float
// records, scales no float can hold, and positions converted before they are compared.
typedef OvMesh_<float> Mesh;
typedef OvMesh_<double> MeshD;

// A mesh of triangles given by their corners, points only.
Mesh trianglesMesh(const std::vector<OvVec3f>& points, const std::vector<uint32_t>& indices)
{
  Mesh mesh;
  mesh.setPoints(points);
  mesh.setPointsIndices(indices);
  mesh.containsPoints(true);
  // The count is a whole-number division, so up to two trailing indices stay in the index array
  // without a set to cover them: five indices give one triangle and two spare corners. An empty
  // index list gives a set of 0 triangles.
  mesh.setPolygons({Mesh::eTriangles}, {static_cast<unsigned int>(indices.size() / 3)});
  return mesh;
}

// The cube's eight corners and its six sides as quads, counter-clockwise from outside.
Mesh quadCube()
{
  Mesh mesh;
  mesh.setPoints({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}});
  // The sides come in the order -z, +z, -y, +y, +x, -x, four indices each. The merging test lists
  // its six side normals in this same order, so the two lists must change together.
  mesh.setPointsIndices({0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 1, 2, 6, 5, 0, 4, 7, 3});
  mesh.containsPoints(true);
  mesh.setPolygons({Mesh::eQuads}, {6});
  return mesh;
}

// Copies the bytes rather than casting the pointer, which keeps clear of alignment and aliasing
// trouble. Bytes left over after the last whole group of four are dropped: 45 bytes give 11
// floats.
std::vector<float> asFloats(const std::vector<unsigned char>& bytes)
{
  std::vector<float> values(bytes.size() / 4);
  std::memcpy(values.data(), bytes.data(), values.size() * 4);
  return values;
}

} // namespace

TEST(OvMeshTest, DefaultStateAndFlags)
{
  Mesh mesh;
  EXPECT_TRUE(mesh.getPoints().empty());
  EXPECT_TRUE(mesh.getPolygons().empty());
  EXPECT_EQ(mesh.getNbVertices(), 0u);
  EXPECT_EQ(mesh.getUserSpace(), 0u);
  EXPECT_FALSE(mesh.contains(Mesh::eContainsPoints));
  // Asking for no bit at all succeeds, even on a mesh that has no bit set.
  EXPECT_TRUE(mesh.contains(0));
  EXPECT_TRUE(mesh.isTryingToMerge());
  EXPECT_TRUE(mesh.useCCW());
  EXPECT_FALSE(mesh.getGenerateNormals());
  EXPECT_FALSE(mesh.getGenerateTextureCoordinate());
  EXPECT_EQ(mesh.getCreaseAngle(), 0.0f);

  // Setting a crease angle also switches normal generation on. Switching generation off afterwards
  // leaves the angle as it was, so the two settings have to be checked apart.
  mesh.setCreaseAngle(0.5f);
  EXPECT_TRUE(mesh.getGenerateNormals());
  mesh.setGenerateNormals(false);
  EXPECT_FALSE(mesh.getGenerateNormals());
  EXPECT_EQ(mesh.getCreaseAngle(), 0.5f);

  mesh.containsPoints(true);
  // A mask of several bits must be met in full: the point bit alone does not satisfy points and
  // normals together.
  EXPECT_FALSE(mesh.contains(Mesh::eContainsPoints | Mesh::eContainsNormals));
  // User space adds up over calls, 3 + 2 = 5, rather than being replaced by the last one.
  mesh.addUserSpace(3);
  mesh.addUserSpace(2);
  EXPECT_EQ(mesh.getUserSpace(), 5u);
}

TEST(OvMeshTest, IndicesPerPolygonSet)
{
  struct Row
  {
    Mesh::OvPolygonType type;
    unsigned int number;
    unsigned int indices;
  };
  // The second column counts primitives, not corners. For n primitives, separate lines, triangles
  // and quads take 2n, 3n and 4n indices, while joined ones share corners: a line strip takes n +
  // 1, a triangle strip or fan n + 2, a quad strip 2n + 2. Points, line loops and polygons take n.
  // The last row casts a value outside the rows' named types and expects 0 indices.
  const Row rows[] = {{Mesh::ePoints, 4, 4},      {Mesh::eLines, 4, 8},           {Mesh::eLineStrip, 4, 5},
                      {Mesh::eLineLoop, 4, 4},    {Mesh::eTriangles, 2, 6},       {Mesh::eTriangleStrip, 3, 5},
                      {Mesh::eTriangleFan, 1, 3}, {Mesh::eQuads, 2, 8},           {Mesh::eQuadStrip, 3, 8},
                      {Mesh::ePolygon, 5, 5},     {Mesh::OvPolygonType(10), 5, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    EXPECT_EQ(Mesh::OvPolygonSet(row.type, row.number).getNbIndices(), row.indices);
  }
}

TEST(OvMeshTest, PolygonSetsFromTypesAndNumbers)
{
  Mesh mesh;
  mesh.addPolygons({Mesh::eTriangles}, {2});
  ASSERT_EQ(mesh.getPolygons().size(), 1u);
  // A set made from a type and a number has no place in an index list yet and holds this marker.
  // The sets that computeBuffers flattens carry real start indices instead.
  EXPECT_EQ(mesh.getPolygons()[0].mStartIndex, 0xFFFFFFFFu);

  // A size mismatch writes the mesh's line on the standard error stream and reports nothing
  // through the handlers; matching sizes, none at all included, write nothing.
  OvFoundation::OvType::initializeClass();
  OvFoundation::OvException::initializeClass();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  const char* const mismatch = "The polygons vector size and the number vector size must be equal\n";
  struct Row
  {
    const char* name;
    std::function<void(Mesh&)> change;
    const char* errors;
    std::size_t sets;
  };
  // The rows run in order on the one mesh, so their set counts depend on each other. The mesh
  // starts with one set; a mismatched add leaves it at 1, a mismatched set call empties it to 0,
  // and adding nothing keeps it at 0. Reordering the rows would change the expected counts.
  const Row rows[] = {
      {"adding a mismatch",
       [](Mesh& m) {
         m.addPolygons({Mesh::eTriangles, Mesh::eQuads}, {1, 2, 3});
       },
       mismatch, 1},
      {"setting a mismatch",
       [](Mesh& m) {
         m.setPolygons({Mesh::eTriangles, Mesh::eQuads}, {1, 2, 3});
       },
       mismatch, 0},
      {"adding nothing",
       [](Mesh& m) { m.addPolygons(std::vector<Mesh::OvPolygonType>(), std::vector<unsigned int>()); }, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OvFoundation::Testing::OvStandardStreams streams =
        OvFoundation::Testing::captureStandardStreams([&] { row.change(mesh); });
    EXPECT_EQ(streams.errors, row.errors);
    EXPECT_EQ(streams.output, "");
    EXPECT_EQ(reports.take(), std::vector<std::string>());
    EXPECT_EQ(mesh.getPolygons().size(), row.sets);
  }
}

TEST(OvMeshTest, FlatteningDropsPolygonSetsAndRebasesTheOthers)
{
  Mesh mesh;
  // Eight null points fill indices 0 to 7, and the loop then puts (i, 0, 0) at index 8 + i. The
  // polygon draws on the first group and the triangle on the second, so a triangle read from the
  // wrong corners would show in its x values.
  mesh.setPoints(std::vector<OvVec3f>(8, OvVec3f()));
  for (uint32_t i = 0; i < 8; ++i)
    mesh.addPoints({OvVec3f(float(i), 0, 0)});
  mesh.setPointsIndices({0, 1, 2, 3, 4, 8, 9, 10});
  mesh.containsPoints(true);
  // The polygon takes the first five indices and the triangle the last three, 8, 9 and 10. Once
  // the polygon is dropped, the triangle must start at 0 instead of 5 and yield the points with x
  // = 0, 1 and 2.
  mesh.setPolygons({Mesh::ePolygon, Mesh::eTriangles}, {5, 1});
  mesh.tryToMerge(false);
  mesh.computeBuffers();
  ASSERT_EQ(mesh.getTesselatedPolygons().size(), 1u);
  EXPECT_EQ(mesh.getTesselatedPolygons()[0].mType, Mesh::eTriangles);
  EXPECT_EQ(mesh.getTesselatedPolygons()[0].mStartIndex, 0u);
  ASSERT_EQ(mesh.getNbVertices(), 3u);
  EXPECT_EQ(mesh.getPointsBuffer()[0], OvVec3f(0, 0, 0));
  EXPECT_EQ(mesh.getPointsBuffer()[2], OvVec3f(2, 0, 0));

  Mesh strip;
  strip.setPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 2}, {3, 3, 3}});
  strip.setPointsIndices({0, 1, 2, 3, 4, 5});
  strip.containsPoints(true);
  // Two strip triangles use 2 + 2 = 4 indices, so the line set starts at 4 and brings the
  // flattened list to 6.
  strip.setPolygons({Mesh::eTriangleStrip, Mesh::eLines}, {2, 1});
  strip.computeBuffers();
  ASSERT_EQ(strip.getTesselatedPolygons().size(), 2u);
  EXPECT_EQ(strip.getTesselatedPolygons()[0].mStartIndex, 0u);
  EXPECT_EQ(strip.getTesselatedPolygons()[1].mStartIndex, 4u);
  EXPECT_EQ(strip.getTesselatedIndices().size(), 6u);
}

TEST(OvMeshTest, CornersAfterDroppedPolygonsKeepTheirOwnAttributes)
{
  // Polygon sets leave the flattened list, but the corners after them keep the normals, texture
  // coordinates and colours given for them, whether a polygon set comes first, between or last;
  // generated normals stay with their corners through a second computeBuffers.
  struct Row
  {
    const char* name;
    std::vector<Mesh::OvPolygonType> types;
    std::vector<unsigned int> numbers;
    std::vector<uint32_t> kept; // the source corners that reach the output, in order
  };
  // Kept corners follow from adding up the index counts. In the second row the triangle covers
  // corners 0 to 2, the polygon 3 to 6 and the last triangle 7 to 9. Corners past the last set,
  // such as 7 to 9 in the first row, are covered by nothing and must not appear either.
  const Row rows[] = {
      {"polygon first", {Mesh::ePolygon, Mesh::eTriangles}, {4, 1}, {4, 5, 6}},
      {"polygon between", {Mesh::eTriangles, Mesh::ePolygon, Mesh::eTriangles}, {1, 4, 1}, {0, 1, 2, 7, 8, 9}},
      {"polygon last", {Mesh::eTriangles, Mesh::ePolygon}, {1, 4}, {0, 1, 2}},
      {"two polygons, then lines", {Mesh::ePolygon, Mesh::ePolygon, Mesh::eLines}, {3, 4, 1}, {7, 8}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Ten corners, each on a point, normal, texture coordinate and colour of its own.
    Mesh mesh;
    std::vector<uint32_t> corners;
    for (uint32_t k = 0; k < 10; ++k) {
      // The corner number is written into each attribute, so a value in the output tells which
      // corner it came from. Points lie on the curve y = x * x, where no three are in line; the
      // triangles therefore have an area and their generated normals can be unit length.
      const float f = float(k);
      mesh.addPoints({OvVec3f(f, f * f, 1)});
      mesh.addNormals({OvVec3f(0, 0, f)});
      mesh.addTextureCoordinates({OvVec2f(f, 0)});
      mesh.addColors({OvColor(f / 10.0f, 0, 0, 1)});
      corners.push_back(k);
    }
    mesh.setPointsIndices(corners);
    mesh.setNormalsIndices(corners);
    mesh.setTextureCoordinatesIndices(corners);
    mesh.setColorsIndices(corners);
    mesh.containsPoints(true);
    mesh.containsNormals(true);
    mesh.containsTextureCoordinates(true);
    mesh.containsColors(true);
    mesh.setPolygons(row.types, row.numbers);
    // With merging off, each kept corner becomes one vertex in order, which lets the output be
    // compared position by position with the kept list.
    mesh.tryToMerge(false);
    mesh.computeBuffers();
    ASSERT_EQ(mesh.getNbVertices(), row.kept.size());
    for (std::size_t j = 0; j < row.kept.size(); ++j) {
      const float f = float(row.kept[j]);
      EXPECT_EQ(mesh.getPointsBuffer()[j], OvVec3f(f, f * f, 1)) << j;
      ASSERT_EQ(mesh.getNormalsBuffer().size(), row.kept.size());
      EXPECT_EQ(mesh.getNormalsBuffer()[j], OvVec3f(0, 0, f)) << j;
      ASSERT_EQ(mesh.getTextureCoordinatesBuffer().size(), row.kept.size());
      EXPECT_EQ(mesh.getTextureCoordinatesBuffer()[j], OvVec2f(f, 0)) << j;
      ASSERT_EQ(mesh.getColorsBuffer().size(), row.kept.size());
      EXPECT_EQ(mesh.getColorsBuffer()[j], OvColor(f / 10.0f, 0, 0, 1)) << j;
    }

    // Normals generated for the same sets (lines get none), then computed again from the mesh's
    // own arrays.
    Mesh generated;
    generated.setPoints(mesh.getPoints());
    generated.setPointsIndices(corners);
    generated.containsPoints(true);
    generated.setPolygons(row.types, row.numbers);
    generated.tryToMerge(false);
    generated.setGenerateNormals(true);
    generated.computeBuffers();
    // Held as a copy, because the next computeBuffers writes the mesh's own buffer again and a
    // reference would compare that buffer with itself.
    const std::vector<OvVec3f> first = generated.getNormalsBuffer();
    generated.computeBuffers();
    EXPECT_EQ(generated.getNormalsBuffer(), first);
    // The row that ends in lines gets no generated normals and leaves the bit off, so the length
    // checks apply to the triangle rows alone.
    if (generated.contains(Mesh::eContainsNormals)) {
      EXPECT_EQ(first.size(), generated.getNbVertices());
      for (const OvVec3f& normal : first)
        EXPECT_NEAR(normal.getLength(), 1.0f, 1e-6);
    }
  }
}

TEST(OvMeshTest, MergingFollowsPositionsAndAttributes)
{
  Mesh cube = quadCube();
  cube.computeBuffers();
  // Each cube corner is shared by three sides, so the 24 quad corners fold into 8 vertices.
  // Merging shortens the vertex list only; the index list keeps its 24 entries.
  EXPECT_EQ(cube.getNbVertices(), 8u);
  EXPECT_EQ(cube.getTesselatedIndices().size(), 24u);

  cube.tryToMerge(false);
  cube.computeBuffers();
  EXPECT_EQ(cube.getNbVertices(), 24u);
  for (uint32_t i = 0; i < 24; ++i)
    EXPECT_EQ(cube.getTesselatedIndices()[i], i);

  // One normal per side: corners of different sides no longer merge.
  Mesh sided = quadCube();
  sided.setNormals({{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}});
  std::vector<uint32_t> normalIndices;
  // Repeats each side's normal index four times, giving 0, 0, 0, 0, 1, 1, 1, 1 and so on, one for
  // each quad corner.
  for (uint32_t side = 0; side < 6; ++side)
    normalIndices.insert(normalIndices.end(), 4, side);
  sided.setNormalsIndices(normalIndices);
  sided.containsNormals(true);
  sided.computeBuffers();
  // The three sides that meet at a cube corner bring three different normals, so 8 * 3 = 24
  // vertices remain although merging is on.
  EXPECT_EQ(sided.getNbVertices(), 24u);

  // Signed zeros merge; a NaN never does.
  Mesh zeros = trianglesMesh({{0.0f, 1, 1}, {-0.0f, 1, 1}, {2, 2, 2}}, {0, 1, 2});
  zeros.computeBuffers();
  EXPECT_EQ(zeros.getNbVertices(), 2u);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Mesh nans = trianglesMesh({{nan, 1, 1}, {2, 2, 2}}, {0, 0, 1});
  // Both leading corners name the same point, yet NaN does not compare equal to itself, so they
  // stay apart and the total is 2 + 1 = 3.
  nans.computeBuffers();
  EXPECT_EQ(nans.getNbVertices(), 3u);
}

TEST(OvMeshTest, VertexRecordsFollowTheMask)
{
  Mesh mesh = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  mesh.setGenerateNormals(true);
  mesh.computeBuffers();
  ASSERT_TRUE(mesh.contains(Mesh::eContainsNormals));
  // Starts with unrelated content to show that computeVertices replaces what the vector held
  // instead of appending to it.
  std::vector<unsigned char> bytes{1, 2, 3};
  mesh.computeVertices(bytes, 3);
  // Mask 3 asks for the position and the normal: two times three floats, 24 bytes a vertex. Mask 1
  // below leaves 12 bytes, and mask 0 empties the vector.
  ASSERT_EQ(bytes.size(), 3u * 24u);
  const std::vector<float> values = asFloats(bytes);
  // Record 0: position (0, 0, 0) then normal (0, 0, 1); record 1 starts with (1, 0, 0).
  EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 7), (std::vector<float>{0, 0, 0, 0, 0, 1, 1}));
  mesh.computeVertices(bytes, 1);
  EXPECT_EQ(bytes.size(), 3u * 12u);
  mesh.computeVertices(bytes, 0);
  EXPECT_TRUE(bytes.empty());

  Mesh plain = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  plain.computeBuffers();
  // Asks for normals alone from a mesh that has none. An attribute the mesh lacks adds nothing to
  // the record, so no bytes come out.
  plain.computeVertices(bytes, 2);
  EXPECT_TRUE(bytes.empty());

  plain.setUserSpace(3);
  plain.containsUserSpaces(true);
  // Mask 9 joins the position with the user space, whose size is given in bytes: 12 + 3 = 15 for
  // each vertex. The reserved bytes follow the position, at 12 to 14 in the first record, and are
  // zero.
  plain.computeVertices(bytes, 9);
  ASSERT_EQ(bytes.size(), 3u * 15u);
  EXPECT_EQ(bytes[12], 0);
  EXPECT_EQ(bytes[14], 0);

  MeshD precise;
  precise.setPoints({{0.1, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  precise.setPointsIndices({0, 1, 2});
  precise.containsPoints(true);
  precise.setPolygons({MeshD::eTriangles}, {1});
  precise.computeBuffers();
  precise.computeVertices(bytes, 1);
  // Records hold floats even when the mesh is double, so 0.1 arrives rounded to 0.1f. Reading the
  // bytes as floats would fail if the doubles were copied unchanged.
  EXPECT_EQ(asFloats(bytes)[0], 0.1f);
}

TEST(OvMeshTest, FaceNormalsFollowTheWinding)
{
  Mesh mesh = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  mesh.setGenerateNormals(true);
  mesh.computeBuffers();
  // With a crease angle of 0, the normal is stored once for the face and not once for each corner.
  // The edges (1, 0, 0) and (0, 1, 0) give the cross product (0, 0, 1).
  ASSERT_EQ(mesh.getNormals().size(), 1u);
  EXPECT_EQ(mesh.getNormals()[0], OvVec3f(0, 0, 1));

  Mesh clockwise = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  // The same corners with the winding rule reversed must face the other way. The rule is set
  // before computeBuffers, where the normals are made.
  clockwise.setCCW(false);
  clockwise.setGenerateNormals(true);
  clockwise.computeBuffers();
  EXPECT_EQ(clockwise.getNormals()[0], OvVec3f(0, 0, -1));

  // Triangles followed by lines: no normal at all.
  Mesh lines = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1});
  // Replaces the single triangle set from the helper: 3 corners for the triangle and 2 for the
  // line use up the five indices. One set of lines is enough to leave the triangle without a
  // normal too.
  lines.setPolygons({Mesh::eTriangles, Mesh::eLines}, {1, 1});
  lines.setGenerateNormals(true);
  lines.computeBuffers();
  EXPECT_TRUE(lines.getNormals().empty());
  EXPECT_FALSE(lines.contains(Mesh::eContainsNormals));

  // A quad whose first three corners are collinear takes its normal from corners 2 to 4; a quad
  // on one line has none.
  Mesh quad;
  quad.setPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {3, 0, 0}});
  // The first quad's corners 2 to 4 are (1, 0, 0), (2, 0, 0) and (0, 1, 0); their edges (1, 0, 0)
  // and (-1, 1, 0) give (0, 0, 1). The second quad lies wholly on the x axis. It still gets an
  // entry of its own, a null one, so the count stays at one normal per quad.
  quad.setPointsIndices({0, 1, 2, 3, 0, 1, 2, 4});
  quad.containsPoints(true);
  quad.setPolygons({Mesh::eQuads}, {2});
  quad.setGenerateNormals(true);
  quad.computeBuffers();
  ASSERT_EQ(quad.getNormals().size(), 2u);
  EXPECT_EQ(quad.getNormals()[0], OvVec3f(0, 0, 1));
  EXPECT_TRUE(quad.getNormals()[1].isNull());
}

TEST(OvMeshTest, CreaseAngleDecidesWhichFacesSmooth)
{
  // Two triangles sharing the edge from (0,0,0) to (1,0,0) at a right angle.
  const std::vector<OvVec3f> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<uint32_t> indices = {0, 1, 2, 1, 0, 3};
  // The first triangle faces +z and the second +y, so their normals are a quarter turn apart,
  // about 1.57 radians. The crease angles tried below lie on either side of that: 0.5 keeps the
  // edge sharp and 2.0 smooths it.
  const OvVec3f up(0, 0, 1), side(0, 1, 0);
  OvVec3f bisector = up + side;
  bisector.normalize();

  Mesh flat = trianglesMesh(points, indices);
  flat.setGenerateNormals(true);
  flat.computeBuffers();
  EXPECT_EQ(flat.getNormals(), (std::vector<OvVec3f>{up, side}));
  // At a crease angle of 0, two face normals are shared through the indices. Above 0 the normals
  // come out one for each corner, six here, even where the edge stays sharp.
  EXPECT_EQ(flat.getNormalsIndices(), (std::vector<uint32_t>{0, 0, 0, 1, 1, 1}));

  Mesh narrow = trianglesMesh(points, indices);
  narrow.setCreaseAngle(0.5f);
  narrow.computeBuffers();
  EXPECT_EQ(narrow.getNormals(), (std::vector<OvVec3f>{up, up, up, side, side, side}));

  Mesh wide = trianglesMesh(points, indices);
  wide.setCreaseAngle(2.0f);
  wide.computeBuffers();
  const std::vector<OvVec3f> normals = wide.getNormals();
  ASSERT_EQ(normals.size(), 6u);
  // These four corners sit on the two points of the shared edge, so they average both faces.
  // Corners 2 and 5 each belong to a single face and keep its exact normal. The averaged ones are
  // compared with a tolerance because normalizing rounds.
  for (int i : {0, 1, 3, 4}) {
    EXPECT_NEAR(normals[i].x, bisector.x, 1e-6);
    EXPECT_NEAR(normals[i].y, bisector.y, 1e-6);
    EXPECT_NEAR(normals[i].z, bisector.z, 1e-6);
  }
  EXPECT_EQ(normals[2], up);
  EXPECT_EQ(normals[5], side);
}

TEST(OvMeshTest, StripNormalsKeepTheStripWinding)
{
  // A strip of two triangles in the plane z = 0, counter-clockwise seen from +z.
  Mesh strip;
  strip.setPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  // The second triangle uses corners 1, 2, 3; taken in that order its edges (-1, 1, 0) and (0, 1,
  // 0) would give (0, 0, -1). Every other strip triangle has to be turned round for the normals to
  // agree on +z.
  strip.setPointsIndices({0, 1, 2, 3});
  strip.containsPoints(true);
  strip.setPolygons({Mesh::eTriangleStrip}, {2});
  strip.setGenerateNormals(true);
  strip.computeBuffers();
  ASSERT_EQ(strip.getNormalsIndices().size(), 4u);
  for (uint32_t index : strip.getNormalsIndices())
    EXPECT_EQ(strip.getNormals()[index], OvVec3f(0, 0, 1));
}

TEST(OvMeshTest, CornersOfNoFaceOrNoAreaGetANullNormal)
{
  // Strips and fans of no triangle, a quad strip of no quad and a line strip of no line still
  // hold corners; so does a triangle whose corners lie on one line. Each corner names a normal
  // the mesh holds, the null one where there is no face to take it from.
  struct Row
  {
    const char* name;
    std::vector<Mesh::OvPolygonType> types;
    std::vector<unsigned int> numbers;
    std::vector<uint32_t> indices;
    std::vector<bool> faceless;
  };
  // The number of corners comes from the set type at a count of 0: 0 + 2 for a strip, a fan and a
  // quad strip, 0 + 1 for a line strip. In the fifth row the empty strip therefore takes the first
  // two indices, and the triangle starts at the third. The last row names points 0, 1 and 3, which
  // lie on the x axis.
  const Row rows[] = {
      {"strip of no triangle", {Mesh::eTriangleStrip}, {0}, {0, 1}, {true, true}},
      {"fan of no triangle", {Mesh::eTriangleFan}, {0}, {0, 1}, {true, true}},
      {"quad strip of no quad", {Mesh::eQuadStrip}, {0}, {0, 1}, {true, true}},
      {"line strip of no line", {Mesh::eLineStrip}, {0}, {0}, {true}},
      {"empty strip before a triangle",
       {Mesh::eTriangleStrip, Mesh::eTriangles},
       {0, 1},
       {0, 1, 0, 1, 2},
       {true, true, false, false, false}},
      {"triangle on one line", {Mesh::eTriangles}, {1}, {0, 1, 3}, {true, true, true}},
  };
  for (const Row& row : rows) {
    for (float crease : {0.0f, 0.5f}) {
      SCOPED_TRACE(testing::Message() << row.name << ", crease angle " << crease);
      Mesh mesh;
      mesh.setPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}});
      mesh.setPointsIndices(row.indices);
      mesh.containsPoints(true);
      mesh.setPolygons(row.types, row.numbers);
      // This call alone turns normal generation on, for an angle of 0 as well, which is why the
      // test never asks for normals separately.
      mesh.setCreaseAngle(crease);
      mesh.computeBuffers();
      ASSERT_TRUE(mesh.contains(Mesh::eContainsNormals));
      const std::vector<uint32_t>& normalIndices = mesh.getNormalsIndices();
      ASSERT_EQ(normalIndices.size(), row.indices.size());
      for (std::size_t i = 0; i < normalIndices.size(); ++i) {
        // Stops the test before the next line reads past the normals if an index names none of
        // them.
        ASSERT_LT(normalIndices[i], mesh.getNormals().size()) << "corner " << i;
        const OvVec3f& normal = mesh.getNormals()[normalIndices[i]];
        EXPECT_TRUE(normal.isFinite()) << "corner " << i;
        // A null normal is required here only for a crease angle of 0; with a positive angle the
        // corner must still name a held, finite normal.
        if (row.faceless[i] && crease == 0.0f) {
          EXPECT_TRUE(normal.isNull()) << "corner " << i;
        }
      }
      for (const OvVec3f& normal : mesh.getNormalsBuffer())
        EXPECT_TRUE(normal.isFinite());
    }
  }
}

TEST(OvMeshTest, FaceNormalsOfHugeTinyAndBrokenTrianglesAreUnitOrNull)
{
  // A right triangle facing +z at any scale a float or a double holds has the normal (0, 0, 1);
  // one with a corner that is no finite number has no area to face with and gets the null normal.
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Row
  {
    const char* name;
    double scale;
    double broken; // replaces the x of the second corner when not 0
    bool asDouble;
  };
  // The scales are chosen so that plain products of two edges fail. 1e20 squared is 1e40, past the
  // largest float near 3.4e38, and 1e-25 squared is 1e-50, which a float rounds to 0. In double,
  // 1e200 squared overflows and 1e-200 squared becomes 0 in the same way.
  const Row rows[] = {
      {"unit", 1.0, 0.0, false},
      {"huge", 1e20, 0.0, false},
      {"largest floats", 3e38, 0.0, false},
      {"tiny", 1e-25, 0.0, false},
      {"smallest normal floats", 2e-38, 0.0, false},
      {"huge doubles", 1e200, 0.0, true},
      {"tiny doubles", 1e-200, 0.0, true},
      {"infinite corner", 1.0, inf, false},
      {"corner not a number", 1.0, nan, false},
      {"infinite corner, double", 1.0, inf, true},
      {"corner not a number, double", 1.0, nan, true},
  };
  for (const Row& row : rows) {
    for (float crease : {0.0f, 0.5f}) {
      SCOPED_TRACE(testing::Message() << row.name << ", crease angle " << crease);
      // NaN compares unequal to 0, so the rows with a broken corner take this branch for NaN as
      // well as for infinity.
      const double s = row.scale, x = row.broken != 0.0 ? row.broken : s;
      // Normals are floats for both mesh types, so one list serves both branches.
      std::vector<OvVec3f> normals;
      if (row.asDouble) {
        MeshD mesh;
        mesh.setPoints({{0, 0, 0}, {x, 0, 0}, {0, s, 0}});
        mesh.setPointsIndices({0, 1, 2});
        mesh.containsPoints(true);
        mesh.setPolygons({MeshD::eTriangles}, {1});
        mesh.setCreaseAngle(crease);
        mesh.setGenerateNormals(true);
        mesh.computeBuffers();
        normals = mesh.getNormals();
      } else {
        Mesh mesh = trianglesMesh({{0, 0, 0}, {float(x), 0, 0}, {0, float(s), 0}}, {0, 1, 2});
        mesh.setCreaseAngle(crease);
        mesh.setGenerateNormals(true);
        mesh.computeBuffers();
        normals = mesh.getNormals();
      }
      ASSERT_FALSE(normals.empty());
      // The number of normals depends on the crease angle, one for the face at 0 and one per
      // corner above it. The check therefore runs over whatever is there, once the list is known
      // not to be empty.
      for (const OvVec3f& normal : normals) {
        if (row.broken != 0.0) {
          EXPECT_TRUE(normal.isNull()) << normal.x << " " << normal.y << " " << normal.z;
        } else {
          EXPECT_EQ(normal, OvVec3f(0, 0, 1)) << normal.x << " " << normal.y << " " << normal.z;
        }
      }
    }
  }
}

TEST(OvMeshTest, GeneratedTextureCoordinatesSpanTheTwoLargestAxes)
{
  // The box measures 2, 1 and 4 along x, y and z, so z and x are used and y is ignored. The point
  // (1, 0.5, 2) lies at 2 / 4 and 1 / 2 of them, which gives (0.5, 0.5).
  Mesh box = trianglesMesh({{0, 0, 0}, {2, 1, 4}, {1, 0.5f, 2}}, {0, 1, 2});
  box.setGenerateTextureCoordinate(true);
  box.computeBuffers();
  ASSERT_TRUE(box.contains(Mesh::eContainsTextureCoordinates));
  ASSERT_EQ(box.getTextureCoordinatesBuffer().size(), 3u);
  EXPECT_EQ(box.getTextureCoordinatesBuffer()[2], OvVec2f(0.5f, 0.5f));
  EXPECT_EQ(box.getTextureCoordinatesBuffer()[1], OvVec2f(1.0f, 1.0f));
  // Generated again on the next run, not read from the empty source arrays.
  box.computeBuffers();
  EXPECT_EQ(box.getTextureCoordinatesBuffer().size(), 3u);

  // Only x has any extent here, so the second axis would mean dividing by 0. The whole mapping
  // falls back to (0, 0), including along x.
  Mesh line = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2});
  line.setGenerateTextureCoordinate(true);
  line.computeBuffers();
  for (const OvVec2f& t : line.getTextureCoordinatesBuffer())
    EXPECT_EQ(t, OvVec2f(0, 0));
}

TEST(OvMeshTest, PositionsThatAreNoNumbersTakeNoPartInGeneratedTextureCoordinates)
{
  // The box of x 0..2, y 0..1, z 0..4 maps along z and x; a vertex whose position is no finite
  // number, first or later, changes none of the others' coordinates and gets (0, 0) itself.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<OvVec3f> sound = {{0, 0, 0}, {2, 1, 4}, {1, 0.5f, 2}};
  const std::vector<OvVec2f> expected = {{0, 0}, {1, 1}, {0.5f, 0.5f}};
  struct Row
  {
    const char* name;
    OvVec3f broken;
    bool first;
  };
  const Row rows[] = {
      {"not a number, first", {nan, 0, 0}, true}, {"not a number, last", {0, nan, 0}, false},
      {"infinite, first", {0, 0, inf}, true},     {"infinite, last", {-inf, 0, 0}, false},
      {"both infinities", {inf, -inf, 0}, false},
  };
  for (const Row& row : rows) {
    for (bool asDouble : {false, true}) {
      SCOPED_TRACE(testing::Message() << row.name << (asDouble ? ", double" : ""));
      std::vector<OvVec3f> points = sound;
      points.insert(row.first ? points.begin() : points.end(), row.broken);
      // b is the index of the broken point and o that of the first sound one. With the broken
      // point first, the indices become 1, 2, 3, 0, 1, 2; with it last, 0, 1, 2, 3, 0, 1. Either
      // way the first triangle is sound and the second starts at the broken point.
      const uint32_t b = row.first ? 0 : 3, o = row.first ? 1 : 0;
      const std::vector<uint32_t> indices = {o, o + 1, o + 2, b, o, o + 1};
      std::vector<OvVec2f> coordinates;
      std::vector<OvVec3f> positions;
      if (asDouble) {
        MeshD mesh;
        std::vector<OvVec3<double>> wide;
        for (const OvVec3f& p : points)
          wide.push_back(OvVec3<double>(p.x, p.y, p.z));
        mesh.setPoints(wide);
        mesh.setPointsIndices(indices);
        mesh.containsPoints(true);
        mesh.setPolygons({MeshD::eTriangles}, {2});
        mesh.setGenerateTextureCoordinate(true);
        mesh.computeBuffers();
        coordinates = mesh.getTextureCoordinatesBuffer();
        for (const OvVec3<double>& p : mesh.getPointsBuffer())
          positions.push_back(OvVec3f(float(p.x), float(p.y), float(p.z)));
      } else {
        Mesh mesh = trianglesMesh(points, indices);
        mesh.setGenerateTextureCoordinate(true);
        mesh.computeBuffers();
        coordinates = mesh.getTextureCoordinatesBuffer();
        positions = mesh.getPointsBuffer();
      }
      ASSERT_EQ(coordinates.size(), positions.size());
      for (std::size_t v = 0; v < positions.size(); ++v) {
        // Vertices are looked up by position because merging is on and the output need not have
        // one vertex per corner. A broken position matches no sound point, NaN included since it
        // equals nothing, and so lands in the branch that expects (0, 0).
        const auto found = std::find(sound.begin(), sound.end(), positions[v]);
        if (found == sound.end()) {
          EXPECT_EQ(coordinates[v], OvVec2f(0, 0)) << "the broken vertex";
        } else {
          EXPECT_EQ(coordinates[v], expected[std::size_t(found - sound.begin())]) << "vertex " << v;
        }
      }
    }
  }
}

TEST(OvMeshTest, TextureGenerationWithoutPositionsReadsNoOutputVertex)
{
  // Without the point bit the output step builds nothing and keeps the output stage it had, so
  // texture generation has no output vertex to read: it leaves the mesh as it was.
  Mesh never = trianglesMesh({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  never.containsPoints(false);
  never.setGenerateTextureCoordinate(true);
  never.computeBuffers();
  EXPECT_EQ(never.getNbVertices(), 0u);
  EXPECT_TRUE(never.getTextureCoordinatesBuffer().empty());
  EXPECT_FALSE(never.contains(Mesh::eContainsTextureCoordinates));

  Mesh before = trianglesMesh({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  before.setGenerateTextureCoordinate(true);
  before.computeBuffers();
  // A copy, so that the result of the first run is still there to compare after the second.
  const std::vector<OvVec2f> generated = before.getTextureCoordinatesBuffer();
  ASSERT_EQ(generated.size(), 3u);
  before.containsPoints(false);
  // The source points are emptied while the output still holds three vertices. Generating from the
  // source in the second run would have nothing to read, and the vertex count and coordinates must
  // stay as the first run left them.
  before.setPoints({});
  before.computeBuffers();
  EXPECT_EQ(before.getNbVertices(), 3u);
  EXPECT_EQ(before.getTextureCoordinatesBuffer(), generated);
  EXPECT_TRUE(before.contains(Mesh::eContainsTextureCoordinates));
}

TEST(OvMeshTest, AddMeshAppendsRebasedAttributesAndCombinesUserSpaces)
{
  Mesh a = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  Mesh b = trianglesMesh({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}, {2, 1, 0});
  b.setNormals({{0, 0, 1}});
  b.setNormalsIndices({0, 0, 0});
  b.containsNormals(true);
  // Adding a mesh to itself changes nothing: it keeps its 3 points instead of ending with 6.
  a.addMesh(a, Mesh::eAddUserSpace);
  EXPECT_EQ(a.getPoints().size(), 3u);
  a.addMesh(b, Mesh::eAddUserSpace);
  EXPECT_EQ(a.getPoints().size(), 6u);
  // The added indices 2, 1, 0 are shifted by the 3 points already held and become 5, 4, 3, keeping
  // their order.
  EXPECT_EQ(a.getPointsIndices(), (std::vector<uint32_t>{0, 1, 2, 5, 4, 3}));
  // One normal index per corner: fillers for this mesh's corners, then the added ones.
  EXPECT_EQ(a.getNormalsIndices(), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(a.getNormals().size(), 1u);

  Mesh none;
  a.addMesh(none, Mesh::eAddUserSpace);
  EXPECT_EQ(a.getPoints().size(), 6u);

  struct Row
  {
    bool mine;
    uint32_t myUserSpace;
    Mesh::OvUserSpacePolicy policy;
    uint32_t expected;
  };
  // The added mesh brings a user space of 5. Adding gives 3 + 5 = 8 and the maximum gives 5, also
  // when the target holds a size of 3 without its user space bit set.
  const Row rows[] = {
      {true, 3, Mesh::eAddUserSpace, 8}, {true, 3, Mesh::eMaxUserSpace, 5}, {false, 3, Mesh::eMaxUserSpace, 5}};
  for (const Row& row : rows) {
    Mesh target = trianglesMesh({{0, 0, 0}}, {});
    target.setUserSpace(row.myUserSpace);
    target.containsUserSpaces(row.mine);
    Mesh added = trianglesMesh({{0, 0, 0}}, {});
    added.setUserSpace(5);
    added.containsUserSpaces(true);
    target.addMesh(added, row.policy);
    EXPECT_EQ(target.getUserSpace(), row.expected);
  }
}

TEST(OvMeshTest, AttributesNamingValuesTheMeshLacksAreLeftOut)
{
  // A corner's normal, texture-coordinate or colour index that names no value of its array
  // leaves that attribute out of the output instead of reading past the array; the positions
  // and the other attributes are built as usual.
  enum Attribute
  {
    normals,
    textures,
    colors
  };
  struct Row
  {
    const char* name;
    Attribute broken;
    std::vector<uint32_t> indices; // for the broken attribute; the others name 0, 1, 2
    std::size_t values;            // of the broken attribute
  };
  const Row rows[] = {
      {"normals named, none held", normals, {0, 0, 0}, 0},
      {"one normal named past the array", normals, {0, 1, 3}, 3},
      {"texture coordinates named, none held", textures, {0, 0, 0}, 0},
      {"one texture coordinate named past the array", textures, {2, 0, 7}, 3},
      {"colours named, none held", colors, {0, 0, 0}, 0},
      {"one colour named far past the array", colors, {0xFFFFFFFFu, 1, 2}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mesh mesh = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    const std::vector<uint32_t> own = {0, 1, 2};
    mesh.setNormals(std::vector<OvVec3f>(row.broken == normals ? row.values : 3, OvVec3f(0, 0, 1)));
    mesh.setNormalsIndices(row.broken == normals ? row.indices : own);
    mesh.setTextureCoordinates(std::vector<OvVec2f>(row.broken == textures ? row.values : 3, OvVec2f(0.5f, 0.5f)));
    mesh.setTextureCoordinatesIndices(row.broken == textures ? row.indices : own);
    mesh.setColors(std::vector<OvColor>(row.broken == colors ? row.values : 3, OvColor(1, 0, 0, 1)));
    mesh.setColorsIndices(row.broken == colors ? row.indices : own);
    mesh.containsNormals(true);
    mesh.containsTextureCoordinates(true);
    mesh.containsColors(true);
    // Merging off keeps the vertex count at 3 in every row, so the buffer sizes below depend only
    // on which attribute was left out.
    mesh.tryToMerge(false);
    mesh.computeBuffers();
    ASSERT_EQ(mesh.getNbVertices(), 3u);
    EXPECT_EQ(mesh.getNormalsBuffer().size(), row.broken == normals ? 0u : 3u);
    EXPECT_EQ(mesh.getTextureCoordinatesBuffer().size(), row.broken == textures ? 0u : 3u);
    EXPECT_EQ(mesh.getColorsBuffer().size(), row.broken == colors ? 0u : 3u);
    std::vector<unsigned char> bytes;
    mesh.computeVertices(bytes, Mesh::eContainsPoints | Mesh::eContainsNormals | Mesh::eContainsTextureCoordinates |
                                    Mesh::eContainsColors);
    // A full record takes 12 bytes for the position, 12 for the normal, 8 for the texture
    // coordinate and 16 for the colour, 48 in all. The broken attribute's share is taken off
    // although the mask asks for it: without colours, 3 * 32 = 96 bytes.
    EXPECT_EQ(bytes.size(), 3u * (12 + 12 + 8 + 16 - (row.broken == normals ? 12 : row.broken == textures ? 8 : 16)));
  }

  // A mesh with the normal bit but no normal, added to: the fillers for the added corners name
  // a normal the mesh does not hold.
  Mesh empty;
  empty.containsPoints(true);
  empty.containsNormals(true);
  const Mesh triangle = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  empty.addMesh(triangle, Mesh::eAddUserSpace);
  empty.addPolygons(triangle.getPolygons());
  empty.computeBuffers();
  EXPECT_EQ(empty.getNbVertices(), 3u);
  EXPECT_TRUE(empty.getNormalsBuffer().empty());
}

TEST(OvMeshTest, TransformsActOnTheOutputStageOnly)
{
  Mesh mesh = trianglesMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  OvMat4<float> translation;
  translation.setTranslation(OvVec3f(1, 2, 3));
  // Called before any computeBuffers, so there is no output vertex to move; it must neither fail
  // nor create one.
  mesh.transformCoordinates(translation);
  EXPECT_EQ(mesh.getNbVertices(), 0u);
  mesh.setGenerateNormals(true);
  mesh.computeBuffers();
  mesh.transformCoordinates(translation);
  // The point (1, 0, 0) moves by (1, 2, 3). The normal checked next stays put, since a translation
  // has no effect on a direction, and the source point keeps its old value.
  EXPECT_EQ(mesh.getPointsBuffer()[1], OvVec3f(2, 2, 3));
  EXPECT_EQ(mesh.getNormalsBuffer()[0], OvVec3f(0, 0, 1));
  EXPECT_EQ(mesh.getPoints()[1], OvVec3f(1, 0, 0));
}

TEST(OvMeshTest, SplittingIsReportedAsNotAvailable)
{
  OvException::initializeClass();
  Testing::OvReportCollector reports;
  reports.install(8);
  MeshD mesh, first, second;
  first.addPoints({{1, 2, 3}});
  EXPECT_FALSE(mesh.splitMesh(OvPlane<double>(0, 0, 1, 0), first, second));
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvMesh_<T>::splitMesh: not yet implemented !"}));
  // The point placed in the first result mesh beforehand is still there, so the refused split does
  // not clear the meshes passed to it.
  EXPECT_EQ(first.getPoints().size(), 1u);
}

TEST(OvMeshTest, AnAddedMeshReachesTheOutputThroughItsOwnSets)
{
  // The added mesh's sets follow this mesh's, so that the output draws both; corners of this
  // mesh that no set covers, and its polygon sets, do not shift the added corners.
  const Mesh strip = [] {
    Mesh m;
    // These points start at x = 10, away from the receiving mesh's points, so an output vertex
    // shows at once which mesh it came from.
    m.setPoints({{10, 0, 0}, {11, 0, 0}, {10, 1, 0}, {11, 1, 0}});
    m.setPointsIndices({0, 1, 2, 3});
    m.containsPoints(true);
    m.setPolygons({Mesh::eTriangleStrip}, {2});
    return m;
  }();
  struct Row
  {
    const char* name;
    std::vector<uint32_t> indices;
    std::vector<Mesh::OvPolygonType> types;
    std::vector<unsigned int> numbers;
    std::vector<uint32_t> kept; // this mesh's corners that reach the output, in order
  };
  // In the second row the fourth index belongs to no set, so the strip begins at output position
  // 3, not 4. In the third, corners 3 to 5 are the polygon and drop out; corners 6 to 8 hold the
  // points 0, 2, 1, written in kept as 0, 2, 1 because the first three indices are 0, 1, 2. The
  // strip then begins at 6.
  const Row rows[] = {
      {"triangles", {0, 1, 2}, {Mesh::eTriangles}, {1}, {0, 1, 2}},
      {"a corner no set covers", {0, 1, 2, 1}, {Mesh::eTriangles}, {1}, {0, 1, 2}},
      {"a polygon set between",
       {0, 1, 2, 2, 1, 0, 0, 2, 1},
       {Mesh::eTriangles, Mesh::ePolygon, Mesh::eTriangles},
       {1, 3, 1},
       {0, 1, 2, 0, 2, 1}},
      {"no set at all", {0, 1, 2}, {}, {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Mesh mesh;
    mesh.setPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.setPointsIndices(row.indices);
    mesh.containsPoints(true);
    mesh.setPolygons(row.types, row.numbers);
    mesh.addMesh(strip, Mesh::eAddUserSpace);
    mesh.tryToMerge(false);
    mesh.computeBuffers();
    std::vector<OvVec3f> expected;
    // Points are read after addMesh, which appends, so this mesh's own indices still name the same
    // points.
    for (uint32_t k : row.kept)
      expected.push_back(mesh.getPoints()[row.indices[k]]);
    expected.insert(expected.end(), strip.getPoints().begin(), strip.getPoints().end());
    EXPECT_EQ(mesh.getPointsBuffer(), expected);
    ASSERT_FALSE(mesh.getTesselatedPolygons().empty());
    EXPECT_EQ(mesh.getTesselatedPolygons().back().mType, Mesh::eTriangleStrip);
    // The strip's start must equal the number of corners kept before it, which rules out counting
    // dropped or uncovered ones.
    EXPECT_EQ(mesh.getTesselatedPolygons().back().mStartIndex, row.kept.size());
  }
}
