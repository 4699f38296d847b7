/*
 * Checks tangent frames on small hand-built primitives whose tangents and binormals are known in
 * advance. A case goes from a list of corners and indices to a primitive, is read through
 * ITriangleInputProxy, and is worked out by CalculateTangentSpace, after which the bases can be
 * queried by triangle corner or by base number. The later tests call generateTangentSpace, which
 * writes the same directions into the primitive's vertex buffer, and look at the format, the
 * values and whether a refused call left the buffer alone. A result of 0 from the calculation goes
 * with finite input, 1 with a triangle holding a NaN or an infinity.
 */
#include "MeshToolsPackage/OvTangentSpace.h"
#include "MeshToolsPackage/Tests/OvMeshToolsTestSupport.h"

#include "ResourcePackage/OvAttributeArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace OvTangentSpaceTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

class OvTangentSpaceTest : public OvMeshToolsTest
{
};

// One vertex of a flat test primitive: its place in the plane z = 0 and its texture coordinates.
// The members are filled by position in brace lists, so their order matters to the tables below.
struct Corner
{
  float x, y, u, v;
};

// A flat primitive in z = 0 facing +z: "P3fNfT02f", normals (0, 0, 1).
OvPrimitive* flatPrimitive(const std::vector<Corner>& corners, const std::vector<uint32_t>& indices,
                           OvPolygonIndexRange::OvPolygonType type = OvPolygonIndexRange::eTriangles)
{
  // The primitive starts with indices but an empty position list; its vertices arrive with
  // setVertexBuffer below. The indices therefore have to stay below corners.size().
  OvPrimitive* p = createTrianglePrimitive({}, indices, OvFoundation::UInt32, type);
  OvVertexBuffer* vertices =
      OvVertexBuffer::create(OvVertexFormat::create("P3fNfT02f"), uint32_t(corners.size()), false);
  for (uint32_t i = 0; i < corners.size(); ++i) {
    // Eight floats in the order of the format string: three of position, three of normal, two of
    // texture coordinates. The corner {1, 0, 1, 0} becomes 1, 0, 0, 0, 0, 1, 1, 0.
    const float v[8] = {corners[i].x, corners[i].y, 0, 0, 0, 1, corners[i].u, corners[i].v};
    vertices->setVertex(i, v);
  }
  p->setVertexBuffer(vertices);
  return p;
}

// Two triangles over the unit square, texture following the position.
const std::vector<Corner> cSquare = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}};
// Both triangles share the diagonal from vertex 0 to vertex 2 and run counterclockwise seen from
// +z, which agrees with the normals (0, 0, 1) that flatPrimitive writes.
const std::vector<uint32_t> cSquareIndices = {0, 1, 2, 0, 2, 3};

using Calculation = CTangentSpaceCalculation<ITriangleInputProxy>;

// Compares by component with an absolute tolerance of 1e-5, which suits directions of unit length
// and the small coordinates used here.
void expectNear3(const float* got, float x, float y, float z)
{
  EXPECT_NEAR(got[0], x, 1e-5f);
  EXPECT_NEAR(got[1], y, 1e-5f);
  EXPECT_NEAR(got[2], z, 1e-5f);
}

TEST_F(OvTangentSpaceTest, BasesAreSharedOrSplitByTheMapping)
{
  struct Case
  {
    const char* name;
    std::vector<Corner> corners;
    std::vector<uint32_t> indices;
    // Expected number of distinct bases. In the mirrored case vertices 0, 3, 4 and 5 lie on one
    // side and need one base, while vertices 1 and 2 need two, so 4 + 2 * 2 = 8 bases come from 6
    // vertices.
    unsigned bases;
  };
  const Case cases[] = {
      {"continuous mapping: one base per vertex", cSquare, cSquareIndices, 4},
      // The right half mirrors the left one: the two vertices on x = 1 get a base per side.
      {"mirrored halves",
       {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}, {2, 0, 0, 0}, {2, 1, 0, 1}},
       {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2},
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitiveHolder p(flatPrimitive(c.corners, c.indices));
    ITriangleInputProxy proxy(*p, 0);
    ASSERT_TRUE(proxy.isValid());
    Calculation calculation;
    EXPECT_EQ(calculation.CalculateTangentSpace(proxy), 0u);
    EXPECT_EQ(calculation.GetBaseCount(), c.bases);
    // A calculation can be copied once it has run, and the copy has to carry the results with it.
    Calculation copy = calculation;
    EXPECT_EQ(copy.GetBaseCount(), c.bases);
    float t[3], b[3], n[3];
    // Base 0 is expected to belong to the part where the texture follows the position, so one set
    // of directions serves both cases, the left half of the mirrored one included.
    calculation.GetBase(0, t, b, n);
    expectNear3(t, 1, 0, 0);
    expectNear3(b, 0, 1, 0);
    expectNear3(n, 0, 0, 1);
  }
  // The mirrored side's base at a shared vertex runs the other way.
  OvPrimitiveHolder p(flatPrimitive(cases[1].corners, cases[1].indices));
  Calculation calculation;
  // The proxy is a temporary that is gone after this statement. The queries below therefore rely
  // on results held by the calculation itself, while the primitive stays alive in its holder.
  calculation.CalculateTangentSpace(ITriangleInputProxy(*p, 0));
  unsigned left[3], right[3];
  calculation.GetTriangleBaseIndices(0, left);
  calculation.GetTriangleBaseIndices(2, right);
  // Triangle 0 is (0, 1, 2), so vertex 1 is its corner 1; triangle 2 is (1, 4, 5), so vertex 1 is
  // its corner 0. The two slots name the same vertex but must lead to different bases.
  EXPECT_NE(left[1], right[0]) << "vertex 1 holds two bases";
  float t[3], b[3], n[3];
  calculation.GetBase(right[0], t, b, n);
  // On the right half u falls from 1 to 0 while x grows from 1 to 2, so increasing u points along
  // -x.
  expectNear3(t, -1, 0, 0);
}

TEST_F(OvTangentSpaceTest, TangentsFollowIncreasingUAndBinormalsIncreasingV)
{
  // A mapping (u, v) = A (x, y) has its tangent along the first column of the inverse of A and
  // its binormal along the second, at every corner of the triangle.
  const float h = float(1.0 / std::sqrt(2.0));
  struct Case
  {
    const char* name;
    // The expected vectors are the normalized columns of the inverse. For {h, h, -h, h}, a
    // rotation, the inverse is the transpose, with columns (h, -h read across its first row)
    // giving tangent (h, h) and binormal (-h, h). For {3, 0, 0, 0.5} the columns have lengths 1/3
    // and 2, yet unit vectors are expected.
    float a[4]; // u = a0 x + a1 y, v = a2 x + a3 y
    float tangent[3], binormal[3];
    float size; // of the triangle, 1 for sides of about 1
  };
  const Case cases[] = {
      {"position", {1, 0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1},
      {"stretched", {3, 0, 0, 0.5f}, {1, 0, 0}, {0, 1, 0}, 1},
      {"swapped", {0, 1, 1, 0}, {0, 1, 0}, {1, 0, 0}, 1},
      {"turned a quarter", {0, 1, -1, 0}, {0, 1, 0}, {-1, 0, 0}, 1},
      {"turned half", {-1, 0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, 1},
      {"turned an eighth", {h, h, -h, h}, {h, h, 0}, {-h, h, 0}, 1},
      // A triangle that takes a small part of the texture, as in a dense mesh, or that is small.
      {"a thousandth of the texture", {1e-3f, 0, 0, 1e-3f}, {1, 0, 0}, {0, 1, 0}, 1},
      {"a millionth of the texture", {0, 1e-6f, -1e-6f, 0}, {0, 1, 0}, {-1, 0, 0}, 1},
      {"small triangle", {1, 0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 1e-3f},
      {"small triangle, small part of the texture", {h, h, -h, h}, {h, h, 0}, {-h, h, 0}, 1e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Corner> corners;
    const float points[3][2] = {{0, 0}, {2, 0}, {0.5f, 1}};
    // The size scales the positions alone; the texture coordinates come from the unscaled points.
    // With size 1e-4 the corner (2, 0) moves to (2e-4, 0) and keeps its coordinates, so the
    // mapping grows steeper but its directions stay the same.
    for (const auto& q : points)
      corners.push_back({q[0] * c.size, q[1] * c.size, c.a[0] * q[0] + c.a[1] * q[1], c.a[2] * q[0] + c.a[3] * q[1]});
    OvPrimitiveHolder p(flatPrimitive(corners, {0, 1, 2}));
    Calculation calculation;
    ASSERT_EQ(calculation.CalculateTangentSpace(ITriangleInputProxy(*p, 0)), 0u);
    unsigned bases[3];
    calculation.GetTriangleBaseIndices(0, bases);
    for (unsigned corner = 0; corner < 3; ++corner) {
      SCOPED_TRACE(corner);
      float t[3], b[3], n[3];
      calculation.GetBase(bases[corner], t, b, n);
      expectNear3(t, c.tangent[0], c.tangent[1], c.tangent[2]);
      expectNear3(b, c.binormal[0], c.binormal[1], c.binormal[2]);
      // The normal stays +z even for the swapped mapping, where the cross product of tangent and
      // binormal points to -z. It follows the surface and not the handedness of the texture.
      expectNear3(n, 0, 0, 1);
    }
  }
}

TEST_F(OvTangentSpaceTest, UnmappedTrianglesGetTheDefaultFrameAndNaNFails)
{
  // The three corners share one texture coordinate, so the mapping has a zero determinant and no
  // direction of increasing u or v. The frame then falls back to the x and y axes, and the call
  // still counts as a success.
  OvPrimitiveHolder flat(flatPrimitive({{0, 0, 0.5f, 0.5f}, {1, 0, 0.5f, 0.5f}, {0, 1, 0.5f, 0.5f}}, {0, 1, 2}));
  Calculation calculation;
  EXPECT_EQ(calculation.CalculateTangentSpace(ITriangleInputProxy(*flat, 0)), 0u);
  float t[3], b[3], n[3];
  calculation.GetBase(2, t, b, n);
  expectNear3(t, 1, 0, 0);
  expectNear3(b, 0, 1, 0);

  OvPrimitiveHolder broken(flatPrimitive({{0, 0, 0, 0}, {1, 0, std::nanf(""), 0}, {0, 1, 0, 1}}, {0, 1, 2}));
  // The calculation object is used a second time. The count of 3 afterwards shows that a new run
  // replaces the earlier bases instead of adding to them, which would give 6.
  EXPECT_EQ(calculation.CalculateTangentSpace(ITriangleInputProxy(*broken, 0)), 1u);
  EXPECT_EQ(calculation.GetBaseCount(), 3u) << "still complete";
  const OvVertexBuffer* before = broken->getVertexBuffer(0);
  // The higher-level call turns the failed calculation into false. The same buffer pointer before
  // and after shows that no new vertex buffer was put in place.
  EXPECT_FALSE(generateTangentSpace(*broken, 0));
  EXPECT_EQ(broken->getVertexBuffer(0), before);
}

TEST_F(OvTangentSpaceTest, TheProxyWalksTheTrianglesOfEveryRangeType)
{
  // A strip of four triangles: the proxy gives the iterator's triangles, in order.
  const std::vector<Corner> corners = {{0, 0, 0, 0}, {0, 1, 0, 1}, {1, 0, 1, 0},
                                       {1, 1, 1, 1}, {2, 0, 2, 0}, {2, 1, 2, 1}};
  OvPrimitiveHolder p(flatPrimitive(corners, {0, 2, 1, 3, 4, 5}, OvPolygonIndexRange::eTriangleStrip));
  ITriangleInputProxy proxy(*p, 0);
  ASSERT_TRUE(proxy.isValid());
  // A strip of six indices makes 6 - 2 = 4 triangles. The proxy counts triangles after the strip
  // has been split, not index triples, of which there would be two.
  ASSERT_EQ(proxy.GetTriangleCount(), 4u);
  unsigned t = 0;
  for (OvPrimitive::OvTriangleIterator it(*p); it.isValid(); it.next(), ++t) {
    uint32_t a = 0, b = 0, c = 0;
    it.getCurrent(a, b, c);
    unsigned position[3], normal[3], uv[3];
    // Positions, normals and texture coordinates sit in one interleaved vertex, so the three index
    // sets name the same vertices. The positions are compared in full, the other two by one
    // corner.
    proxy.GetTriangleIndices(t, position, normal, uv);
    EXPECT_EQ(std::vector<unsigned>(position, position + 3), (std::vector<unsigned>{a, b, c})) << t;
    EXPECT_EQ(normal[2], c);
    EXPECT_EQ(uv[1], b);
  }
  float xyz[3], st[2];
  proxy.GetPos(3, xyz);
  proxy.GetUV(4, st);
  expectNear3(xyz, 1, 1, 0);
  EXPECT_EQ(st[0], 2.0f);
  EXPECT_FALSE(ITriangleInputProxy(*p, 1).isValid()) << "no T1";
}

TEST_F(OvTangentSpaceTest, TangentsGoIntoUserOrTextureAttributes)
{
  struct Case
  {
    const char* name;
    // Chooses the overload: with true the target set is passed as the first argument, with false
    // the attributes go to the user slots and target is not read.
    bool textureForm;
    unsigned target;
    unsigned source;
    bool result;
    const char* format;
  };
  // With target 1 the tangents take texture set 1 and the binormals set 2, next to the source set
  // 0. A refused call has to leave the original format string as it was.
  const Case cases[] = {
      {"user attributes", false, 0, 0, true, "P3fNfT02fU63fU73f"},
      {"sets 1 and 2", true, 1, 0, true, "P3fNfT02fT13fT23f"},
      {"target not above the source", true, 1, 1, false, "P3fNfT02f"},
      {"no texture set 3", false, 0, 3, false, "P3fNfT02f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitiveHolder p(flatPrimitive(cSquare, cSquareIndices));
    const bool result =
        c.textureForm ? generateTangentSpace(c.target, *p, c.source) : generateTangentSpace(*p, c.source);
    EXPECT_EQ(result, c.result);
    ASSERT_EQ(p->getNbVertexBuffers(), 1u);
    const OvVertexBuffer& vertices = *p->getVertexBuffer(0);
    EXPECT_EQ(vertices.getVertexFormat()->getFormatName(), c.format);
    // After a refusal the last two attributes are still the normal and the texture coordinates, so
    // the checks below would read the wrong data.
    if (!c.result)
      continue;
    EXPECT_NE(vertices.getVertexAttributeSemanticAsString().find("Tangent Binormal"), std::string::npos);
    // The tangents and binormals are appended in that order behind the existing attributes, which
    // is why they are found by counting back from the end.
    const OvAttributeArray& tangents = *vertices.getAttributeArray(vertices.getNbAttributes() - 2);
    const OvAttributeArray& binormals = *vertices.getAttributeArray(vertices.getNbAttributes() - 1);
    for (unsigned v = 0; v < 4; ++v) {
      float t[3], b[3];
      // Twelve bytes are the three floats of one vector, copied out of the raw attribute storage.
      std::memcpy(t, tangents[v], 12);
      std::memcpy(b, binormals[v], 12);
      EXPECT_NEAR(std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]), 1.0f, 1e-5f);
      EXPECT_NEAR(t[2], 0.0f, 1e-5f) << "orthogonal to the normal";
      expectNear3(t, 1, 0, 0);
      expectNear3(b, 0, 1, 0);
    }
    // A second time the attributes exist already: refused, nothing changed.
    const OvVertexBuffer* before = p->getVertexBuffer(0);
    EXPECT_FALSE(c.textureForm ? generateTangentSpace(c.target, *p, c.source) : generateTangentSpace(*p, c.source));
    EXPECT_EQ(p->getVertexBuffer(0), before);
  }
}

TEST_F(OvTangentSpaceTest, TangentsOfACurvedSurfaceAreOrthogonalToItsNormals)
{
  // An open cylinder band: normals point outwards, u runs around it.
  std::vector<float> values;
  std::vector<uint32_t> indices;
  const unsigned n = 12;
  // Thirteen columns for twelve faces: the first and last stand at the same place but carry u = 0
  // and u = 1, so the texture does not run backwards across the seam.
  for (unsigned i = 0; i <= n; ++i)
    for (unsigned j = 0; j < 2; ++j) {
      const float a = 6.2831853f * float(i) / float(n);
      values.insert(values.end(),
                    {std::cos(a), std::sin(a), float(j), std::cos(a), std::sin(a), 0, float(i) / n, float(j)});
    }
  for (unsigned i = 0; i < n; ++i) {
    // Column i holds vertices 2i at the bottom and 2i + 1 at the top. For i = 0 the two triangles
    // are (0, 2, 3) and (0, 3, 1), counterclockwise seen from outside, like the outward normals.
    const uint32_t v = 2 * i;
    indices.insert(indices.end(), {v, v + 2, v + 3, v, v + 3, v + 1});
  }
  OvPrimitiveHolder p(createTrianglePrimitive({}, indices));
  OvVertexBuffer* vertices = OvVertexBuffer::create(OvVertexFormat::create("P3fNfT02f"), 2 * (n + 1), false);
  vertices->setVertices(0, values.data(), 2 * (n + 1));
  p->setVertexBuffer(vertices);
  ASSERT_TRUE(generateTangentSpace(*p, 0));
  const OvVertexBuffer& out = *p->getVertexBuffer(0);
  const OvAttributeArray& tangents = *out.getAttributeArray(out.getNbAttributes() - 2);
  // Inner columns: their faces around them average to the radial normal (the seam columns see
  // one face only, and their tangents follow that face).
  for (unsigned v = 2; v < 2 * n; ++v) {
    float t[3];
    std::memcpy(t, tangents[v], 12);
    // Eight floats make a vertex and the normal starts at the fourth. At column 1 the normal
    // points to 30 degrees and the neighbouring faces run along 105 and 135 degrees; their
    // average, 120, is at a right angle to it.
    const float* normal = &values[8 * v + 3];
    EXPECT_NEAR(t[0] * t[0] + t[1] * t[1] + t[2] * t[2], 1.0f, 1e-4f) << v;
    EXPECT_NEAR(t[0] * normal[0] + t[1] * normal[1] + t[2] * normal[2], 0.0f, 1e-4f) << v;
  }
}

TEST_F(OvTangentSpaceTest, DegenerateAndExtremeTrianglesGiveFiniteBases)
{
  // Triangles of no area, repeated corners and mappings whose determinant is tiny give finite
  // bases of unit length or zero; a tiny determinant still gives the mapping's directions.
  const float inf = std::numeric_limits<float>::infinity();
  struct Case
  {
    const char* name;
    std::vector<Corner> corners;
    std::vector<uint32_t> indices;
    bool mapped; // tangent (1, 0, 0) and binormal (0, 1, 0) expected at every base
  };
  // The last two cases strain float arithmetic. In the first of them 1e-34 * 1e-5 = 1e-39 lies
  // below the smallest normal float; in the second 1e-30 squared underflows to zero, and the
  // square of an edge of 3e38 overflows.
  const Case cases[] = {
      {"corners in line", {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}}, {0, 1, 2}, false},
      {"one corner twice", {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}}, {0, 1, 1}, false},
      {"all corners at one point", {{3, 3, 0, 0}, {3, 3, 1, 0}, {3, 3, 0, 1}}, {0, 1, 2}, false},
      {"tiny determinant", {{0, 0, 0, 0}, {1e5f, 0, 1e-34f, 0}, {0, 1e5f, 0, 1e-5f}}, {0, 1, 2}, true},
      {"tiny texture on a huge triangle",
       {{0, 0, 0, 0}, {3e38f, 0, 1e-30f, 0}, {0, 3e38f, 0, 1e-30f}},
       {0, 1, 2},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPrimitiveHolder p(flatPrimitive(c.corners, c.indices));
    Calculation calculation;
    EXPECT_EQ(calculation.CalculateTangentSpace(ITriangleInputProxy(*p, 0)), 0u);
    for (unsigned i = 0; i < calculation.GetBaseCount(); ++i) {
      float t[3], b[3], n[3];
      calculation.GetBase(i, t, b, n);
      for (const float* v : {t, b, n}) {
        for (unsigned k = 0; k < 3; ++k)
          EXPECT_TRUE(std::isfinite(v[k])) << "base " << i;
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A base with no usable direction may be left as a zero vector, but nothing between zero
        // and unit length is accepted, as that would mean a normalization went wrong.
        EXPECT_TRUE(length == 0.0f || std::fabs(length - 1.0f) < 1e-5f) << "base " << i << " length " << length;
      }
      if (c.mapped) {
        expectNear3(t, 1, 0, 0);
        expectNear3(b, 0, 1, 0);
        expectNear3(n, 0, 0, 1);
      }
    }
    // Degenerate triangles are no reason to refuse the primitive: the attributes are still
    // written, in contrast to the cases below.
    EXPECT_TRUE(generateTangentSpace(*p, 0));
  }

  // Corners or texture coordinates that are not finite give no base to write: refused, the
  // primitive unchanged.
  const Case broken[] = {
      {"infinite texture coordinate", {{0, 0, 0, 0}, {1, 0, inf, 0}, {0, 1, 0, 1}}, {0, 1, 2}, false},
      {"infinite corner", {{0, 0, 0, 0}, {inf, 0, 1, 0}, {0, 1, 0, 1}}, {0, 1, 2}, false},
      {"corner not a number", {{0, 0, 0, 0}, {1, std::nanf(""), 1, 0}, {0, 1, 0, 1}}, {0, 1, 2}, false},
  };
  for (const Case& c : broken) {
    SCOPED_TRACE(c.name);
    OvPrimitiveHolder p(flatPrimitive(c.corners, c.indices));
    Calculation calculation;
    // The mapped flag is not read in this loop, since there is no base worth comparing; the result
    // of 1 and the untouched buffer are what counts.
    EXPECT_EQ(calculation.CalculateTangentSpace(ITriangleInputProxy(*p, 0)), 1u);
    const OvVertexBuffer* before = p->getVertexBuffer(0);
    EXPECT_FALSE(generateTangentSpace(*p, 0));
    EXPECT_EQ(p->getVertexBuffer(0), before);
    EXPECT_EQ(p->getVertexBuffer(0)->getVertexFormat()->getFormatName(), "P3fNfT02f");
  }
}

} // namespace
} // namespace OvTangentSpaceTestCases
