// Polygons triangulated by the primitive builder set beside osgUtil::Tessellator's, and triangle
// lists reordered for the vertex cache set beside osgUtil::VertexCacheVisitor's: fed the same
// outline (or the same triangles), both must cover the same region (or draw the same triangles).
#include "MeshToolsPackage/OvTootlelizer.h"
#include "OvMeshToolsTestSupport.h"

#ifdef OV_TEST_WITH_OSG
// OpenSceneGraph's headers bring the system's GL header, which the engine's GL loader must come
// before (the tests of a program may share a translation unit).
#include <epoxy/gl.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/TriangleFunctor>
#include <osgUtil/MeshOptimizers>
#include <osgUtil/Tessellator>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerMeshToolsTestCases {

#ifndef OV_TEST_WITH_OSG

// Without the library this is the only test here, and it is reported as skipped, so the missing
// comparison shows in the results.
TEST(OvOsgPeerMeshToolsTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvGraphics;
using OvFoundation::OvVec3;
using Testing::OvPrimitiveHolder;
typedef OvPrimitiveBuilder Builder;
typedef std::array<OvVec3<double>, 3> Triangle;

// Receives triangles from osg::TriangleFunctor, which derives from it; out must be set before a
// geometry is visited.
struct OsgTriangles
{
  std::vector<Triangle>* out = nullptr;
  void operator()(const osg::Vec3& a, const osg::Vec3& b, const osg::Vec3& c)
  {
    out->push_back({OvVec3<double>(a.x(), a.y(), a.z()), OvVec3<double>(b.x(), b.y(), b.z()),
                    OvVec3<double>(c.x(), c.y(), c.z())});
  }
};

std::vector<Triangle> osgTrianglesOf(const osg::Geometry& geometry)
{
  std::vector<Triangle> triangles;
  // The functor splits strips, fans and polygons into single triangles, so the result does not
  // depend on which primitive sets the geometry holds.
  osg::TriangleFunctor<OsgTriangles> collect;
  collect.out = &triangles;
  geometry.accept(collect);
  return triangles;
}

OvVec3<double> cornerOf(const Triangle& t, unsigned k)
{
  return t[k];
}

// Half the length of the cross product, so it is never negative and is measured in the triangle's
// own plane. Opposite windings therefore add up instead of cancelling.
double areaOf(const Triangle& t)
{
  return (t[1] - t[0]).cross(t[2] - t[0]).getLength() / 2.0;
}

// How many of the triangles hold the point (x, y) strictly inside, seen along z.
int coverCount(const std::vector<Triangle>& triangles, double x, double y)
{
  int count = 0;
  for (const Triangle& t : triangles) {
    // The sign of each value tells on which side of an edge the point lies. For (0,0), (2,0),
    // (0,2) and the point (0.5, 0.5) they are 1, 2 and 1, so it is inside.
    double side[3];
    for (unsigned k = 0; k < 3; ++k) {
      const OvVec3<double>& a = t[k];
      const OvVec3<double>& b = t[(k + 1) % 3];
      side[k] = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    }
    // Either winding counts. A point on an edge gives a zero and is not inside, and a triangle
    // without area can never count.
    count += (side[0] > 0 && side[1] > 0 && side[2] > 0) || (side[0] < 0 && side[1] < 0 && side[2] < 0);
  }
  return count;
}

// The corners form a closed loop: the last joins the first, which is not repeated.
struct Outline
{
  const char* name;
  std::vector<std::array<double, 2>> corners;
  // Whether the outline crosses itself (the constrained Delaunay path takes simple outlines).
  bool crossing;
};

std::vector<Outline> outlines()
{
  std::vector<std::array<double, 2>> pentagram;
  for (unsigned k = 0; k < 5; ++k) {
    // Starts at the top and advances 144 degrees each time, two fifths of a turn, so that each
    // edge skips a corner and the edges cross.
    const double a = 1.5707963267948966 + k * 2.0 * 2.0 * 3.141592653589793 / 5.0;
    pentagram.push_back({2.0 * std::cos(a), 2.0 * std::sin(a)});
  }
  std::vector<std::array<double, 2>> wavy;
  for (unsigned k = 0; k < 24; ++k) {
    const double a = k * 2.0 * 3.141592653589793 / 24.0;
    // Odd corners lie at radius 2.9 and even ones at 2.0, which makes twelve points with notches
    // between them.
    const double r = 2.0 + ((k % 2) != 0 ? 0.9 : 0.0);
    wavy.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return {
      {"convex hexagon", {{0, 0}, {2, 0}, {3, 1}, {2, 2.5}, {0.5, 2}, {-0.5, 1}}, false},
      {"concave L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, false},
      {"clockwise L", {{0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}, {0, 0}}, false},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, false},
      {"corners in line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1.5}, {3, 3}, {1.5, 3}, {0, 3}}, false},
      {"star of 24 corners", wavy, false},
      // The pentagon in the middle is wound twice: the odd rule leaves it out.
      {"pentagram", pentagram, true},
      {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true},
      {"figure of eight", {{0, 0}, {2, 0}, {2, 1}, {4, 1}, {4, 3}, {1, 3}, {1, 0.5}, {0, 0.5}}, true},
  };
}

// The outline on the plane z = tilt.x * x + tilt.y * y.
OvVec3<double> lifted(const std::array<double, 2>& p, const std::array<double, 2>& tilt)
{
  // Only z changes, so the tilted outline looks the same along z and coverCount can be used on
  // both planes. With tilt (0.5, -0.25) the corner (3, 1) gets z = 1.25.
  return OvVec3<double>(p[0], p[1], tilt[0] * p[0] + tilt[1] * p[1]);
}

std::vector<Triangle> osgTessellation(const Outline& outline, const std::array<double, 2>& tilt)
{
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
  for (const auto& p : outline.corners) {
    const OvVec3<double> q = lifted(p, tilt);
    points->push_back(osg::Vec3(float(q.x), float(q.y), float(q.z)));
  }
  geometry->setVertexArray(points.get());
  // The whole outline goes in as one polygon, which retessellatePolygons then replaces within the
  // same geometry.
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_POLYGON, 0, GLsizei(points->size())));
  osg::ref_ptr<osgUtil::Tessellator> tessellator = new osgUtil::Tessellator;
  tessellator->setTessellationType(osgUtil::Tessellator::TESS_TYPE_GEOMETRY);
  // The odd rule decides what is filled where an outline crosses itself.
  tessellator->setWindingType(osgUtil::Tessellator::TESS_WINDING_ODD);
  // With true, the outlines of the filled region would come back instead of triangles.
  tessellator->setBoundaryOnly(false);
  tessellator->retessellatePolygons(*geometry);
  return osgTrianglesOf(*geometry);
}

class OvOsgPeerMeshToolsTest : public Testing::OvMeshToolsTest
{
protected:
  std::vector<Triangle> triangulate(Builder::OvTriangulatorAlgorithm algorithm, const Outline& outline,
                                    const std::array<double, 2>& tilt)
  {
    std::vector<Triangle> triangles;
    // Declared before the builder, so it is destroyed after it.
    OvPrimitiveHolder primitive(Builder::create("P3f"));
    Builder builder(algorithm);
    // EXPECT is used because ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    std::vector<int> indices;
    for (const auto& p : outline.corners) {
      // Taken before the vertex is added, so it is the number that vertex is about to get.
      indices.push_back(int(builder.getNbVertices()));
      builder.addVertex(lifted(p, tilt));
    }
    builder.addPolygon(indices);
    // Triangles are read from the builder before end(). Going through vertex positions also covers
    // vertices that the triangulator added, such as those where a pentagram's edges cross.
    for (unsigned t = 0; t < builder.getNumberOfTriangles(); ++t) {
      unsigned int v[3];
      EXPECT_TRUE(builder.getTriangleVertices(t, v));
      Triangle corners;
      for (unsigned k = 0; k < 3; ++k) {
        const OvVec3<float> p = builder.getVertexPosition(v[k]);
        corners[k] = OvVec3<double>(p.x, p.y, p.z);
      }
      triangles.push_back(corners);
    }
    builder.end();
    return triangles;
  }
};

// Compares regions, not triangles, since two correct triangulations may cut a polygon differently.
// Equal area alone could hide an overlap that makes up for a gap, so sample points are checked as
// well. Six simple outlines with two algorithms and three crossing ones with one, on two planes,
// make 30 cases.
TEST_F(OvOsgPeerMeshToolsTest, PolygonsCoverWhatTheTessellatorOfOpenSceneGraphCovers)
{
  const struct
  {
    const char* name;
    std::array<double, 2> tilt;
  } planes[] = {{"flat", {0.0, 0.0}}, {"tilted", {0.5, -0.25}}};
  const struct
  {
    const char* name;
    Builder::OvTriangulatorAlgorithm value;
  } algorithms[] = {{"tess", Builder::eTess}, {"delaunay", Builder::eDelaunay}};
  for (const auto& plane : planes) {
    for (const Outline& outline : outlines()) {
      const std::vector<Triangle> reference = osgTessellation(outline, plane.tilt);
      // An empty reference would match an empty result and let the case pass without testing
      // anything.
      ASSERT_FALSE(reference.empty()) << outline.name;
      double referenceArea = 0.0;
      for (const Triangle& t : reference)
        referenceArea += areaOf(t);
      for (const auto& algorithm : algorithms) {
        if (outline.crossing && algorithm.value == Builder::eDelaunay)
          continue;
        SCOPED_TRACE(std::string(plane.name) + " " + outline.name + " " + algorithm.name);
        const std::vector<Triangle> ours = triangulate(algorithm.value, outline, plane.tilt);
        // reports() also takes the texts away, so each case sees only its own.
        EXPECT_TRUE(reports().empty());
        double area = 0.0;
        for (const Triangle& t : ours) {
          area += areaOf(t);
          // Every corner lies in the outline's plane.
          for (unsigned k = 0; k < 3; ++k) {
            const OvVec3<double> c = cornerOf(t, k);
            // The tolerance allows for positions having passed through floats.
            EXPECT_NEAR(c.z, plane.tilt[0] * c.x + plane.tilt[1] * c.y, 1e-5);
          }
        }
        // The tolerance grows with the shape: the flat comb has area 15 - 4 = 11, which allows a
        // difference of 0.00011.
        EXPECT_NEAR(area, referenceArea, 1e-5 * referenceArea);
        // Points of a grid off the corners' coordinates: covered once by both, or by neither.
        for (double x = -3.013; x < 5.5; x += 0.127) {
          // The odd starts and steps give about 3,400 points that avoid lying on edges, where
          // coverCount would give 0 for the triangles on both sides. The range encloses all
          // outlines.
          for (double y = -3.007; y < 3.5; y += 0.131) {
            const int expected = coverCount(reference, x, y);
            // The reference must not overlap itself, otherwise equal counts would prove little.
            ASSERT_LE(expected, 1) << x << " " << y;
            ASSERT_EQ(coverCount(ours, x, y), expected) << x << " " << y;
          }
        }
      }
    }
  }
}

// A grid of quads whose triangles come in a scrambled order, each triangle's corners rotated.
void scrambledGrid(unsigned w, unsigned h, std::vector<float>& positions, std::vector<uint32_t>& indices)
{
  Testing::gridMesh(w, h, positions, indices);
  const size_t n = indices.size() / 3;
  std::vector<uint32_t> scrambled;
  for (size_t i = 0; i < n; ++i) {
    // Visits each triangle once as long as n is not a multiple of the prime 7919. With n = 252 the
    // order starts 0, 107, 214, 69.
    const size_t t = (i * 7919) % n;
    // Rotating by 0, 1 or 2 changes the first corner but not the winding.
    const unsigned r = unsigned(i % 3);
    for (unsigned k = 0; k < 3; ++k)
      scrambled.push_back(indices[3 * t + (k + r) % 3]);
  }
  indices = scrambled;
}

// Position triples, each rotated to start at its smallest corner (winding kept), sorted.
std::vector<std::array<float, 9>> normalised(const std::vector<Triangle>& triangles)
{
  std::vector<std::array<float, 9>> out;
  for (const Triangle& t : triangles) {
    std::array<std::array<float, 3>, 3> c;
    for (unsigned k = 0; k < 3; ++k)
      c[k] = {float(t[k].x), float(t[k].y), float(t[k].z)};
    // Corners are rotated, not sorted, so a flipped triangle still differs. If the second is
    // smallest, they are taken in the order 1, 2, 0.
    const size_t first = size_t(std::min_element(c.begin(), c.end()) - c.begin());
    std::array<float, 9> row{};
    for (size_t k = 0; k < 3; ++k)
      std::copy(c[(first + k) % 3].begin(), c[(first + k) % 3].end(), row.begin() + 3 * k);
    out.push_back(row);
  }
  // Sorting removes the drawing order from the comparison, while a triangle drawn twice still
  // appears twice.
  std::sort(out.begin(), out.end());
  return out;
}

// Reordering may change the sequence of triangles and the numbering of vertices but not what is
// drawn, so both libraries' results are compared as sorted position triples. Exact float equality
// works because positions are only moved, never computed.
TEST_F(OvOsgPeerMeshToolsTest, VertexCacheOrderDrawsTheTrianglesOpenSceneGraphsOrderDraws)
{
  const struct
  {
    const char* name;
    OvTootlelizer::OvVCacheOptimizer vcache;
    OvTootlelizer::OvOverdrawOptimizer overdraw;
    bool vertexMemory;
  } rows[] = {
      {"defaults", OvTootlelizer::eVCacheAutomatic, OvTootlelizer::eOverdrawFast, true},
      {"vertex cache only", OvTootlelizer::eVCacheDirect3D, OvTootlelizer::eNoOverdrawOptimizer, false},
      {"strips order, vertices kept", OvTootlelizer::eVCacheLStrips, OvTootlelizer::eOverdrawAutomatic, false},
      {"tipsy", OvTootlelizer::eVCacheTipsy, OvTootlelizer::eOverdrawRaytrace, true},
  };
  std::vector<float> positions;
  std::vector<uint32_t> indices;
  // Gives 15 x 10 = 150 vertices and 14 x 9 x 2 = 252 triangles, so 756 indices.
  scrambledGrid(14, 9, positions, indices);

  // The same triangles through VertexCacheVisitor and VertexAccessOrderVisitor.
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> points = new osg::Vec3Array;
  for (size_t i = 0; i + 2 < positions.size(); i += 3)
    points->push_back(osg::Vec3(positions[i], positions[i + 1], positions[i + 2]));
  geometry->setVertexArray(points.get());
  geometry->addPrimitiveSet(new osg::DrawElementsUInt(GL_TRIANGLES, indices.begin(), indices.end()));
  // The visitors walk a scene graph, so the geometry needs a node to hold it.
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(geometry.get());
  // Taken before the visitors run, because they change the geometry in place.
  const auto input = normalised(osgTrianglesOf(*geometry));
  osgUtil::VertexCacheVisitor cache;
  geode->accept(cache);
  // accept() only collects the geometries; the reordering happens in this call, and likewise in
  // optimizeOrder() below.
  cache.optimizeVertices();
  osgUtil::VertexAccessOrderVisitor access;
  geode->accept(access);
  access.optimizeOrder();
  const auto reference = normalised(osgTrianglesOf(*geometry));
  // Shows that the reference still draws the input before anything is judged by it.
  ASSERT_EQ(reference, input);

  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from a new primitive, since tootlelize() rewrites the one it is given.
    OvPrimitiveHolder p(Testing::createTrianglePrimitive(positions, indices));
    OvTootlelizer tootlelizer;
    OvTootlelizer::OvTootleSettings settings;
    settings.mVCacheOptimizer = row.vcache;
    settings.mOverdrawOptimizer = row.overdraw;
    settings.mOptimizeVertexMemory = row.vertexMemory;
    tootlelizer.setSettings(settings);
    EXPECT_TRUE(tootlelizer.tootlelize(p.get()));
    EXPECT_TRUE(reports().empty());
    const auto drawn = Testing::drawnTriangles(*p);
    EXPECT_EQ(drawn, reference);
    // drawnTriangles leaves out degenerate triangles, so added ones would go unnoticed there; the
    // index count must still be 756.
    EXPECT_EQ(p->getIndexBuffer()->getNbIndices(), uint32_t(indices.size()));
  }
}

#endif

} // namespace OvOsgPeerMeshToolsTestCases
