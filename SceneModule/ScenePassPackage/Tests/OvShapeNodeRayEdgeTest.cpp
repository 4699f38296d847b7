#include "ScenePassPackage/OvShapeNode.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvSphere.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Rays that graze what they meet: through the edge or the corner that the two triangles of a
// quad share, along or beside its plane, from inside the graph's bound or from the surface
// itself, and with a direction that is null or not a number.
namespace OvShapeNodeRayEdgeTesting {

using OvFoundation::OvVec3;
using OvGraphics::OvIntersected;
using OvScene::OvGroupNode;
using OvScene::OvShapeNode;

::testing::Environment* const gRayEdgeEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A shape holding one quad over [x0, x1] x [y0, y1] at height z, its front towards +z and its
// back culled when drawn.
OvShapeNode* makeQuadShape(const std::string& name, float x0, float x1, float y0, float y1, float z)
{
  OvShapeNode* shape = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  OvGraphics::OvPrimitive* quad = OvGraphics::Testing::makeQuad(x0, x1, y0, y1, {0, 255, 0, 255}, z);
  quad->setCullMode(OvGraphics::OvPrimitive::eCullBack);
  geometry->insertPrimitive(quad, ~0u);
  shape->setGeometry(geometry);
  shape->setName(name);
  return shape;
}

// A hit: the shape's name and the distance along the ray.
typedef std::pair<std::string, double> OvHit;

} // namespace OvShapeNodeRayEdgeTesting

using namespace OvShapeNodeRayEdgeTesting;

// Two unit quads, "top" at z = 0 and "bottom" at z = -2, both facing +z. Each row is picked
// with the nearest hit only and with every hit, with back faces culled and not: the nearest
// hit is one record of the expected shape and distance; every hit gives the expected crossings
// (a ray through an edge shared by two triangles may name each of them, at the one point),
// and each record lies on the ray at its distance. A ray the quads cannot meet gives nothing
// and no record that is not a number.
TEST(OvShapeNodeRayEdgeTest, GrazingAndDegenerateRays)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Row
  {
    const char* name;
    OvVec3<double> origin, direction;
    // The crossings of every hit, nearest first, with back faces culled and not.
    std::vector<OvHit> culled, bothFaces;
  };
  // The quads' triangles share the edge from (1, 0) to (0, 1): x + y = 1 lies on it.
  const Row rows[] = {
      {"inside one triangle",
       {0.25, 0.25, 10},
       {0, 0, -1},
       {{"top", 10}, {"bottom", 12}},
       {{"top", 10}, {"bottom", 12}}},
      {"through the shared edge",
       {0.5, 0.5, 10},
       {0, 0, -1},
       {{"top", 10}, {"bottom", 12}},
       {{"top", 10}, {"bottom", 12}}},
      {"through a shared corner", {1, 0, 10}, {0, 0, -1}, {{"top", 10}, {"bottom", 12}}, {{"top", 10}, {"bottom", 12}}},
      {"through a corner of one triangle",
       {0, 0, 10},
       {0, 0, -1},
       {{"top", 10}, {"bottom", 12}},
       {{"top", 10}, {"bottom", 12}}},
      {"along an outer edge", {1, 0.5, 10}, {0, 0, -1}, {{"top", 10}, {"bottom", 12}}, {{"top", 10}, {"bottom", 12}}},
      {"a hair past the outer edge", {1.000001, 0.5, 10}, {0, 0, -1}, {}, {}},
      {"slanted through the shared edge",
       {-9.5, 0.5, 10},
       {1, 0, -1},
       {{"top", 10 * std::sqrt(2.0)}},
       {{"top", 10 * std::sqrt(2.0)}}},
      {"a direction of any length",
       {0.25, 0.25, 10},
       {0, 0, -4},
       {{"top", 10}, {"bottom", 12}},
       {{"top", 10}, {"bottom", 12}}},
      {"in the top quad's plane", {-1, 0.5, 0}, {1, 0, 0}, {}, {}},
      {"parallel above the top quad", {-1, 0.5, 1}, {1, 0, 0}, {}, {}},
      {"from the top quad's surface",
       {0.25, 0.25, 0},
       {0, 0, -1},
       {{"top", 0}, {"bottom", 2}},
       {{"top", 0}, {"bottom", 2}}},
      {"from between the quads, down", {0.25, 0.25, -1}, {0, 0, -1}, {{"bottom", 1}}, {{"bottom", 1}}},
      {"from between the quads, up at the back of the top", {0.25, 0.25, -1}, {0, 0, 1}, {}, {{"top", 1}}},
      {"from below, up at both backs", {0.25, 0.25, -3}, {0, 0, 1}, {}, {{"bottom", 1}, {"top", 3}}},
      {"a null direction", {0.25, 0.25, 10}, {0, 0, 0}, {}, {}},
      {"a direction not a number", {0.25, 0.25, 10}, {nan, 0, -1}, {}, {}},
      {"an origin not a number", {nan, 0.25, 10}, {0, 0, -1}, {}, {}},
  };
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(makeQuadShape("top", 0, 1, 0, 1, 0), ~0u);
  root->insertChild(makeQuadShape("bottom", 0, 1, 0, 1, -2), ~0u);
  for (const Row& row : rows) {
    for (const bool culled : {true, false}) {
      const std::vector<OvHit>& crossings = culled ? row.culled : row.bothFaces;
      for (const bool nearestOnly : {true, false}) {
        SCOPED_TRACE(std::string(row.name) + (culled ? ", back faces culled" : ", both faces") +
                     (nearestOnly ? ", nearest hit" : ", every hit"));
        const OvFoundation::OvRay<double> ray(row.origin, row.direction);
        OvGraphics::OvIntersectionContext context(culled, nearestOnly, nullptr, false, false, DBL_MAX,
                                                  OvGraphics::OvIntersectionContext::eCacheLoadNone,
                                                  OvGraphics::OvIntersectionContext::eLODCurrentLevel);
        std::vector<OvIntersected*> records;
        root->pick(ray, records, context, static_cast<const OvScene::OvScenePass*>(nullptr), nullptr);
        std::vector<OvHit> met;
        std::set<OvHit> seen;
        double previous = -1.0;
        for (const OvIntersected* record : records) {
          const OvScene::OvIntersectedNode* onNode = OvScene::OvIntersectedNode::cast(record);
          ASSERT_TRUE(onNode != nullptr && onNode->getNode() != nullptr);
          const double distance = record->getDistance();
          ASSERT_TRUE(distance >= 0.0) << distance;
          EXPECT_GE(distance, previous) << "nearest first";
          previous = distance;
          const OvVec3<double> expected = ray.getOrigin() + ray.getDirection() * distance;
          const OvVec3<double>& point = record->getIntersectionPoint().position;
          EXPECT_NEAR(point.x, expected.x, 1e-5);
          EXPECT_NEAR(point.y, expected.y, 1e-5);
          EXPECT_NEAR(point.z, expected.z, 1e-5);
          // Distances are kept in single precision: rounded to millionths they compare.
          const OvHit hit(onNode->getNode()->getName(), std::round(distance * 1e5) / 1e5);
          if (seen.insert(hit).second)
            met.push_back(hit);
        }
        std::vector<OvHit> expected;
        for (const OvHit& crossing : crossings)
          expected.push_back(OvHit(crossing.first, std::round(crossing.second * 1e5) / 1e5));
        if (nearestOnly) {
          EXPECT_EQ(records.size(), expected.empty() ? 0u : 1u);
          if (expected.size() > 1)
            expected.resize(1);
        }
        EXPECT_EQ(met, expected);
        for (OvIntersected* record : records)
          record->destroy();
      }
    }
  }
  root->destroy();
}

// Slanted rays that cross the edge the quad's two triangles share, at points all along it and
// from several sides: each meets the quad where it crosses, never slipping between the two
// triangles.
TEST(OvShapeNodeRayEdgeTest, ARayAcrossTheSharedEdgeNeverSlipsBetweenTheTriangles)
{
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(makeQuadShape("quad", 0, 1, 0, 1, 0), ~0u);
  const OvVec3<double> directions[] = {{1, 0, -1}, {0, 1, -1}, {-1, 0.5, -2}, {0.3, -0.7, -0.1}, {-1, -1, -3}};
  unsigned missed = 0;
  for (const OvVec3<double>& direction : directions) {
    for (unsigned step = 1; step < 64; ++step) {
      // The point of the edge x + y = 1 the ray crosses, and an origin ten units back from it.
      const double along = step / 64.0 + 1.0 / 4096.0;
      const OvVec3<double> crossing(along, 1.0 - along, 0.0);
      const OvVec3<double> unit = direction.normalized();
      const OvFoundation::OvRay<double> ray(crossing - unit * 10.0, direction);
      for (const bool culled : {true, false}) {
        OvGraphics::OvIntersectionContext context(culled, true, nullptr, false, false, DBL_MAX,
                                                  OvGraphics::OvIntersectionContext::eCacheLoadNone,
                                                  OvGraphics::OvIntersectionContext::eLODCurrentLevel);
        std::vector<OvIntersected*> records;
        root->pick(ray, records, context, static_cast<const OvScene::OvScenePass*>(nullptr), nullptr);
        if (records.size() != 1u) {
          ++missed;
          ADD_FAILURE() << "direction (" << direction.x << ", " << direction.y << ", " << direction.z
                        << ") crossing at x " << along << (culled ? ", back faces culled" : "");
        } else {
          EXPECT_NEAR(records.front()->getDistance(), 10.0, 1e-5);
          EXPECT_NEAR(records.front()->getIntersectionPoint().position.x, crossing.x, 1e-6);
        }
        for (OvIntersected* record : records)
          record->destroy();
      }
    }
  }
  EXPECT_EQ(missed, 0u);
  root->destroy();
}

// Volumes at the edge of meaning: an empty volume meets nothing, a box given by its corners in
// the wrong order is the box they span, a sphere shrunk to a point or a box flattened to a
// plane still meets the quad it touches; none reaches the quad ten units away.
TEST(OvShapeNodeRayEdgeTest, EmptyInvertedAndFlatVolumes)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* near = makeQuadShape("near", 0, 1, 0, 1, 0);
  OvShapeNode* far = makeQuadShape("far", 10, 11, 0, 1, 0);
  root->insertChild(near, ~0u);
  root->insertChild(far, ~0u);
  OvFoundation::OvBox<double> inverted;
  inverted.setMinMax(OvVec3<double>(1, 1, 1), OvVec3<double>(0, 0, -1));
  struct Row
  {
    const char* name;
    const OvFoundation::OvVolume<double>* volume;
    std::vector<const OvShapeNode*> found;
  };
  const OvFoundation::OvSphere<double> emptySphere;
  const OvFoundation::OvBox<double> emptyBox;
  const OvFoundation::OvSphere<double> point(OvVec3<double>(0.5, 0.5, 0), 0.0);
  const OvFoundation::OvBox<double> flat(OvVec3<double>(0.5, 0.5, 0), OvVec3<double>(0.2, 0.2, 0));
  const OvFoundation::OvBox<double> between(OvVec3<double>(5, 0.5, 0), OvVec3<double>(2, 2, 2));
  const Row rows[] = {
      {"empty sphere", &emptySphere, {}},
      {"empty box", &emptyBox, {}},
      {"corners in the wrong order", &inverted, {near}},
      {"a sphere shrunk to a point on the quad", &point, {near}},
      {"a box flattened into the quad's plane", &flat, {near}},
      {"a box between the quads", &between, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvScene::OvVolumeIntersectVisitor visitor;
    visitor.setVolume(*row.volume);
    OvScene::OvVolumeIntersectAction action;
    action.OvScene::OvNodeAction::apply(visitor, root);
    EXPECT_EQ(visitor.getIntersectedShapeNodes(), row.found);
    EXPECT_EQ(visitor.hasIntersected(), !row.found.empty());
  }
  root->destroy();
}
