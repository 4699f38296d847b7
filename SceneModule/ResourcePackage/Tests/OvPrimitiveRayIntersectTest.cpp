#include "MeshToolsPackage/OvPrimitiveTools.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <algorithm>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPrimitiveRayIntersectTestCases {

using namespace OvGraphics;
using OvFoundation::OvRay;
using OvFoundation::OvVec3;
using Testing::OvHits;
typedef OvPolygonIndexRange Range;

namespace {

// Vertices of a format whose position (and normal) components are all of type T.
template <class T>
OvVertexBuffer* vertexBuffer(const char* format, const std::vector<OvVec3<double>>& points,
                             const std::vector<OvVec3<double>>& normals = {})
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create(format), 0, true);
  for (size_t i = 0; i < points.size(); ++i) {
    T vertex[6] = {T(points[i].x), T(points[i].y), T(points[i].z), 0, 0, 0};
    if (!normals.empty()) {
      vertex[3] = T(normals[i].x);
      vertex[4] = T(normals[i].y);
      vertex[5] = T(normals[i].z);
    }
    buffer->addVertex(vertex);
  }
  return buffer;
}

OvIndexBuffer* indexBuffer(const std::vector<uint32_t>& values)
{
  OvIndexBuffer* buffer = OvIndexBuffer::create(OvFoundation::UInt32, 0, true);
  buffer->addIndices(values.data(), uint32_t(values.size()));
  return buffer;
}

OvPolygonBuffer* polygonBuffer(const std::vector<Range>& list)
{
  OvPolygonBuffer* buffer = OvPolygonBuffer::create();
  for (const Range& range : list)
    buffer->insertPolygonIndexRange(range, buffer->getNbPolygonIndexRanges());
  return buffer;
}

OvRay<double> ray(const OvVec3<double>& origin, const OvVec3<double>& direction)
{
  return OvRay<double>(origin, direction);
}

class OvPrimitiveRayIntersectTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mPrimitive = OvPrimitive::create();
  }
  void TearDown() override
  {
    mPrimitive->destroy(true);
    Testing::OvResourceReportTest::TearDown();
  }
  void build(OvVertexBuffer* vertices, const std::vector<uint32_t>& indices, const std::vector<Range>& ranges)
  {
    mPrimitive->setVertexBuffer(vertices);
    mPrimitive->setIndexBuffer(indexBuffer(indices));
    mPrimitive->setPolygonBuffer(polygonBuffer(ranges));
  }
  // The unit quad in the plane z = 0, counter-clockwise seen from +z, as two triangles.
  void buildQuad(const char* format = "P3f")
  {
    build(vertexBuffer<float>(format, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), {0, 1, 2, 0, 2, 3},
          {Range(Range::eTriangles, 0, 6)});
  }
  unsigned query(const OvRay<double>& r, OvHits& hits, bool backFaceCulled = true, bool nearestOnly = true,
                 bool computeNormal = false, bool interpolateNormal = false)
  {
    OvIntersectionContext context(backFaceCulled, nearestOnly, nullptr, computeNormal, interpolateNormal);
    return mPrimitive->rayIntersect(r, hits.list, context);
  }

  OvPrimitive* mPrimitive = nullptr;
};

TEST_F(OvPrimitiveRayIntersectTest, FaceRules)
{
  struct Case
  {
    OvPrimitive::OvCullMode cull;
    OvPrimitive::OvFaceMode face;
    bool backFaceCulled;
    bool fromFront;
    unsigned hits;
  };
  const Case cases[] = {
      {OvPrimitive::eCullBack, OvPrimitive::eCounterclockwise, true, true, 1},
      {OvPrimitive::eCullBack, OvPrimitive::eCounterclockwise, true, false, 0},
      {OvPrimitive::eCullBack, OvPrimitive::eCounterclockwise, false, false, 1},
      {OvPrimitive::eDisabled, OvPrimitive::eCounterclockwise, true, true, 1},
      {OvPrimitive::eDisabled, OvPrimitive::eCounterclockwise, true, false, 1},
      {OvPrimitive::eCullFront, OvPrimitive::eCounterclockwise, true, true, 0},
      {OvPrimitive::eCullFront, OvPrimitive::eCounterclockwise, true, false, 1},
      {OvPrimitive::eCullBack, OvPrimitive::eClockwise, true, true, 0},
      {OvPrimitive::eCullBack, OvPrimitive::eClockwise, true, false, 1},
  };
  buildQuad();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cull << " " << c.face << " " << c.backFaceCulled << " " << c.fromFront);
    mPrimitive->setCullMode(c.cull);
    mPrimitive->setFaceMode(c.face);
    OvHits hits;
    const OvRay<double> r = c.fromFront ? ray({0.7, 0.2, 3}, {0, 0, -1}) : ray({0.7, 0.2, -3}, {0, 0, 1});
    EXPECT_EQ(query(r, hits, c.backFaceCulled), c.hits);
    ASSERT_EQ(hits.list.size(), size_t(c.hits));
    if (c.hits == 0)
      continue;
    const OvIntersectedPrimitive* hit = hits.at(0);
    ASSERT_NE(hit, nullptr);
    EXPECT_DOUBLE_EQ(hit->getDistance(), 3.0);
    EXPECT_EQ(hit->getPrimitive(), mPrimitive);
    EXPECT_TRUE(hit->isTriangleValid());
    // Culling front faces tests the triangles with their second and third vertex swapped.
    const bool swapped = c.cull == OvPrimitive::eCullFront || c.face == OvPrimitive::eClockwise;
    const uint32_t* triangle = hit->getTriangleIndices();
    EXPECT_EQ(triangle[0], 0u);
    EXPECT_EQ(triangle[1], swapped ? 2u : 1u);
    EXPECT_EQ(triangle[2], swapped ? 1u : 2u);
    EXPECT_NEAR((hit->getIntersectionPoint().position - OvVec3<double>(0.7, 0.2, 0)).getLength(), 0.0, 1e-6);
  }
}

// Every cull mode, face mode and back-face choice of the context, in every walk and in the
// tree: which side of the quad (counter-clockwise seen from +z) a ray meets it from, and
// whether the triangle is reported with its second and third vertices swapped.
TEST_F(OvPrimitiveRayIntersectTest, FaceRulesHoldInEveryWalkAndInTheTree)
{
  typedef OvPrimitive P;
  struct Row
  {
    P::OvCullMode cull;
    P::OvFaceMode face;
    bool backFaceCulled;
    unsigned fromFront;
    unsigned fromBack;
    bool swapped;
  };
  const Row rows[] = {
      {P::eDisabled, P::eCounterclockwise, true, 1, 1, false},
      {P::eDisabled, P::eCounterclockwise, false, 1, 1, false},
      {P::eDisabled, P::eClockwise, true, 1, 1, true},
      {P::eDisabled, P::eClockwise, false, 1, 1, true},
      {P::eCullBack, P::eCounterclockwise, true, 1, 0, false},
      {P::eCullBack, P::eCounterclockwise, false, 1, 1, false},
      {P::eCullBack, P::eClockwise, true, 0, 1, true},
      {P::eCullBack, P::eClockwise, false, 1, 1, true},
      {P::eCullFront, P::eCounterclockwise, true, 0, 1, true},
      {P::eCullFront, P::eCounterclockwise, false, 1, 1, false},
      {P::eCullFront, P::eClockwise, true, 1, 0, false},
      {P::eCullFront, P::eClockwise, false, 1, 1, true},
  };
  struct Walk
  {
    const char* name;
    const char* format;
    bool fan;
    bool tree;
  };
  const Walk walks[] = {
      {"triangle list", "P3f", false, false},
      {"double walk", "P3d", false, false},
      {"fan", "P3f", true, false},
      {"tree", "P3f", false, true},
  };
  const std::vector<OvVec3<double>> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->setVertexBuffer(walk.format[2] == 'f' ? vertexBuffer<float>(walk.format, corners)
                                                     : vertexBuffer<double>(walk.format, corners));
    primitive->setIndexBuffer(
        indexBuffer(walk.fan ? std::vector<uint32_t>{0, 1, 2, 3} : std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    primitive->setPolygonBuffer(
        polygonBuffer({walk.fan ? Range(Range::eTriangleFan, 0, 4) : Range(Range::eTriangles, 0, 6)}));
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << "cull " << row.cull << " face " << row.face << " culled "
                                      << row.backFaceCulled);
      primitive->setCullMode(row.cull);
      primitive->setFaceMode(row.face);
      if (walk.tree) {
        ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, 2));
        ASSERT_TRUE(primitive->getRayIntersectAccelerator()->isUpToDate());
      }
      for (bool front : {true, false}) {
        SCOPED_TRACE(front ? "from the front" : "from the back");
        OvHits hits;
        OvIntersectionContext context(row.backFaceCulled, false, nullptr, true, false);
        const OvRay<double> r = front ? ray({0.7, 0.2, 3}, {0, 0, -1}) : ray({0.7, 0.2, -3}, {0, 0, 1});
        const unsigned expected = front ? row.fromFront : row.fromBack;
        EXPECT_EQ(primitive->rayIntersect(r, hits.list, context), expected);
        ASSERT_EQ(hits.list.size(), size_t(expected));
        if (expected == 0)
          continue;
        const OvIntersectedPrimitive* hit = hits.at(0);
        ASSERT_NE(hit, nullptr);
        const uint32_t* triangle = hit->getTriangleIndices();
        EXPECT_EQ(triangle[0], 0u);
        EXPECT_EQ(triangle[1], row.swapped ? 2u : 1u);
        EXPECT_EQ(triangle[2], row.swapped ? 1u : 2u);
        EXPECT_NEAR(hit->getDistance(), 3.0, 1e-6);
        // The face normal of the tested order: +z unswapped, -z swapped.
        EXPECT_NEAR(hit->getIntersectionPoint().normal.z, row.swapped ? -1.0 : 1.0, 1e-6);
      }
    }
    primitive->destroy(true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Two triangles stacked at t = 2 and t = 5: every hit without nearestOnly; with it one hit
// at t = 2, the count telling how many were accepted on the way.
TEST_F(OvPrimitiveRayIntersectTest, NearestOnlyCounts)
{
  struct Case
  {
    double firstZ;
    double secondZ;
    unsigned nearestCount;
  };
  for (const Case& c : {Case{3.0, 0.0, 1}, Case{0.0, 3.0, 2}}) {
    for (const char* format : {"P3f", "P3d"}) {
      SCOPED_TRACE(testing::Message() << format << " first z " << c.firstZ);
      OvPrimitive* primitive = OvPrimitive::create();
      std::vector<OvVec3<double>> points = {{0, 0, c.firstZ},  {1, 0, c.firstZ},  {0, 1, c.firstZ},
                                            {0, 0, c.secondZ}, {1, 0, c.secondZ}, {0, 1, c.secondZ}};
      primitive->setVertexBuffer(format[2] == 'f' ? vertexBuffer<float>(format, points)
                                                  : vertexBuffer<double>(format, points));
      primitive->setIndexBuffer(indexBuffer({0, 1, 2, 3, 4, 5}));
      primitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 6)}));
      const OvRay<double> r = ray({0.2, 0.2, 5}, {0, 0, -1});
      OvHits every;
      OvIntersectionContext all(true, false, nullptr, false, false);
      EXPECT_EQ(primitive->rayIntersect(r, every.list, all), 2u);
      ASSERT_EQ(every.list.size(), 2u);

      OvHits nearest;
      nearest.list.push_back(OvIntersected::create()); // the caller's, left alone
      OvIntersectionContext one(true, true, nullptr, false, false);
      EXPECT_EQ(primitive->rayIntersect(r, nearest.list, one), c.nearestCount);
      ASSERT_EQ(nearest.list.size(), 2u);
      EXPECT_DOUBLE_EQ(nearest.list[1]->getDistance(), 2.0);
      EXPECT_FALSE(nearest.list[0]->isPositionValid());
      EXPECT_DOUBLE_EQ(one.maxDistance, 2.0);
      primitive->destroy(true);
    }
  }
}

TEST_F(OvPrimitiveRayIntersectTest, NormalsAndTheirFlags)
{
  buildQuad();
  OvHits plain;
  ASSERT_EQ(query(ray({0.5, 0.2, 1}, {0, 0, -1}), plain, true, true, false), 1u);
  EXPECT_TRUE(plain.list[0]->isNormalValid());
  EXPECT_TRUE(plain.list[0]->isPositionValid());
  EXPECT_EQ(plain.list[0]->getIntersectionPoint().normal, OvVec3<double>(0, 0, 0));
  OvHits face;
  ASSERT_EQ(query(ray({0.5, 0.2, 1}, {0, 0, -1}), face, true, true, true), 1u);
  EXPECT_EQ(face.list[0]->getIntersectionPoint().normal, OvVec3<double>(0, 0, 1));
  // Without vertex normals the face normal stands in for the interpolated one.
  OvHits fallback;
  ASSERT_EQ(query(ray({0.5, 0.2, 1}, {0, 0, -1}), fallback, true, true, true, true), 1u);
  EXPECT_EQ(fallback.list[0]->getIntersectionPoint().normal, OvVec3<double>(0, 0, 1));
}

// The interpolated normal is the vertex normals weighted by the barycentric coordinates of
// the hit point (1 - u - v for the first vertex), found here independently from the hit
// position, for the single-precision list walk, the double walk and the tree.
TEST_F(OvPrimitiveRayIntersectTest, InterpolatedNormalsUseBarycentricWeights)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(-1.0, 1.0);
  enum Walk
  {
    eList,
    eDouble,
    eTree
  };
  for (Walk walk : {eList, eDouble, eTree}) {
    SCOPED_TRACE(walk);
    for (int k = 0; k < 40; ++k) {
      const std::vector<OvVec3<double>> points = {{place(random), place(random), 0.3 * place(random)},
                                                  {2 + place(random), place(random), 0.3 * place(random)},
                                                  {place(random), 2 + place(random), 0.3 * place(random)}};
      const std::vector<OvVec3<double>> normals = {
          {place(random), place(random), 1}, {place(random), place(random), 1}, {place(random), place(random), 1}};
      OvPrimitive* primitive = OvPrimitive::create();
      primitive->setVertexBuffer(walk == eDouble ? vertexBuffer<double>("P3dNd", points, normals)
                                                 : vertexBuffer<float>("P3fNf", points, normals));
      primitive->setIndexBuffer(indexBuffer({0, 1, 2}));
      primitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 3)}));
      primitive->setCullMode(OvPrimitive::eDisabled);
      if (walk == eTree) {
        ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, 2));
      }
      // A point well inside the triangle.
      const double w1 = 0.1 + 0.3 * (place(random) + 1) / 2;
      const double w2 = 0.1 + 0.3 * (place(random) + 1) / 2;
      const OvVec3<double> target = points[0] * (1 - w1 - w2) + points[1] * w1 + points[2] * w2;
      const OvRay<double> r = ray(target + OvVec3<double>(0.1, -0.2, 4), OvVec3<double>(-0.1, 0.2, -4));
      OvHits hits;
      OvIntersectionContext context(true, true, nullptr, true, true);
      ASSERT_EQ(primitive->rayIntersect(r, hits.list, context), 1u);
      const OvVec3<double>& position = hits.list[0]->getIntersectionPoint().position;
      // Barycentric coordinates of the hit position by Cramer's rule on the triangle's plane.
      const OvVec3<double> e1 = points[1] - points[0];
      const OvVec3<double> e2 = points[2] - points[0];
      const OvVec3<double> p = position - points[0];
      const double d11 = e1.dot(e1), d12 = e1.dot(e2), d22 = e2.dot(e2), p1 = p.dot(e1), p2 = p.dot(e2);
      const double det = d11 * d22 - d12 * d12;
      const double b1 = (d22 * p1 - d12 * p2) / det;
      const double b2 = (d11 * p2 - d12 * p1) / det;
      OvVec3<double> expected = normals[0] * (1 - b1 - b2) + normals[1] * b1 + normals[2] * b2;
      expected.normalize();
      EXPECT_NEAR((hits.list[0]->getIntersectionPoint().normal - expected).getLength(), 0.0, 2e-4) << k;
      primitive->destroy(true);
    }
  }
}

TEST_F(OvPrimitiveRayIntersectTest, PointRanges)
{
  const std::vector<OvVec3<double>> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, -1}, {0.4, 0.45, 2}};
  struct Case
  {
    std::vector<Range> ranges;
    bool picksPoint;
  };
  const Case cases[] = {
      {{Range(Range::ePoints, 0, 5)}, true},
      {{Range(Range::ePoints, 0, 1), Range(Range::eTriangles, 0, 3)}, true},
      {{Range(Range::eTriangles, 0, 3), Range(Range::ePoints, 0, 5)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ranges.size() > 1 && c.picksPoint ? "points then triangles" : "");
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->setVertexBuffer(vertexBuffer<float>("P3f", points));
    primitive->setIndexBuffer(indexBuffer({0, 1, 2, 3, 4}));
    primitive->setPolygonBuffer(polygonBuffer(c.ranges));
    primitive->setCullMode(OvPrimitive::eDisabled);
    OvHits hits;
    OvIntersectionContext context(true, true, nullptr, true, false);
    EXPECT_EQ(primitive->rayIntersect(ray({0.3, 0.3, 5}, {0, 0, -1}), hits.list, context), 1u);
    ASSERT_EQ(hits.list.size(), 1u);
    const OvIntersectedPrimitive* hit = hits.at(0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getPrimitive(), primitive);
    if (c.picksPoint) {
      // The vertex itself, the one nearest to the line; no triangle, no normal.
      EXPECT_EQ(hit->getIntersectionPoint().position, OvVec3<double>(float(0.4), float(0.45), 2));
      EXPECT_FALSE(hit->isTriangleValid());
      EXPECT_FALSE(hit->isNormalValid());
      EXPECT_NEAR(hit->getDistance(), 3.0, 1e-6);
    } else {
      EXPECT_EQ(hit->getIntersectionPoint().position, OvVec3<double>(0.3, 0.3, 0));
      EXPECT_TRUE(hit->isTriangleValid());
    }
    primitive->destroy(true);
  }
  // A vertex behind the origin is no candidate.
  OvPrimitive* behind = OvPrimitive::create();
  behind->setVertexBuffer(vertexBuffer<float>("P3f", {{0, 0, 9}, {3, 3, 0}}));
  behind->setIndexBuffer(indexBuffer({0, 1}));
  behind->setPolygonBuffer(polygonBuffer({Range(Range::ePoints, 0, 2)}));
  OvHits hits;
  OvIntersectionContext context;
  EXPECT_EQ(behind->rayIntersect(ray({0, 0, 5}, {0, 0, -1}), hits.list, context), 1u);
  EXPECT_EQ(hits.list[0]->getIntersectionPoint().position, OvVec3<double>(3, 3, 0));
  behind->destroy(true);
}

TEST_F(OvPrimitiveRayIntersectTest, RangesIndicesAndPrerequisites)
{
  // Two ranges: the general walk reports the range of the hit.
  build(vertexBuffer<float>("P3f", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}}),
        {0, 1, 2, 3, 4, 5}, {Range(Range::eTriangles, 0, 3), Range(Range::eTriangles, 3, 3)});
  OvHits second;
  ASSERT_EQ(query(ray({5.2, 0.2, 1}, {0, 0, -1}), second), 1u);
  EXPECT_EQ(second.at(0)->getPolygonRangeIndex(), 1u);
  EXPECT_EQ(second.at(0)->getTriangleIndices()[0], 3u);

  // An index past the vertices is skipped.
  build(vertexBuffer<float>("P3f", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {0, 1, 7, 0, 1, 2},
        {Range(Range::eTriangles, 0, 6)});
  OvHits skipped;
  ASSERT_EQ(query(ray({0.2, 0.2, 1}, {0, 0, -1}), skipped), 1u);
  EXPECT_EQ(skipped.at(0)->getTriangleIndices()[2], 2u);

  // Without a polygon buffer nothing is tested.
  OvPrimitive* bare = OvPrimitive::create();
  bare->setVertexBuffer(vertexBuffer<float>("P3f", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  bare->setIndexBuffer(indexBuffer({0, 1, 2}));
  OvHits none;
  OvIntersectionContext context;
  EXPECT_EQ(bare->rayIntersect(ray({0.2, 0.2, 1}, {0, 0, -1}), none.list, context), 0u);
  EXPECT_TRUE(none.list.empty());
  bare->destroy(true);

  // Custom hit classes come from the context.
  buildQuad();
  OvHits plain;
  OvIntersectionContext custom(true, true, &OvIntersected::create, false, false);
  ASSERT_EQ(mPrimitive->rayIntersect(ray({0.5, 0.2, 1}, {0, 0, -1}), plain.list, custom), 1u);
  EXPECT_EQ(OvIntersectedPrimitive::cast(plain.list[0]), nullptr);
  EXPECT_EQ(OvIntersected::cast(plain.list[0]), plain.list[0]);
}

TEST_F(OvPrimitiveRayIntersectTest, UpToDateTreeAnswers)
{
  build(vertexBuffer<float>("P3f", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}}),
        {0, 1, 2, 3, 4, 5}, {Range(Range::eTriangles, 0, 3), Range(Range::eTriangles, 3, 3)});
  ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(mPrimitive, 3));
  ASSERT_TRUE(mPrimitive->getRayIntersectAccelerator()->isUpToDate());
  OvHits tree;
  ASSERT_EQ(query(ray({5.2, 0.2, 1}, {0, 0, -1}), tree), 1u);
  EXPECT_EQ(tree.at(0)->getPolygonRangeIndex(), 0u);
  // A change of the primitive makes the tree stale: the walk answers again.
  mPrimitive->setCullMode(OvPrimitive::eCullFront);
  mPrimitive->setCullMode(OvPrimitive::eDisabled);
  ASSERT_FALSE(mPrimitive->getRayIntersectAccelerator()->isUpToDate());
  OvHits walk;
  ASSERT_EQ(query(ray({5.2, 0.2, 1}, {0, 0, -1}), walk), 1u);
  EXPECT_EQ(walk.at(0)->getPolygonRangeIndex(), 1u);
}

// 100,000 triangles of random size and place: the tree and the walk of every triangle find
// the same nearest hit for every ray.
TEST_F(OvPrimitiveRayIntersectTest, TreeAndWalkAgreeOnALargeMesh)
{
  std::mt19937 random(11);
  std::uniform_real_distribution<double> place(-10.0, 10.0);
  std::uniform_real_distribution<double> offset(-1.0, 1.0);
  std::vector<OvVec3<double>> points;
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i < 100000; ++i) {
    const OvVec3<double> centre(place(random), place(random), place(random));
    const double scale = i % 10 == 0 ? 3.0 : 0.4;
    for (int k = 0; k < 3; ++k) {
      indices.push_back(uint32_t(points.size()));
      points.push_back(centre + OvVec3<double>(offset(random), offset(random), offset(random)) * scale);
    }
  }
  build(vertexBuffer<float>("P3f", points), indices, {Range(Range::eTriangles, 0, uint32_t(indices.size()))});
  mPrimitive->setCullMode(OvPrimitive::eCullBack);
  OvPrimitive* walked = OvPrimitive::create();
  walked->setVertexBuffer(mPrimitive->editVertexBuffer(0));
  walked->setIndexBuffer(mPrimitive->editIndexBuffer());
  walked->setPolygonBuffer(mPrimitive->editPolygonBuffer());
  walked->setCullMode(OvPrimitive::eCullBack);
  ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(mPrimitive, 8));

  unsigned met = 0;
  for (int k = 0; k < 300; ++k) {
    SCOPED_TRACE(k);
    const OvVec3<double> origin(place(random) * 2, place(random) * 2, 25);
    const OvVec3<double> target(place(random), place(random), place(random));
    const OvRay<double> r = ray(origin, target - origin);
    for (bool culled : {true, false}) {
      OvHits byTree;
      OvHits byWalk;
      OvIntersectionContext treeContext(culled, true, nullptr, false, false);
      OvIntersectionContext walkContext(culled, true, nullptr, false, false);
      const unsigned viaTree = mPrimitive->rayIntersect(r, byTree.list, treeContext);
      const unsigned viaWalk = walked->rayIntersect(r, byWalk.list, walkContext);
      ASSERT_EQ(viaTree == 0, viaWalk == 0);
      if (viaWalk == 0)
        continue;
      ++met;
      ASSERT_EQ(byTree.list.size(), 1u);
      ASSERT_EQ(byWalk.list.size(), 1u);
      EXPECT_EQ(byTree.list[0]->getDistance(), byWalk.list[0]->getDistance());
      EXPECT_EQ(byTree.at(0)->getTriangleIndices()[0], byWalk.at(0)->getTriangleIndices()[0]);
    }
  }
  EXPECT_GT(met, 300u);
  walked->destroy(true);
}

// Vertices of any base type: each value converted to T, written one component after another.
template <class T> OvVertexBuffer* convertedBuffer(const char* format, const std::vector<OvVec3<double>>& points)
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create(format), 0, true);
  for (const OvVec3<double>& point : points) {
    const T vertex[3] = {T(point.x), T(point.y), T(point.z)};
    buffer->addVertex(vertex);
  }
  return buffer;
}

// The triangle a (0, 0, 0), b (4, 0, 0), c (0, 2, 0) hit by rays of direction (0, 0, -2) from
// z = 3 (the ray makes it of unit length): every walk gives the distance 3 and the weights
// u = x / 4 of b and v = y / 2 of c, the edges and vertices included; points just outside and
// rays going away miss.
TEST_F(OvPrimitiveRayIntersectTest, DistancesAndWeightsAtHandComputedPlaces)
{
  const std::vector<OvVec3<double>> points = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}};
  enum Walk
  {
    eList,
    eFloatRanges,
    eDouble,
    eInt16,
    eTree
  };
  struct Place
  {
    double x;
    double y;
    bool hit;
  };
  const Place places[] = {
      {1, 0.5, true}, // inside
      {2, 0, true},   // on the edge a-b
      {2, 1, true},   // on the edge b-c, u + v = 1
      {0, 1, true},   // on the edge a-c
      {0, 0, true},   // the vertex a
      {4, 0, true},   // the vertex b
      {0, 2, true},   // the vertex c
      {2.25, 1, false}, {-0.25, 0.5, false}, {1, -0.25, false},
  };
  for (Walk walk : {eList, eFloatRanges, eDouble, eInt16, eTree}) {
    SCOPED_TRACE(walk);
    OvPrimitive* primitive = OvPrimitive::create();
    OvVertexBuffer* vertices = walk == eDouble  ? vertexBuffer<double>("P3d", points)
                               : walk == eInt16 ? convertedBuffer<int16_t>("P3s", points)
                                                : vertexBuffer<float>("P3f", points);
    ASSERT_NE(vertices->getVertexFormat(), nullptr);
    primitive->setVertexBuffer(vertices);
    primitive->setIndexBuffer(indexBuffer({0, 1, 2}));
    // A second, empty range turns the single-precision list walk into the general walk.
    primitive->setPolygonBuffer(walk == eFloatRanges
                                    ? polygonBuffer({Range(Range::eTriangles, 0, 3), Range(Range::eTriangles, 3, 0)})
                                    : polygonBuffer({Range(Range::eTriangles, 0, 3)}));
    primitive->setCullMode(OvPrimitive::eCullBack);
    if (walk == eTree) {
      ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, 3));
    }
    for (const Place& place : places) {
      SCOPED_TRACE(testing::Message() << place.x << ", " << place.y);
      for (bool backFaceCulled : {true, false}) {
        OvHits hits;
        OvIntersectionContext context(backFaceCulled, true, nullptr, true, false);
        const unsigned count = primitive->rayIntersect(ray({place.x, place.y, 3}, {0, 0, -2}), hits.list, context);
        ASSERT_EQ(count, place.hit ? 1u : 0u);
        ASSERT_EQ(hits.list.size(), size_t(count));
        if (!place.hit)
          continue;
        const OvIntersectedPrimitive* hit = hits.at(0);
        ASSERT_NE(hit, nullptr);
        EXPECT_DOUBLE_EQ(hit->getDistance(), 3.0);
        EXPECT_DOUBLE_EQ(context.maxDistance, 3.0);
        EXPECT_EQ(hit->getIntersectionPoint().position, OvVec3<double>(place.x, place.y, 0));
        EXPECT_EQ(hit->getIntersectionPoint().origin, OvVec3<double>(place.x, place.y, 3));
        EXPECT_EQ(hit->getIntersectionPoint().normal, OvVec3<double>(0, 0, 1));
        EXPECT_EQ(hit->getTriangleIndices()[0], 0u);
        EXPECT_EQ(hit->getTriangleIndices()[1], 1u);
        EXPECT_EQ(hit->getTriangleIndices()[2], 2u);
        EXPECT_FLOAT_EQ(hit->getU(), float(place.x / 4));
        EXPECT_FLOAT_EQ(hit->getV(), float(place.y / 2));
      }
      // From behind with back faces culled, and going away from the triangle: no hit.
      struct Away
      {
        OvRay<double> ray;
        bool backFaceCulled;
      };
      for (const Away& away :
           {Away{ray({place.x, place.y, -3}, {0, 0, 2}), true}, Away{ray({place.x, place.y, 3}, {0, 0, 2}), false}}) {
        OvHits hits;
        OvIntersectionContext context(away.backFaceCulled, true, nullptr, false, false);
        EXPECT_EQ(primitive->rayIntersect(away.ray, hits.list, context), 0u);
        EXPECT_TRUE(hits.list.empty());
      }
    }
    primitive->destroy(true);
  }
}

// Every integer index type reaches the vertices it names in each walk, indices past the
// signed range of a byte or of a 16-bit word included: signed 8- and 16-bit indices above
// their positive range name the vertex the device draws from their bits. The hit reports the
// indices as drawn, and the bound holds the vertices they name.
TEST_F(OvPrimitiveRayIntersectTest, EveryIndexTypeNamesItsVertices)
{
  struct Case
  {
    OvFoundation::OvBaseType type;
    uint32_t first;
  };
  const Case cases[] = {
      {OvFoundation::UInt8, 200},    {OvFoundation::Byte, 200},     {OvFoundation::Int16, 32000},
      {OvFoundation::UInt16, 40000}, {OvFoundation::UInt32, 40000}, {OvFoundation::Int32, 40000},
      {OvFoundation::Int, 40000},    {OvFoundation::UInt, 40000},   {OvFoundation::Int16, 40000},
      {OvFoundation::Int8, 200},     {OvFoundation::Char, 130},
  };
  for (const Case& c : cases) {
    // All vertices at the origin but the triangle (0, 0), (1, 0), (0, 1) named from c.first on.
    std::vector<OvVec3<double>> points(c.first + 3, OvVec3<double>(0, 0, 0));
    points[c.first + 1] = OvVec3<double>(1, 0, 0);
    points[c.first + 2] = OvVec3<double>(0, 1, 0);
    for (int walk = 0; walk < 3; ++walk) {
      SCOPED_TRACE(testing::Message() << OvFoundation::gBaseTypeNames[c.type] << " walk " << walk);
      OvPrimitive* primitive = OvPrimitive::create();
      primitive->setVertexBuffer(vertexBuffer<float>("P3f", points));
      OvIndexBuffer* indices = OvIndexBuffer::create(c.type, 0, true);
      ASSERT_NE(indices, nullptr);
      for (uint32_t index : {0u, 1u, 2u, c.first, c.first + 1, c.first + 2})
        indices->addIndex(index);
      primitive->setIndexBuffer(indices);
      // One range is walked as a single-precision list, two by the general walk; walk 2 by the tree.
      primitive->setPolygonBuffer(walk == 1
                                      ? polygonBuffer({Range(Range::eTriangles, 0, 6), Range(Range::eTriangles, 6, 0)})
                                      : polygonBuffer({Range(Range::eTriangles, 0, 6)}));
      if (walk == 2) {
        ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, 3));
      }
      OvHits hits;
      OvIntersectionContext context(true, false, nullptr, false, false);
      ASSERT_EQ(primitive->rayIntersect(ray({0.25, 0.25, 2}, {0, 0, -1}), hits.list, context), 1u);
      for (uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(hits.at(0)->getTriangleIndices()[k], c.first + k);
      EXPECT_DOUBLE_EQ(hits.list[0]->getDistance(), 2.0);
      EXPECT_EQ(primitive->getMaxVertexPosition(), OvVec3<double>(1, 1, 0));
      EXPECT_TRUE(mReports.take().empty());
      primitive->destroy(true);
    }
  }
}

// A single range that starts past the first indices is walked from its start only, by the
// single-precision list walk, the double walk and the tree alike: the triangle before it is
// never hit, nor the indices after its count.
TEST_F(OvPrimitiveRayIntersectTest, ARangeIsWalkedFromItsStartToItsCount)
{
  const std::vector<OvVec3<double>> points = {{0, 0, 0}, {1, 0, 0},  {0, 1, 0},  {5, 0, 0}, {6, 0, 0},
                                              {5, 1, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}};
  for (int walk = 0; walk < 3; ++walk) {
    SCOPED_TRACE(walk);
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->setVertexBuffer(walk == 1 ? vertexBuffer<double>("P3d", points) : vertexBuffer<float>("P3f", points));
    primitive->setIndexBuffer(indexBuffer({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    primitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 3, 3)}));
    if (walk == 2) {
      ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, 3));
    }
    for (double x : {0.2, 5.2, 10.2}) {
      OvHits hits;
      OvIntersectionContext context(true, false, nullptr, false, false);
      const unsigned count = primitive->rayIntersect(ray({x, 0.2, 1}, {0, 0, -1}), hits.list, context);
      EXPECT_EQ(count, x == 5.2 ? 1u : 0u) << x;
      if (count == 1) {
        EXPECT_EQ(hits.at(0)->getTriangleIndices()[0], 3u);
      }
    }
    primitive->destroy(true);
  }
}

// Triangles without area (three points on a line, two equal vertices) are never hit, whatever
// the faces, while the sound triangle behind them still is.
TEST_F(OvPrimitiveRayIntersectTest, DegenerateTrianglesAreNeverHit)
{
  const std::vector<OvVec3<double>> points = {{0, 0, 1},   {1, 0, 1},  {2, 0, 1}, {1, 1, 1},
                                              {-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};
  for (const char* format : {"P3f", "P3d"}) {
    SCOPED_TRACE(format);
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->setVertexBuffer(format[2] == 'f' ? vertexBuffer<float>(format, points)
                                                : vertexBuffer<double>(format, points));
    primitive->setIndexBuffer(indexBuffer({0, 1, 2, 1, 1, 3, 0, 3, 3, 4, 5, 6}));
    primitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 12)}));
    primitive->setCullMode(OvPrimitive::eDisabled);
    for (const OvVec3<double>& at : {OvVec3<double>(0.5, 0, 0), OvVec3<double>(1, 0.5, 0), OvVec3<double>(1, 0, 0)}) {
      SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
      OvHits hits;
      OvIntersectionContext context(true, false, nullptr, false, false);
      ASSERT_EQ(primitive->rayIntersect(ray(at + OvVec3<double>(0, 0, 4), {0, 0, -1}), hits.list, context), 1u);
      EXPECT_EQ(hits.at(0)->getTriangleIndices()[0], 4u);
      EXPECT_DOUBLE_EQ(hits.list[0]->getDistance(), 4.0);
    }
    primitive->destroy(true);
  }
}

// Strips and fans keep one facing through the walk: with back faces culled every triangle of
// a strip and of a fan facing +z is hit from the front and reported in the order that faces
// the ray, with its range, and none from the back.
TEST_F(OvPrimitiveRayIntersectTest, StripsAndFansAreHitFromTheirFrontOnly)
{
  // A strip of four triangles along x, then a fan of three around vertex 6.
  const std::vector<OvVec3<double>> points = {{0, 0, 0},  {0, 1, 0},  {1, 0, 0},  {1, 1, 0},  {2, 0, 0}, {2, 1, 0},
                                              {10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}, {9, 1, 0}};
  // Given as 1, 0, 3, 2, 5, 4 the strip's first triangle (0,1) (0,0) (1,1) turns counter-clockwise.
  build(vertexBuffer<float>("P3f", points), {1, 0, 3, 2, 5, 4, 6, 7, 8, 9, 10},
        {Range(Range::eTriangleStrip, 0, 6), Range(Range::eTriangleFan, 6, 5)});
  mPrimitive->setCullMode(OvPrimitive::eCullBack);
  struct Case
  {
    double x;
    double y;
    uint32_t triangle[3];
    uint32_t range;
  };
  const Case cases[] = {
      {0.2, 0.5, {1, 0, 3}, 0},  {0.8, 0.5, {0, 2, 3}, 0},  {1.2, 0.5, {3, 2, 5}, 0},   {1.8, 0.5, {2, 4, 5}, 0},
      {10.8, 0.2, {6, 7, 8}, 1}, {10.2, 0.8, {6, 8, 9}, 1}, {9.9, 0.95, {6, 9, 10}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    OvHits front;
    ASSERT_EQ(query(ray({c.x, c.y, 2}, {0, 0, -1}), front), 1u);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(front.at(0)->getTriangleIndices()[k], c.triangle[k]);
    EXPECT_EQ(front.at(0)->getPolygonRangeIndex(), c.range);
    OvHits back;
    EXPECT_EQ(query(ray({c.x, c.y, -2}, {0, 0, 1}), back), 0u);
  }
}

TEST_F(OvPrimitiveRayIntersectTest, ColorsAndTextureCoordinatesOfAHit)
{
  OvVertexFormat* format = OvVertexFormat::create("P3fC4fT02f");
  ASSERT_NE(format, nullptr);
  OvVertexBuffer* vertices = OvVertexBuffer::create(format, 0, true);
  const float data[3][9] = {{0, 0, 0, 0.3f, 0.6f, 0.9f, 1, 0.3f, 0.6f},
                            {1, 0, 0, 0.6f, 0.3f, 0.0f, 1, 0.6f, 0.3f},
                            {0, 1, 0, 0.0f, 0.0f, 0.3f, 1, 0.0f, 0.0f}};
  for (const float* vertex : data)
    vertices->addVertex(vertex);
  build(vertices, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)});
  OvHits hits;
  ASSERT_EQ(query(ray({0.1, 0.1, 1}, {0, 0, -1}), hits), 1u);
  const OvIntersectedPrimitive* hit = hits.at(0);
  ASSERT_TRUE(hit->isColorValid());
  const OvFoundation::OvColor color = hit->getColor();
  EXPECT_NEAR(color.getRed(), 0.3f, 1e-6);
  EXPECT_NEAR(color.getGreen(), 0.3f, 1e-6);
  EXPECT_NEAR(color.getBlue(), 0.4f, 1e-6);
  EXPECT_TRUE(hit->isTexCoordValid(0));
  EXPECT_NEAR(hit->getTexCoord(0).x, 0.3f, 1e-6);
  EXPECT_FALSE(hit->isTexCoordValid(8));
  EXPECT_EQ(hit->getTexCoord(8), OvVec3<float>(0, 0, 0));
  OvIntersectedPrimitive empty;
  EXPECT_EQ(empty.getColor(), OvFoundation::OvColor::black);
}

// Byte and 16-bit colours are normalised on their way to the device (C4B, C3S): a hit gives
// the colour as shown, from 0 to 1, the mean of its three vertices; UInt32 colours (C3L) are
// not normalised and give their values.
TEST_F(OvPrimitiveRayIntersectTest, AHitOnNormalisedColoursGivesTheColourShown)
{
  struct Case
  {
    const char* format;
    uint32_t unit; // the stored value of 1 / 255
    bool normalised;
  };
  for (const Case& c : {Case{"P3fC4B", 1, true}, Case{"P3fC3S", 257, true}, Case{"P3fC3L", 1, false}}) {
    SCOPED_TRACE(c.format);
    OvVertexFormat* format = OvVertexFormat::create(c.format);
    ASSERT_NE(format, nullptr);
    const OvAttributeFormat& colour = format->getAttribute(1);
    ASSERT_EQ(colour.isNormalizationEnabled(), c.normalised);
    const unsigned size = OvFoundation::sizeOf(colour.getBaseType());
    OvVertexBuffer* vertices = OvVertexBuffer::create(format, 0, true);
    const float positions[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // In 255ths: red 255, 0, 0 (mean 85); green 0, 255, 255 (mean 170); blue 51 on each.
    const uint32_t colours[3][4] = {{255, 0, 51, 255}, {0, 255, 51, 255}, {0, 255, 51, 255}};
    for (int k = 0; k < 3; ++k) {
      unsigned char vertex[12 + 16] = {};
      std::memcpy(vertex, positions[k], sizeof(positions[k]));
      for (unsigned i = 0; i < colour.getNbValues(); ++i) {
        const uint32_t value = colours[k][i] * c.unit;
        std::memcpy(vertex + 12 + i * size, &value, size);
      }
      vertices->addVertex(vertex);
    }
    build(vertices, {0, 1, 2}, {Range(Range::eTriangles, 0, 3)});
    OvHits hits;
    ASSERT_EQ(query(ray({0.2, 0.2, 1}, {0, 0, -1}), hits), 1u);
    ASSERT_TRUE(hits.at(0)->isColorValid());
    const OvFoundation::OvColor shown = hits.at(0)->getColor();
    const float scale = c.normalised ? 1.0f / 255.0f : 1.0f;
    EXPECT_NEAR(shown.getRed(), 85.0f * scale, 1e-4f);
    EXPECT_NEAR(shown.getGreen(), 170.0f * scale, 1e-4f);
    EXPECT_NEAR(shown.getBlue(), 51.0f * scale, 1e-4f);
    EXPECT_EQ(shown.getAlpha(), 1.0f);
  }
}

// Buffers edited through pointers the caller kept tell the primitive through their signals,
// not through its version: its intersection tree, built on what they held before, must not
// answer for what they hold now. Each edit moves the triangle shown from x in [0, 1] to x in
// [5, 6]; the primitive is then hit where it is, not where it was, and a tree built again
// answers once more.
TEST_F(OvPrimitiveRayIntersectTest, BuffersEditedBehindThePrimitivesBackAreNotAnsweredByAnOldTree)
{
  struct Edit
  {
    const char* name;
    void (*apply)(OvVertexBuffer&, OvIndexBuffer&, OvPolygonBuffer&);
  };
  const Edit edits[] = {
      {"vertices set",
       [](OvVertexBuffer& vertices, OvIndexBuffer&, OvPolygonBuffer&) {
         const float moved[3][3] = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
         ASSERT_TRUE(vertices.setVertices(0, moved, 3));
       }},
      {"vertices written under a lock",
       [](OvVertexBuffer& vertices, OvIndexBuffer&, OvPolygonBuffer&) {
         ASSERT_TRUE(vertices.lock(OvVertexBuffer::OvLockContext(eWrite)));
         OvAttributeArray& positions = *vertices.editAttributeArray(0);
         for (uint32_t i = 0; i < 3; ++i) {
           float x = 0;
           std::memcpy(&x, positions[i], sizeof(x));
           x += 5;
           std::memcpy(positions[i], &x, sizeof(x));
         }
         ASSERT_TRUE(vertices.unlock());
       }},
      {"indices set",
       [](OvVertexBuffer&, OvIndexBuffer& indices, OvPolygonBuffer&) {
         const uint32_t other[3] = {3, 4, 5};
         ASSERT_TRUE(indices.setIndices(0, other, 3));
       }},
      {"range edited in place", [](OvVertexBuffer&, OvIndexBuffer&,
                                   OvPolygonBuffer& ranges) { ranges.editPolygonIndexRange(0).setStartIndex(3); }},
      {"range replaced",
       [](OvVertexBuffer&, OvIndexBuffer&, OvPolygonBuffer& ranges) {
         ASSERT_TRUE(ranges.setPolygonIndexRange(Range(Range::eTriangles, 3, 3), 0));
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    OvPrimitive* primitive = OvPrimitive::create();
    OvVertexBuffer* vertices =
        vertexBuffer<float>("P3f", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    OvIndexBuffer* indices = indexBuffer({0, 1, 2, 3, 4, 5});
    OvPolygonBuffer* ranges = polygonBuffer({Range(Range::eTriangles, 0, 3)});
    primitive->setVertexBuffer(vertices);
    primitive->setIndexBuffer(indices);
    primitive->setPolygonBuffer(ranges);
    ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, 3));
    auto hits = [primitive](double x) {
      OvHits found;
      OvIntersectionContext context(true, true, nullptr, false, false);
      return primitive->rayIntersect(ray({x, 0.2, 1}, {0, 0, -1}), found.list, context);
    };
    ASSERT_EQ(hits(0.2), 1u);
    ASSERT_EQ(hits(5.2), 0u);
    edit.apply(*vertices, *indices, *ranges);
    EXPECT_EQ(hits(0.2), 0u) << "hit where the triangle was";
    EXPECT_EQ(hits(5.2), 1u) << "missed where the triangle is";
    // Vertices and indices set in place emit no signal: the caller tells the primitive that
    // its bound moved before the tree is built again over it.
    primitive->invalidateBound();
    ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, 3));
    EXPECT_TRUE(primitive->getRayIntersectAccelerator()->isBuiltOnCurrentData());
    EXPECT_EQ(hits(0.2), 0u);
    EXPECT_EQ(hits(5.2), 1u);
    primitive->destroy(true);
  }
}

// After an edit the walk answers the next queries; once the data has held still for a few
// of them the tree is built again over it, and from then on the tree answers (its hits carry
// polygon range index 0, the walk's the range of the triangle hit). Each edit moves the
// triangle of the second range from x in [5, 6] to x in [10, 11], except the change of a
// setting, which leaves it where it is. Vertices set in place tell nobody: the tree is built
// within the box of what it walks, not within the primitive's bound, which still ends at 6.
TEST_F(OvPrimitiveRayIntersectTest, TheTreeIsBuiltAgainWhenTheDataHoldsStillAfterAnEdit)
{
  struct Edit
  {
    const char* name;
    double now; // where the triangle is after the edit
    void (*apply)(OvPrimitive&, OvVertexBuffer&, OvIndexBuffer&, OvPolygonBuffer&);
  };
  const Edit edits[] = {
      {"setting changed", 5.2,
       [](OvPrimitive& primitive, OvVertexBuffer&, OvIndexBuffer&, OvPolygonBuffer&) {
         primitive.setCullMode(OvPrimitive::eCullFront);
         primitive.setCullMode(OvPrimitive::eDisabled);
       }},
      {"vertices set", 10.2,
       [](OvPrimitive&, OvVertexBuffer& vertices, OvIndexBuffer&, OvPolygonBuffer&) {
         const float moved[3][3] = {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}};
         ASSERT_TRUE(vertices.setVertices(3, moved, 3));
       }},
      {"vertices written under a lock", 10.2,
       [](OvPrimitive&, OvVertexBuffer& vertices, OvIndexBuffer&, OvPolygonBuffer&) {
         ASSERT_TRUE(vertices.lock(OvVertexBuffer::OvLockContext(eWrite)));
         OvAttributeArray& positions = *vertices.editAttributeArray(0);
         for (uint32_t i = 3; i < 6; ++i) {
           float x = 0;
           std::memcpy(&x, positions[i], sizeof(x));
           x += 5;
           std::memcpy(positions[i], &x, sizeof(x));
         }
         ASSERT_TRUE(vertices.unlock());
       }},
      {"indices set", 10.2,
       [](OvPrimitive&, OvVertexBuffer&, OvIndexBuffer& indices, OvPolygonBuffer&) {
         const uint32_t other[3] = {6, 7, 8};
         ASSERT_TRUE(indices.setIndices(3, other, 3));
       }},
      {"range edited in place", 10.2,
       [](OvPrimitive&, OvVertexBuffer&, OvIndexBuffer&, OvPolygonBuffer& ranges) {
         ranges.editPolygonIndexRange(1).setStartIndex(6);
       }},
      {"range replaced", 10.2,
       [](OvPrimitive&, OvVertexBuffer&, OvIndexBuffer&, OvPolygonBuffer& ranges) {
         ASSERT_TRUE(ranges.setPolygonIndexRange(Range(Range::eTriangles, 6, 3), 1));
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    OvPrimitive* primitive = OvPrimitive::create();
    OvVertexBuffer* vertices = vertexBuffer<float>(
        "P3f", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}});
    OvIndexBuffer* indices = indexBuffer({0, 1, 2, 3, 4, 5, 6, 7, 8});
    OvPolygonBuffer* ranges = polygonBuffer({Range(Range::eTriangles, 0, 3), Range(Range::eTriangles, 3, 3)});
    primitive->setVertexBuffer(vertices);
    primitive->setIndexBuffer(indices);
    primitive->setPolygonBuffer(ranges);
    ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, 3));
    const OvBQOTree& tree = *primitive->getRayIntersectAccelerator();
    // The number of hits at x, and the polygon range index of the first.
    auto pick = [primitive](double x, unsigned& rangeIndex) {
      OvHits found;
      OvIntersectionContext context(true, true, nullptr, false, false);
      const unsigned count = primitive->rayIntersect(ray({x, 0.2, 1}, {0, 0, -1}), found.list, context);
      rangeIndex = count > 0 ? found.at(0)->getPolygonRangeIndex() : ~0u;
      return count;
    };
    unsigned rangeIndex = 0;
    ASSERT_EQ(pick(5.2, rangeIndex), 1u);
    EXPECT_EQ(rangeIndex, 0u) << "the tree answers";

    edit.apply(*primitive, *vertices, *indices, *ranges);
    ASSERT_FALSE(tree.isBuiltOnCurrentData());
    ASSERT_EQ(pick(edit.now, rangeIndex), 1u);
    EXPECT_EQ(rangeIndex, 1u) << "the walk answers the first query after the edit";
    EXPECT_FALSE(tree.isBuiltOnCurrentData());
    unsigned queries = 1;
    while (rangeIndex == 1u && queries < 100) {
      ASSERT_EQ(pick(edit.now, rangeIndex), 1u);
      ++queries;
    }
    EXPECT_EQ(rangeIndex, 0u) << "the tree answers again";
    EXPECT_LE(queries, 16u) << "a tree of depth 3 costs about as much as 13 walks";
    EXPECT_TRUE(tree.isBuiltOnCurrentData());
    EXPECT_EQ(tree.getNbElements(), 2u);
    // The tree built again holds the triangles where they are now.
    EXPECT_EQ(pick(0.2, rangeIndex), 1u);
    EXPECT_EQ(pick(5.2, rangeIndex), edit.now == 5.2 ? 1u : 0u);
    EXPECT_EQ(pick(10.2, rangeIndex), edit.now == 10.2 ? 1u : 0u);
    EXPECT_TRUE(tree.isBuiltOnCurrentData());

    // Queries that each follow an edit never build it: each is answered by the walk.
    for (int k = 0; k < 40; ++k) {
      primitive->setPointSize(float(k + 2));
      ASSERT_EQ(pick(0.2, rangeIndex), 1u);
      EXPECT_FALSE(tree.isBuiltOnCurrentData());
    }
    primitive->destroy(true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// A ray with a component that is not a number, or infinite, meets nothing: every walk (points,
// one triangle list, a double walk, the general walk over a strip) and the tree answer no hit
// and leave the hits as they were.
TEST_F(OvPrimitiveRayIntersectTest, RaysNotFiniteMeetNothing)
{
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const std::vector<OvVec3<double>> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  struct Walk
  {
    const char* name;
    const char* format;
    Range range;
    int treeDepth; // -1: no tree
  };
  const Walk walks[] = {
      {"points", "P3f", Range(Range::ePoints, 0, 4), -1},
      {"points of doubles", "P3d", Range(Range::ePoints, 0, 4), -1},
      {"triangle list", "P3f", Range(Range::eTriangles, 0, 6), -1},
      {"double walk", "P3d", Range(Range::eTriangles, 0, 6), -1},
      {"strip", "P3f", Range(Range::eTriangleStrip, 0, 4), -1},
      {"tree", "P3f", Range(Range::eTriangles, 0, 6), 3},
  };
  struct Bad
  {
    OvVec3<double> origin;
    OvVec3<double> direction;
  };
  const Bad bads[] = {
      {{0.5, 0.5, 5}, {nan, 0, -1}}, {{0.5, 0.5, 5}, {0, 0, nan}},  {{nan, 0.5, 5}, {0, 0, -1}},
      {{0.5, 0.5, nan}, {0, 0, -1}}, {{0.5, 0.5, 5}, {0, inf, -1}}, {{0.5, 0.5, 5}, {0, 0, -inf}},
      {{inf, 0.5, 5}, {0, 0, -1}},   {{0.5, -inf, 5}, {0, 0, -1}},  {{nan, nan, nan}, {nan, nan, nan}},
  };
  for (const Walk& walk : walks) {
    SCOPED_TRACE(walk.name);
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->setVertexBuffer(walk.format[2] == 'f' ? vertexBuffer<float>(walk.format, points)
                                                     : vertexBuffer<double>(walk.format, points));
    primitive->setIndexBuffer(indexBuffer(walk.range.getPolygonType() == Range::eTriangleStrip
                                              ? std::vector<uint32_t>{0, 1, 3, 2}
                                              : std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    primitive->setPolygonBuffer(polygonBuffer({walk.range}));
    primitive->setCullMode(OvPrimitive::eDisabled);
    if (walk.treeDepth >= 0) {
      ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, unsigned(walk.treeDepth)));
      ASSERT_TRUE(primitive->getRayIntersectAccelerator()->isUpToDate());
    }
    for (bool nearestOnly : {true, false}) {
      // The same primitive is met by a finite ray.
      OvHits met;
      OvIntersectionContext fine(true, nearestOnly, nullptr, true, false);
      ASSERT_EQ(primitive->rayIntersect(ray({0.5, 0.4, 5}, {0, 0, -1}), met.list, fine), 1u);
      for (const Bad& bad : bads) {
        SCOPED_TRACE(testing::Message() << bad.origin.x << " " << bad.origin.y << " " << bad.origin.z << " / "
                                        << bad.direction.x << " " << bad.direction.y << " " << bad.direction.z);
        OvHits hits;
        OvIntersectionContext context(true, nearestOnly, nullptr, true, true);
        const double before = context.maxDistance;
        EXPECT_EQ(primitive->rayIntersect(ray(bad.origin, bad.direction), hits.list, context), 0u);
        EXPECT_TRUE(hits.list.empty());
        EXPECT_EQ(context.maxDistance, before);
      }
    }
    primitive->destroy(true);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The tree gives the hits of the walk: on a grid of quads whose triangles share edges and
// vertices, with rays aimed at cell centres, at shared edges and at shared vertices, from the
// front and from the back, under every cull and face mode, with and without back faces
// culled, all hits or the nearest only, the same triangles in the same tested order at the
// same distances.
TEST_F(OvPrimitiveRayIntersectTest, TreeAndWalkGiveTheSameHitsOnSharedEdgesAndBackFaces)
{
  // Two sheets of 4 x 4 cells at z = 0 and z = 1, counter-clockwise seen from +z.
  std::vector<OvVec3<double>> points;
  std::vector<uint32_t> indices;
  for (int sheet = 0; sheet < 2; ++sheet) {
    const uint32_t base = uint32_t(points.size());
    for (int y = 0; y <= 4; ++y)
      for (int x = 0; x <= 4; ++x)
        points.push_back(OvVec3<double>(x, y, sheet));
    for (uint32_t y = 0; y < 4; ++y)
      for (uint32_t x = 0; x < 4; ++x) {
        const uint32_t a = base + y * 5 + x;
        indices.insert(indices.end(), {a, a + 1, a + 6, a, a + 6, a + 5});
      }
  }
  const uint32_t count = uint32_t(indices.size());
  OvPrimitive* walked = OvPrimitive::create();
  walked->setVertexBuffer(vertexBuffer<float>("P3f", points));
  walked->setIndexBuffer(indexBuffer(indices));
  walked->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, count)}));
  mPrimitive->setVertexBuffer(walked->editVertexBuffer(0));
  mPrimitive->setIndexBuffer(walked->editIndexBuffer());
  mPrimitive->setPolygonBuffer(walked->editPolygonBuffer());
  ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(mPrimitive, 4));
  const OvBQOTree& tree = *mPrimitive->getRayIntersectAccelerator();
  ASSERT_EQ(tree.getNbElements(), count / 3);

  // x and y of the aims: a cell centre, a point on a diagonal, on a shared side, a vertex
  // shared by six triangles, a border vertex, the grid's corner, and a miss.
  const double aims[][2] = {{0.5, 0.25}, {1.5, 1.5}, {2.0, 1.3}, {1.7, 3.0}, {2.0, 2.0},
                            {0.0, 2.0},  {4.0, 4.0}, {0.0, 0.0}, {4.5, 1.0}};
  const OvPrimitive::OvCullMode culls[] = {OvPrimitive::eDisabled, OvPrimitive::eCullBack, OvPrimitive::eCullFront};
  const OvPrimitive::OvFaceMode faces[] = {OvPrimitive::eCounterclockwise, OvPrimitive::eClockwise};
  unsigned met = 0;
  for (OvPrimitive::OvCullMode cull : culls)
    for (OvPrimitive::OvFaceMode face : faces) {
      for (OvPrimitive* primitive : {mPrimitive, walked}) {
        primitive->setCullMode(cull);
        primitive->setFaceMode(face);
      }
      // The settings moved the version on: a tree on the current data again.
      ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(mPrimitive, 4));
      for (double side : {1.0, -1.0})
        for (const auto& aim : aims)
          for (bool culled : {true, false})
            for (bool nearestOnly : {true, false}) {
              SCOPED_TRACE(testing::Message()
                           << "cull " << cull << " face " << face << " side " << side << " at " << aim[0] << ", "
                           << aim[1] << " culled " << culled << " nearest " << nearestOnly);
              // Slanted a little so that no ray runs along an edge.
              const OvRay<double> r = ray({aim[0] + 0.3 * side, aim[1] + 0.2 * side, 0.5 + 6 * side},
                                          {-0.3 * side, -0.2 * side, -6 * side});
              OvHits byTree;
              OvHits byWalk;
              OvIntersectionContext treeContext(culled, nearestOnly, nullptr, true, false);
              OvIntersectionContext walkContext(culled, nearestOnly, nullptr, true, false);
              const unsigned viaTree = mPrimitive->rayIntersect(r, byTree.list, treeContext);
              ASSERT_TRUE(mPrimitive->getRayIntersectAccelerator()->isUpToDate());
              const unsigned viaWalk = walked->rayIntersect(r, byWalk.list, walkContext);
              ASSERT_EQ(byTree.list.size(), byWalk.list.size());
              if (!nearestOnly) {
                EXPECT_EQ(viaTree, viaWalk);
                EXPECT_EQ(viaTree, byTree.list.size());
              }
              // Compared by distance, then by triangle: the two visit the triangles in
              // different orders.
              auto key = [](const OvIntersectedPrimitive* hit) {
                const uint32_t* t = hit->getTriangleIndices();
                return std::make_tuple(hit->getDistance(), t[0], t[1], t[2]);
              };
              std::vector<std::tuple<double, uint32_t, uint32_t, uint32_t>> treeKeys;
              std::vector<std::tuple<double, uint32_t, uint32_t, uint32_t>> walkKeys;
              for (size_t k = 0; k < byTree.list.size(); ++k) {
                ASSERT_NE(byTree.at(k), nullptr);
                ASSERT_NE(byWalk.at(k), nullptr);
                treeKeys.push_back(key(byTree.at(k)));
                walkKeys.push_back(key(byWalk.at(k)));
                EXPECT_EQ(byTree.list[k]->getIntersectionPoint().normal.z,
                          byWalk.list[k]->getIntersectionPoint().normal.z);
              }
              if (nearestOnly) {
                // One hit each, the nearest; a shared edge may give either of its triangles.
                if (!treeKeys.empty()) {
                  EXPECT_EQ(std::get<0>(treeKeys[0]), std::get<0>(walkKeys[0]));
                }
                EXPECT_EQ(treeContext.maxDistance, walkContext.maxDistance);
              } else {
                std::sort(treeKeys.begin(), treeKeys.end());
                std::sort(walkKeys.begin(), walkKeys.end());
                EXPECT_EQ(treeKeys, walkKeys);
              }
              met += unsigned(byWalk.list.size());
            }
    }
  EXPECT_GT(met, 200u);
  walked->destroy(true);
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace
} // namespace OvPrimitiveRayIntersectTestCases
