// Ray queries on primitives set beside OpenSceneGraph's segment intersector on the same
// triangles: lists, strips, fans, quads and quad strips, indexed and drawn as arrays, with
// degenerate triangles, rays through vertices and along edges, rays that start inside a
// closed box and rays parallel to the faces. Both walks of the primitive and its intersection
// tree answer; OpenSceneGraph answers by its own walk of the triangles. OpenSceneGraph
// tests both faces, so the culled queries are compared with its hits whose face normal points
// against the ray.
#include "MeshToolsPackage/OvPrimitiveTools.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include "MathPackage/OvRay.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/TriangleIndexFunctor>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerRayIntersectTesting {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerRayIntersectTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvGraphics;
using OvFoundation::OvRay;
using OvFoundation::OvVec3;
using Testing::OvHits;
typedef OvVec3<double> V;
typedef OvPolygonIndexRange Range;
typedef std::array<uint32_t, 3> Triangle;

struct MeshRange
{
  Range::OvPolygonType type;
  GLenum mode;
  uint32_t start;
  uint32_t count;
};

struct Mesh
{
  const char* name;
  std::vector<V> points;
  std::vector<uint32_t> indices;
  std::vector<MeshRange> ranges;
  // Quads are cut across the other diagonal by OpenSceneGraph's intersector: the same surface
  // (the quads are flat), other triangles. Its triangle walk cuts quad strips as ours does.
  bool sameTriangles;
  bool sameWalk;
};

// A height field over a 3 x 3 grid of spacing 2 (vertex y * 3 + x), bent so that every
// triangle has its own plane.
std::vector<V> heightField(bool flat = false)
{
  const double heights[9] = {0.0, 0.5, 0.0, 0.25, 1.0, 0.5, 0.0, 0.5, 0.125};
  std::vector<V> points;
  for (unsigned y = 0; y < 3; ++y)
    for (unsigned x = 0; x < 3; ++x)
      points.push_back(V(2.0 * x, 2.0 * y, flat ? 0.25 * x + 0.125 * y : heights[y * 3 + x]));
  return points;
}

// The box from (0, 0, 0) to (4, 4, 4), every face counter-clockwise seen from outside.
std::vector<V> boxCorners()
{
  std::vector<V> points;
  for (unsigned k = 0; k < 8; ++k)
    points.push_back(V(k & 1 ? 4.0 : 0.0, k & 2 ? 4.0 : 0.0, k & 4 ? 4.0 : 0.0));
  return points;
}

const std::vector<uint32_t> cBoxTriangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                             2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};

std::vector<Mesh> meshes()
{
  const std::vector<uint32_t> list = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7,
                                      3, 7, 6, 4, 5, 8, 4, 8, 7, 0, 0, 1, 0, 1, 2}; // two degenerate ones last
  const std::vector<uint32_t> strip = {3, 0, 4, 1, 5, 2, 2, 6, 6, 3, 7, 4, 8, 5};
  const std::vector<uint32_t> fan = {4, 0, 1, 2, 5, 8, 7, 6, 3, 0};
  const std::vector<uint32_t> quadStrip = {3, 0, 4, 1, 5, 2};
  const std::vector<V> planar = {{0, 0, 0}, {2, 0, 0.5}, {2, 2, 1},   {0, 2, 0.5},
                                 {2, 2, 1}, {4, 2, 1},   {4, 4, 1.5}, {2, 4, 1.5}};
  const uint32_t nbList = uint32_t(list.size());
  const uint32_t nbStrip = uint32_t(strip.size());
  const uint32_t nbFan = uint32_t(fan.size());
  std::vector<uint32_t> listThenFan = list;
  listThenFan.insert(listThenFan.end(), fan.begin(), fan.end());
  return {
      {"triangle list", heightField(), list, {{Range::eTriangles, GL_TRIANGLES, 0, nbList}}, true, true},
      {"strip with degenerate joints",
       heightField(),
       strip,
       {{Range::eTriangleStrip, GL_TRIANGLE_STRIP, 0, nbStrip}},
       true,
       true},
      {"fan", heightField(), fan, {{Range::eTriangleFan, GL_TRIANGLE_FAN, 0, nbFan}}, true, true},
      {"quad strip", heightField(true), quadStrip, {{Range::eQuadStrip, GL_QUAD_STRIP, 0, 6}}, false, true},
      {"planar quads", planar, {0, 1, 2, 3, 4, 5, 6, 7}, {{Range::eQuads, GL_QUADS, 0, 8}}, false, false},
      {"list then fan",
       heightField(),
       listThenFan,
       {{Range::eTriangles, GL_TRIANGLES, 0, nbList}, {Range::eTriangleFan, GL_TRIANGLE_FAN, nbList, nbFan}},
       true,
       true},
      {"closed box", boxCorners(), cBoxTriangles, {{Range::eTriangles, GL_TRIANGLES, 0, 36}}, true, true},
  };
}

struct Shot
{
  const char* name;
  V origin;
  V direction;
};

const Shot cShots[] = {
    {"down inside a triangle", {0.7, 0.4, 9}, {0, 0, -1}},
    {"down inside another", {3.1, 3.3, 9}, {0, 0, -1}},
    {"up from below", {2.6, 0.9, -9}, {0, 0, 1}},
    {"down through the middle vertex", {2, 2, 9}, {0, 0, -1}},
    {"down through a border vertex", {2, 0, 9}, {0, 0, -1}},
    {"down through a corner", {4, 4, 9}, {0, 0, -1}},
    {"down on a shared edge", {2, 1, 9}, {0, 0, -1}},
    {"down on a diagonal", {1, 1, 9}, {0, 0, -1}},
    {"slanted across", {-1, -1, 3}, V(1, 1, -0.5).normalized()},
    {"slanted back up", {5, 4.5, -2}, V(-1, -0.8, 0.6).normalized()},
    {"starting inside", {2.2, 1.7, 0.3}, {0, 0, 1}},
    {"starting inside, going down", {1.2, 2.7, 2.0}, {0, 0, -1}},
    {"starting inside, sideways", {1.5, 2.5, 2.5}, {1, 0, 0}},
    {"along the bottom edge", {-1, 0, 0}, {1, 0, 0}},
    {"parallel in the ground plane", {-1, 1, 0}, {1, 0, 0}},
    {"parallel far above", {-1, 1, 20}, {1, 0, 0}},
    {"pointing away", {0.7, 0.4, 9}, {0, 0, 1}},
    {"past the side", {5, 5, 9}, {0, 0, -1}},
};

// One hit of either side, in the frame of the mesh.
struct Hit
{
  double distance;
  V point;
  V normal;
  Triangle triangle;
  // 3, or 2 and 1 for OpenSceneGraph's hits on an edge or a vertex, which it names by the
  // edge's or the vertex's indices alone, once however many triangles meet there.
  unsigned nbVertices = 3;
  double u;
  double v;
};

bool before(const Hit& a, const Hit& b)
{
  return std::tie(a.distance, a.triangle) < std::tie(b.distance, b.triangle);
}

// OpenSceneGraph's side of one mesh.
struct Peer
{
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;

  Peer(const Mesh& mesh, bool indexed)
  {
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    if (indexed) {
      for (const V& p : mesh.points)
        vertices->push_back(osg::Vec3(float(p.x), float(p.y), float(p.z)));
      for (const MeshRange& range : mesh.ranges)
        geometry->addPrimitiveSet(new osg::DrawElementsUInt(range.mode, mesh.indices.begin() + range.start,
                                                            mesh.indices.begin() + range.start + range.count));
    } else {
      for (uint32_t index : mesh.indices) {
        const V& p = mesh.points[index];
        vertices->push_back(osg::Vec3(float(p.x), float(p.y), float(p.z)));
      }
      for (const MeshRange& range : mesh.ranges)
        geometry->addPrimitiveSet(new osg::DrawArrays(range.mode, GLint(range.start), GLsizei(range.count)));
    }
    geometry->setVertexArray(vertices.get());
    geode->addDrawable(geometry.get());
  }

  std::vector<Hit> pick(const Shot& shot) const
  {
    const double length = 1000.0;
    const V end = shot.origin + shot.direction * length;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> picker = new osgUtil::LineSegmentIntersector(
        osg::Vec3d(shot.origin.x, shot.origin.y, shot.origin.z), osg::Vec3d(end.x, end.y, end.z));
    osgUtil::IntersectionVisitor visitor(picker.get());
    geode->accept(visitor);
    std::vector<Hit> hits;
    for (const osgUtil::LineSegmentIntersector::Intersection& found : picker->getIntersections()) {
      Hit hit;
      hit.distance = found.ratio * length;
      const osg::Vec3d& p = found.localIntersectionPoint;
      const osg::Vec3& n = found.localIntersectionNormal;
      hit.point = V(p.x(), p.y(), p.z());
      hit.normal = V(n.x(), n.y(), n.z());
      hit.nbVertices = unsigned(std::min<size_t>(found.indexList.size(), 3));
      hit.triangle = {0, 0, 0};
      for (unsigned k = 0; k < hit.nbVertices; ++k)
        hit.triangle[k] = found.indexList[k];
      hit.u = hit.nbVertices == 3 ? found.ratioList[1] : 0.0;
      hit.v = hit.nbVertices == 3 ? found.ratioList[2] : 0.0;
      hits.push_back(hit);
    }
    std::sort(hits.begin(), hits.end(), before);
    return hits;
  }

  std::vector<Triangle> triangles() const
  {
    struct Collect
    {
      std::vector<Triangle>* out = nullptr;
      void operator()(unsigned a, unsigned b, unsigned c) { out->push_back({a, b, c}); }
    };
    std::vector<Triangle> list;
    osg::TriangleIndexFunctor<Collect> collect;
    collect.out = &list;
    geometry->accept(collect);
    return list;
  }
};

class OvOsgPeerRayIntersectTest : public Testing::OvResourceReportTest
{
protected:
  void TearDown() override
  {
    for (OvPrimitive* primitive : mPrimitives)
      primitive->destroy(true);
    Testing::OvResourceReportTest::TearDown();
  }

  // The mesh as a primitive: positions of three floats, its own indices or, drawn as arrays,
  // its vertices laid out in index order behind a sequential index buffer.
  OvPrimitive* primitive(const Mesh& mesh, bool indexed)
  {
    OvPrimitive* made = OvPrimitive::create();
    mPrimitives.push_back(made);
    OvVertexBuffer* vertices = OvVertexBuffer::create(OvVertexFormat::create("P3f"), 0, true);
    auto add = [vertices](const V& p) {
      const float vertex[3] = {float(p.x), float(p.y), float(p.z)};
      vertices->addVertex(vertex);
    };
    OvPolygonBuffer* ranges = OvPolygonBuffer::create();
    for (const MeshRange& range : mesh.ranges)
      ranges->insertPolygonIndexRange(Range(range.type, range.start, range.count), ranges->getNbPolygonIndexRanges());
    made->setVertexBuffer(vertices);
    if (indexed) {
      for (const V& p : mesh.points)
        add(p);
      OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt32, 0, true);
      indices->addIndices(mesh.indices.data(), uint32_t(mesh.indices.size()));
      made->setIndexBuffer(indices);
    } else {
      for (uint32_t index : mesh.indices)
        add(mesh.points[index]);
      made->setIndexBuffer(OvSequentialIndexBuffer::create(0, 0));
    }
    made->setPolygonBuffer(ranges);
    return made;
  }

  static std::vector<Hit> pick(const OvPrimitive& primitive, const Shot& shot, bool culled, bool nearestOnly)
  {
    OvHits found;
    OvIntersectionContext context(culled, nearestOnly, nullptr, true, false);
    const unsigned count = primitive.rayIntersect(OvRay<double>(shot.origin, shot.direction), found.list, context);
    EXPECT_EQ(found.list.size(), nearestOnly ? std::min<size_t>(count, 1) : size_t(count));
    std::vector<Hit> hits;
    for (size_t i = 0; i < found.list.size(); ++i) {
      const OvIntersectedPrimitive* onPrimitive = found.at(i);
      if (onPrimitive == nullptr) {
        ADD_FAILURE() << "a hit is not on the primitive";
        continue;
      }
      EXPECT_EQ(onPrimitive->getPrimitive(), &primitive);
      EXPECT_TRUE(onPrimitive->isPositionValid());
      EXPECT_TRUE(onPrimitive->isNormalValid());
      Hit hit;
      hit.distance = onPrimitive->getDistance();
      hit.point = onPrimitive->getIntersectionPoint().position;
      hit.normal = onPrimitive->getIntersectionPoint().normal;
      const uint32_t* triangle = onPrimitive->getTriangleIndices();
      hit.triangle = {triangle[0], triangle[1], triangle[2]};
      hit.u = onPrimitive->getU();
      hit.v = onPrimitive->getV();
      hits.push_back(hit);
    }
    std::sort(hits.begin(), hits.end(), before);
    return hits;
  }

  static void expectSame(const Hit& ours, const Hit& peer, bool sameTriangle)
  {
    const double tolerance = 1e-4;
    EXPECT_NEAR(ours.distance, peer.distance, tolerance);
    EXPECT_NEAR(ours.point.x, peer.point.x, tolerance);
    EXPECT_NEAR(ours.point.y, peer.point.y, tolerance);
    EXPECT_NEAR(ours.point.z, peer.point.z, tolerance);
    if (!sameTriangle)
      return;
    EXPECT_EQ(ours.triangle, peer.triangle);
    EXPECT_NEAR(ours.u, peer.u, tolerance);
    EXPECT_NEAR(ours.v, peer.v, tolerance);
    EXPECT_NEAR(ours.normal.x, peer.normal.x, tolerance);
    EXPECT_NEAR(ours.normal.y, peer.normal.y, tolerance);
    EXPECT_NEAR(ours.normal.z, peer.normal.z, tolerance);
  }

  // Both lists of all hits, place by place: where the peer names whole triangles, hit by hit;
  // where it names an edge or a vertex, our triangles there hold what it names.
  static void compareAll(const std::vector<Hit>& ours, const std::vector<Hit>& theirs, bool sameTriangles)
  {
    size_t i = 0;
    size_t j = 0;
    while (i < ours.size() || j < theirs.size()) {
      ASSERT_TRUE(i < ours.size() && j < theirs.size())
          << "a hit at " << (i < ours.size() ? ours[i].distance : theirs[j].distance)
          << " on one side only: " << (i < ours.size() ? "ours" : "the peer's");
      const double end = std::min(ours[i].distance, theirs[j].distance) + 1e-4;
      size_t i1 = i;
      size_t j1 = j;
      bool whole = true;
      for (; i1 < ours.size() && ours[i1].distance < end; ++i1) {
      }
      for (; j1 < theirs.size() && theirs[j1].distance < end; ++j1)
        whole = whole && theirs[j1].nbVertices == 3;
      ASSERT_TRUE(i1 > i && j1 > j) << "a hit at " << end << " on one side only";
      if (whole && sameTriangles) {
        // Faces met at one place, in either order: paired by their triangle.
        ASSERT_EQ(i1 - i, j1 - j) << "hits at " << end;
        std::vector<bool> paired(i1 - i, false);
        for (size_t k = j; k < j1; ++k) {
          size_t m = i;
          while (m < i1 && (paired[m - i] || ours[m].triangle != theirs[k].triangle))
            ++m;
          ASSERT_LT(m, i1) << "triangle " << theirs[k].triangle[0] << " " << theirs[k].triangle[1] << " "
                           << theirs[k].triangle[2] << " at " << end;
          paired[m - i] = true;
          expectSame(ours[m], theirs[k], true);
        }
      } else if (whole) {
        // The quads' other diagonal: one surface, met at one place by one or two triangles.
        expectSame(ours[i], theirs[j], false);
      } else {
        expectSame(ours[i], theirs[j], false);
        for (size_t k = j; k < j1; ++k)
          for (unsigned n = 0; n < theirs[k].nbVertices; ++n) {
            bool named = false;
            for (size_t m = i; m < i1; ++m)
              named = named || std::count(ours[m].triangle.begin(), ours[m].triangle.end(), theirs[k].triangle[n]) > 0;
            EXPECT_TRUE(named) << "vertex " << theirs[k].triangle[n] << " at " << end;
          }
      }
      i = i1;
      j = j1;
    }
  }

  // Every shot at the primitive and at the peer: all hits of both faces, then the nearest
  // front face.
  static void compareShots(const OvPrimitive& primitive, const Peer& peer, const Mesh& mesh)
  {
    for (const Shot& shot : cShots) {
      SCOPED_TRACE(shot.name);
      const std::vector<Hit> theirs = peer.pick(shot);
      const std::vector<Hit> all = pick(primitive, shot, false, false);
      compareAll(all, theirs, mesh.sameTriangles);

      // OpenSceneGraph does not cull: its front faces are those whose normal meets the ray.
      // Where it met an edge or a vertex it kept one of the faces there, so the front face is
      // then taken from our own hits of both faces, which agreed with it above.
      const bool onEdges = std::any_of(theirs.begin(), theirs.end(), [](const Hit& h) { return h.nbVertices < 3; });
      std::vector<Hit> front;
      for (const Hit& hit : onEdges ? all : theirs)
        if (hit.normal.dot(shot.direction) < 0.0)
          front.push_back(hit);
      const std::vector<Hit> nearest = pick(primitive, shot, true, true);
      ASSERT_EQ(nearest.size(), std::min<size_t>(front.size(), 1));
      if (nearest.empty())
        continue;
      // Two faces met at the same place (a vertex, an edge) may each be the one kept.
      const bool tie = front.size() > 1 && front[1].distance - front[0].distance < 1e-6;
      expectSame(nearest[0], front[0], mesh.sameTriangles && !tie);
      EXPECT_LT(nearest[0].normal.dot(shot.direction), 0.0);
    }
  }

  std::vector<OvPrimitive*> mPrimitives;
};

TEST_F(OvOsgPeerRayIntersectTest, TheTriangleWalkGivesOpenSceneGraphsTriangles)
{
  for (const Mesh& mesh : meshes()) {
    for (bool indexed : {true, false}) {
      SCOPED_TRACE(std::string(mesh.name) + (indexed ? ", indexed" : ", as arrays"));
      const OvPrimitive& ours = *primitive(mesh, indexed);
      const std::vector<Triangle> theirs = Peer(mesh, indexed).triangles();
      std::vector<Triangle> walked;
      for (OvPrimitive::OvTriangleIterator it(ours); it.isValid(); it.next()) {
        Triangle t;
        it.getCurrent(t[0], t[1], t[2]);
        walked.push_back(t);
      }
      ASSERT_EQ(walked.size(), theirs.size());
      for (size_t i = 0; i < walked.size(); ++i) {
        if (mesh.sameWalk) {
          EXPECT_EQ(walked[i], theirs[i]) << "triangle " << i;
          continue;
        }
        // A quad is cut across the other diagonal: its two triangles still span its four
        // corners, each corner in both but the two ends of the diagonal.
        if (i % 2 == 1) {
          std::vector<uint32_t> a(walked[i - 1].begin(), walked[i - 1].end());
          a.insert(a.end(), walked[i].begin(), walked[i].end());
          std::vector<uint32_t> b(theirs[i - 1].begin(), theirs[i - 1].end());
          b.insert(b.end(), theirs[i].begin(), theirs[i].end());
          std::sort(a.begin(), a.end());
          std::sort(b.begin(), b.end());
          a.erase(std::unique(a.begin(), a.end()), a.end());
          b.erase(std::unique(b.begin(), b.end()), b.end());
          EXPECT_EQ(a, b) << "quad " << i / 2;
        }
      }
    }
  }
}

TEST_F(OvOsgPeerRayIntersectTest, WalksMeetWhatTheSegmentIntersectorMeets)
{
  for (const Mesh& mesh : meshes()) {
    for (bool indexed : {true, false}) {
      SCOPED_TRACE(std::string(mesh.name) + (indexed ? ", indexed" : ", as arrays"));
      OvPrimitive& ours = *primitive(mesh, indexed);
      ours.setCullMode(OvPrimitive::eCullBack);
      compareShots(ours, Peer(mesh, indexed), mesh);
    }
  }
}

// The tree is held to OpenSceneGraph's plain walk: its kd-tree (3.6.5) passes over a hit on
// the flat quad strip that its own walk and ours both find.
TEST_F(OvOsgPeerRayIntersectTest, TheIntersectionTreeMeetsWhatTheSegmentIntersectorMeets)
{
  for (const Mesh& mesh : meshes()) {
    for (bool indexed : {true, false}) {
      for (uint32_t depth : {0u, 3u, 6u}) {
        SCOPED_TRACE(std::string(mesh.name) + (indexed ? ", indexed" : ", as arrays") + ", depth " +
                     std::to_string(depth));
        OvPrimitive& ours = *primitive(mesh, indexed);
        ours.setCullMode(OvPrimitive::eCullBack);
        ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(&ours, depth));
        ASSERT_TRUE(ours.getRayIntersectAccelerator()->isUpToDate());
        compareShots(ours, Peer(mesh, indexed), mesh);
      }
    }
  }
}

#endif

} // namespace OvOsgPeerRayIntersectTesting
