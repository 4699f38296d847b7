/*
 * Records small meshes and checks the edge connectivity and vertex normals the builder derives
 * from them. The fixture holds one primitive and one builder: open makes the primitive, begins
 * recording and lays out vertices, the test adds triangles and asks while the session is still
 * open, and TearDown ends it. A test that opens again in a loop must call end first, because open
 * destroys the previous primitive. An edge is a triangle number with an edge number from 0 to 2,
 * and its opposite runs between the same two vertices the other way.
 */
#include "OvMeshToolsTestSupport.h"

#include <cmath>
#include <limits>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPrimitiveConnectivityTestCases {

using namespace OvGraphics;
using OvFoundation::OvVec3;
using Testing::OvPrimitiveHolder;
typedef OvPrimitiveBuilder Builder;
typedef Builder::OvEdge Edge;

class OvPrimitiveConnectivityTest : public Testing::OvMeshToolsTest
{
protected:
  // Lays the vertices out two to a row: v = 3 lies at (1, 1) and v = 4 at (0, 2). A failed
  // ASSERT_TRUE returns from this function alone, so the calling test carries on.
  void open(const char* format, unsigned nbVertices)
  {
    mPrimitive.reset(Builder::create(format));
    ASSERT_TRUE(mBuilder.begin(mPrimitive.get(), Builder::cAll));
    for (unsigned v = 0; v < nbVertices; ++v)
      mBuilder.addVertex(float(v % 2), float(v / 2), 0.0f);
  }
  // The session ends while the primitive still exists; the primitive is destroyed after that, and
  // the base cleans up last.
  void TearDown() override
  {
    mBuilder.end();
    mPrimitive.reset();
    Testing::OvMeshToolsTest::TearDown();
  }

  // Owns the primitive and destroys it on reset or destruction. A reset without argument leaves
  // null, so the destructor then has nothing to do.
  struct Holder
  {
    ~Holder() { reset(); }
    void reset(OvPrimitive* p = nullptr)
    {
      if (mPrimitive != nullptr)
        mPrimitive->destroy(true);
      mPrimitive = p;
    }
    OvPrimitive* get() const { return mPrimitive; }
    OvPrimitive* mPrimitive = nullptr;
  } mPrimitive;
  // Declared after mPrimitive, so it is destroyed before it.
  Builder mBuilder;
};

TEST_F(OvPrimitiveConnectivityTest, TrianglesRunningBackAlongAnEdgeAreItsOpposites)
{
  open("P3f", 4);
  mBuilder.addTriangle(0, 1, 2);
  mBuilder.addTriangle(2, 1, 3);
  Edge edges[3];
  // Edge e runs from corner e to the next, and edge 2 back to corner 0. Triangle 0 thus runs 1 to
  // 2 on edge 1, and triangle 1 runs 2 to 1 on edge 0.
  ASSERT_TRUE(mBuilder.getTriangleConnectivity(0, edges));
  EXPECT_EQ(edges[0], Edge(Edge::cNoEdge));
  // The packed value holds the edge number in the top two bits and the triangle below: (1, 0) is 1
  // and (0, 1) is 0x40000000.
  EXPECT_EQ(edges[1].mValue, 1u) << "edge 0 of triangle 1";
  EXPECT_EQ(edges[2], Edge(Edge::cNoEdge));
  ASSERT_TRUE(mBuilder.getTriangleConnectivity(1, edges));
  EXPECT_EQ(edges[0].mValue, 0x40000000u) << "edge 1 of triangle 0";
  EXPECT_EQ(edges[1], Edge(Edge::cNoEdge));
  EXPECT_EQ(edges[2], Edge(Edge::cNoEdge));
  EXPECT_FALSE(mBuilder.getTriangleConnectivity(2, edges));
  EXPECT_EQ(mBuilder.getOppositeEdge(Edge(0, 1)), Edge(1, 0));
  // The nines show that a refused query leaves the output as it was.
  unsigned int vertices[3] = {9, 9, 9};
  EXPECT_FALSE(mBuilder.getTriangleVertices(2, vertices));
  EXPECT_EQ(vertices[0], 9u);
  ASSERT_TRUE(mBuilder.getEdgeVertices(Edge(1, 2), vertices));
  EXPECT_EQ(vertices[0], 3u);
  EXPECT_EQ(vertices[1], 2u);
  EXPECT_FALSE(mBuilder.getEdgeVertices(Edge(2, 0), vertices));
}

TEST_F(OvPrimitiveConnectivityTest, AnEdgeRunTheSameWayIsNoOpposite)
{
  open("P3f", 4);
  mBuilder.addTriangle(0, 1, 2);
  // Both triangles run from 1 to 2, so their windings disagree and the shared edge is not paired.
  mBuilder.addTriangle(1, 2, 3);
  for (unsigned t = 0; t < 2; ++t)
    for (unsigned e = 0; e < 3; ++e)
      EXPECT_EQ(mBuilder.getOppositeEdge(Edge(t, e)), Edge(Edge::cNoEdge)) << t << " " << e;
}

TEST_F(OvPrimitiveConnectivityTest, TheTableFollowsTrianglesRecordedAfterIt)
{
  open("P3f", 4);
  mBuilder.addTriangle(0, 1, 2);
  // This query builds the table for one triangle; the triangle added next must make it be rebuilt.
  EXPECT_EQ(mBuilder.getOppositeEdge(Edge(0, 1)), Edge(Edge::cNoEdge));
  mBuilder.addTriangle(2, 1, 3);
  EXPECT_EQ(mBuilder.getOppositeEdge(Edge(0, 1)), Edge(1, 0));
  EXPECT_EQ(mBuilder.getOppositeEdge(Edge(1, 0)), Edge(0, 1));
  // Triangles the table cannot cover name no edge.
  EXPECT_EQ(mBuilder.getOppositeEdge(Edge(2, 0)), Edge(Edge::cNoEdge));
  // 0x3FFFFFFF is the largest triangle number that fits in the 30 bits below the edge number.
  EXPECT_EQ(mBuilder.getOppositeEdge(Edge(0x3FFFFFFFu, 1)), Edge(Edge::cNoEdge));
  EXPECT_EQ(mBuilder.getOppositeEdge(Edge(Edge::cNoEdge)), Edge(Edge::cNoEdge));
}

TEST_F(OvPrimitiveConnectivityTest, VertexNormalsAreTheNormalisedSumOfTheirFaces)
{
  // Vertices 0 to 3 at (0,0), (1,0), (0,1), (1,1); vertex 4 unused.
  open("P3fNf", 5);
  mBuilder.addTriangle(0, 1, 3);
  mBuilder.addTriangle(0, 3, 2);
  mBuilder.computeVerticesNormal();
  for (unsigned v = 0; v < 4; ++v)
    EXPECT_EQ(mBuilder.getVertexNormal(v), OvVec3<float>(0, 0, 1)) << v;
  EXPECT_EQ(mBuilder.getVertexNormal(4), OvVec3<float>(0, 0, 0));
  // A fold: the shared vertices get the normalised sum, weighted by area.
  mBuilder.setVertexPosition(2, 0.0f, 0.0f, 1.0f);
  mBuilder.setVertexPosition(3, 1.0f, 0.0f, 1.0f);
  mBuilder.setVertexPosition(1, 1.0f, 1.0f, 0.0f);
  mBuilder.computeVerticesNormal();
  EXPECT_EQ(mBuilder.getVertexNormal(2), OvVec3<float>(0, -1, 0));
  // The face (0, 1, 3) has the cross product (1, -1, -1) and (0, 3, 2) has (0, -1, 0). Their sum
  // (1, -2, -1) has x equal to -z, as checked below.
  const OvVec3<float> n = mBuilder.getVertexNormal(0);
  EXPECT_NEAR(n.getLength(), 1.0f, 1e-6);
  EXPECT_NEAR(n.x, -n.z, 1e-6);
}

TEST_F(OvPrimitiveConnectivityTest, NormalsOfFacesOfAnySizeAreUnitOrZero)
{
  // Faces whose sides are long or short, but finite, still have a direction; faces without
  // area, and faces met from both sides, give (0, 0, 0), never a component that is not a number.
  struct Row
  {
    const char* name;
    float side;
    std::vector<unsigned> triangles;
    OvVec3<float> normal;
  };
  const OvVec3<float> up(0, 0, 1), none(0, 0, 0);
  // In float, 1e20 squared overflows and 1e-30 squared becomes 0, so a plain cross product would
  // lose the direction. Opposite faces cancel to zero.
  const Row rows[] = {
      {"unit", 1.0f, {0, 1, 2}, up},
      {"sides of 1e13", 1e13f, {0, 1, 2}, up},
      {"sides of 1e20", 1e20f, {0, 1, 2}, up},
      {"sides of 1e30", 1e30f, {0, 1, 2}, up},
      {"sides of 1e-13", 1e-13f, {0, 1, 2}, up},
      {"sides of 1e-30", 1e-30f, {0, 1, 2}, up},
      {"largest float", 3e38f, {0, 1, 2}, up},
      {"clockwise", 1.0f, {0, 2, 1}, -up},
      {"both sides", 1e20f, {0, 1, 2, 0, 2, 1}, none},
      {"no area", 1e20f, {0, 1, 1}, none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    open("P3fNf", 3);
    mBuilder.setVertexPosition(0, 0.0f, 0.0f, 0.0f);
    mBuilder.setVertexPosition(1, row.side, 0.0f, 0.0f);
    mBuilder.setVertexPosition(2, 0.0f, row.side, 0.0f);
    for (size_t i = 0; i + 2 < row.triangles.size(); i += 3)
      mBuilder.addTriangle(row.triangles[i], row.triangles[i + 1], row.triangles[i + 2]);
    mBuilder.computeVerticesNormal();
    for (unsigned v = 0; v < 3; ++v)
      EXPECT_EQ(mBuilder.getVertexNormal(v), row.normal) << v;
    // Needed before the next open destroys this primitive.
    mBuilder.end();
  }
}

TEST_F(OvPrimitiveConnectivityTest, FacesWithCornersThatAreNoNumbersLeaveTheirNeighboursNormals)
{
  // A triangle with a corner that is not a finite number has no direction; the corners it shares
  // with a sound triangle keep that triangle's normal, and its own corner ends with (0, 0, 0).
  const float inf = std::numeric_limits<float>::infinity();
  for (float broken : {std::nanf(""), inf, -inf}) {
    SCOPED_TRACE(broken);
    open("P3fNf", 4);
    mBuilder.setVertexPosition(0, 0.0f, 0.0f, 0.0f);
    mBuilder.setVertexPosition(1, 1.0f, 0.0f, 0.0f);
    mBuilder.setVertexPosition(2, 0.0f, 1.0f, 0.0f);
    mBuilder.setVertexPosition(3, broken, 1.0f, 0.0f);
    mBuilder.addTriangle(0, 1, 2);
    // Shares corners 0 and 2 with the sound triangle. A NaN added to their sums would stay there,
    // so this face must be left out.
    mBuilder.addTriangle(0, 2, 3);
    mBuilder.computeVerticesNormal();
    for (unsigned v = 0; v < 3; ++v)
      EXPECT_EQ(mBuilder.getVertexNormal(v), OvVec3<float>(0, 0, 1)) << v;
    EXPECT_EQ(mBuilder.getVertexNormal(3), OvVec3<float>(0, 0, 0));
    mBuilder.end();
  }
}

TEST_F(OvPrimitiveConnectivityTest, TrianglesNamingMissingVerticesAddNoFace)
{
  // A primitive read from a file may hold indices past its vertices: such a triangle is left
  // out, and the others give their normals as before.
  open("P3fNf", 4);
  // At z = 1 a missing vertex read as (0, 0, 0) would tilt the face and show in the normals.
  for (unsigned v = 0; v < 4; ++v)
    mBuilder.setVertexPosition(v, float(v % 2), float(v / 2), 1.0f);
  mBuilder.addTriangle(0, 1, 3);
  // Vertex 4 was never recorded, although the buffer has room for it.
  mBuilder.addTriangle(1, 2, 4);
  mBuilder.addTriangle(0, 3, 0xFFFFFFF0u);
  mBuilder.addTriangle(0, 3, 2);
  mBuilder.computeVerticesNormal();
  for (unsigned v = 0; v < 4; ++v)
    EXPECT_EQ(mBuilder.getVertexNormal(v), OvVec3<float>(0, 0, 1)) << v;
}

TEST_F(OvPrimitiveConnectivityTest, AFormatWithoutNormalsIsLeftAlone)
{
  open("P3fT02f", 3);
  mBuilder.addTriangle(0, 1, 2);
  // A vertex takes 12 + 8 = 20 bytes, so this copies the three recorded ones whole.
  const std::vector<unsigned char> before(mPrimitive.get()->getVertexBuffer(0)->getDataBuffer()->getData(),
                                          mPrimitive.get()->getVertexBuffer(0)->getDataBuffer()->getData() + 3 * 20);
  mBuilder.computeVerticesNormal();
  const unsigned char* after = mPrimitive.get()->getVertexBuffer(0)->getDataBuffer()->getData();
  EXPECT_EQ(std::vector<unsigned char>(after, after + 3 * 20), before);
}

} // namespace OvPrimitiveConnectivityTestCases
