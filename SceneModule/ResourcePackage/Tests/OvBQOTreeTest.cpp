/*
 * Checks the tree that answers ray queries on a primitive: how a box is split, where triangles are
 * stored, which hits a ray gives, when a tree goes stale and who holds it. The helpers turn plain
 * lists into the buffers of a primitive, and bruteNearest() works out the expected answer by
 * walking the triangles. The fixture OvBQOTreeTest gives a test one primitive and one tree. A test
 * fills the primitive, then calls initialize() and spatialize() on the tree before it sends rays;
 * the order matters, as a later change of the primitive makes the tree stale.
 */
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

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvBQOTreeTestCases {

using namespace OvGraphics;
using OvFoundation::OvBox;
using OvFoundation::OvRay;
using OvFoundation::OvVec3;
using Testing::OvHits;
typedef OvPolygonIndexRange Range;

namespace {

// Copies the first 12 bytes of a point into each vertex, or fewer when the vertex is smaller, and
// leaves the bytes beyond them zero. With "P3d" those bytes do not form the point's doubles; that
// buffer is there to be refused for its format.
OvVertexBuffer* vertexBuffer(const std::vector<OvVec3<float>>& points, const char* format = "P3f")
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create(format), 0, true);
  std::vector<unsigned char> vertex(buffer->getVertexSize(), 0);
  for (const OvVec3<float>& point : points) {
    std::memcpy(vertex.data(), &point.x, std::min<size_t>(sizeof(float) * 3, vertex.size()));
    buffer->addVertex(vertex.data());
  }
  return buffer;
}

// Positions then a normal of 3 floats per vertex ("P3fNf").
OvVertexBuffer* vertexBufferWithNormals(const std::vector<OvVec3<float>>& points,
                                        const std::vector<OvVec3<float>>& normals)
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fNf"), 0, true);
  for (size_t i = 0; i < points.size(); ++i) {
    const float vertex[6] = {points[i].x, points[i].y, points[i].z, normals[i].x, normals[i].y, normals[i].z};
    buffer->addVertex(vertex);
  }
  return buffer;
}

OvIndexBuffer* indexBuffer(const std::vector<uint32_t>& values)
{
  OvIndexBuffer* buffer = OvIndexBuffer::create(OvFoundation::UInt32, 0, true);
  for (uint32_t value : values)
    buffer->addIndex(value);
  return buffer;
}

// Inserting at the current count appends, so the ranges keep the order of the list.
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

// The nearest hit found by testing every triangle of the primitive in the tree's own
// precision and face rules: its distance, or -1.
float bruteNearest(const OvPrimitive& primitive, const OvRay<double>& doubleRay, bool backFaceCulled,
                   std::vector<float>* all = nullptr)
{
  const OvAttributeArray& positions = *primitive.getPositionArray();
  auto at = [&](uint32_t i) {
    float v[3];
    std::memcpy(v, positions[i], sizeof(v));
    return OvVec3<float>(v[0], v[1], v[2]);
  };
  // The ray is narrowed to float before the triangles are tested, which lets the tests compare
  // distances for exact equality.
  OvRay<float> narrow;
  const OvVec3<double>& o = doubleRay.getOrigin();
  const OvVec3<double>& d = doubleRay.getDirection();
  narrow.setOrigin(OvVec3<float>(float(o.x), float(o.y), float(o.z)));
  narrow.setDirection(OvVec3<float>(float(d.x), float(d.y), float(d.z)));
  // Both faces count when the primitive does not cull, and also when the query does not ask for
  // culling.
  const bool twoSided = primitive.getCullMode() == OvPrimitive::eDisabled || !backFaceCulled;
  // The one-sided test takes its front from the order of the corners, so a clockwise primitive
  // needs b and c swapped. Culling front faces turns the choice over once more: counterclockwise
  // with eCullFront swaps, clockwise with eCullFront does not.
  bool keepWinding = primitive.getFaceMode() == OvPrimitive::eCounterclockwise;
  if (!twoSided && primitive.getCullMode() == OvPrimitive::eCullFront)
    keepWinding = !keepWinding;
  float nearest = -1.0f;
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t a = 0, b = 0, c = 0;
    it.getCurrent(a, b, c);
    if (!keepWinding)
      std::swap(b, c);
    float u = 0.0f, v = 0.0f;
    const float t = narrow.intersectWithTriangle(at(a), at(b), at(c), twoSided, u, v);
    if (t < 0.0f)
      continue;
    // Distances are collected in the order of the triangles, unsorted.
    if (all != nullptr)
      all->push_back(t);
    if (nearest < 0.0f || t < nearest)
      nearest = t;
  }
  return nearest;
}

// Gives each test its own primitive and its own tree, the tree neither initialised nor attached to
// the primitive. The fixture holds one reference to the tree, so the tree outlives a primitive
// that takes and drops it during a test.
class OvBQOTreeTest : public Testing::OvResourceReportTest
{
protected:
  void SetUp() override
  {
    Testing::OvResourceReportTest::SetUp();
    mPrimitive = OvPrimitive::create();
    mTree = new OvBQOTree;
    mTree->addReference();
  }
  void TearDown() override
  {
    // The fixture gives up its reference first. If a test attached the tree, the primitive still
    // holds it until destroy() drops that reference too.
    mTree->removeReference();
    mPrimitive->destroy(true);
    Testing::OvResourceReportTest::TearDown();
  }
  // Stores the triangles as one range over the whole index list. This changes the primitive, so a
  // tree built earlier has to be initialised again.
  void build(const std::vector<OvVec3<float>>& points, const std::vector<uint32_t>& indices)
  {
    mPrimitive->setVertexBuffer(vertexBuffer(points));
    mPrimitive->setIndexBuffer(indexBuffer(indices));
    mPrimitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, uint32_t(indices.size()))}));
  }
  // A primitive of random triangles of every size, degenerate ones included, in [-10, 10]^3.
  void buildRandom(uint32_t nbTriangles, uint32_t seed)
  {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> place(-10.0f, 10.0f);
    std::uniform_real_distribution<float> offset(-1.0f, 1.0f);
    std::vector<OvVec3<float>> points;
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < nbTriangles; ++i) {
      // The centre stays within 10 of the origin on each axis; with the scale of 8 below, a corner
      // can reach 18.
      const OvVec3<float> centre(place(random), place(random), place(random));
      // The test on 10 comes first, so triangle 30 is large although 3 divides it as well.
      // Triangles 0, 10 and 20 are large, 3, 6 and 9 tiny, 1 and 2 in between. Large ones tend to
      // cross a split and stay high in the tree, while tiny ones can sink deep.
      const float scale = (i % 10 == 0) ? 8.0f : (i % 3 == 0 ? 0.05f : 1.0f);
      const uint32_t first = uint32_t(points.size());
      for (int k = 0; k < 3; ++k)
        points.push_back(centre + OvVec3<float>(offset(random), offset(random), offset(random)) * scale);
      if (i % 97 == 0)
        points[first + 2] = points[first]; // a triangle of two points
      // At i = 0 both conditions hold and the midpoint wins, so triangle 0 is a line.
      if (i % 89 == 0)
        points[first + 2] = (points[first] + points[first + 1]) * 0.5f; // a line
      indices.insert(indices.end(), {first, first + 1, first + 2});
    }
    build(points, indices);
  }
  // Asks for the nearest hit without normals, in a new context each time so that no distance limit
  // is left from an earlier ray.
  unsigned nearest(const OvRay<double>& r, OvHits& hits, bool backFaceCulled = true)
  {
    OvIntersectionContext context(backFaceCulled, true, nullptr, false, false);
    return mTree->rayIntersect(r, hits.list, context);
  }

  OvPrimitive* mPrimitive = nullptr;
  OvBQOTree* mTree = nullptr;
};

// The extents of a box and the split expected for them. The mask has 1 for X, 2 for Y and 4 for Z.
// A type t stands for 2 << t children, so 0, 1 and 2 give 2, 4 and 8.
struct OvSplitCase
{
  const char* name;
  OvVec3<float> size;
  uint8_t mask;
  uint8_t type;
};

class OvBQOTreeSplitTest : public ::testing::TestWithParam<OvSplitCase>
{
};

TEST_P(OvBQOTreeSplitTest, SplitsAcrossTheAxesOfComparableExtent)
{
  // The corner lies off the origin, so a split that went by position and not by extent would show
  // up.
  OvBQOTreeNode node(OvBox<float>(OvVec3<float>(1, 2, 3), GetParam().size));
  node.evaluateSplitType();
  EXPECT_EQ(node.getSplitDimensions(), GetParam().mask);
  EXPECT_EQ(node.getSplitType(), GetParam().type);
  EXPECT_EQ(node.getNbChildren(), 2u << GetParam().type);
}

// The cases close in on what counts as comparable: beside an extent of 10, one of 6 is split too
// and one of 4 is not, while beside 5 one of 4 is. A box with no extent still gets the two-way
// split across X.
INSTANTIATE_TEST_SUITE_P(Boxes, OvBQOTreeSplitTest,
                         ::testing::Values(OvSplitCase{"FourWayAcrossXY", {10, 6, 2}, 1 | 2, 1},
                                           OvSplitCase{"TwoWayAcrossX", {10, 4, 4}, 1, 0},
                                           OvSplitCase{"EightWayCube", {3, 3, 3}, 7, 2},
                                           OvSplitCase{"FlatBoxSkipsTheZeroExtent", {4, 4, 0}, 1 | 2, 1},
                                           OvSplitCase{"TiesGoToTheLowerAxis", {5, 5, 1}, 1 | 2, 1},
                                           OvSplitCase{"LongestAxisYThenZ", {1, 5, 4}, 2 | 4, 1},
                                           OvSplitCase{"OnlyY", {2, 6, 2}, 2, 0},
                                           OvSplitCase{"EmptyBox", {0, 0, 0}, 1, 0}),
                         [](const ::testing::TestParamInfo<OvSplitCase>& info) { return info.param.name; });

TEST_F(OvBQOTreeTest, TrianglesLiveInTheDeepestBoxThatHoldsThem)
{
  // The bound is [0, 8]^3; a small triangle in the low corner and one across the middle.
  build({{0, 0, 0},
         {8, 8, 8},
         {0.1f, 0.1f, 0.1f},
         {0.3f, 0.1f, 0.1f},
         {0.1f, 0.3f, 0.1f},
         {1, 1, 1},
         {7, 7, 7},
         {7, 1, 1}},
        {2, 3, 4, 5, 6, 7, 0, 1, 0});
  // Triangle (0, 1, 0) has two equal corners and stretches the bound from (0, 0, 0) to (8, 8, 8).
  // Triangle (5, 6, 7) runs from 1 to 7 on each axis and so crosses the middle at 4.
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 4));
  mTree->spatialize();
  EXPECT_EQ(mTree->getNbElements(), 3u);
  const OvBQOTreeNode* root = mTree->getRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getSplitType(), OvBQOTreeNode::eEightWay);
  // The crossing triangle and the one of the two corners stay in the root.
  EXPECT_EQ(root->getElements().size(), 2u);
  const OvBQOTreeNode* node = root;
  // Child 0 is the low corner at each level. Its edge halves from 8 to 4, 2, 1 and 0.5, and the
  // small triangle, which ends at 0.3, fits each time. The siblings stay null because no triangle
  // went down into them.
  for (uint32_t depth = 1; depth <= 4; ++depth) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    node = node->getChild(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getDepth(), depth);
    EXPECT_EQ(node->getMinimum(), OvVec3<float>(0, 0, 0));
    const float edge = 8.0f / float(1u << depth);
    EXPECT_EQ(node->getMaximum(), OvVec3<float>(edge, edge, edge));
    for (unsigned c = 1; c < 8; ++c)
      EXPECT_EQ(node->getParent()->getChild(c), nullptr);
  }
  EXPECT_TRUE(node->isLeaf());
  ASSERT_EQ(node->getElements().size(), 1u);
  // An element keeps the vertex numbers of its triangle; the small one starts at vertex 2.
  EXPECT_EQ(node->getElements()[0].getIndex(0), 2u);
}

TEST_F(OvBQOTreeTest, ChildBoxesFollowTheSplitAxes)
{
  // A box of size (8, 2, 8) at the origin splits in four across X and Z; child 3 is the far
  // quarter along both.
  build({{0, 0, 0}, {8, 2, 8}, {6, 0.5f, 6}, {7, 0.5f, 6}, {6, 1.5f, 7}}, {0, 1, 0, 2, 3, 4});
  // Y, with 2 against 8, is not split, so the child keeps the full height. Child numbers count the
  // split axes alone: far along both is 3 (binary 11), although the mask for X and Z is 1 + 4 = 5.
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 1));
  mTree->spatialize();
  const OvBQOTreeNode* root = mTree->getRoot();
  EXPECT_EQ(root->getSplitDimensions(), OvBQOTreeNode::eSplitX | OvBQOTreeNode::eSplitZ);
  for (unsigned c = 0; c < 3; ++c)
    EXPECT_EQ(root->getChild(c), nullptr);
  ASSERT_NE(root->getChild(3), nullptr);
  EXPECT_EQ(root->getChild(3)->getMinimum(), OvVec3<float>(4, 0, 4));
  EXPECT_EQ(root->getChild(3)->getMaximum(), OvVec3<float>(8, 2, 8));
  EXPECT_FALSE(root->isLeaf());
}

TEST_F(OvBQOTreeTest, EveryTriangleIsStoredOnceAtEveryDepth)
{
  buildRandom(500, 7);
  for (uint32_t depth : {0u, 1u, 3u, 6u}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    // Each depth gets a separate tree over the same primitive. Degenerate triangles are stored
    // like the others, so the count is the full 500. At depth 0 the root may not split and keeps
    // them itself.
    OvBQOTree tree;
    ASSERT_TRUE(tree.initialize(*mPrimitive, depth));
    tree.spatialize();
    EXPECT_EQ(tree.getNbElements(), 500u);
    if (depth == 0) {
      EXPECT_EQ(tree.getRoot()->getElements().size(), 500u);
      EXPECT_TRUE(tree.getRoot()->isLeaf());
    }
  }
}

// cull and face are set on the primitive, while backFaceCulled goes into the query. Faces are
// culled when the primitive has a culling mode and the query asks for it.
struct OvFaceCase
{
  const char* name;
  OvPrimitive::OvCullMode cull;
  OvPrimitive::OvFaceMode face;
  bool backFaceCulled;
};

class OvBQOTreeRandomTest : public OvBQOTreeTest, public ::testing::WithParamInterface<OvFaceCase>
{
};

// Rays from everywhere, half of them aimed at a triangle, a few thousand per face rule.
TEST_P(OvBQOTreeRandomTest, FindsTheNearestHitOfTheBruteForceWalk)
{
  buildRandom(2000, 1234);
  // The modes are set before initialize(), because a later change would make the tree stale, and a
  // stale tree gives no hit.
  mPrimitive->setCullMode(GetParam().cull);
  mPrimitive->setFaceMode(GetParam().face);
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 5));
  mTree->spatialize();
  ASSERT_TRUE(mTree->isUpToDate());
  std::mt19937 random(99);
  std::uniform_real_distribution<double> place(-14.0, 14.0);
  // 2000 triangles that share no vertices give the vertex numbers 0 to 5999.
  std::uniform_int_distribution<uint32_t> vertex(0, 5999);
  const OvAttributeArray& positions = *mPrimitive->getPositionArray();
  unsigned nbHits = 0;
  unsigned nbAllChecked = 0;
  for (int i = 0; i < 3000; ++i) {
    const OvVec3<double> origin(place(random), place(random), place(random));
    OvVec3<double> target(place(random), place(random), place(random));
    // Even rays aim at a vertex, moved by at most 14 x 0.01 = 0.14 on each axis. Purely random
    // rays would seldom come near the tiny triangles.
    if (i % 2 == 0) {
      float v[3];
      std::memcpy(v, positions[vertex(random)], sizeof(v));
      target = OvVec3<double>(v[0], v[1], v[2]) + OvVec3<double>(place(random), place(random), place(random)) * 0.01;
    }
    const OvRay<double> r = ray(origin, target - origin);
    SCOPED_TRACE("ray " + std::to_string(i));
    OvHits hits;
    const float expected = bruteNearest(*mPrimitive, r, GetParam().backFaceCulled);
    const unsigned count = nearest(r, hits, GetParam().backFaceCulled);
    if (expected < 0.0f) {
      EXPECT_EQ(count, 0u);
      EXPECT_TRUE(hits.list.empty());
      continue;
    }
    ++nbHits;
    ASSERT_EQ(hits.list.size(), 1u);
    EXPECT_GE(count, 1u);
    // Compared for equality and not within a tolerance: skipping boxes may save work but must not
    // change the distance that the plain walk finds.
    EXPECT_EQ(float(hits.list[0]->getDistance()), expected);
    const OvIntersectedPrimitive* hit = OvIntersectedPrimitive::cast(hits.list[0]);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getPrimitive(), mPrimitive);
    EXPECT_TRUE(hit->isTriangleValid());
    EXPECT_TRUE(hit->isPositionValid());
    // The position lies on the ray at the distance.
    const OvVec3<double> along = r.getOrigin() + r.getDirection() * hit->getDistance();
    // A tolerance is needed here, because the expected distance comes from a ray narrowed to float
    // while this point is worked out from the double ray.
    EXPECT_NEAR((along - hit->getIntersectionPoint().position).getLength(), 0.0, 1e-3);

    // Every hit, not only the nearest, every few rays.
    if (i % 10 == 0) {
      std::vector<float> all;
      bruteNearest(*mPrimitive, r, GetParam().backFaceCulled, &all);
      OvHits every;
      // With the second argument false the query keeps each hit it meets, so its count has to
      // match the length of the walk's list.
      OvIntersectionContext context(GetParam().backFaceCulled, false, nullptr, false, false);
      EXPECT_EQ(mTree->rayIntersect(r, every.list, context), unsigned(all.size()));
      std::vector<float> found;
      for (const OvIntersected* one : every.list)
        found.push_back(float(one->getDistance()));
      // The tree meets triangles box by box and the walk meets them in index order, so both lists
      // are sorted before they are compared.
      std::sort(all.begin(), all.end());
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, all);
      ++nbAllChecked;
    }
  }
  // The rays aimed at triangles mostly hit.
  EXPECT_GT(nbHits, 1000u);
  // Together with the check above, this keeps the test from passing without having compared real
  // hits.
  EXPECT_GT(nbAllChecked, 0u);
}

// TwoSided and CullingNotAsked both end in the two-sided test, one through the primitive and the
// other through the query. CullBackClockwise and CullFront both swap the winding, one for the face
// mode and the other for the cull mode.
INSTANTIATE_TEST_SUITE_P(
    FaceRules, OvBQOTreeRandomTest,
    ::testing::Values(OvFaceCase{"TwoSided", OvPrimitive::eDisabled, OvPrimitive::eCounterclockwise, true},
                      OvFaceCase{"CullBack", OvPrimitive::eCullBack, OvPrimitive::eCounterclockwise, true},
                      OvFaceCase{"CullBackClockwise", OvPrimitive::eCullBack, OvPrimitive::eClockwise, true},
                      OvFaceCase{"CullFront", OvPrimitive::eCullFront, OvPrimitive::eCounterclockwise, true},
                      OvFaceCase{"CullingNotAsked", OvPrimitive::eCullBack, OvPrimitive::eCounterclockwise, false}),
    [](const ::testing::TestParamInfo<OvFaceCase>& info) { return info.param.name; });

TEST_F(OvBQOTreeTest, RaysThatPassTheBoundMiss)
{
  buildRandom(300, 5);
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 4));
  mTree->spatialize();
  // Corners reach 18 at most on an axis, so origins at 20 or 30 lie outside the bound. The rays at
  // z = 30 and z = -30 point away from it, and the other two keep a coordinate outside it all
  // along.
  const OvRay<double> rays[] = {ray({0, 0, 30}, {0, 0, 1}), ray({20, 20, 20}, {1, 0, 0}), ray({-30, 0, 0}, {0, 1, 0}),
                                ray({0, 0, -30}, {0, 0, -1})};
  for (const OvRay<double>& r : rays) {
    OvHits hits;
    OvIntersectionContext context(false, false, nullptr, true, false);
    EXPECT_EQ(mTree->rayIntersect(r, hits.list, context), 0u);
    EXPECT_TRUE(hits.list.empty());
    // A miss must leave the limit where it started, at the largest double.
    EXPECT_EQ(context.maxDistance, std::numeric_limits<double>::max());
  }
}

TEST_F(OvBQOTreeTest, NearestOnlyKeepsOneHitAndLowersTheDistance)
{
  // Two squares facing +z at z = 3 (t = 2 from z = 5) and at z = 0 (t = 5), each of two
  // triangles, far apart in the tree.
  build({{-1, -1, 0},
         {1, -1, 0},
         {1, 1, 0},
         {-1, 1, 0},
         {-1, -1, 3},
         {1, -1, 3},
         {1, 1, 3},
         {-1, 1, 3},
         {9, 9, 9},
         {-9, -9, -9}},
        {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 8, 9});
  // Triangle (8, 8, 9) has no area and cannot be hit; it widens the bound to a cube from -9 to 9.
  mPrimitive->setCullMode(OvPrimitive::eCullBack);
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 6));
  mTree->spatialize();
  // x = 0.2 and y = 0.3 keep the ray off the diagonal x = y that the two triangles of a square
  // share, so it meets one triangle in each square.
  const OvRay<double> down = ray({0.2, 0.3, 5}, {0, 0, -1});

  OvHits hits;
  OvIntersectionContext context(true, true, nullptr, true, false);
  const unsigned count = mTree->rayIntersect(down, hits.list, context);
  // The count may pass one, since a farther hit can be met first and then replaced. The list must
  // hold the nearest alone.
  EXPECT_GE(count, 1u);
  ASSERT_EQ(hits.list.size(), 1u);
  EXPECT_EQ(hits.list[0]->getDistance(), 2.0);
  EXPECT_EQ(context.maxDistance, 2.0);
  // 0.2f and 0.3f, not 0.2 and 0.3: the hit carries the ray's values as narrowed to float, and an
  // exact comparison with the doubles would fail.
  EXPECT_EQ(hits.list[0]->getIntersectionPoint().position, OvVec3<double>(0.2f, 0.3f, 3.0));
  EXPECT_EQ(hits.list[0]->getIntersectionPoint().normal, OvVec3<double>(0, 0, 1));
  EXPECT_TRUE(hits.list[0]->isNormalValid());
  const OvIntersectedPrimitive* hit = OvIntersectedPrimitive::cast(hits.list[0]);
  ASSERT_NE(hit, nullptr);
  // Both triangles of the upper square start at vertex 4, so this tells which square was hit, not
  // which half.
  EXPECT_EQ(hit->getTriangleIndices()[0], 4u);
  EXPECT_EQ(hit->getPolygonRangeIndex(), 0u);

  // Everything: both squares; from below, back faces are culled.
  OvHits every;
  OvIntersectionContext all(true, false, nullptr, false, false);
  EXPECT_EQ(mTree->rayIntersect(down, every.list, all), 2u);
  ASSERT_EQ(every.list.size(), 2u);
  // This query asked for no normal, so the normal stays zero.
  EXPECT_EQ(every.list[0]->getIntersectionPoint().normal, OvVec3<double>(0, 0, 0));
  OvHits up;
  EXPECT_EQ(mTree->rayIntersect(ray({0.2, 0.3, -5}, {0, 0, 1}), up.list, all), 0u);
  OvIntersectionContext twoSided(false, false, nullptr, false, false);
  EXPECT_EQ(mTree->rayIntersect(ray({0.2, 0.3, -5}, {0, 0, 1}), up.list, twoSided), 2u);
}

TEST_F(OvBQOTreeTest, AHitTheCallerHeldIsNeverOverwritten)
{
  build({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2});
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 2));
  mTree->spatialize();
  OvHits hits;
  OvIntersected* earlier = OvIntersected::create();
  // This distance is larger than the new hit's 4, so a query that replaced the farther hit in the
  // list would overwrite it. The query has to append, and to count its own hit alone.
  earlier->setDistance(40.0f);
  hits.list.push_back(earlier);
  OvIntersectionContext context(true, true, nullptr, false, false);
  EXPECT_EQ(mTree->rayIntersect(ray({0, 0, 4}, {0, 0, -1}), hits.list, context), 1u);
  ASSERT_EQ(hits.list.size(), 2u);
  EXPECT_EQ(hits.list[0]->getDistance(), 40.0);
  EXPECT_EQ(hits.list[1]->getDistance(), 4.0);
  // A custom hit class from the context.
  OvIntersectionContext custom(true, true, &OvIntersected::create, false, false);
  // The context's function makes plain OvIntersected hits, so the cast to OvIntersectedPrimitive
  // below gives null.
  EXPECT_EQ(mTree->rayIntersect(ray({0, 0, 4}, {0, 0, -1}), hits.list, custom), 1u);
  ASSERT_EQ(hits.list.size(), 3u);
  EXPECT_EQ(OvIntersectedPrimitive::cast(hits.list[2]), nullptr);
}

TEST_F(OvBQOTreeTest, NormalsAreInterpolatedFromTheVertexNormals)
{
  mPrimitive->setVertexBuffer(
      vertexBufferWithNormals({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}));
  mPrimitive->setIndexBuffer(indexBuffer({0, 1, 2}));
  mPrimitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 3)}));
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 2));
  ASSERT_NE(mTree->getNormalArray(), nullptr);
  mTree->spatialize();
  // The edges from vertex 0 are (2, 0, 0) and (0, 2, 0), so a hit at (1, 0.5) has u = 1 / 2 = 0.5
  // and v = 0.5 / 2 = 0.25, which leaves a weight of 0.25 for vertex 0.
  const OvRay<double> r = ray({1, 0.5, 3}, {0, 0, -1});
  OvHits hits;
  OvIntersectionContext context(true, true, nullptr, true, true);
  ASSERT_EQ(mTree->rayIntersect(r, hits.list, context), 1u);
  const OvIntersectedPrimitive* hit = OvIntersectedPrimitive::cast(hits.list[0]);
  ASSERT_NE(hit, nullptr);
  EXPECT_FLOAT_EQ(hit->getU(), 0.5f);
  EXPECT_FLOAT_EQ(hit->getV(), 0.25f);
  // N0 (1 - u - v) + N1 u + N2 v = (0.5, 0.25, 1), normalised.
  OvVec3<double> expected(0.5, 0.25, 1.0);
  expected.normalize();
  EXPECT_NEAR((hit->getIntersectionPoint().normal - expected).getLength(), 0.0, 1e-6);
  // Without interpolation, the face normal.
  OvHits face;
  OvIntersectionContext faceContext(true, true, nullptr, true, false);
  ASSERT_EQ(mTree->rayIntersect(r, face.list, faceContext), 1u);
  EXPECT_EQ(face.list[0]->getIntersectionPoint().normal, OvVec3<double>(0, 0, 1));
}

TEST_F(OvBQOTreeTest, OnlyFloatPositionsOfThreeComponentsAreAccepted)
{
  // The first format fails on the type of its numbers, the second on how many there are. A refused
  // tree has no root, no primitive and no elements, and does not count as up to date.
  for (const char* format : {"P3d", "P2f"}) {
    SCOPED_TRACE(format);
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->setVertexBuffer(vertexBuffer({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, format));
    primitive->setIndexBuffer(indexBuffer({0, 1, 2}));
    primitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 3)}));
    OvBQOTree tree;
    EXPECT_FALSE(tree.initialize(*primitive, 3));
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_EQ(tree.getPrimitive(), nullptr);
    EXPECT_FALSE(tree.isUpToDate());
    EXPECT_EQ(tree.getNbElements(), 0u);
    primitive->destroy(true);
  }
  OvPrimitive* bare = OvPrimitive::create();
  OvBQOTree tree;
  // A primitive with no vertex buffer is refused as well.
  EXPECT_FALSE(tree.initialize(*bare, 3));
  bare->destroy(true);
}

TEST_F(OvBQOTreeTest, EmptyPrimitivesGiveAnEmptyTreeThatMisses)
{
  mPrimitive->setVertexBuffer(vertexBuffer({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  // There are vertices here but no indices or ranges yet. Unlike a primitive without vertices,
  // this is accepted and gives an empty tree.
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 3));
  mTree->spatialize();
  EXPECT_EQ(mTree->getNbElements(), 0u);
  OvHits hits;
  EXPECT_EQ(nearest(ray({0.2, 0.2, 1}, {0, 0, -1}), hits), 0u);

  // Ranges that yield no triangle: points and lines.
  mPrimitive->setIndexBuffer(indexBuffer({0, 1, 2}));
  mPrimitive->setPolygonBuffer(polygonBuffer({Range(Range::ePoints, 0, 3), Range(Range::eLines, 0, 2)}));
  // The new buffers changed the primitive, so the tree is built again before the next ray.
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 3));
  mTree->spatialize();
  EXPECT_EQ(mTree->getNbElements(), 0u);
  EXPECT_EQ(nearest(ray({0.2, 0.2, 1}, {0, 0, -1}), hits), 0u);
  EXPECT_TRUE(hits.list.empty());
  // Empty input is not an error, so nothing may be reported.
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvBQOTreeTest, DegenerateTrianglesAreNeverHit)
{
  // A point triangle, a line triangle and, behind them, a real one.
  build({{0, 0, 1}, {1, 0, 1}, {0.5f, 0, 1}, {-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 0, 0, 0, 1, 2, 3, 4, 5});
  // Triangle (0, 0, 0) is the point, (0, 1, 2) the line along y = 0 at z = 1, and (3, 4, 5) the
  // real one at z = 0. The tree stores all three although two cannot be hit.
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 8));
  mTree->spatialize();
  EXPECT_EQ(mTree->getNbElements(), 3u);
  OvHits hits;
  // The ray goes through the point triangle at a distance of 2 and has to carry on to the real one
  // at 3.
  ASSERT_EQ(nearest(ray({0, 0, 3}, {0, 0, -1}), hits, false), 1u);
  EXPECT_EQ(hits.list[0]->getDistance(), 3.0);
  // A query keeps the hits already in the list, so without this hits.list[0] would still be the
  // earlier one.
  hits.clear();
  // The ray passes through vertex 2 of the line triangle, then meets the real one at (0.5, 0),
  // exactly on the edge from vertex 4 to vertex 5. A hit on an edge has to count here.
  EXPECT_EQ(nearest(ray({0.5, 0, 3}, {0, 0, -1}), hits, false), 1u);
  EXPECT_EQ(hits.list[0]->getDistance(), 3.0);
  hits.clear();
  // Along the line triangle's own line.
  EXPECT_EQ(nearest(ray({-5, 0, 1}, {1, 0, 0}), hits, false), 0u);
}

TEST_F(OvBQOTreeTest, IndicesPastTheVerticesAreReportedAndLeftOut)
{
  // With three vertices, (0, 1, 2) is the one usable triangle. Index 7 is a little past the end,
  // and 4000000000 is above the signed 32-bit range, where a signed comparison would take it for
  // negative.
  build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 7, 4000000000u, 1, 2});
  mReports.take();
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 3));
  // Drops anything reported up to here, so that the check below sees spatialize() alone.
  mReports.take();
  mTree->spatialize();
  EXPECT_EQ(mTree->getNbElements(), 1u);
  // Two triangles are left out, yet there is a single report.
  EXPECT_EQ(mReports.take(),
            std::vector<std::string>{"OvBQOTree::spatialize() : Failed - An index passes the end of the vertices."});
}

TEST_F(OvBQOTreeTest, AChangeOfThePrimitiveMakesTheTreeStale)
{
  build({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2});
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 3));
  mTree->spatialize();
  EXPECT_TRUE(mTree->isUpToDate());
  // The point size moves no vertex, yet the tree goes stale: a change of the primitive counts
  // whether or not it touches the triangles.
  mPrimitive->setPointSize(3.0f);
  EXPECT_FALSE(mTree->isUpToDate());
  OvHits hits;
  // A stale tree answers with no hit; it does not fall back on walking the triangles.
  EXPECT_EQ(nearest(ray({0, 0, 4}, {0, 0, -1}), hits, false), 0u);
  // Built again, it answers.
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 3));
  mTree->spatialize();
  EXPECT_EQ(mTree->getNbElements(), 1u);
  EXPECT_EQ(nearest(ray({0, 0, 4}, {0, 0, -1}), hits, false), 1u);
}

TEST_F(OvBQOTreeTest, VerticesRemovedBehindThePrimitivesBackAreNotRead)
{
  // Editing a buffer the caller kept tells the primitive that its bound changed, not its
  // version: the tree still counts as up to date and must not read past the vertices left.
  OvVertexBuffer* vertices = vertexBuffer({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {-1, -1, 1}, {1, -1, 1}, {0, 1, 1}});
  mPrimitive->setVertexBuffer(vertices);
  mPrimitive->setIndexBuffer(indexBuffer({0, 1, 2, 3, 4, 5}));
  mPrimitive->setPolygonBuffer(polygonBuffer({Range(Range::eTriangles, 0, 6)}));
  ASSERT_TRUE(mTree->initialize(*mPrimitive, 3));
  mTree->spatialize();
  // Takes away the corners of the triangle at z = 1, which the tree still knows by number.
  ASSERT_TRUE(vertices->removeVertices(3, 5));
  mReports.take();
  ASSERT_TRUE(mTree->isUpToDate());
  OvHits hits;
  OvIntersectionContext context(false, false, nullptr, false, false);
  // Before the removal, triangles lay on this ray at distances 3 and 4. The query is two-sided and
  // keeps every hit, so a count of 1 shows that the triangle without vertices was skipped.
  EXPECT_EQ(mTree->rayIntersect(ray({0, 0, 4}, {0, 0, -1}), hits.list, context), 1u);
  ASSERT_EQ(hits.list.size(), 1u);
  EXPECT_EQ(hits.list[0]->getDistance(), 4.0);
}

TEST_F(OvBQOTreeTest, ThePrimitiveHoldsItsTreeByReference)
{
  build({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 2});
  EXPECT_FALSE(generatePrimitiveRayIntersectAccelerator(nullptr, 3));
  ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(mPrimitive, 3));
  const OvBQOTree* built = mPrimitive->getRayIntersectAccelerator();
  ASSERT_NE(built, nullptr);
  // The one reference is the primitive's: the function that built the tree has kept none.
  EXPECT_EQ(built->getNbReferences(), 1u);
  EXPECT_EQ(built->getNbElements(), 1u);
  EXPECT_EQ(built->getMaxDepth(), 3u);
  EXPECT_TRUE(built->isUpToDate());

  // This drops the primitive's reference to the first tree, so the pointer built is not used after
  // this line.
  mPrimitive->setRayIntersectAccelerator(mTree);
  EXPECT_EQ(mTree->getNbReferences(), 2u);
  // Setting the same tree again must not change the count: one reference too many would keep the
  // tree alive for good, and one too few would end it while the primitive still points to it.
  mPrimitive->setRayIntersectAccelerator(mTree);
  EXPECT_EQ(mTree->getNbReferences(), 2u);

  // Positions of doubles: no tree, and the previous one dropped.
  mPrimitive->setVertexBuffer(vertexBuffer({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "P3d"));
  // A failed build also clears the attached tree, which was not made for the new vertices.
  EXPECT_FALSE(generatePrimitiveRayIntersectAccelerator(mPrimitive, 3));
  EXPECT_EQ(mPrimitive->getRayIntersectAccelerator(), nullptr);
  EXPECT_EQ(mTree->getNbReferences(), 1u);

  // The primitive's end gives its reference up.
  OvPrimitive* other = OvPrimitive::create();
  // mTree was never initialised in this test; a primitive takes its reference whatever the state
  // of the tree.
  other->setRayIntersectAccelerator(mTree);
  EXPECT_EQ(mTree->getNbReferences(), 2u);
  other->destroy(true);
  // What is left is the fixture's own reference, which TearDown() gives up.
  EXPECT_EQ(mTree->getNbReferences(), 1u);
}

} // namespace

} // namespace OvBQOTreeTestCases
