// Ray picks through a graph of transforms set beside OpenSceneGraph's segment intersector on
// the same graph: each transform's local frame is an osg::MatrixTransform of the transposed
// matrix (OpenSceneGraph's matrices act on row vectors), each quad a geode of its two
// triangles. Both faces count on both sides.
#include "ScenePassPackage/OvShapeNode.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#endif

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerPickTesting {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerPickTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using OvGraphics::OvIntersected;
using OvScene::OvGroupNode;
using OvScene::OvShapeNode;
using OvScene::OvTransformNode;

typedef OvVec3<double> V;

::testing::Environment* const gOsgPeerPickEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

osg::Matrixd toOsg(const OvMat4<double>& m)
{
  osg::Matrixd o;
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      o(c, r) = m(r, c);
  return o;
}

OvMat4<double> frame(const V& translation, const V& axis, double angle, const V& scale)
{
  OvMat4<double> m;
  m.setTranslationRotationScale(translation, OvQuat<double>(axis.normalized(), angle), scale);
  return m;
}

struct Quad
{
  const char* name;
  float x0, x1, y0, y1, z;
};

// One branch: transforms from the root down, then a quad in the innermost frame.
struct Branch
{
  std::vector<OvMat4<double>> frames;
  Quad quad;
};

const std::vector<Branch>& branches()
{
  static const std::vector<Branch> list = {
      {{frame(V(0, 0, -5), V(0, 1, 0), 0.5, V(2, 1, 0.5))}, {"turned", -1, 1, -1, 1, 0}},
      {{frame(V(3, 0, -8), V(1, 0, 0), 1.5707963267948966, V(1, 1, 1)),
        frame(V(0.5, 0, 0), V(0, 0, 1), 0.25, V(1, 3, 1))},
       {"nested", 0, 1, 0, 1, 0}},
      {{frame(V(-4, 2, -3), V(1, 1, 1), 2.0, V(1, 1, 1)), frame(V(0, 0, 0), V(0, 1, 0), 0.0, V(-1, 1, 1))},
       {"mirrored", -0.5, 0.5, -0.5, 0.5, 0.25f}},
      {{}, {"plain", -10, 10, -10, 10, -20}},
  };
  return list;
}

OvGroupNode* buildOurs()
{
  OvGroupNode* root = OvGroupNode::create();
  for (const Branch& branch : branches()) {
    OvGroupNode* parent = root;
    for (const OvMat4<double>& m : branch.frames) {
      OvTransformNode* transform = OvTransformNode::create();
      transform->setLocalFrame(m);
      parent->insertChild(transform, ~0u);
      parent = transform;
    }
    OvShapeNode* shape = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    const Quad& q = branch.quad;
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(q.x0, q.x1, q.y0, q.y1, {0, 255, 0, 255}, q.z), ~0u);
    shape->setGeometry(geometry);
    shape->setName(q.name);
    parent->insertChild(shape, ~0u);
  }
  return root;
}

osg::ref_ptr<osg::Group> buildTheirs()
{
  osg::ref_ptr<osg::Group> root = new osg::Group;
  for (const Branch& branch : branches()) {
    osg::Group* parent = root.get();
    for (const OvMat4<double>& m : branch.frames) {
      osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform(toOsg(m));
      parent->addChild(transform.get());
      parent = transform.get();
    }
    const Quad& q = branch.quad;
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    for (const osg::Vec3& corner : {osg::Vec3(q.x0, q.y0, q.z), osg::Vec3(q.x1, q.y0, q.z), osg::Vec3(q.x1, q.y1, q.z),
                                    osg::Vec3(q.x0, q.y0, q.z), osg::Vec3(q.x1, q.y1, q.z), osg::Vec3(q.x0, q.y1, q.z)})
      vertices->push_back(corner);
    osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 6));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->setName(q.name);
    geode->addDrawable(geometry.get());
    parent->addChild(geode.get());
  }
  return root;
}

struct Hit
{
  std::string name;
  double distance;
  V point, normal;
};

// Every crossing once, nearest first: a ray through the diagonal of a quad meets both its
// triangles at one point, which counts once.
void keepDistinct(std::vector<Hit>& hits)
{
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.distance < b.distance; });
  std::vector<Hit> distinct;
  for (const Hit& hit : hits)
    if (distinct.empty() || distinct.back().name != hit.name ||
        std::fabs(distinct.back().distance - hit.distance) > 1e-4)
      distinct.push_back(hit);
  hits.swap(distinct);
}

std::vector<Hit> pickOurs(OvGroupNode& root, const OvFoundation::OvRay<double>& ray, bool nearestOnly)
{
  // Normals computed, not interpolated.
  OvGraphics::OvIntersectionContext context(false, nearestOnly, nullptr, true, false, DBL_MAX,
                                            OvGraphics::OvIntersectionContext::eCacheLoadNone,
                                            OvGraphics::OvIntersectionContext::eLODCurrentLevel);
  std::vector<OvIntersected*> records;
  root.pick(ray, records, context, static_cast<const OvScene::OvScenePass*>(nullptr), nullptr);
  std::vector<Hit> hits;
  for (OvIntersected* record : records) {
    const OvScene::OvIntersectedNode* onNode = OvScene::OvIntersectedNode::cast(record);
    hits.push_back({onNode && onNode->getNode() ? onNode->getNode()->getName() : std::string(), record->getDistance(),
                    record->getIntersectionPoint().position, record->getIntersectionPoint().normal.normalized()});
    record->destroy();
  }
  keepDistinct(hits);
  return hits;
}

std::vector<Hit> pickTheirs(osg::Node& root, const OvFoundation::OvRay<double>& ray, double length)
{
  const V end = ray.getOrigin() + ray.getDirection() * length;
  osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(
      osg::Vec3d(ray.getOrigin().x, ray.getOrigin().y, ray.getOrigin().z), osg::Vec3d(end.x, end.y, end.z));
  intersector->setPrecisionHint(osgUtil::Intersector::USE_DOUBLE_CALCULATIONS);
  osgUtil::IntersectionVisitor visitor(intersector.get());
  root.accept(visitor);
  std::vector<Hit> hits;
  for (const osgUtil::LineSegmentIntersector::Intersection& hit : intersector->getIntersections()) {
    const osg::Vec3d p = hit.getWorldIntersectPoint();
    osg::Vec3d n = hit.getWorldIntersectNormal();
    n.normalize();
    const std::string name = hit.nodePath.empty() ? std::string() : hit.nodePath.back()->getName();
    hits.push_back({name, hit.ratio * length, V(p.x(), p.y(), p.z()), V(n.x(), n.y(), n.z())});
  }
  keepDistinct(hits);
  return hits;
}

// A ray from ten units in front of the mirrored quad, a little off its centre, slanted back
// towards it.
std::pair<V, V> towardsTheMirroredQuad()
{
  const Branch& branch = branches()[2];
  const OvMat4<double> world = branch.frames[0] * branch.frames[1];
  const V point = world * V(0.1, -0.2, branch.quad.z);
  V normal;
  world.transformVector(V(0, 0, 1), normal);
  return {point + normal * 10.0 + V(0.3, 0, 0), normal * -1.0 - V(0.03, 0, 0)};
}

// Every hit and the nearest one, with the shape met, the distance, the point and the normal's
// line (OpenSceneGraph's normal is that of the triangle's winding; the engine's may face either
// way), against OpenSceneGraph's answers for rays across faces, through the diagonal and the
// corners of transformed quads, through a mirrored frame, along a plane and past every shape.
TEST(OvOsgPeerPickTest, HitsThroughTransformsAgreeWithOsgLineSegmentIntersector)
{
  struct Row
  {
    const char* name;
    V origin, direction;
  };
  const std::pair<V, V> mirrored = towardsTheMirroredQuad();
  const std::vector<Row> rows = {
      {"DownTheAxis", V(0, 0, 10), V(0, 0, -1)},
      {"ThroughTheTurnedQuad", V(0.3, 0.2, 10), V(0.05, -0.02, -1)},
      {"ThroughTheNestedQuad", V(3.7, 10, -7.8), V(0, -1, 0)},
      {"ThroughTheNestedDiagonal",
       V(3.5 + 0.5 * std::cos(0.25) - 1.5 * std::sin(0.25), 10, -8 + 0.5 * std::sin(0.25) + 1.5 * std::cos(0.25)),
       V(0, -1, 0)},
      {"ThroughTheMirroredQuad", mirrored.first, mirrored.second},
      {"Slanted", V(-12, 6, 6), V(0.5, -0.2, -1)},
      {"ThroughTheOuterCorner", V(10, 10, 0), V(0, 0, -1)},
      {"BesideEverything", V(30, 30, 30), V(1, 0, 0)},
      {"InThePlainPlane", V(-30, 0, -20), V(1, 0, 0)},
      {"FromBelow", V(0.2, 0.1, -40), V(0, 0, 1)},
  };
  OvGroupNode* ours = buildOurs();
  const osg::ref_ptr<osg::Group> theirs = buildTheirs();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OvFoundation::OvRay<double> ray(row.origin, row.direction);
    const double length = 200;
    const std::vector<Hit> expected = pickTheirs(*theirs, ray, length);
    for (const bool nearestOnly : {false, true}) {
      SCOPED_TRACE(nearestOnly ? "nearest hit" : "every hit");
      const std::vector<Hit> met = pickOurs(*ours, ray, nearestOnly);
      const size_t count = nearestOnly ? std::min<size_t>(expected.size(), 1) : expected.size();
      ASSERT_EQ(met.size(), count);
      for (size_t k = 0; k < count; ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(met[k].name, expected[k].name);
        // The records keep their distances in single precision.
        EXPECT_NEAR(met[k].distance, expected[k].distance, 1e-5 * std::max(1.0, expected[k].distance));
        for (unsigned c = 0; c < 3; ++c) {
          EXPECT_NEAR(met[k].point[c], expected[k].point[c], 1e-6 * std::max(1.0, expected[k].distance));
          EXPECT_NEAR(std::fabs(met[k].normal[c]), std::fabs(expected[k].normal[c]), 1e-6);
        }
        EXPECT_NEAR(std::fabs(met[k].normal.dot(expected[k].normal)), 1.0, 1e-9);
      }
    }
  }
  ours->destroy();
}

#endif

} // namespace OvOsgPeerPickTesting
