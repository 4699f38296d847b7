/*
 * Checks how a polygon, extended along an axis into a prism, sorts and divides triangles. The work
 * is done at three depths: single geometric predicates, the split of one triangle, and the cut of
 * a scene graph into an inside and an outside graph. The first two go through a probe class: the
 * cut polygon is set first, as it fixes the projection plane, then the triangle is recorded or
 * split. Graph tests fill a source root, call cutNodes and read world triangles back from two
 * output roots. Results are judged by areas that add up, winding, sample points on the right side
 * and sides that meet in pairs, with expected values from small helpers independent of the cutter.
 */
#include "SceneToolsPackage/OvTriangleCutter.h"

#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTriangleCutterTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvMat4;
using OvFoundation::OvPolygon3;
using OvGraphics::OvAttributeFormat;
// A point of the cutting plane once the coordinate along the axis is dropped. It holds doubles, so
// outlines with small integer corners can be compared with == after the projection.
typedef OvFoundation::OvVec2<double> V2;

::testing::Environment* const gCutterEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Opens the cutter's steps to the tests.
class OvCutterProbe : public OvTriangleCutter
{
public:
  using OvTriangleCutter::createAndInsertVertex;
  using OvTriangleCutter::createTriangle;
  using OvTriangleCutter::getArea;
  using OvTriangleCutter::getBarycentricCoords3D;
  using OvTriangleCutter::isCongruent;
  using OvTriangleCutter::isCutPolygonInsideTriangle;
  using OvTriangleCutter::isInside;
  using OvTriangleCutter::isInsideBoundingBox;
  using OvTriangleCutter::isInsideCutPolygon;
  using OvTriangleCutter::isIntersecting;
  using OvTriangleCutter::isIntersectingBoundingBox;
  using OvTriangleCutter::isOnEdge;
  using OvTriangleCutter::isOnEdgeOfCutPolygon;
  using OvTriangleCutter::isPointOnEdge;
  using OvTriangleCutter::setVertexData;
  using OvTriangleCutter::split;
};

// The corners run counter-clockwise seen along z as long as x0 < x1 and y0 < y1. Their order also
// numbers the sides: 0 is the bottom, 1 the right, 2 the top and 3 the left, and the tests of edge
// indices below rely on that numbering.
OvPolygon3<double> rectangleXY(double x0, double y0, double x1, double y1, double z = 0.0)
{
  return {ToolVec(x0, y0, z), ToolVec(x1, y0, z), ToolVec(x1, y1, z), ToolVec(x0, y1, z)};
}

// One triangle (0, 1, 2) of "P3f" at the given corners.
OvGraphics::OvPrimitive* oneTriangle(const ToolVec& a, const ToolVec& b, const ToolVec& c)
{
  // The positions are stored as three floats, so a corner such as 4.994 reaches the cutter
  // rounded; tolerances on areas have to allow for it. The caller releases the primitive with
  // destroy(true), either directly or through the deleter of a unique_ptr.
  return makeIndexedPrimitive("P3f", {a, b, c}, {0, 1, 2});
}

// Holds copies of the positions instead of the cutter's records, so a result can still be read
// when the cutter or the primitive is gone. The entries of insideSources run parallel to those of
// inside.
struct OvSplitResult
{
  std::vector<ToolTriangle> inside;
  std::vector<ToolTriangle> outside;
  // The source vertex of each corner of each triangle filed whole, -1 for a new vertex.
  std::vector<std::array<int, 3>> insideSources;
};

// Works for records that begin with a position of three floats, as "P3f" does; a format with
// another attribute first would be misread here. The bytes are copied with memcpy because a byte
// pointer carries no promise of float alignment.
ToolVec positionOf(const unsigned char* data)
{
  float p[3];
  std::memcpy(p, data, sizeof p);
  return ToolVec(p[0], p[1], p[2]);
}

// Follows the data pointers of the cutter's triangles, which for a triangle filed whole lead into
// the source's vertex buffer. It therefore has to run while both the cutter and the primitive
// still exist.
std::vector<ToolTriangle> positionsOf(const std::vector<OvTriangleCutter::OvTriangle>& triangles)
{
  std::vector<ToolTriangle> out;
  for (const OvTriangleCutter::OvTriangle& t : triangles)
    out.push_back({positionOf(t.data[0]), positionOf(t.data[1]), positionOf(t.data[2])});
  return out;
}

// Splits the first triangle of a "P3f" primitive at the identity.
OvSplitResult splitOne(OvCutterProbe& cutter, const OvGraphics::OvPrimitive& primitive)
{
  // Split is told which three vertices to read, so this array and not the primitive's own index
  // buffer selects the triangle.
  const unsigned int indices[3] = {0, 1, 2};
  std::vector<OvTriangleCutter::OvTriangle> outside, inside;
  // The outside list comes before the inside list. Both have the same type, so exchanging them
  // would compile and merely swap the results.
  cutter.split(indices, &primitive, OvMat4<double>::cIdentity, outside, inside);
  OvSplitResult result;
  result.inside = positionsOf(inside);
  result.outside = positionsOf(outside);
  const unsigned char* base = primitive.getVertexBuffer(0)->getVertex(0);
  const uint32_t size = primitive.getVertexBuffer(0)->getVertexSize();
  for (const OvTriangleCutter::OvTriangle& t : inside) {
    std::array<int, 3> sources;
    for (unsigned k = 0; k < 3; ++k) {
      const ptrdiff_t offset = t.data[k] - base;
      // Turns a pointer back into a corner number. With records of 12 bytes, a pointer 24 bytes
      // past the base gives 24 / 12 = 2, the third corner, while data held elsewhere than in the
      // first three records gives -1. The range test has to come before the division, since a
      // negative offset smaller than a record would divide to 0 and pass for corner 0.
      sources[k] = offset >= 0 && offset < ptrdiff_t(3 * size) ? int(offset / size) : -1;
    }
    result.insideSources.push_back(sources);
  }
  return result;
}

// Adds absolute areas, so a piece turned the wrong way cannot cancel another one; the winding is
// left to allTurn. The area is the one seen along z, which makes an upright wall count as 0 and a
// tilted triangle count less than its size in space.
double areaOf(const std::vector<ToolTriangle>& triangles)
{
  double sum = 0.0;
  for (const ToolTriangle& t : triangles)
    sum += std::fabs(signedAreaXY(t));
  return sum;
}

// Every triangle turns the way of the sign (seen along z).
bool allTurn(const std::vector<ToolTriangle>& triangles, double sign)
{
  // The comparison is strict, so a piece of no area fails whatever the sign. An empty list passes,
  // which is why the callers also check areas or counts.
  return std::all_of(triangles.begin(), triangles.end(),
                     [&](const ToolTriangle& t) { return signedAreaXY(t) * sign > 0.0; });
}

// ---- Classification

TEST(OvTriangleCutterTest, ProjectsThePolygonAlongItsAxis)
{
  struct Case
  {
    const char* name;
    OvFoundation::OvAxis axis;
    // The polygon of the case is the unit square in these two coordinates; the third is 7.
    unsigned first, second;
  } const cases[] = {
      {"z uses (x, y)", OvFoundation::eAxisZ, 0, 1},
      {"x uses (y, z)", OvFoundation::eAxisX, 1, 2},
      {"y uses (z, x)", OvFoundation::eAxisY, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvPolygon3<double> polygon;
    for (const V2& p : {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1)}) {
      // The third coordinate stays at 7, far from the unit square. Dropping the wrong coordinate
      // would therefore put a 7 into the projected polygon and show at once in the comparison
      // below.
      ToolVec point(7, 7, 7);
      point[c.first] = p.x;
      point[c.second] = p.y;
      polygon.addPoint(point);
    }
    OvCutterProbe cutter;
    cutter.setCutPolygon(polygon, c.axis);
    // The corners come back in the order in which they were added, because they turn
    // counter-clockwise in the pair of the case. The pairs (x, y), (y, z) and (z, x) are cyclic,
    // so the same turn means the same thing on all three axes; with (x, z) for y the polygon would
    // count as clockwise and be reversed.
    const std::vector<V2> expected = {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1)};
    EXPECT_EQ(expected, cutter.getCutPolygon());
    EXPECT_FALSE(cutter.isConcaveCutPolygon());
    EXPECT_TRUE(cutter.isInside(V2(0.5, 0.5)));
    // The polygon's box borders count outside.
    EXPECT_FALSE(cutter.isInside(V2(0.0, 0.5)));
    EXPECT_FALSE(cutter.isInsideBoundingBox(V2(0.5, 1.0)));
  }
}

TEST(OvTriangleCutterTest, AClockwisePolygonIsReversedAndCutsAsItsCounterClockwiseTwin)
{
  const OvPolygon3<double> ccw = rectangleXY(1, 3, 5, 7);
  // Listed from the last corner to the first, so that reversing it gives exactly 0, 1, 2, 3 again.
  // Another clockwise order would not do for the == below: 0, 3, 2, 1 reversed is 1, 2, 3, 0, the
  // same shape but an unequal list.
  const OvPolygon3<double> cw = {ccw[3], ccw[2], ccw[1], ccw[0]};
  OvCutterProbe forward, backward;
  forward.setCutPolygon(ccw, OvFoundation::eAxisZ);
  backward.setCutPolygon(cw, OvFoundation::eAxisZ);
  EXPECT_EQ(forward.getCutPolygon(), backward.getCutPolygon()) << "a clockwise polygon's 2D copy is reversed";
  forward.setCuttingPrecise(true);
  backward.setCuttingPrecise(true);
  std::unique_ptr<OvGraphics::OvPrimitive, void (*)(OvGraphics::OvPrimitive*)> triangle(
      oneTriangle(ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(10, 10, 0)),
      [](OvGraphics::OvPrimitive* p) { p->destroy(true); });
  const OvSplitResult a = splitOne(forward, *triangle);
  const OvSplitResult b = splitOne(backward, *triangle);
  EXPECT_NEAR(areaOf(a.inside), areaOf(b.inside), 1e-9);
  EXPECT_NEAR(areaOf(a.outside), areaOf(b.outside), 1e-9);
  EXPECT_EQ(a.inside.size(), b.inside.size());
  // Without this, two cutters that both put nothing inside would agree and pass. The real value is
  // 2: of the rectangle, the triangle under the diagonal keeps the corner (3, 3), (5, 3), (5, 5)
  // with legs of 2.
  EXPECT_GT(areaOf(a.inside), 0.0);
}

TEST(OvTriangleCutterTest, SortsSingleTriangles)
{
  struct Case
  {
    const char* name;
    OvPolygon3<double> polygon;
    ToolTriangle corners;
    bool precise;
    // Expected numbers of triangles. They are compared exactly when they are 0 or when the case is
    // not precise; for a precise case with a positive number they are a lower bound.
    size_t inside, outside;
    double insideArea, outsideArea;
  };
  const OvPolygon3<double> square = rectangleXY(0, 0, 10, 10);
  // An L whose notch, the triangle (4, 4), (8, 4), (4, 8), lies in the triangles of its cases.
  const OvPolygon3<double> concaveL = {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(10, 4, 0),
                                       ToolVec(4, 4, 0), ToolVec(4, 10, 0), ToolVec(0, 10, 0)};
  // The areas can be worked out by hand. The triangle (5, 5), (15, 5), (5, 15) measures 50, and
  // its long side x + y = 20 passes through (10, 10), so the square holds a 5 x 5 part and 25 is
  // left outside. The triangle over the L measures 28: its long side x + y = 12 closes the notch
  // (4, 4), (8, 4), (4, 8) of area 8, which leaves 20 inside.
  const Case cases[] = {
      {"strictly inside a convex polygon: whole, inside",
       square,
       {ToolVec(1, 1, 0), ToolVec(5, 1, 0), ToolVec(1, 5, 0)},
       false,
       1,
       0,
       8,
       0},
      {"a vertex on the polygon's box counts outside",
       square,
       {ToolVec(0, 1, 0), ToolVec(-5, 5, 0), ToolVec(-5, 1, 0)},
       false,
       0,
       1,
       0,
       10},
      {"wholly outside the box",
       square,
       {ToolVec(20, 20, 0), ToolVec(25, 20, 0), ToolVec(20, 25, 0)},
       true,
       0,
       1,
       0,
       12.5},
      {"zero area: in neither list", square, {ToolVec(1, 1, 0), ToolVec(2, 2, 0), ToolVec(3, 3, 0)}, true, 0, 0, 0, 0},
      {"crossing the outline, not precise: in neither list",
       square,
       {ToolVec(5, 5, 0), ToolVec(15, 5, 0), ToolVec(5, 15, 0)},
       false,
       0,
       0,
       0,
       0},
      {"crossing the outline, precise: its inside and outside pieces",
       square,
       {ToolVec(5, 5, 0), ToolVec(15, 5, 0), ToolVec(5, 15, 0)},
       true,
       1,
       1,
       25,
       25},
      {"corners on a concave outline that crosses it, precise: its pieces on either side",
       concaveL,
       {ToolVec(10, 2, 0), ToolVec(2, 10, 0), ToolVec(0, 5, 0)},
       true,
       1,
       1,
       20,
       8},
      {"corners on a concave outline that crosses it, not precise: in neither list",
       concaveL,
       {ToolVec(10, 2, 0), ToolVec(2, 10, 0), ToolVec(0, 5, 0)},
       false,
       0,
       0,
       0,
       0},
      {"enclosing the polygon, not precise: in neither list",
       rectangleXY(1, 1, 3, 3),
       {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(0, 10, 0)},
       false,
       0,
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvCutterProbe cutter;
    cutter.setCutPolygon(c.polygon, OvFoundation::eAxisZ);
    cutter.setCuttingPrecise(c.precise);
    OvGraphics::OvPrimitive* primitive = oneTriangle(c.corners[0], c.corners[1], c.corners[2]);
    const OvSplitResult result = splitOne(cutter, *primitive);
    // How many triangles a precise cut yields depends on the triangulation: the 5 x 5 part of one
    // case takes at least two. The table therefore fixes a minimum, and the areas further down pin
    // the rest. An expected 0 is still compared exactly.
    if (c.precise && c.inside > 0)
      EXPECT_LE(c.inside, result.inside.size());
    else
      EXPECT_EQ(c.inside, result.inside.size());
    // A triangle filed whole keeps pointing at its source records, so the corners can be traced
    // back. The cutter's working record exchanges corners 1 and 2 of a triangle that turns
    // counter-clockwise, as this one does; the filed triangle must show 0, 1, 2 all the same.
    if (c.inside == 1 && !c.precise) {
      ASSERT_EQ(1u, result.insideSources.size());
      EXPECT_EQ((std::array<int, 3>{0, 1, 2}), result.insideSources[0]) << "the source corners in the source order";
    }
    EXPECT_NEAR(c.insideArea, areaOf(result.inside), 1e-6);
    EXPECT_NEAR(c.outsideArea, areaOf(result.outside), 1e-6);
    if (c.precise && c.outside > 0)
      EXPECT_LE(c.outside, result.outside.size());
    else
      EXPECT_EQ(c.outside, result.outside.size());
    // Every source triangle in the table that has an area turns counter-clockwise, hence the sign
    // of 1. Cases that expect nothing in either list pass because allTurn accepts empty lists.
    EXPECT_TRUE(allTurn(result.inside, 1.0) && allTurn(result.outside, 1.0)) << "the source winding";
    primitive->destroy(true);
  }
}

TEST(OvTriangleCutterTest, APieceIsNeverCountedTwice)
{
  // An octagon one of whose corners lies on the triangle's outline, where its next edge
  // starts: the tracing repeats pieces there, so the triangle is filed whole instead.
  const OvPolygon3<double> octagon = {
      ToolVec(0.47071347053232093, 0.96404939131636591, 0),  ToolVec(0.39061480470023802, 1.1012454031973995, 0),
      ToolVec(0.23696426457354794, 1.1416193237763674, 0),   ToolVec(0.099768252692514298, 1.0615206579442846, 0),
      ToolVec(0.059394332113546278, 0.90787011781759452, 0), ToolVec(0.13949299794562908, 0.77067410593656094, 0),
      ToolVec(0.29314353807231913, 0.73030018535759289, 0),  ToolVec(0.43033954995335288, 0.8103988511896757, 0)};
  OvCutterProbe cutter;
  cutter.setCutPolygon(octagon, OvFoundation::eAxisZ);
  cutter.setCuttingPrecise(true);
  OvGraphics::OvPrimitive* primitive = oneTriangle(ToolVec(0.13861558839318633, 0.68379035868359983, 0),
                                                   ToolVec(0.23836866955876662, 0.96932971736336815, 0),
                                                   ToolVec(0.54537845421246656, 0.71516895201143149, 0));
  const OvSplitResult result = splitOne(cutter, *primitive);
  // The source area is taken from the stored primitive and not from the literals above. The stored
  // corners are rounded to single precision, and that rounding could by itself exceed the 1e-9
  // allowed below.
  const std::vector<ToolTriangle> source = trianglesOf(*primitive, OvMat4<double>::cIdentity);
  // Checks the sum of both lists, so a piece laid twice shows as surplus area and a lost one as a
  // gap. Which of the two lists receives the triangle is left open.
  EXPECT_NEAR(std::fabs(signedAreaXY(source[0])), areaOf(result.inside) + areaOf(result.outside), 1e-9);
  primitive->destroy(true);
}

TEST(OvTriangleCutterTest, ASquareWithAMidSidePointIsConcave)
{
  OvPolygon3<double> polygon = rectangleXY(0, 0, 10, 10);
  OvCutterProbe convex;
  convex.setCutPolygon(polygon, OvFoundation::eAxisZ);
  EXPECT_FALSE(convex.isConcaveCutPolygon());
  // The added point (5, 0) lies on the bottom side, so the outline is still the same square but
  // its turn there is zero. A polygon counts as convex when all its corners turn strictly left,
  // and one straight corner is enough to change the answer, and with it the way triangles are
  // tested.
  const std::vector<ToolVec> points = {polygon[0], ToolVec(5, 0, 0), polygon[1], polygon[2], polygon[3]};
  OvCutterProbe cutter;
  cutter.setCutPolygon(OvPolygon3<double>(points), OvFoundation::eAxisZ);
  EXPECT_TRUE(cutter.isConcaveCutPolygon()) << "a straight corner is no left turn";
  // Its triangles strictly inside still end inside, through the crossing test.
  OvGraphics::OvPrimitive* primitive = oneTriangle(ToolVec(1, 1, 0), ToolVec(5, 1, 0), ToolVec(1, 5, 0));
  const OvSplitResult result = splitOne(cutter, *primitive);
  EXPECT_EQ(1u, result.inside.size());
  EXPECT_TRUE(result.outside.empty());
  primitive->destroy(true);
}

// ---- Subdivision and graphs

// The 10 x 10 square of two triangles over the diagonal (0, 0)-(10, 10), with normals
// (x/10, y/10, 1), texture coordinates (x/10, y/10) and a user integer of 1 + x/10.
OvShapeNode* makeSquareShape()
{
  const std::vector<ToolVec> corners = {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(10, 10, 0), ToolVec(0, 10, 0)};
  OvGraphics::OvPrimitive* primitive =
      makeIndexedPrimitive("P3fNfT02f", corners, {0, 1, 2, 0, 2, 3},
                           [&](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned v) {
                             // The callback receives the vertex number, which also indexes the
                             // corners. Its attributes are linear in the position, so any correct
                             // interpolation gives a value that can be told from the position
                             // alone: a new vertex at (5, 3) must carry the normal (0.5, 0.3, 1)
                             // and the texture coordinates (0.5, 0.3).
                             const ToolVec& p = corners[v];
                             writeAttribute(format, record, OvAttributeFormat::eNormal, {p.x / 10, p.y / 10, 1});
                             writeAttribute(format, record, OvAttributeFormat::eTextureCoord0, {p.x / 10, p.y / 10});
                           });
  OvShapeNode* shape = makeToolShape({primitive});
  shape->setName("square");
  // The shape gets a shader of its own so that the test of the pieces can tell a clone from the
  // source's shader and from none.
  shape->setShader(OvGraphics::OvShader::create());
  return shape;
}

// The source graph and the two output roots of one cut. Tests hang their nodes under these roots
// and do not destroy them one by one, leaving that to the destructor at the end of the scope.
struct OvCutScene
{
  OvCutScene()
  {
    // The names are read by tests: a copy of the source root is recognised by "root", and the
    // output roots' names label the failure messages of loops over both sides.
    root->setName("root");
    insides->setName("insides");
    outsides->setName("outsides");
  }
  ~OvCutScene()
  {
    root->destroy(true);
    insides->destroy(true);
    outsides->destroy(true);
  }
  // The roots are made by the member initialisers, which run before the constructor's body; that
  // is why the body can name them straight away.
  OvGroupNode* root = OvGroupNode::create();
  OvGroupNode* insides = OvGroupNode::create();
  OvGroupNode* outsides = OvGroupNode::create();
};

// The triangles come back in world coordinates. A shape under a moved, turned or mirrored
// transform can thus be compared directly with the cut outline, which is given in the world as
// well.
std::vector<ToolTriangle> trianglesUnder(const OvNodeInterface* node)
{
  std::vector<const OvShapeNode*> shapes;
  collectShapes(node, shapes);
  std::vector<ToolTriangle> triangles;
  for (const OvShapeNode* shape : shapes) {
    const std::vector<ToolTriangle> more = worldTrianglesOf(*shape);
    triangles.insert(triangles.end(), more.begin(), more.end());
  }
  return triangles;
}

TEST(OvTriangleCutterTest, CutsTheSquareByAnInnerSquare)
{
  OvCutScene scene;
  OvShapeNode* shape = makeSquareShape();
  scene.root->insertChild(shape, ~0u);
  const OvGraphics::OvPrimitive* source = shape->getGeometry()->getPrimitive(0);
  // Taken before the cut. If the cutter appended its new vertices to the source buffer instead of
  // a buffer of its own, the pieces would still look right, but the count compared at the end
  // would have grown.
  const uint32_t sourceVertices = source->getVertexBuffer(0)->getNbVertices();

  // The 4 x 4 rectangle crosses the shared diagonal y = x, so both source triangles are divided:
  // the lower one gives 2 to the inside and the upper one 14, together 16 of the 100.
  ASSERT_TRUE(cutNodes(scene.root, rectangleXY(1, 3, 5, 7), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
  ASSERT_EQ(1u, scene.insides->getNbChildren());
  ASSERT_EQ(1u, scene.outsides->getNbChildren());
  const std::vector<ToolTriangle> inside = trianglesUnder(scene.insides);
  const std::vector<ToolTriangle> outside = trianglesUnder(scene.outsides);
  EXPECT_NEAR(16.0, areaOf(inside), 1e-4);
  EXPECT_NEAR(84.0, areaOf(outside), 1e-4);
  EXPECT_TRUE(allTurn(inside, 1.0) && allTurn(outside, 1.0)) << "every piece keeps the source winding";

  // New vertices carry the interpolation of the corners' normals and texture coordinates.
  std::vector<const OvShapeNode*> pieces;
  collectShapes(scene.insides, pieces);
  collectShapes(scene.outsides, pieces);
  // One shape per side, although two source triangles were cut and each was divided into several
  // pieces.
  ASSERT_EQ(2u, pieces.size());
  unsigned checked = 0;
  for (const OvShapeNode* piece : pieces) {
    EXPECT_NE(shape->getShader(), piece->getShader()) << "a clone of the source shader";
    EXPECT_NE(nullptr, piece->getShader());
    const OvGraphics::OvPrimitive* primitive = piece->getGeometry()->getPrimitive(0);
    EXPECT_EQ(OvGraphics::OvPolygonIndexRange::eTriangles,
              primitive->getPolygonBuffer()->getPolygonIndexRange(0).getPolygonType());
    const OvGraphics::OvVertexBuffer* buffer = primitive->getVertexBuffer(0);
    const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
    // All vertices are checked, not just the new ones: source corners obey the same linear rule,
    // so there is no need to tell the two kinds apart.
    for (uint32_t v = 0; v < buffer->getNbVertices(); ++v, ++checked) {
      const unsigned char* record = buffer->getVertex(v);
      const double x = readAttribute(format, record, OvAttributeFormat::ePosition, 0);
      const double y = readAttribute(format, record, OvAttributeFormat::ePosition, 1);
      EXPECT_NEAR(x / 10, readAttribute(format, record, OvAttributeFormat::eNormal, 0), 1e-5);
      EXPECT_NEAR(y / 10, readAttribute(format, record, OvAttributeFormat::eNormal, 1), 1e-5);
      // The normal at (5, 3) is (0.5, 0.3, 1), which is longer than 1. Expecting exactly 1 for z,
      // and x / 10 and y / 10 for the others, holds only if the interpolation leaves the length as
      // it comes; normalising it would break all three.
      EXPECT_NEAR(1.0, readAttribute(format, record, OvAttributeFormat::eNormal, 2), 1e-5);
      EXPECT_NEAR(x / 10, readAttribute(format, record, OvAttributeFormat::eTextureCoord0, 0), 1e-5);
      EXPECT_NEAR(y / 10, readAttribute(format, record, OvAttributeFormat::eTextureCoord0, 1), 1e-5);
    }
  }
  // Shows that the loop saw new vertices. The distinct corners alone come to 16: the inside has
  // the rectangle's four and the two points (3, 3) and (5, 5) where it crosses the diagonal, and
  // the outside has those six and the ground's four.
  EXPECT_GT(checked, 12u);
  // The source graph is untouched.
  EXPECT_EQ(1u, scene.root->getNbChildren());
  // The same primitive, not an equal one: the source shape must not have been given a rebuilt
  // geometry.
  EXPECT_EQ(source, shape->getGeometry()->getPrimitive(0));
  EXPECT_EQ(sourceVertices, source->getVertexBuffer(0)->getNbVertices());
  EXPECT_NEAR(100.0, areaOf(worldTrianglesOf(*shape)), 1e-9);
}

TEST(OvTriangleCutterTest, PiecesCarryTheAttributesOfEveryVertexBuffer)
{
  // Positions in the first vertex buffer, normals and texture coordinates in a second one.
  OvCutScene scene;
  const std::vector<ToolVec> corners = {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(10, 10, 0), ToolVec(0, 10, 0)};
  OvGraphics::OvPrimitive* primitive = makeIndexedPrimitive("P3f", corners, {0, 1, 2, 0, 2, 3});
  // Five floats for each vertex, three of the normal and two of the texture coordinates, in the
  // order in which the second buffer's format names them. Four vertices make 20 values.
  std::vector<float> more;
  for (const ToolVec& p : corners)
    more.insert(more.end(), {float(p.x / 10), float(p.y / 10), 1.0f, float(p.x / 10), float(p.y / 10)});
  OvGraphics::OvVertexBuffer* second =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("NfT02f"), 4, true);
  ASSERT_TRUE(second->setVertices(0, more.data(), 4));
  // Goes in at index 1 so that the positions stay in buffer 0.
  primitive->insertVertexBuffer(second, 1);
  OvShapeNode* shape = makeToolShape({primitive});
  scene.root->insertChild(shape, ~0u);
  const OvGraphics::OvVertexBuffer* first = primitive->getVertexBuffer(0);
  // The size of a position record before the cut. It would grow if the attributes of the second
  // buffer were merged into the source's own first buffer instead of into a new one.
  const uint32_t firstSize = first->getVertexSize();

  ASSERT_TRUE(cutNodes(scene.root, rectangleXY(1, 3, 5, 7), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
  EXPECT_NEAR(16.0, areaOf(trianglesUnder(scene.insides)), 1e-4);
  EXPECT_NEAR(84.0, areaOf(trianglesUnder(scene.outsides)), 1e-4);
  std::vector<const OvShapeNode*> pieces;
  collectShapes(scene.insides, pieces);
  collectShapes(scene.outsides, pieces);
  ASSERT_EQ(2u, pieces.size());
  for (const OvShapeNode* piece : pieces) {
    const OvGraphics::OvPrimitive* cut = piece->getGeometry()->getPrimitive(0);
    // The pieces hold one vertex buffer with all attributes side by side, whatever the number of
    // source buffers. The reads below depend on it, since they take positions, normals and texture
    // coordinates from the same record.
    ASSERT_EQ(cut->getNbVertexBuffers(), 1u);
    const OvGraphics::OvVertexBuffer* buffer = cut->getVertexBuffer(0);
    const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
    // An attribute that the format lacks has a negative id. This is asserted before the values are
    // read, so a dropped attribute is reported as such and not as a wrong number.
    ASSERT_GE(format.getAttributeId(OvAttributeFormat::eNormal), 0) << "the normals came along";
    ASSERT_GE(format.getAttributeId(OvAttributeFormat::eTextureCoord0), 0) << "the texture coordinates came along";
    for (uint32_t v = 0; v < buffer->getNbVertices(); ++v) {
      const unsigned char* record = buffer->getVertex(v);
      const double x = readAttribute(format, record, OvAttributeFormat::ePosition, 0);
      const double y = readAttribute(format, record, OvAttributeFormat::ePosition, 1);
      EXPECT_NEAR(x / 10, readAttribute(format, record, OvAttributeFormat::eNormal, 0), 1e-5);
      EXPECT_NEAR(y / 10, readAttribute(format, record, OvAttributeFormat::eNormal, 1), 1e-5);
      EXPECT_NEAR(1.0, readAttribute(format, record, OvAttributeFormat::eNormal, 2), 1e-5);
      EXPECT_NEAR(x / 10, readAttribute(format, record, OvAttributeFormat::eTextureCoord0, 0), 1e-5);
      EXPECT_NEAR(y / 10, readAttribute(format, record, OvAttributeFormat::eTextureCoord0, 1), 1e-5);
    }
  }
  // The source keeps its two buffers.
  EXPECT_EQ(primitive, shape->getGeometry()->getPrimitive(0));
  ASSERT_EQ(2u, primitive->getNbVertexBuffers());
  EXPECT_EQ(first, primitive->getVertexBuffer(0));
  EXPECT_EQ(firstSize, first->getVertexSize());
  // Pointers and not contents are compared: merging the buffers for the pieces must leave the
  // source with the very buffers it had, in the same places.
  EXPECT_EQ(second, primitive->getVertexBuffer(1));
  EXPECT_NEAR(100.0, areaOf(worldTrianglesOf(*shape)), 1e-9);
}

TEST(OvTriangleCutterTest, SmallTrianglesKeepTheirArea)
{
  // The pieces of triangles a few thousandths wide are as large as the triangulator's
  // smallest ear would be in absolute terms.
  for (double scale : {1.0, 1e-3, 1e3}) {
    SCOPED_TRACE(scale);
    OvCutScene scene;
    const std::vector<ToolVec> corners = {ToolVec(0, 0, 0), ToolVec(10 * scale, 0, 0),
                                          ToolVec(10 * scale, 10 * scale, 0), ToolVec(0, 10 * scale, 0)};
    scene.root->insertChild(makeToolShape({makeIndexedPrimitive("P3f", corners, {0, 1, 2, 0, 2, 3})}), ~0u);
    ASSERT_TRUE(cutNodes(scene.root, rectangleXY(1 * scale, 3 * scale, 5 * scale, 7 * scale), OvFoundation::eAxisZ,
                         scene.insides, scene.outsides, true));
    // Areas shrink with the square of the scale: at 1e-3 the inside is 16e-6, far below the
    // tolerance used here. Dividing by the squared scale brings all three sizes back to 16 and 84,
    // so that one tolerance means the same for each.
    EXPECT_NEAR(16.0, areaOf(trianglesUnder(scene.insides)) / (scale * scale), 1e-3);
    EXPECT_NEAR(84.0, areaOf(trianglesUnder(scene.outsides)) / (scale * scale), 1e-3);
  }
}

// The area of a polygon of the xy plane (positive when counter-clockwise).
double polygonArea(const std::vector<V2>& polygon)
{
  double sum = 0.0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const V2& a = polygon[i];
    const V2& b = polygon[(i + 1) % polygon.size()];
    // The shoelace sum. For the unit square (0, 0), (1, 0), (1, 1), (0, 1) the four terms are 0,
    // 1, 1 and 0, and half their sum is the area 1. The modulo above pairs the last corner with
    // the first, without which the outline would stay open.
    sum += a.x * b.y - b.x * a.y;
  }
  return 0.5 * sum;
}

// The part of a polygon inside the square [0, 10] x [0, 10], clipped side by side.
std::vector<V2> clipToTenSquare(std::vector<V2> polygon)
{
  // Each row keeps the points for which sign x (coordinate - limit) is not negative. For the row
  // with axis 0, limit 10 and sign -1, a point at x = 12.3 gives -2.3 and is cut off, while x =
  // 5.1 gives 4.9 and stays.
  const struct
  {
    int axis;
    double limit;
    double sign;
  } sides[] = {{0, 0.0, 1.0}, {0, 10.0, -1.0}, {1, 0.0, 1.0}, {1, 10.0, -1.0}};
  for (const auto& side : sides) {
    auto value = [&](const V2& p) { return side.sign * ((side.axis == 0 ? p.x : p.y) - side.limit); };
    std::vector<V2> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
      const V2& a = polygon[i];
      const V2& b = polygon[(i + 1) % polygon.size()];
      // A point exactly on the limit counts as kept, so an outline that coincides with the square
      // comes through unchanged.
      if (value(a) >= 0.0)
        kept.push_back(a);
      if ((value(a) >= 0.0) != (value(b) >= 0.0)) {
        // One value is negative and the other is not, so the denominator cannot be zero. From
        // (5.1, -2.2) to (12.3, 5.1) against x = 10 the values are 4.9 and -2.3, which gives t =
        // 4.9 / 7.2 = 0.681 and the new corner (10, 2.77).
        const double t = value(a) / (value(a) - value(b));
        kept.push_back(V2(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)));
      }
    }
    // Each side works on the result of the one before. A concave outline may fall into parts that
    // stay joined by edges running to and fro on a limit line; they cancel in the shoelace sum, so
    // the area remains right even though the polygon is no longer simple. An outline clipped away
    // entirely stays empty and has area 0.
    polygon = kept;
  }
  return polygon;
}

// Counts the outline edges met by a ray going from the point towards growing x; an odd number
// means inside. For (5, 5) in the square of side 10 the right side at x = 10 is met and the left
// one at x = 0 is not, so the count is 1. The winding plays no part. The answer for a point on the
// outline depends on the edge, so callers ask about points within pieces.
bool insideByCrossings(const std::vector<V2>& polygon, double x, double y)
{
  bool inside = false;
  // The index j trails i by one and begins at the last corner, which closes the outline. For an
  // empty outline j wraps to a huge value, but the loop body does not run and the result is false.
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const V2& a = polygon[i];
    const V2& b = polygon[j];
    // An edge counts when one end is strictly above y and the other is not. That passes over
    // horizontal edges, which keeps the divisor from being zero, and counts a corner shared by two
    // edges once where the outline passes through the level of the point.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

TEST(OvTriangleCutterTest, AGridIsSplitByTheOutlineWithoutLosingOrAddingArea)
{
  // A 10 x 10 ground of 4 x 4 cells, two triangles each, cut by outlines convex or not, wound either
  // way, inside the ground or over its edge, thin or wide.
  const struct
  {
    const char* name;
    std::vector<V2> outline;
  } cases[] = {
      {"L", {V2(1.13, 1.07), V2(8.13, 1.07), V2(8.13, 4.07), V2(4.13, 4.07), V2(4.13, 9.07), V2(1.13, 9.07)}},
      {"L wound clockwise",
       {V2(1.13, 9.07), V2(4.13, 9.07), V2(4.13, 4.07), V2(8.13, 4.07), V2(8.13, 1.07), V2(1.13, 1.07)}},
      {"hexagon", {V2(8.1, 5.2), V2(6.6, 8.3), V2(3.2, 8.1), V2(1.7, 5.1), V2(3.3, 1.9), V2(6.7, 2.1)}},
      {"square across a diagonal", {V2(5.3, 5.4), V2(7.2, 5.4), V2(7.2, 7.1), V2(5.3, 7.1)}},
      {"thin sliver", {V2(0.3, 4.9), V2(9.7, 5.03), V2(0.3, 5.1)}},
      {"diamond over the edge", {V2(5.1, -2.2), V2(12.3, 5.1), V2(5.2, 12.1), V2(-2.1, 5.3)}},
      {"notch over the edge", {V2(-2.1, -2.2), V2(12.1, -2.3), V2(12.2, 12.1), V2(5.1, 3.1), V2(-2.3, 12.2)}},
      // Corners and sides on the ground's own vertices, edges and diagonals.
      {"L with a corner on a diagonal", {V2(1, 1), V2(8, 1), V2(8, 4), V2(4, 4), V2(4, 9), V2(1, 9)}},
      {"diamond on the ground's vertices", {V2(5, 0), V2(10, 5), V2(5, 10), V2(0, 5)}},
      {"triangle along the cells' edges", {V2(2.5, 2.5), V2(7.5, 2.5), V2(2.5, 7.5)}},
      {"notch with a corner on an edge", {V2(-2, -2), V2(12, -2), V2(12, 12), V2(5, 3), V2(-2, 12)}},
      {"sliver with its tip on an edge", {V2(0.3, 4.9), V2(9.7, 5.0), V2(0.3, 5.1)}},
      {"square with corners on a diagonal", {V2(5.3, 5.3), V2(7.2, 5.3), V2(7.2, 7.2), V2(5.3, 7.2)}},
      {"the ground's own outline", {V2(0, 0), V2(10, 0), V2(10, 10), V2(0, 10)}},
  };
  // The 25 vertices are stored row by row, so the one at column i and row j has the index 5 j + i.
  std::vector<ToolVec> vertices;
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i)
      vertices.push_back(ToolVec(2.5 * i, 2.5 * j, 0));
  std::vector<unsigned int> indices;
  for (unsigned j = 0; j < 4; ++j)
    for (unsigned i = 0; i < 4; ++i) {
      // The lower left vertex of the cell; a + 1 lies to its right, a + 5 above it and a + 6
      // across the diagonal. The cell with a = 1 gives the triangles (1, 2, 7) and (1, 7, 6), both
      // counter-clockwise. Neighbours name the same indices, so they truly share their vertices.
      const unsigned a = j * 5 + i;
      indices.insert(indices.end(), {a, a + 1, a + 6, a, a + 6, a + 5});
    }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCutScene scene;
    // Normals and texture coordinates linear in the position: any interpolation keeps them so.
    scene.root->insertChild(
        makeToolShape({makeIndexedPrimitive(
            "P3fNfT02f", vertices, indices,
            [&](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned v) {
              // The texture coordinates use y first and then 1 - x / 10, unlike the normal. An
              // interpolation that mixed up components or attributes would yield a value that fits
              // the wrong one.
              const ToolVec& p = vertices[v];
              writeAttribute(format, record, OvAttributeFormat::eNormal, {p.x / 10, p.y / 10, 1});
              writeAttribute(format, record, OvAttributeFormat::eTextureCoord0, {p.y / 10, 1 - p.x / 10});
            })}),
        ~0u);
    OvPolygon3<double> outline;
    for (const V2& p : c.outline)
      outline.addPoint(ToolVec(p.x, p.y, 0));
    ASSERT_TRUE(cutNodes(scene.root, outline, OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
    const std::vector<ToolTriangle> inside = trianglesUnder(scene.insides);
    const std::vector<ToolTriangle> outside = trianglesUnder(scene.outsides);
    // The clipped outline keeps the winding it came with, and one case runs clockwise, hence the
    // absolute value. For the first L it is 7 x 3 + 3 x 5 = 36, since that outline lies wholly
    // within the ground.
    const double expected = std::fabs(polygonArea(clipToTenSquare(c.outline)));
    EXPECT_NEAR(expected, areaOf(inside), 1e-3);
    EXPECT_NEAR(100.0 - expected, areaOf(outside), 1e-3);
    EXPECT_TRUE(allTurn(inside, 1.0) && allTurn(outside, 1.0)) << "every piece keeps the ground's winding";
    for (const ToolTriangle& t : inside) {
      // The centre lies strictly within a piece that has an area, so the crossing test does not
      // have to judge a point on the outline. A piece reaching over the outline could still have
      // its centre on the right side; that error is caught by the two areas above.
      const double x = (t[0].x + t[1].x + t[2].x) / 3.0, y = (t[0].y + t[1].y + t[2].y) / 3.0;
      EXPECT_TRUE(insideByCrossings(c.outline, x, y)) << "inside piece centred at (" << x << ", " << y << ")";
    }
    for (const ToolTriangle& t : outside) {
      const double x = (t[0].x + t[1].x + t[2].x) / 3.0, y = (t[0].y + t[1].y + t[2].y) / 3.0;
      EXPECT_FALSE(insideByCrossings(c.outline, x, y)) << "outside piece centred at (" << x << ", " << y << ")";
    }
    std::vector<const OvShapeNode*> pieces;
    collectShapes(scene.insides, pieces);
    collectShapes(scene.outsides, pieces);
    for (const OvShapeNode* piece : pieces) {
      // The new shape holds what was cut from one source primitive, so its first primitive and
      // first vertex buffer contain everything that has to be read.
      const OvGraphics::OvVertexBuffer* buffer = piece->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
      const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
      for (uint32_t v = 0; v < buffer->getNbVertices(); ++v) {
        const unsigned char* record = buffer->getVertex(v);
        const double x = readAttribute(format, record, OvAttributeFormat::ePosition, 0);
        const double y = readAttribute(format, record, OvAttributeFormat::ePosition, 1);
        EXPECT_NEAR(x / 10, readAttribute(format, record, OvAttributeFormat::eNormal, 0), 1e-5);
        EXPECT_NEAR(y / 10, readAttribute(format, record, OvAttributeFormat::eNormal, 1), 1e-5);
        EXPECT_NEAR(1.0, readAttribute(format, record, OvAttributeFormat::eNormal, 2), 1e-5);
        EXPECT_NEAR(y / 10, readAttribute(format, record, OvAttributeFormat::eTextureCoord0, 0), 1e-5);
        EXPECT_NEAR(1 - x / 10, readAttribute(format, record, OvAttributeFormat::eTextureCoord0, 1), 1e-5);
      }
    }
  }
}

TEST(OvTriangleCutterTest, ShapesUnderTurnedStretchedAndMirroredFramesAreCutWhereTheyAreSeen)
{
  // A ground of two triangles whose frame turns, stretches or mirrors it onto the world square
  // [0, 10] x [0, 10] of z = 0, cut by a rectangle of the world that passes over its edge.
  const struct
  {
    const char* name;
    ToolVec scale;
    double turn;
  } frames[] = {
      {"turned a quarter", ToolVec(1, 1, 1), M_PI / 2},
      {"stretched", ToolVec(2, 0.5, 1), 0.0},
      {"mirrored", ToolVec(-1, 1, 1), 0.0},
      {"mirrored, stretched and turned", ToolVec(-2, 0.5, 3), 0.7},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    OvCutScene scene;
    OvMat4<double> frame;
    // The matrix is addressed by row and column and amounts to stretching first, then turning
    // about z, then shifting by (3, -2). With a quarter turn and no stretch, the local point (1,
    // 0) turns to (0, 1) and lands on (3, -1).
    frame(0, 0) = std::cos(f.turn) * f.scale.x;
    frame(0, 1) = -std::sin(f.turn) * f.scale.y;
    frame(1, 0) = std::sin(f.turn) * f.scale.x;
    frame(1, 1) = std::cos(f.turn) * f.scale.y;
    frame(2, 2) = f.scale.z;
    frame(0, 3) = 3.0;
    frame(1, 3) = -2.0;
    OvMat4<double> toLocal;
    frame.getInverse(toLocal);
    OvTransformNode* place = OvTransformNode::create();
    place->setLocalFrame(frame);
    scene.root->insertChild(place, ~0u);
    // The local corners of the world square, listed counter-clockwise as seen in the world.
    std::vector<ToolVec> corners;
    // The local corners are worked back from the wanted world corners, so every frame yields the
    // same world square and one expected result serves them all. Under a mirroring frame the local
    // order turns clockwise, and it is the frame that makes it counter-clockwise in the world.
    for (const ToolVec& p : {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(10, 10, 0), ToolVec(0, 10, 0)}) {
      ToolVec local;
      toLocal.transformPoint(p, local);
      corners.push_back(local);
    }
    place->insertChild(makeToolShape({makeIndexedPrimitive("P3f", corners, {0, 1, 2, 0, 2, 3})}), ~0u);
    std::vector<ToolVec> world;
    for (const ToolTriangle& t : trianglesUnder(scene.root))
      for (const ToolVec& p : t)
        world.push_back(p);
    // Two triangles of three corners. This is read from the graph before the cut, so a mistake in
    // building the frame is reported as such and not as a wrong cut.
    ASSERT_EQ(world.size(), 6u);
    for (const ToolVec& p : world)
      ASSERT_TRUE((std::fabs(p.x) < 1e-5 || std::fabs(p.x - 10) < 1e-5) &&
                  (std::fabs(p.y) < 1e-5 || std::fabs(p.y - 10) < 1e-5) && std::fabs(p.z) < 1e-5)
          << "the ground lies on the world square, in single precision";

    ASSERT_TRUE(cutNodes(scene.root, rectangleXY(6.3, 5.7, 13, 9.2), OvFoundation::eAxisZ, scene.insides,
                         scene.outsides, true));
    const std::vector<ToolTriangle> inside = trianglesUnder(scene.insides);
    const std::vector<ToolTriangle> outside = trianglesUnder(scene.outsides);
    // The rectangle runs to x = 13 but the ground ends at 10: (10 - 6.3) x (9.2 - 5.7) = 3.7 x 3.5
    // = 12.95, and 87.05 of the 100 are left.
    EXPECT_NEAR(12.95, areaOf(inside), 1e-4) << "the part of [6.3, 13] x [5.7, 9.2] over the ground";
    EXPECT_NEAR(87.05, areaOf(outside), 1e-4);
    EXPECT_TRUE(allTurn(inside, 1.0) && allTurn(outside, 1.0)) << "the pieces keep the ground's winding";
    for (const ToolTriangle& t : inside)
      for (const ToolVec& p : t) {
        // The slack is there for the single precision local coordinates, which pass through the
        // frame before they are compared. The upper bound on x is the ground's edge and not the
        // rectangle's.
        EXPECT_GT(p.x, 6.3 - 1e-5);
        EXPECT_LT(p.x, 10.0 + 1e-5);
        EXPECT_GT(p.y, 5.7 - 1e-5);
        EXPECT_LT(p.y, 9.2 + 1e-5);
        EXPECT_NEAR(p.z, 0.0, 1e-5);
      }
  }
}

TEST(OvTriangleCutterTest, GroundsAcrossEveryAxisAreCutAlike)
{
  // The same ground and outlines laid in the plane of each cutting axis: along x the plane
  // coordinates are (y, z), along y (z, x), along z (x, y).
  const struct
  {
    OvFoundation::OvAxis axis;
    unsigned first, second;
  } axes[] = {{OvFoundation::eAxisX, 1, 2}, {OvFoundation::eAxisY, 2, 0}, {OvFoundation::eAxisZ, 0, 1}};
  const struct
  {
    const char* name;
    std::vector<V2> outline;
    // A value of 0 asks for the area to be computed from the outline; the others were worked out
    // by hand, such as 7 x 3 + 3 x 5 = 36 for the L.
    double area;
  } outlines[] = {
      {"L with a corner on a diagonal", {V2(1, 1), V2(8, 1), V2(8, 4), V2(4, 4), V2(4, 9), V2(1, 9)}, 36.0},
      {"diamond on the ground's vertices", {V2(5, 0), V2(10, 5), V2(5, 10), V2(0, 5)}, 50.0},
      {"hexagon", {V2(8.1, 5.2), V2(6.6, 8.3), V2(3.2, 8.1), V2(1.7, 5.1), V2(3.3, 1.9), V2(6.7, 2.1)}, 0.0},
  };
  // Puts a and b into the two plane coordinates of an axis and the height into the remaining one.
  // All three start as the height, and the two plane coordinates then overwrite theirs, so the
  // axis itself need not be passed.
  auto place = [](unsigned first, unsigned second, double a, double b, double height) {
    ToolVec p(height, height, height);
    (first == 0 ? p.x : first == 1 ? p.y : p.z) = a;
    (second == 0 ? p.x : second == 1 ? p.y : p.z) = b;
    return p;
  };
  for (const auto& axis : axes)
    for (const auto& o : outlines) {
      SCOPED_TRACE(::testing::Message() << "axis " << int(axis.axis) << ", " << o.name);
      // The heights take the values 0, 0.3 and 0.6 in turn, so the triangles are tilted and their
      // areas in space differ from those in the plane. The areas expected below come out only if
      // the cut is made in the projection.
      std::vector<ToolVec> vertices;
      for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
          vertices.push_back(place(axis.first, axis.second, 2.5 * i, 2.5 * j, 0.3 * ((i + 2 * j) % 3)));
      std::vector<unsigned int> indices;
      for (unsigned j = 0; j < 4; ++j)
        for (unsigned i = 0; i < 4; ++i) {
          const unsigned a = j * 5 + i;
          indices.insert(indices.end(), {a, a + 1, a + 6, a, a + 6, a + 5});
        }
      OvCutScene scene;
      scene.root->insertChild(makeToolShape({makeIndexedPrimitive("P3f", vertices, indices)}), ~0u);
      // The outline floats at height 7, above all of the ground. Its position along the axis must
      // not influence the cut.
      OvPolygon3<double> outline;
      for (const V2& p : o.outline)
        outline.addPoint(place(axis.first, axis.second, p.x, p.y, 7.0));
      ASSERT_TRUE(cutNodes(scene.root, outline, axis.axis, scene.insides, scene.outsides, true));
      // Half the component along the axis of the cross product of two sides, which is the area
      // seen along that axis. It takes the place of areaOf, which looks along z and would suit one
      // of the three axes.
      auto projectedArea = [&](const std::vector<ToolTriangle>& triangles) {
        double sum = 0.0;
        for (const ToolTriangle& t : triangles) {
          const ToolVec u = t[1] - t[0], v = t[2] - t[0];
          sum += 0.5 * std::fabs(u[axis.first] * v[axis.second] - u[axis.second] * v[axis.first]);
        }
        return sum;
      };
      // The outline may be measured without clipping, because all those listed here lie within the
      // ground.
      const double expected = o.area > 0.0 ? o.area : std::fabs(polygonArea(o.outline));
      EXPECT_NEAR(expected, projectedArea(trianglesUnder(scene.insides)), 1e-3);
      EXPECT_NEAR(100.0 - expected, projectedArea(trianglesUnder(scene.outsides)), 1e-3);
    }
}

// The area of a triangle in space.
double spatialArea(const ToolTriangle& t)
{
  // Measures in space. Walls standing along z need it, since their area seen along z is 0.
  return 0.5 * (t[1] - t[0]).cross(t[2] - t[0]).getLength();
}

// Every piece lies on the side of its list: its centre and the points halfway from it to its
// corners, seen along z.
void expectOnTheirSides(const std::vector<V2>& outline, const OvSplitResult& result)
{
  for (const bool inside : {true, false})
    for (const ToolTriangle& t : inside ? result.inside : result.outside) {
      const ToolVec centre = (t[0] + t[1] + t[2]) / 3.0;
      // The four points lie strictly within the piece, away from its own sides, which may run
      // along the outline where the crossing test gives no firm answer. Three points beside the
      // centre also catch a piece whose centre is on the right side while one of its arms reaches
      // over the outline.
      for (const ToolVec& p : {centre, (centre + t[0]) / 2.0, (centre + t[1]) / 2.0, (centre + t[2]) / 2.0})
        EXPECT_EQ(inside, insideByCrossings(outline, p.x, p.y))
            << (inside ? "inside" : "outside") << " piece at (" << p.x << ", " << p.y << ")";
    }
}

// Walls standing along the axis are seen edge-on: the prism's sides cut them upright where the
// outline crosses their foot.
TEST(OvTriangleCutterTest, WallsSeenEdgeOnAreCutWhereTheOutlineCrossesThem)
{
  const std::vector<V2> square = {V2(0, 0), V2(10, 0), V2(10, 10), V2(0, 10)};
  const struct
  {
    const char* name;
    std::vector<V2> outline;
    ToolTriangle wall;
    // Areas in space. In the first case the two add up to 10 x 10 / 2 = 50, the whole wall, and in
    // the last to 720 / 13 + 125 / 13 = 65.
    double insideArea, outsideArea;
  } cases[] = {
      // The hypotenuse z = 15 - x: 5 x (10 + 5) / 2 inside, 5 x 5 / 2 beyond x = 10.
      {"across a side", square, {ToolVec(5, 5, 0), ToolVec(15, 5, 0), ToolVec(5, 5, 10)}, 37.5, 12.5},
      // The hypotenuse z = (x + 5) / 2, inside for 0 < x < 10.
      {"across the whole outline", square, {ToolVec(-5, 5, 0), ToolVec(15, 5, 0), ToolVec(15, 5, 10)}, 50, 50},
      // Along x = 5 between the diamond's corners (5, 0) and (5, 10); z = (15 - y) / 2.
      {"through two corners",
       {V2(5, 0), V2(10, 5), V2(5, 10), V2(0, 5)},
       {ToolVec(5, -5, 0), ToolVec(5, 15, 0), ToolVec(5, -5, 10)},
       50,
       50},
      // One side of the outline runs along the wall's line, away from the wall: inside for
      // 2 < x < 10 under z = 10 (15 - x) / 13.
      {"in line with a side",
       {V2(0, 0), V2(10, 0), V2(10, 10), V2(-10, 10), V2(-10, 5), V2(-5, 5)},
       {ToolVec(2, 5, 0), ToolVec(15, 5, 0), ToolVec(2, 5, 10)},
       720.0 / 13.0,
       125.0 / 13.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvPolygon3<double> outline;
    for (const V2& p : c.outline)
      outline.addPoint(ToolVec(p.x, p.y, 0));
    OvCutterProbe cutter;
    cutter.setCutPolygon(outline, OvFoundation::eAxisZ);
    cutter.setCuttingPrecise(true);
    OvGraphics::OvPrimitive* primitive = oneTriangle(c.wall[0], c.wall[1], c.wall[2]);
    const OvSplitResult result = splitOne(cutter, *primitive);
    double inside = 0.0, outside = 0.0;
    // A wall seen edge-on has no winding along z, so allTurn cannot judge it. The pieces' normals
    // are compared with the source's normal instead: a positive dot product means the same turn.
    const ToolVec normal = (c.wall[1] - c.wall[0]).cross(c.wall[2] - c.wall[0]);
    for (const bool isInside : {true, false})
      for (const ToolTriangle& t : isInside ? result.inside : result.outside) {
        (isInside ? inside : outside) += spatialArea(t);
        EXPECT_GT((t[1] - t[0]).cross(t[2] - t[0]).dot(normal), 0.0) << "the source winding";
      }
    EXPECT_NEAR(c.insideArea, inside, 1e-4);
    EXPECT_NEAR(c.outsideArea, outside, 1e-4);
    expectOnTheirSides(c.outline, result);
    primitive->destroy(true);
  }
}

// Outlines passing within the tracing's tolerances of a triangle's corner or nearly parallel
// to one of its sides: the pieces still cover the triangle once, each on its own side.
TEST(OvTriangleCutterTest, PiecesStayOnTheirSideOfAnOutlineGrazingTheTriangle)
{
  const struct
  {
    const char* name;
    std::vector<V2> outline;
    ToolTriangle corners;
  } cases[] = {
      // The corner (6.6155, -2.3039) lies some 2e-5 beside the side from (7.0550, -5.2173).
      {"a corner beside a side",
       {V2(6.6154794398433792, -2.3039198112080226), V2(3.4764736503070335, 1.9774716149809373),
        V2(-2.7908867995478408, -0.33057994387921985), V2(-2.4347696605514901, -5.5819303088440666),
        V2(2.3027009758198842, -7.6229890979776176)},
       {ToolVec(-1.5644804314186924, 8.6762343491895138, 0), ToolVec(7.0550341054066266, -5.2173157871646918, 0),
        ToolVec(5.2803803454682079, 6.5464486447568575, 0)}},
      // The side ending at (-5.0186, -3.7221) runs a quarter of a degree off the triangle's
      // side from (-5.5331, 3.1835) and crosses it halfway.
      {"a side nearly along a side",
       {V2(2.1997691156146293, 0.11690233274893735), V2(-5.6729440402828484, 4.8041475427608669),
        V2(-5.0186157799729685, -3.722110523840632)},
       {ToolVec(-5.5331163583034977, 3.18347735378644, 0), ToolVec(-4.6181877918956697, -9.4604800115443197, 0),
        ToolVec(6.0788241050388265, -2.7218918684005047, 0)}},
      // A spike of the outline whose tip (5.0983, -2.1227) lies just past the triangle's side.
      {"a sharp corner just past a side",
       {V2(5.0983369291320413, -2.1226644785973319), V2(-0.87229494235009264, -1.0570446377361824),
        V2(-7.8242270138495922, -1.4139208436018424), V2(-0.77675766520970768, -4.8291627456585857)},
       {ToolVec(-7.0019835565367314, -7.7300838134370533, 0), ToolVec(-8.5664888726728297, 6.4474901978308843, 0),
        ToolVec(6.79115750422622, -1.3243419782549744, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvPolygon3<double> outline;
    for (const V2& p : c.outline)
      outline.addPoint(ToolVec(p.x, p.y, 0));
    OvCutterProbe cutter;
    cutter.setCutPolygon(outline, OvFoundation::eAxisZ);
    cutter.setCuttingPrecise(true);
    OvGraphics::OvPrimitive* primitive = oneTriangle(c.corners[0], c.corners[1], c.corners[2]);
    const OvSplitResult result = splitOne(cutter, *primitive);
    // The source area is computed from the literal doubles while the pieces descend from corners
    // stored as floats, which is why the tolerance is wider than in the test that reads its source
    // back.
    EXPECT_NEAR(std::fabs(signedAreaXY(c.corners)), areaOf(result.inside) + areaOf(result.outside), 1e-4);
    // The outline passes through all three triangles, however closely it grazes them. One filed
    // whole would satisfy the sum of areas, so both lists have to hold something.
    EXPECT_FALSE(result.inside.empty());
    EXPECT_FALSE(result.outside.empty());
    expectOnTheirSides(c.outline, result);
    primitive->destroy(true);
  }
}

// Triangles that meet the outline of a square at one of their corners or along one of their
// sides, from inside or from outside, and triangles through whose corner or side a corner of
// the square passes: nothing is lost or counted twice, and each piece lies on its side.
TEST(OvTriangleCutterTest, TrianglesTouchingTheOutlineAtACornerOrAlongASide)
{
  const std::vector<V2> square = {V2(0, 0), V2(10, 0), V2(10, 10), V2(0, 10)};
  const struct
  {
    const char* name;
    ToolTriangle corners;
    // The two areas add up to the triangle's. For (10, 10), (5, 5), (15, 5) that is 10 x 5 / 2 =
    // 25, and the square's right side x = 10 halves it into 12.5 and 12.5.
    double insideArea, outsideArea;
  } cases[] = {
      {"outside, a corner on a side", {ToolVec(10, 5, 0), ToolVec(15, 3, 0), ToolVec(15, 7, 0)}, 0, 10},
      {"inside, a corner on a side", {ToolVec(10, 5, 0), ToolVec(5, 7, 0), ToolVec(5, 3, 0)}, 10, 0},
      {"outside, a corner on the square's corner",
       {ToolVec(10, 10, 0), ToolVec(15, 10, 0), ToolVec(10, 15, 0)},
       0,
       12.5},
      {"inside, a corner on the square's corner", {ToolVec(10, 10, 0), ToolVec(5, 8, 0), ToolVec(8, 5, 0)}, 10.5, 0},
      {"inside, a side along a side", {ToolVec(10, 2, 0), ToolVec(10, 8, 0), ToolVec(5, 5, 0)}, 15, 0},
      {"outside, a side along a side", {ToolVec(10, 2, 0), ToolVec(15, 5, 0), ToolVec(10, 8, 0)}, 0, 15},
      {"outside, a side along a side and past the square's corner",
       {ToolVec(10, -2, 0), ToolVec(15, 5, 0), ToolVec(10, 8, 0)},
       0,
       25},
      // Below y = 0 lies the triangle (10, -2), (10, 0), (60 / 7, 0).
      {"inside, a side along a side and past the square's corner",
       {ToolVec(10, -2, 0), ToolVec(10, 8, 0), ToolVec(5, 5, 0)},
       25 - 10.0 / 7,
       10.0 / 7},
      {"outside, the square's corner on its side", {ToolVec(5, 15, 0), ToolVec(15, 5, 0), ToolVec(15, 15, 0)}, 0, 50},
      {"across the square, the square's corner on its side",
       {ToolVec(5, 15, 0), ToolVec(5, 5, 0), ToolVec(15, 5, 0)},
       25,
       25},
      {"across the square, a corner on the square's corner",
       {ToolVec(10, 10, 0), ToolVec(5, 5, 0), ToolVec(15, 5, 0)},
       12.5,
       12.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvPolygon3<double> outline;
    for (const V2& p : square)
      outline.addPoint(ToolVec(p.x, p.y, 0));
    OvCutterProbe cutter;
    cutter.setCutPolygon(outline, OvFoundation::eAxisZ);
    cutter.setCuttingPrecise(true);
    OvGraphics::OvPrimitive* primitive = oneTriangle(c.corners[0], c.corners[1], c.corners[2]);
    const OvSplitResult result = splitOne(cutter, *primitive);
    EXPECT_NEAR(c.insideArea, areaOf(result.inside), 1e-6);
    EXPECT_NEAR(c.outsideArea, areaOf(result.outside), 1e-6);
    // The sign is taken from the source corners and not assumed, so the check stays right for a
    // case listed clockwise.
    const double sign = signedAreaXY(c.corners) > 0 ? 1.0 : -1.0;
    EXPECT_TRUE(allTurn(result.inside, sign) && allTurn(result.outside, sign)) << "the source winding";
    expectOnTheirSides(square, result);
    primitive->destroy(true);
  }
}

TEST(OvTriangleCutterTest, WithoutPrecisionTheCrossingTrianglesVanishAndTheEmptyCutFails)
{
  OvCutScene scene;
  scene.root->insertChild(makeSquareShape(), ~0u);
  // The roots' earlier children do not make an empty cut a success.
  scene.insides->insertChild(OvGroupNode::create(), ~0u);
  scene.outsides->insertChild(OvGroupNode::create(), ~0u);
  // Both triangles of the square cross the rectangle's outline, and without precision such
  // triangles go to neither side. The result then has to be false even though both roots have
  // children: it tells whether something was sorted, not whether the roots are empty.
  EXPECT_FALSE(
      cutNodes(scene.root, rectangleXY(1, 3, 5, 7), OvFoundation::eAxisZ, scene.insides, scene.outsides, false));
  EXPECT_TRUE(trianglesUnder(scene.insides).empty());
  EXPECT_TRUE(trianglesUnder(scene.outsides).empty());
  // One child is the group inserted above and the other the copy of the source root, which is made
  // although no shape hangs below it.
  EXPECT_EQ(2u, scene.insides->getNbChildren()) << "each root still gets its copy of the walked root";
}

TEST(OvTriangleCutterTest, APolygonInsideOneTriangleGivesThePolygonAndTheRing)
{
  OvCutScene scene;
  OvShapeNode* shape =
      makeToolShape({makeIndexedPrimitive("P3f", {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(0, 10, 0)}, {0, 1, 2})});
  scene.root->insertChild(shape, ~0u);
  ASSERT_TRUE(cutNodes(scene.root, rectangleXY(1, 1, 3, 3), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
  const std::vector<ToolTriangle> inside = trianglesUnder(scene.insides);
  const std::vector<ToolTriangle> outside = trianglesUnder(scene.outsides);
  // The rectangle measures 2 x 2 = 4 and the triangle 10 x 10 / 2 = 50, which leaves 46 for the
  // ring.
  EXPECT_NEAR(4.0, areaOf(inside), 1e-5);
  EXPECT_NEAR(46.0, areaOf(outside), 1e-5);
  // A simple polygon of n corners gives n - 2 triangles, hence 2 for the rectangle. A hole adds
  // two to that count, so a ring with 3 + 4 corners gives 7 + 2 - 2 = 7.
  EXPECT_EQ(2u, inside.size());
  // The ring of 3 + 4 corners split by two bridges into two faces: 7 triangles.
  EXPECT_EQ(7u, outside.size());
  // The bridges join corners 0 and 1 of the triangle made clockwise, (0, 0) and (0, 10), to
  // the hole corners nearest to them, (1, 1) and (1, 3).
  auto joins = [&](const ToolVec& corner, const ToolVec& hole) {
    // The corners are compared with ==, which works because all coordinates here are small
    // integers and pass through single precision unchanged.
    return std::any_of(outside.begin(), outside.end(), [&](const ToolTriangle& t) {
      const bool hasCorner = t[0] == corner || t[1] == corner || t[2] == corner;
      return hasCorner && (t[0] == hole || t[1] == hole || t[2] == hole);
    });
  };
  EXPECT_TRUE(joins(ToolVec(0, 0, 0), ToolVec(1, 1, 0)));
  EXPECT_TRUE(joins(ToolVec(0, 10, 0), ToolVec(1, 3, 0)));
  EXPECT_TRUE(allTurn(inside, 1.0) && allTurn(outside, 1.0));
}

TEST(OvTriangleCutterTest, InterpolatesIntegersByTruncationAndCopiesUncoveredBytesFromTheDominantCorner)
{
  // User 0: one 32-bit integer; user 1: one byte; an edge flag (Boolean); colour: four floats.
  const std::vector<ToolVec> corners = {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(0, 10, 0)};
  // The corner values differ so that each rule shows: interpolation, truncation and plain copying
  // give different results at the two points examined below.
  const double integers[3] = {1, 2, 1};
  const double flags[3] = {0, 1, 0};
  const double alphas[3] = {0.25, 0.75, 0.5};
  OvGraphics::OvPrimitive* primitive = makeIndexedPrimitive(
      "P3fC4fEU01lU11B", corners, {0, 1, 2},
      [&](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned v) {
        // The first colour component is 0.1 times the vertex number, so its value at a new vertex
        // reveals the weights used. The fourth component takes another value at each corner, so a
        // copied value tells which corner it came from.
        writeAttribute(format, record, OvAttributeFormat::eColor, {0.1 * v, 0.2, 0.3, alphas[v]});
        writeAttribute(format, record, OvAttributeFormat::eUser0, {integers[v]});
        writeAttribute(format, record, OvAttributeFormat::OvAttributeType(OvAttributeFormat::eUser0 + 1), {flags[v]});
        writeAttribute(format, record, OvAttributeFormat::eEdgeFlag, {flags[v]});
      });
  ASSERT_NE(nullptr, primitive);
  OvCutScene scene;
  scene.root->insertChild(makeToolShape({primitive}), ~0u);
  // The polygon's lower edge leaves the triangle's base at (5, 0) (half way from 1 to 2) and
  // crosses the long side at (7, 3) (weight 0.7 for the corner (10, 0)).
  ASSERT_TRUE(
      cutNodes(scene.root, rectangleXY(5, -5, 15, 3), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
  std::vector<const OvShapeNode*> pieces;
  collectShapes(scene.insides, pieces);
  collectShapes(scene.outsides, pieces);
  // New vertices are found by their position, because the order in which the cutter writes them is
  // not fixed here. A point on the cut belongs to pieces on both sides, and each copy found is
  // checked.
  bool sawBase = false, sawSide = false;
  for (const OvShapeNode* piece : pieces) {
    const OvGraphics::OvVertexBuffer* buffer = piece->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
    const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
    for (uint32_t v = 0; v < buffer->getNbVertices(); ++v) {
      const unsigned char* record = buffer->getVertex(v);
      const ToolVec p(readAttribute(format, record, OvAttributeFormat::ePosition, 0),
                      readAttribute(format, record, OvAttributeFormat::ePosition, 1), 0);
      // The rectangle's left side x = 5 meets the base here, halfway between corners 0 and 1. The
      // integer would be 1.5 and is cut to 1; the first colour component is 0.5 x 0.1 = 0.05.
      if ((p - ToolVec(5, 0, 0)).getLength() < 1e-5) {
        sawBase = true;
        EXPECT_EQ(1.0, readAttribute(format, record, OvAttributeFormat::eUser0, 0)) << "1 and 2 at 0.5 give 1";
        EXPECT_NEAR(0.05, readAttribute(format, record, OvAttributeFormat::eColor, 0), 1e-6);
      }
      // The rectangle's top y = 3 meets the long side x + y = 10 here, with weights 0.7 for corner
      // 1 and 0.3 for corner 2. Interpolated values would be 0.7 for the byte, cut to 0, and 0.7 x
      // 0.75 + 0.3 x 0.5 = 0.675 for the fourth colour component. The expected 1 and 0.75 are
      // corner 1's own values, copied.
      if ((p - ToolVec(7, 3, 0)).getLength() < 1e-5) {
        sawSide = true;
        EXPECT_EQ(1.0,
                  readAttribute(format, record, OvAttributeFormat::OvAttributeType(OvAttributeFormat::eUser0 + 1), 0))
            << "the dominant corner's byte";
        EXPECT_EQ(1.0, readAttribute(format, record, OvAttributeFormat::eEdgeFlag, 0)) << "the dominant corner's flag";
        EXPECT_FLOAT_EQ(0.75f, float(readAttribute(format, record, OvAttributeFormat::eColor, 3)))
            << "the fourth component is the dominant corner's";
        EXPECT_NEAR(0.7 * 0.1 + 0.3 * 0.2, readAttribute(format, record, OvAttributeFormat::eColor, 0), 1e-6);
      }
    }
  }
  // The checks above run only at the two positions. Without these flags the test would pass if the
  // cutter made no vertex at either of them.
  EXPECT_TRUE(sawBase);
  EXPECT_TRUE(sawSide);
}

// A shape whose bound meets the outline only along the outline's sides or at its corners is
// no shape wholly outside: what it has inside the outline goes to the inside graph.
TEST(OvTriangleCutterTest, AShapeBoundedAlongTheOutlineKeepsItsInsideTriangles)
{
  const std::vector<V2> square = {V2(0, 0), V2(10, 0), V2(10, 10), V2(0, 10)};
  const struct
  {
    const char* name;
    std::vector<V2> outline;
    // The tile [x0, x1] x [y0, y1], two triangles.
    double x0, y0, x1, y1;
    // Expected areas of the tile. The one across a side measures 10 x 5 = 50 and is halved by x =
    // 10. The one in the diamond has its corner (2.5, 2.5) exactly on the side x + y = 5, so it
    // touches the outline at four points and still lies wholly inside.
    double insideArea, outsideArea;
  } cases[] = {
      {"in a corner of the outline", square, 0, 0, 5, 5, 25, 0},
      {"across a side, along another", square, 5, 0, 15, 5, 25, 25},
      {"with its corners on a diamond's sides", {V2(5, 0), V2(10, 5), V2(5, 10), V2(0, 5)}, 2.5, 2.5, 7.5, 7.5, 25, 0},
      {"on the outline itself", square, 0, 0, 10, 10, 100, 0},
      {"beside the outline, along a side", square, 10, 0, 15, 5, 0, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCutScene scene;
    const std::vector<ToolVec> corners = {ToolVec(c.x0, c.y0, 0), ToolVec(c.x1, c.y0, 0), ToolVec(c.x1, c.y1, 0),
                                          ToolVec(c.x0, c.y1, 0)};
    scene.root->insertChild(makeToolShape({makeIndexedPrimitive("P3f", corners, {0, 1, 2, 0, 2, 3})}), ~0u);
    OvPolygon3<double> outline;
    for (const V2& p : c.outline)
      outline.addPoint(ToolVec(p.x, p.y, 0));
    // The areas decide here. A shape dismissed too early because its bound merely touches the
    // outline would show up as inside area missing from one root and added to the other.
    cutNodes(scene.root, outline, OvFoundation::eAxisZ, scene.insides, scene.outsides, true);
    EXPECT_NEAR(c.insideArea, areaOf(trianglesUnder(scene.insides)), 1e-4);
    EXPECT_NEAR(c.outsideArea, areaOf(trianglesUnder(scene.outsides)), 1e-4);
  }
}

TEST(OvTriangleCutterTest, BuildsOneCopyOfEachAncestorPerSide)
{
  OvCutScene scene;
  OvTransformNode* t = OvTransformNode::create();
  t->setName("T");
  // A default matrix is the identity, so setting one entry makes a pure shift along x. The world
  // rectangle from 101 to 106 is then the local one from 1 to 6.
  OvMat4<double> shift;
  shift(0, 3) = 100.0;
  t->setLocalFrame(shift);
  scene.root->insertChild(t, ~0u);
  // This triangle crosses the rectangle and is divided; the next one lies strictly within the
  // rectangle and is sorted as a whole. Together they show both kinds of output under one copied
  // parent.
  OvShapeNode* cut =
      makeToolShape({makeIndexedPrimitive("P3f", {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(0, 10, 0)}, {0, 1, 2})});
  OvShapeNode* kept =
      makeToolShape({makeIndexedPrimitive("P3f", {ToolVec(2, 2, 0), ToolVec(3, 2, 0), ToolVec(2, 3, 0)}, {0, 1, 2})});
  t->insertChild(cut, ~0u);
  t->insertChild(kept, ~0u);
  OvLightNode* light = OvLightNode::create();
  light->setName("light");
  scene.root->insertChild(light, ~0u);

  ASSERT_TRUE(
      cutNodes(scene.root, rectangleXY(101, 1, 106, 6), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
  // The same checks run for both sides, since the chain of copied ancestors has to be equal on
  // each; just the number of shapes below T differs.
  for (OvGroupNode* side : {scene.insides, scene.outsides}) {
    SCOPED_TRACE(side->getName());
    ASSERT_EQ(1u, side->getNbChildren());
    const OvNodeInterface* rootCopy = side->getChild(0);
    EXPECT_EQ("root", rootCopy->getName());
    EXPECT_NE(scene.root, rootCopy);
    ASSERT_EQ(2u, rootCopy->getNbChildren()) << "one copy of T and the light";
    const OvNodeInterface* tCopy = rootCopy->getChild(0);
    EXPECT_EQ("T", tCopy->getName());
    EXPECT_NE(static_cast<const OvNodeInterface*>(t), tCopy);
    EXPECT_EQ("light", rootCopy->getChild(1)->getName()) << "a light goes to both sides";
    EXPECT_NE(nullptr, dynamic_cast<const OvLightNode*>(rootCopy->getChild(1)));
    // The inside gets the piece of the divided shape and the copy of the whole one; the outside
    // gets the other piece alone.
    EXPECT_EQ(side == scene.insides ? 2u : 1u, tCopy->getNbChildren());
  }
  // From the output root down to the copy of the source root, and from there to the copy of T.
  const OvNodeInterface* insideT = scene.insides->getChild(0)->getChild(0);
  // The kept shape's copy shares the source's geometry.
  const OvShapeNode* keptCopy = OvShapeNode::cast(insideT->getChild(1));
  ASSERT_NE(nullptr, keptCopy);
  // A shape that needs no cut gets a new node but no new geometry, so its vertices are not
  // duplicated.
  EXPECT_EQ(kept->getGeometry(), keptCopy->getGeometry());
  // The square less its corner beyond the long side (legs 2), and the kept triangle.
  EXPECT_NEAR(23.0 + 0.5, areaOf(trianglesUnder(scene.insides)), 1e-5);
  // The far corner (6, 6) of the local rectangle lies beyond the long side x + y = 10 and loses a
  // triangle with legs of 2: 25 - 2 = 23. The rest of the 50 goes outside, to which the whole
  // triangle adds nothing.
  EXPECT_NEAR(50.0 - 23.0, areaOf(trianglesUnder(scene.outsides)), 1e-5);
  // The source graph is untouched.
  EXPECT_EQ(2u, scene.root->getNbChildren());
  EXPECT_EQ(2u, t->getNbChildren());
}

TEST(OvTriangleCutterTest, ARecordedRootIsItsOwnOutput)
{
  {
    SCOPED_TRACE("a cut shape as the root: its pieces alone");
    OvCutScene scene;
    // Gives the shape a parent that is not part of the walk, which starts at the shape. The
    // transform keeps its default frame, so the areas can still be compared with the world
    // rectangle.
    OvTransformNode* place = OvTransformNode::create();
    scene.root->insertChild(place, ~0u);
    OvShapeNode* shape = makeSquareShape();
    place->insertChild(shape, ~0u);
    ASSERT_TRUE(cutNodes(shape, rectangleXY(1, 3, 5, 7), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
    for (OvGroupNode* side : {scene.insides, scene.outsides}) {
      ASSERT_EQ(1u, side->getNbChildren());
      EXPECT_NE(nullptr, OvShapeNode::cast(side->getChild(0))) << "the piece, no copy of the ancestors above it";
      EXPECT_NE(static_cast<const OvNodeInterface*>(shape), side->getChild(0));
    }
    EXPECT_NEAR(16.0, areaOf(trianglesUnder(scene.insides)), 1e-4);
    EXPECT_NEAR(84.0, areaOf(trianglesUnder(scene.outsides)), 1e-4);
  }
  {
    SCOPED_TRACE("a light as the root: its copy on each side");
    OvCutScene scene;
    OvLightNode* light = OvLightNode::create();
    scene.root->insertChild(light, ~0u);
    // A copied light counts as output, so the call succeeds although no triangle was sorted.
    // Copies of plain groups do not count, as the test without precision shows.
    ASSERT_TRUE(cutNodes(light, rectangleXY(1, 3, 5, 7), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
    for (OvGroupNode* side : {scene.insides, scene.outsides}) {
      ASSERT_EQ(1u, side->getNbChildren());
      EXPECT_NE(nullptr, dynamic_cast<const OvLightNode*>(side->getChild(0)));
      EXPECT_NE(static_cast<const OvNodeInterface*>(light), side->getChild(0));
    }
  }
}

TEST(OvTriangleCutterTest, APrimitiveWithoutAThreeFloatPositionGoesWholeOutside)
{
  OvCutScene scene;
  OvGraphics::OvPrimitive* doubles =
      makeIndexedPrimitive("P3d", {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(0, 10, 0)}, {0, 1, 2});
  ASSERT_NE(nullptr, doubles);
  OvGraphics::OvPrimitive* floats =
      makeIndexedPrimitive("P3f", {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(0, 10, 0)}, {0, 1, 2});
  // Both primitives sit in one shape, which shows that they are treated one by one: the one with
  // double positions passes through while its neighbour is cut.
  scene.root->insertChild(makeToolShape({doubles, floats}), ~0u);
  ASSERT_TRUE(cutNodes(scene.root, rectangleXY(1, 1, 3, 3), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
  std::vector<const OvShapeNode*> outside;
  collectShapes(scene.outsides, outside);
  ASSERT_EQ(1u, outside.size());
  const OvGraphics::OvGeometry* geometry = outside[0]->getGeometry();
  // The untouched primitive and the ring left of the other one. The comparison of pointers below
  // shows that the first is shared with the source and not copied.
  ASSERT_EQ(2u, geometry->getNbPrimitives());
  EXPECT_EQ(doubles, geometry->getPrimitive(0)) << "kept whole, not cut";
  std::vector<const OvShapeNode*> inside;
  collectShapes(scene.insides, inside);
  ASSERT_EQ(1u, inside.size());
  // The inside receives the cut square of the float primitive alone, since the other one is not
  // sorted by its triangles.
  EXPECT_EQ(1u, inside[0]->getGeometry()->getNbPrimitives());
}

TEST(OvTriangleCutterTest, ReadsThePositionWhereTheFormatPutsIt)
{
  // The position after a colour of four floats: 16 bytes into each vertex.
  const std::vector<ToolVec> corners = {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(10, 10, 0), ToolVec(0, 10, 0)};
  OvGraphics::OvPrimitive* primitive =
      makeIndexedPrimitive("C4fP3f", corners, {0, 1, 2, 0, 2, 3},
                           [](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned) {
                             // A cutter reading the position from the start of the record would
                             // take this colour for it and see every vertex at (50, 50, 50):
                             // triangles of no area, far outside the rectangle.
                             writeAttribute(format, record, OvAttributeFormat::eColor, {50, 50, 50, 1});
                           });
  ASSERT_NE(nullptr, primitive);
  // Makes sure that the test still tests something: if the format moved the position to the front,
  // reading at offset 0 would be right by chance.
  ASSERT_NE(0, primitive->getVertexBuffer(0)->getVertexFormat()->getAttributeOffset(OvAttributeFormat::ePosition));
  OvCutScene scene;
  scene.root->insertChild(makeToolShape({primitive}), ~0u);
  ASSERT_TRUE(cutNodes(scene.root, rectangleXY(1, 3, 5, 7), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
  EXPECT_NEAR(16.0, areaOf(trianglesUnder(scene.insides)), 1e-4);
  EXPECT_NEAR(84.0, areaOf(trianglesUnder(scene.outsides)), 1e-4);
}

TEST(OvTriangleCutterTest, ATriangleNamingAMissingVertexIsDropped)
{
  OvCutScene scene;
  // The second triangle names vertex 99 of 4.
  scene.root->insertChild(
      makeToolShape({makeIndexedPrimitive(
          "P3f", {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(10, 10, 0), ToolVec(0, 10, 0)}, {0, 1, 2, 0, 2, 99})}),
      ~0u);
  // The bad index costs its own triangle and not the whole cut, so the call still has to succeed.
  ASSERT_TRUE(cutNodes(scene.root, rectangleXY(1, 3, 5, 7), OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
  // The first triangle, (0, 0)-(10, 0)-(10, 10), alone: inside the square it keeps the part
  // below the diagonal, x from 3 to 5.
  EXPECT_NEAR(2.0, areaOf(trianglesUnder(scene.insides)), 1e-4);
  EXPECT_NEAR(48.0, areaOf(trianglesUnder(scene.outsides)), 1e-4);
}

TEST(OvTriangleCutterTest, RefusesAnEmptyPolygonOrAMissingNode)
{
  OvCutScene scene;
  scene.root->insertChild(makeSquareShape(), ~0u);
  const OvPolygon3<double> square = rectangleXY(1, 3, 5, 7);
  struct Case
  {
    const char* name;
    OvNodeInterface* node;
    OvPolygon3<double> polygon;
    OvNodeInterface* insides;
    OvNodeInterface* outsides;
  } const cases[] = {
      {"an empty polygon", scene.root, OvPolygon3<double>(), scene.insides, scene.outsides},
      {"a null node", nullptr, square, scene.insides, scene.outsides},
      {"a null root of insides", scene.root, square, nullptr, scene.outsides},
      {"a null root of outsides", scene.root, square, scene.insides, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(cutNodes(c.node, c.polygon, OvFoundation::eAxisZ, c.insides, c.outsides, true));
    // Checked in each round, even for the root that was not passed. A refusal has to come before
    // any copy of the source root is hung in, and a leftover would also be seen by the cases that
    // follow.
    EXPECT_EQ(0u, scene.insides->getNbChildren());
    EXPECT_EQ(0u, scene.outsides->getNbChildren());
  }
}

TEST(OvTriangleCutterTest, AWalkWithoutItsEndStepLeavesNothingBehind)
{
  OvCutScene scene;
  scene.root->insertChild(makeSquareShape(), ~0u);
  // Made with new and released through its own destroy. The polygon, the precision and both roots
  // have to be in place before the walk, because the triangles are sorted while it runs.
  OvTriangleCutter* cutter = new OvTriangleCutter;
  cutter->setCutPolygon(rectangleXY(1, 3, 5, 7), OvFoundation::eAxisZ);
  cutter->setCuttingPrecise(true);
  cutter->setRootOfInsides(scene.insides);
  cutter->setRootOfOutsides(scene.outsides);
  // A plain action walks without the end step: the pieces made stay the cutter's.
  OvNodeAction().apply(*cutter, scene.root);
  // Output exists at this point although nothing hangs under the roots yet; attaching it belongs
  // to the end step that this walk leaves out.
  EXPECT_TRUE(cutter->hasOutput());
  cutter->destroy();
  EXPECT_EQ(0u, scene.insides->getNbChildren());
}

// ---- The geometric tests, point by point

TEST(OvTriangleCutterTest, TheGeometricTestsHoldTheirStrictBoundsAndTolerances)
{
  OvCutterProbe cutter;
  cutter.setCutPolygon(rectangleXY(0, 0, 10, 10), OvFoundation::eAxisZ);
  // The quick rejection by the polygon's box: only two ends strictly beyond one side of it.
  const struct
  {
    V2 a, b;
    // False is a firm answer: both ends lie strictly beyond the same side of the box, so the
    // segment cannot meet the polygon. True merely means that a closer test is needed. The segment
    // from (0, 5) to (-1, 5) is kept because its first end lies on the border and not beyond it.
    bool near;
  } boxCases[] = {
      {V2(-1, 5), V2(-2, 6), false},
      {V2(11, 5), V2(12, -3), false},
      {V2(3, -1), V2(7, -2), false},
      {V2(3, 11), V2(-4, 12), false},
      {V2(-1, 5), V2(11, 5), true},
      {V2(0, 5), V2(-1, 5), true},
      // Beyond two different sides: kept, the test is no exact one.
      {V2(-1, 11), V2(-0.5, 12), false},
      {V2(-1, 11), V2(11, 12), false},
      {V2(-1, 11), V2(11, -1), true},
  };
  for (const auto& c : boxCases)
    EXPECT_EQ(c.near, cutter.isIntersectingBoundingBox(c.a, c.b))
        << "(" << c.a.x << ", " << c.a.y << ")-(" << c.b.x << ", " << c.b.y << ")";

  // Parallel or anti-parallel within 1 - |cos| < tolerance; a segment of no length is parallel
  // to nothing.
  const struct
  {
    V2 c, d;
    // The bound can be followed in numbers. For the direction (1, 0.004), 1 - cos is about 0.004 x
    // 0.004 / 2 = 8e-6, below the tolerance of 1e-5; for (1, 0.005) it is 1.25e-5, above it.
    // Taking the absolute value makes (3, 5) - (5, 5), the opposite direction, parallel as well.
    bool congruent;
  } parallelCases[] = {
      {V2(5, 5), V2(7, 5), true},     {V2(5, 5), V2(3, 5), true},      {V2(0, 0), V2(0, 1), false},
      {V2(0, 0), V2(1, 0.004), true}, {V2(0, 0), V2(1, 0.005), false}, {V2(2, 2), V2(2, 2), false},
  };
  for (const auto& c : parallelCases)
    EXPECT_EQ(c.congruent, cutter.isCongruent(V2(0, 0), V2(1, 0), c.c, c.d, 1e-5))
        << "(" << c.d.x - c.c.x << ", " << c.d.y - c.c.y << ")";

  // The end d of cd inside ab: strictly between a and b, within the tolerance of cd's end.
  const struct
  {
    V2 c, d;
    bool on;
    // Where the line through c and d meets ab, as a share of ab. From (5, 5) to (5, -1) it meets
    // ab at x = 5, so 0.5, but after 5 / 6 of its own length and not at its end, which makes the
    // answer false. To (5, 2) the line would meet ab beyond its end.
    double parameter;
  } endCases[] = {
      {V2(5, 5), V2(5, 0), true, 0.5},  {V2(2, 5), V2(2, 1e-6), true, 0.2}, {V2(5, 5), V2(5, -1), false, 0.5},
      {V2(0, 5), V2(0, 0), false, 0.0}, {V2(10, 5), V2(10, 0), false, 1.0}, {V2(5, 5), V2(5, 2), false, 0.5},
  };
  for (const auto& c : endCases) {
    // Starts at a value that no case expects, so a parameter left unwritten when the answer is
    // false would be noticed.
    double parameter = -7.0;
    EXPECT_EQ(c.on, cutter.isPointOnEdge(V2(0, 0), V2(10, 0), c.c, c.d, 1e-5, parameter))
        << "to (" << c.d.x << ", " << c.d.y << ")";
    EXPECT_NEAR(c.parameter, parameter, 1e-12) << "the parameter on ab is stored whatever the answer";
  }
  double parameter = 0.0;
  EXPECT_FALSE(cutter.isPointOnEdge(V2(0, 0), V2(10, 0), V2(0, 1), V2(10, 1), 1e-5, parameter)) << "parallel";

  // A point on a segment: its foot strictly between the ends, nearer than the tolerance.
  const struct
  {
    V2 p;
    // The tolerance widens the segment sideways but not lengthwise. The point (10 + 1e-7, 0) is
    // far nearer to the segment than 1e-5, yet its foot lies past the end, so it is not on the
    // segment; the ends themselves do not count either.
    bool on;
  } onCases[] = {
      {V2(5, 5e-6), true}, {V2(5, -5e-6), true}, {V2(5, 2e-5), false}, {V2(0, 0), false}, {V2(10 + 1e-7, 0), false},
  };
  for (const auto& c : onCases)
    EXPECT_EQ(c.on, cutter.isOnEdge(c.p, 1e-5, V2(0, 0), V2(10, 0))) << "(" << c.p.x << ", " << c.p.y << ")";
  EXPECT_FALSE(cutter.isOnEdge(V2(0, 0), 1e-5, V2(0, 0), V2(0, 0))) << "a segment of no length";

  // The first polygon edge a vertex lies on; a polygon corner lies on neither of its edges.
  const struct
  {
    ToolVec position;
    bool on;
    // The number of the polygon's side, or ~0u together with false when there is none. The corner
    // (10, 10) touches two sides, but its foot falls on an end of each.
    unsigned edge;
  } vertexCases[] = {
      {ToolVec(5, 0, 3), true, 0},      {ToolVec(10, 5, -2), true, 1},  {ToolVec(0, 5, 0), true, 3},
      {ToolVec(10, 10, 0), false, ~0u}, {ToolVec(5, 5, 0), false, ~0u},
  };
  for (const auto& c : vertexCases) {
    OvTriangleCutter::OvVertex vertex;
    // The position is all that is filled in. Its height, 3 or -2 in the table, drops out in the
    // projection along z.
    vertex.position = c.position;
    EXPECT_EQ(std::make_pair(c.on, c.edge), cutter.isOnEdgeOfCutPolygon(&vertex, 1e-5))
        << "(" << c.position.x << ", " << c.position.y << ")";
  }

  // The first cut-polygon edge crossed strictly, in the order of the outline's edges: edges
  // 0 (bottom), 1 (right), 2 (top), 3 (left).
  const struct
  {
    const char* name;
    std::vector<V2> outline;
    // The number belongs to the polygon's side, but the search follows the outline's edges first.
    // In the second case the edge from (5, 5) to (6, 15) is examined first and crosses the top, so
    // 2 is returned even though a later edge crosses the bottom, side 0.
    unsigned edge;
  } crossCases[] = {
      {"out through the right", {V2(5, 5), V2(15, 5), V2(5, 15)}, 1},
      {"the outline's first edge crosses the top first", {V2(5, 5), V2(6, 15), V2(4, -5)}, 2},
      {"a corner on a side only touches", {V2(10, 5), V2(15, 3), V2(15, 7)}, ~0u},
      {"along a side only touches", {V2(2, 0), V2(8, 0), V2(5, -3)}, ~0u},
      {"through the polygon's corner only touches", {V2(5, 15), V2(15, 5), V2(15, 15)}, ~0u},
      {"wholly inside", {V2(1, 1), V2(2, 1), V2(1, 2)}, ~0u},
      {"no outline", {}, ~0u},
  };
  for (const auto& c : crossCases)
    EXPECT_EQ(c.edge, cutter.isIntersecting(c.outline)) << c.name;

  // A cutter that was given no polygon has no sides and no interior, so each question gets its
  // negative answer instead of reading corners that do not exist.
  OvCutterProbe empty;
  OvTriangleCutter::OvVertex vertex;
  EXPECT_EQ(std::make_pair(false, ~0u), empty.isOnEdgeOfCutPolygon(&vertex, 1e-5)) << "no polygon";
  EXPECT_EQ(~0u, empty.isIntersecting({V2(0, 0), V2(1, 0), V2(0, 1)})) << "no polygon";
  EXPECT_FALSE(empty.isInside(V2(0, 0)));
}

// A probe triangle's corners as the cutter keeps them: the half-edge on which a point of each
// side lies names its corners.
TEST(OvTriangleCutterTest, TheTriangleRecordRunsAgainstTheCutPolygon)
{
  const struct
  {
    const char* name;
    OvFoundation::OvAxis axis;
    ToolTriangle corners;
    // Tells whether corners 1 and 2 were exchanged to make the record run clockwise, against the
    // counter-clockwise cut polygon. The caller needs it to give pieces the source winding again.
    bool flipped;
    // The cross product of the unit sides leaving corner 0, in the source's order; its length is
    // the sine of the angle there. For the sides towards (10, 0) and (5, 5) that is sin 45
    // degrees, the square root of 0.5, and for the sliver it is 1e-3 / 1000 = 1e-6.
    ToolVec normal;
  } cases[] = {
      {"counter-clockwise seen along z",
       OvFoundation::eAxisZ,
       {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(5, 5, 0)},
       true,
       ToolVec(0, 0, std::sqrt(0.5))},
      {"clockwise seen along z",
       OvFoundation::eAxisZ,
       {ToolVec(0, 0, 0), ToolVec(5, 5, 0), ToolVec(10, 0, 0)},
       false,
       ToolVec(0, 0, -std::sqrt(0.5))},
      // Seen edge-on along z: the second plane coordinate (y) decides.
      {"a wall facing -y",
       OvFoundation::eAxisZ,
       {ToolVec(0, 0, 0), ToolVec(10, 0, 0), ToolVec(0, 0, 10)},
       false,
       ToolVec(0, -1, 0)},
      {"a wall facing +y",
       OvFoundation::eAxisZ,
       {ToolVec(0, 0, 0), ToolVec(0, 0, 10), ToolVec(10, 0, 0)},
       true,
       ToolVec(0, 1, 0)},
      // Edge-on with no second component: the first (x) decides.
      {"a wall facing +x",
       OvFoundation::eAxisZ,
       {ToolVec(0, 0, 0), ToolVec(0, 10, 0), ToolVec(0, 0, 10)},
       true,
       ToolVec(1, 0, 0)},
      {"counter-clockwise seen along x",
       OvFoundation::eAxisX,
       {ToolVec(4, 0, 0), ToolVec(4, 10, 0), ToolVec(4, 0, 10)},
       true,
       ToolVec(1, 0, 0)},
      {"a sliver",
       OvFoundation::eAxisZ,
       {ToolVec(0, 0, 0), ToolVec(1000, 0, 0), ToolVec(1000, 1e-3, 0)},
       true,
       ToolVec(0, 0, 1e-6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCutterProbe cutter;
    cutter.setCutPolygon(OvPolygon3<double>{ToolVec(-1, -1, -1), ToolVec(1, -1, -1), ToolVec(1, 1, 1)}, c.axis);
    std::unique_ptr<OvGraphics::OvPrimitive, void (*)(OvGraphics::OvPrimitive*)> triangle(
        oneTriangle(c.corners[0], c.corners[1], c.corners[2]), [](OvGraphics::OvPrimitive* p) { p->destroy(true); });
    const unsigned int indices[3] = {0, 1, 2};
    // Begins as the opposite of what is expected, so the comparison fails if the argument is not
    // written.
    bool flipped = !c.flipped;
    const ToolVec n = cutter.createTriangle(indices, triangle.get(), OvMat4<double>::cIdentity, flipped);
    EXPECT_EQ(c.flipped, flipped);
    // The tolerance is relative to the normal's length. An absolute 1e-6 would accept a zero
    // normal for the sliver, whose normal is itself that short.
    EXPECT_NEAR(0.0, (n - c.normal).getLength(), 1e-6 * c.normal.getLength())
        << "the cross product of the two unit sides";
    // The half-edge checks look up points by x and y, which suits the z axis alone, and need a
    // triangle that is open in that plane. Walls fall together to a line there, and the sliver is
    // so thin that the middle of one side would be near another.
    if (c.axis != OvFoundation::eAxisZ || std::fabs(c.normal.z) < 1e-3)
      continue;
    // Corner k of the record: the source corner 0, then 1 and 2 exchanged when flipped.
    const ToolVec& c0 = c.corners[0];
    // The counter-clockwise triangle (0, 0), (10, 0), (5, 5) is expected as (0, 0), (5, 5), (10,
    // 0), which runs clockwise. One that is clockwise already keeps its order.
    const ToolVec& c1 = c.corners[c.flipped ? 2 : 1];
    const ToolVec& c2 = c.corners[c.flipped ? 1 : 2];
    const struct
    {
      ToolVec from, to;
      // The face to the inner side of a half-edge: 0 is the triangle itself, and the twin on the
      // other side carries -1.
      int face;
    } sides[] = {{c0, c1, 0}, {c1, c2, 0}, {c2, c0, 0}};
    for (const auto& side : sides) {
      const ToolVec middle = (side.from + side.to) * 0.5;
      // Asking for the half-edge at the middle of a side is the way into the record here. From it,
      // next must lead around the triangle and back after three steps, and twin must lead across
      // the side and back.
      const OvTriangleCutter::OvEdge* edge = cutter.isOnEdge(V2(middle.x, middle.y), 1e-5);
      ASSERT_NE(nullptr, edge);
      EXPECT_EQ(side.from, edge->origin->position) << "the inner half-edges come first, corner to next corner";
      EXPECT_EQ(side.face, edge->face);
      EXPECT_EQ(side.to, edge->next->origin->position);
      EXPECT_EQ(side.to, edge->twin->origin->position);
      EXPECT_EQ(-1, edge->twin->face);
      EXPECT_EQ(edge, edge->twin->twin);
      EXPECT_EQ(edge->next->next->next, edge) << "three half-edges around the triangle";
    }
    EXPECT_EQ(nullptr, cutter.isOnEdge(V2(c0.x, c0.y), 1e-5)) << "a corner lies on no half-edge";
  }
}

TEST(OvTriangleCutterTest, WeightsAndCentresAreTakenInThePlane)
{
  OvCutterProbe cutter;
  cutter.setCutPolygon(rectangleXY(1, 1, 3, 3), OvFoundation::eAxisZ);
  // Kept clockwise: (0, 0), (0, 10), (10, 0); the heights are not seen.
  std::unique_ptr<OvGraphics::OvPrimitive, void (*)(OvGraphics::OvPrimitive*)> triangle(
      oneTriangle(ToolVec(0, 0, 1), ToolVec(10, 0, 5), ToolVec(0, 10, -3)),
      [](OvGraphics::OvPrimitive* p) { p->destroy(true); });
  const unsigned int indices[3] = {0, 1, 2};
  bool flipped = false;
  cutter.createTriangle(indices, triangle.get(), OvMat4<double>::cIdentity, flipped);
  ASSERT_TRUE(flipped);
  const struct
  {
    V2 p;
    // The weights follow the record's corners and not the source's. For (2, 3) they are 0.3 for
    // (0, 10) and 0.2 for (10, 0), which leaves 0.5 for the origin. A point outside gets a
    // negative weight: (20, 0) gives -1, 0 and 2, still adding up to 1.
    ToolVec weights;
  } weightCases[] = {
      {V2(2, 3), ToolVec(0.5, 0.3, 0.2)},
      {V2(0, 0), ToolVec(1, 0, 0)},
      {V2(10, 0), ToolVec(0, 0, 1)},
      {V2(20, 0), ToolVec(-1, 0, 2)},
  };
  for (const auto& c : weightCases)
    EXPECT_NEAR(0.0, (cutter.getBarycentricCoords3D(c.p) - c.weights).getLength(), 1e-12)
        << "(" << c.p.x << ", " << c.p.y << ")";
  EXPECT_TRUE(cutter.isCutPolygonInsideTriangle());

  const struct
  {
    const char* name;
    OvPolygon3<double> polygon;
    // The answer is true when the polygon's box lies strictly within the triangle's box and a
    // polygon corner lies in the triangle. It is no full test of containment: the rectangle up to
    // (6, 6) passes although that corner lies beyond x + y = 10. Crossings have to be ruled out
    // separately.
    bool inside;
  } holeCases[] = {
      {"inside", rectangleXY(1, 1, 3, 3), true},
      {"sticking out, a corner inside", rectangleXY(1, 1, 6, 6), true},
      {"its box on the triangle's", rectangleXY(0, 1, 3, 3), false},
      {"its box inside, no corner inside", rectangleXY(8, 8, 9, 9), false},
  };
  for (const auto& c : holeCases) {
    OvCutterProbe probe;
    probe.setCutPolygon(c.polygon, OvFoundation::eAxisZ);
    probe.createTriangle(indices, triangle.get(), OvMat4<double>::cIdentity, flipped);
    EXPECT_EQ(c.inside, probe.isCutPolygonInsideTriangle()) << c.name;
  }

  // The incentre of (0, 0), (10, 0), (0, 10) is (2.93, 2.93), its centroid (3.33, 3.33); the
  // box of the polygon is not consulted.
  OvTriangleCutter::OvVertex a, b, c;
  a.position = ToolVec(0, 0, 0);
  // The heights 9 and -9 are there to be ignored: centres and areas are taken from x and y.
  b.position = ToolVec(10, 0, 9);
  c.position = ToolVec(0, 10, -9);
  OvTriangleCutter::OvTriangle record;
  record.vertices[0] = &a;
  record.vertices[1] = &b;
  record.vertices[2] = &c;
  const struct
  {
    OvPolygon3<double> polygon;
    // The first two rectangles tell the incentre from the centroid: the one up to 3.1 holds (2.93,
    // 2.93) but not (3.33, 3.33), and the one from 3.0 on holds the centroid alone. The third fits
    // closely around the incentre, whose coordinate is 100 / (10 + 10 + 14.142) = 2.929.
    bool inside;
  } centreCases[] = {
      {rectangleXY(0, 0, 3.1, 3.1), true},
      {rectangleXY(3.0, 3.0, 5, 5), false},
      {rectangleXY(2.92, 2.92, 2.94, 2.94), true},
  };
  for (const auto& centre : centreCases) {
    OvCutterProbe probe;
    probe.setCutPolygon(centre.polygon, OvFoundation::eAxisZ);
    EXPECT_EQ(centre.inside, probe.isInsideCutPolygon(record)) << centre.polygon[2].x;
    EXPECT_DOUBLE_EQ(100.0, probe.getArea(record)) << "twice the area in the plane";
  }
}

// The attributes of a new vertex in every base type the interpolation reads: integers are
// truncated toward zero, never rounded nor floored.
TEST(OvTriangleCutterTest, NewVerticesTruncateIntegersTowardZeroInTheirOwnWidth)
{
  // User 0: Int16; 1: UInt16; 2: Char; 3: Double; 4: UInt32; 5: Int32, three components.
  // Formats belong to their registry.
  const OvGraphics::OvVertexFormat* format = OvGraphics::OvVertexFormat::create("P3fU01sU11SU21cU31dU41LU53l");
  ASSERT_NE(nullptr, format);
  const uint32_t size = format->getVertexSize();
  // The offset of a user attribute within the record. The user slots follow one another in the
  // enumeration, so the number can be added to the first one.
  auto at = [&](unsigned user) {
    return size_t(format->getAttributeOffset(OvAttributeFormat::OvAttributeType(OvAttributeFormat::eUser0 + user)));
  };
  std::vector<unsigned char> first(size, 0), second(size, 0), third(size, 0);
  // The values are written with memcpy at the offsets that the format gives. The one-byte
  // attribute stands ahead of wider ones, so their addresses need not suit a direct store.
  auto fill = [&](std::vector<unsigned char>& record, const ToolVec& p, int16_t i16, uint16_t u16, int8_t c, double d,
                  uint32_t u32, std::array<int32_t, 3> i32) {
    const float position[3] = {float(p.x), float(p.y), float(p.z)};
    std::memcpy(record.data() + format->getAttributeOffset(OvAttributeFormat::ePosition), position, sizeof position);
    std::memcpy(record.data() + at(0), &i16, sizeof i16);
    std::memcpy(record.data() + at(1), &u16, sizeof u16);
    std::memcpy(record.data() + at(2), &c, sizeof c);
    std::memcpy(record.data() + at(3), &d, sizeof d);
    std::memcpy(record.data() + at(4), &u32, sizeof u32);
    std::memcpy(record.data() + at(5), i32.data(), sizeof(int32_t) * 3);
  };
  // The values are picked to expose a wrong type. 65535 read as a signed 16-bit number would be
  // -1, and 4000000000 lies beyond the signed 32-bit range and needs more digits than a float has.
  // Negative numbers tell truncation from flooring.
  fill(first, ToolVec(0, 0, 0), -3, 65535, -1, 0.1, 4000000000u, {7, -7, 100});
  fill(second, ToolVec(8, 0, 4), -6, 65534, -2, 0.3, 4000000001u, {-7, 7, -100});
  fill(third, ToolVec(0, 8, 0), 9, 0, 100, 1.0, 0u, {1, 1, 1});
  OvTriangleCutter::OvVertex a, b, c;
  a.data = first.data();
  a.position = ToolVec(0, 0, 0);
  b.data = second.data();
  b.position = ToolVec(8, 0, 4);
  c.data = third.data();
  c.position = ToolVec(0, 8, 0);
  // Worked for the halfway case: -3 and -6 give -4.5, which becomes -4 where flooring gives -5;
  // 65535 and 65534 give 65534.5, which becomes 65534; -1 and -2 give -1.5, which becomes -1.
  struct Expected
  {
    ToolVec position;
    int16_t i16;
    uint16_t u16;
    int8_t c;
    double d;
    uint32_t u32;
    std::array<int32_t, 3> i32;
  };
  const struct
  {
    const char* name;
    // Built either from two vertices and the share of the way from the first to the second, or
    // from three vertices and their weights. With 0.25 the first vertex weighs 0.75, so 7 and -7
    // give 5.25 - 1.75 = 3.5, stored as 3.
    OvTriangleCutter::OvCoordinateInterpolator interpolator;
    Expected expected;
  } cases[] = {
      {"halfway along a to b",
       OvTriangleCutter::OvCoordinateInterpolator(&a, &b, 0.5),
       {ToolVec(4, 0, 2), -4, 65534, -1, 0.2, 4000000000u, {0, 0, 0}}},
      {"a quarter of the way",
       OvTriangleCutter::OvCoordinateInterpolator(&a, &b, 0.25),
       {ToolVec(2, 0, 1), -3, 65534, -1, 0.15, 4000000000u, {3, -3, 50}}},
      {"weights over three corners",
       OvTriangleCutter::OvCoordinateInterpolator(&a, &b, &c, 0.5, 0.25, 0.25),
       {ToolVec(2, 2, 1), 0, 49151, 24, 0.375, 3000000000u, {2, -1, 25}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    OvCutterProbe cutter;
    OvTriangleCutter::OvVertex made;
    cutter.setVertexData(&made, format, k.interpolator);
    ASSERT_NE(nullptr, made.data);
    // The position exists twice: in doubles in the vertex, which later steps can compute with, and
    // as floats in the record. Both are checked, each at its own precision.
    EXPECT_NEAR(0.0, (made.position - k.expected.position).getLength(), 1e-12);
    float position[3];
    std::memcpy(position, made.data + format->getAttributeOffset(OvAttributeFormat::ePosition), sizeof position);
    EXPECT_EQ(float(k.expected.position.x), position[0]);
    EXPECT_EQ(float(k.expected.position.z), position[2]);
    int16_t i16;
    uint16_t u16;
    int8_t c8;
    double d;
    uint32_t u32;
    std::array<int32_t, 3> i32;
    std::memcpy(&i16, made.data + at(0), sizeof i16);
    std::memcpy(&u16, made.data + at(1), sizeof u16);
    std::memcpy(&c8, made.data + at(2), sizeof c8);
    std::memcpy(&d, made.data + at(3), sizeof d);
    std::memcpy(&u32, made.data + at(4), sizeof u32);
    std::memcpy(i32.data(), made.data + at(5), sizeof(int32_t) * 3);
    EXPECT_EQ(k.expected.i16, i16);
    EXPECT_EQ(k.expected.u16, u16);
    EXPECT_EQ(k.expected.c, c8);
    EXPECT_NEAR(k.expected.d, d, 1e-15);
    EXPECT_EQ(k.expected.u32, u32);
    EXPECT_EQ(k.expected.i32, i32);
  }
}

// Every side of a piece that does not lie on the ground's border is the side of exactly one
// other piece, run the other way: the pieces of neighbouring triangles meet at the same points
// (no crack, no T-junction where one neighbour was split and the other not) and nothing is
// laid twice. The triangles are in the ground's own plane coordinates.
void expectWatertight(const std::vector<ToolTriangle>& triangles, double x1, double y1, double tolerance)
{
  // Compares x and y within the tolerance. The pieces went through single precision and back
  // through a frame, so neighbours need not agree to the last bit.
  auto same = [&](const ToolVec& a, const ToolVec& b) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
  };
  auto onBorder = [&](const ToolVec& a, const ToolVec& b) {
    // Both ends have to lie on the same border line. Testing each end for any border would also
    // accept a side that cuts across a corner of the ground.
    for (double x : {0.0, x1})
      if (std::fabs(a.x - x) <= tolerance && std::fabs(b.x - x) <= tolerance)
        return true;
    for (double y : {0.0, y1})
      if (std::fabs(a.y - y) <= tolerance && std::fabs(b.y - y) <= tolerance)
        return true;
    return false;
  };
  unsigned reported = 0;
  for (size_t i = 0; i < triangles.size(); ++i)
    for (unsigned k = 0; k < 3; ++k) {
      const ToolVec& a = triangles[i][k];
      const ToolVec& b = triangles[i][(k + 1) % 3];
      // A side finds itself once, so forward must be 1; a piece laid twice makes it 2. A neighbour
      // runs the shared side the other way and makes backward 1. If one neighbour was split at a
      // middle point M and the other was not, the whole side A-B and the halves A-M and M-B find
      // no partner, and all of them fail.
      unsigned forward = 0, backward = 0;
      for (size_t j = 0; j < triangles.size(); ++j)
        for (unsigned q = 0; q < 3; ++q) {
          const ToolVec& c = triangles[j][q];
          const ToolVec& d = triangles[j][(q + 1) % 3];
          forward += same(a, c) && same(b, d);
          backward += same(a, d) && same(b, c);
        }
      const bool ok = forward == 1 && (onBorder(a, b) ? backward == 0 : backward == 1);
      // At most four failures are written per call, since one crack tends to break several sides.
      // The counter moves only for sides that failed.
      if (!ok && ++reported <= 4)
        ADD_FAILURE() << "the side (" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y << ") is laid " << forward
                      << " time(s) and met " << backward << " time(s) the other way";
    }
}

// A 10 x 10 ground of 4 x 4 cells, two triangles each, laid far from the origin by its frame,
// and cut along its own vertices and edges: the pieces cover the ground once, without cracks, and carry attributes interpolated
// as the corners' are.
TEST(OvTriangleCutterTest, GroundsNearAndFarAreCutWithoutCracks)
{
  const struct
  {
    const char* name;
    // Added to the ground's own coordinates (exact in single precision).
    ToolVec localOffset;
    // The ground's frame: a stretch of x and y, then a shift.
    double scaleX, scaleY;
    // At a distance of a million, neighbouring floats are 0.0625 apart. Positions good to 1e-5 are
    // therefore possible only if the large shift stays in the double precision frame and the
    // pieces' vertices are written in local coordinates.
    ToolVec shift;
    // For the pieces' positions, in the ground's coordinates.
    double tolerance;
  } grounds[] = {
      {"at the origin", ToolVec(0, 0, 0), 1, 1, ToolVec(0, 0, 0), 1e-5},
      {"a million away by its frame", ToolVec(0, 0, 0), 1, 1, ToolVec(1e6, -3e6, 250), 1e-5},
      {"stretched and a million away", ToolVec(0, 0, 0), 3, 2, ToolVec(-2e6, 1e6, 0), 1e-5},
  };
  const struct
  {
    const char* name;
    std::vector<V2> outline;
  } outlines[] = {
      {"along shared diagonals", {V2(5, 0), V2(10, 5), V2(5, 10), V2(0, 5)}},
      {"along shared sides", {V2(2.5, 2.5), V2(7.5, 2.5), V2(7.5, 7.5), V2(2.5, 7.5)}},
      {"across, corners in cells", {V2(1.13, 1.07), V2(8.13, 1.07), V2(8.13, 4.07), V2(4.13, 4.07), V2(4.13, 9.07)}},
      {"a sliver outline", {V2(0.3, 4.9), V2(9.7, 5.03), V2(0.3, 5.1)}},
  };
  for (const auto& g : grounds)
    for (const auto& o : outlines) {
      SCOPED_TRACE(::testing::Message() << g.name << ", " << o.name);
      OvMat4<double> frame;
      frame(0, 0) = g.scaleX;
      frame(1, 1) = g.scaleY;
      // The offset of the vertices is taken out again here: stretching (x + offset) and adding
      // shift - stretch x offset leaves shift + stretch x x, the same world point that the lambda
      // below computes for the outline.
      frame(0, 3) = g.shift.x - g.scaleX * g.localOffset.x;
      frame(1, 3) = g.shift.y - g.scaleY * g.localOffset.y;
      frame(2, 3) = g.shift.z;
      // Ground point (x, y) in the world.
      auto world = [&](double x, double y) {
        return ToolVec(g.shift.x + g.scaleX * x, g.shift.y + g.scaleY * y, g.shift.z);
      };
      std::vector<ToolVec> vertices;
      for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
          vertices.push_back(ToolVec(2.5 * i, 2.5 * j, 0) + g.localOffset);
      std::vector<unsigned int> indices;
      for (unsigned j = 0; j < 4; ++j)
        for (unsigned i = 0; i < 4; ++i) {
          const unsigned a = j * 5 + i;
          indices.insert(indices.end(), {a, a + 1, a + 6, a, a + 6, a + 5});
        }
      OvCutScene scene;
      OvTransformNode* place = OvTransformNode::create();
      place->setLocalFrame(frame);
      scene.root->insertChild(place, ~0u);
      // Colours and texture coordinates linear in the ground's coordinates.
      place->insertChild(
          makeToolShape({makeIndexedPrimitive(
              "P3fC4fT02f", vertices, indices,
              [&](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned v) {
                const ToolVec p = vertices[v] - g.localOffset;
                writeAttribute(format, record, OvAttributeFormat::eColor, {p.x / 10, p.y / 10, 1 - p.x / 20, 1});
                writeAttribute(format, record, OvAttributeFormat::eTextureCoord0, {p.y / 10, 1 - p.x / 10});
              })}),
          ~0u);
      OvPolygon3<double> outline;
      for (const V2& p : o.outline)
        outline.addPoint(world(p.x, p.y));
      ASSERT_TRUE(cutNodes(scene.root, outline, OvFoundation::eAxisZ, scene.insides, scene.outsides, true));

      // Back into the ground's coordinates.
      auto ground = [&](const std::vector<ToolTriangle>& triangles) {
        // Undoes the shift and the stretch. Areas, borders and outlines can then be compared in
        // the 10 x 10 square whatever the ground's place and size.
        std::vector<ToolTriangle> out;
        for (const ToolTriangle& t : triangles) {
          ToolTriangle q;
          for (unsigned k = 0; k < 3; ++k)
            q[k] = ToolVec((t[k].x - g.shift.x) / g.scaleX, (t[k].y - g.shift.y) / g.scaleY, t[k].z - g.shift.z);
          out.push_back(q);
        }
        return out;
      };
      const std::vector<ToolTriangle> inside = ground(trianglesUnder(scene.insides));
      const std::vector<ToolTriangle> outside = ground(trianglesUnder(scene.outsides));
      const double expected = std::fabs(polygonArea(clipToTenSquare(o.outline)));
      EXPECT_NEAR(expected, areaOf(inside), std::max(1e-3, 10 * g.tolerance));
      EXPECT_NEAR(100.0 - expected, areaOf(outside), std::max(1e-3, 10 * g.tolerance));
      EXPECT_TRUE(allTurn(inside, 1.0) && allTurn(outside, 1.0)) << "every piece keeps the ground's winding";
      for (const bool isInside : {true, false})
        for (const ToolTriangle& t : isInside ? inside : outside) {
          const double x = (t[0].x + t[1].x + t[2].x) / 3.0, y = (t[0].y + t[1].y + t[2].y) / 3.0;
          // Uses the outline in the ground's coordinates, where it was written down, and not its
          // shifted copy in the world.
          EXPECT_EQ(isInside, insideByCrossings(o.outline, x, y)) << "piece centred at (" << x << ", " << y << ")";
          for (const ToolVec& p : t)
            EXPECT_NEAR(0.0, p.z, 1e-6) << "on the ground";
        }
      // Both sides are put together before the check: along the cut, the neighbour of an inside
      // piece is an outside piece, and either list alone would show the cut as an open border.
      std::vector<ToolTriangle> all = inside;
      all.insert(all.end(), outside.begin(), outside.end());
      expectWatertight(all, 10.0, 10.0, g.tolerance);

      std::vector<const OvShapeNode*> pieces;
      collectShapes(scene.insides, pieces);
      collectShapes(scene.outsides, pieces);
      for (const OvShapeNode* piece : pieces) {
        const OvGraphics::OvVertexBuffer* buffer = piece->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
        const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
        for (uint32_t v = 0; v < buffer->getNbVertices(); ++v) {
          const unsigned char* record = buffer->getVertex(v);
          const double x = readAttribute(format, record, OvAttributeFormat::ePosition, 0) - g.localOffset.x;
          const double y = readAttribute(format, record, OvAttributeFormat::ePosition, 1) - g.localOffset.y;
          // A position error of the tolerance changes an attribute that varies by one tenth per
          // unit by a tenth of it, which is added to the rounding of the attribute's own floats.
          const double slack = 1e-5 + g.tolerance / 10;
          EXPECT_NEAR(x / 10, readAttribute(format, record, OvAttributeFormat::eColor, 0), slack);
          EXPECT_NEAR(y / 10, readAttribute(format, record, OvAttributeFormat::eColor, 1), slack);
          EXPECT_NEAR(1 - x / 20, readAttribute(format, record, OvAttributeFormat::eColor, 2), slack);
          EXPECT_NEAR(1.0, readAttribute(format, record, OvAttributeFormat::eColor, 3), 1e-6);
          EXPECT_NEAR(y / 10, readAttribute(format, record, OvAttributeFormat::eTextureCoord0, 0), slack);
          EXPECT_NEAR(1 - x / 10, readAttribute(format, record, OvAttributeFormat::eTextureCoord0, 1), slack);
        }
      }
    }
}

// Sliver triangles whose sides all run within a quarter of a degree of the outline's side they
// cross: the crossing is no parallel, the triangle is divided where the side runs.
TEST(OvTriangleCutterTest, ASideCrossingASliverAtAShallowAngleDividesIt)
{
  // The sliver (-4, -0.01), (4, 0.01), (4, 0.012) of area 0.008 crosses y = 0 at x = 0 and
  // x = -4 / 11: below lies the corner triangle of area 0.01 x (4 / 11) / 2.
  const double below = 0.02 / 11;
  const struct
  {
    const char* name;
    ToolTriangle corners;
    bool precise;
    // Used as zero or not zero below; the areas say how much must lie on each side.
    size_t nbInside, nbOutside;
    double insideArea, outsideArea;
  } cases[] = {
      {"over the lower side",
       {ToolVec(-4, -0.01, 0), ToolVec(4, 0.01, 0), ToolVec(4, 0.012, 0)},
       true,
       1,
       1,
       0.008 - below,
       below},
      {"under the upper side, wound the other way",
       {ToolVec(-4, 10.01, 0), ToolVec(4, 9.99, 0), ToolVec(4, 9.988, 0)},
       true,
       1,
       1,
       0.008 - below,
       below},
      {"over the lower side, not precise: in neither list",
       {ToolVec(-4, -0.01, 0), ToolVec(4, 0.01, 0), ToolVec(4, 0.012, 0)},
       false,
       0,
       0,
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvCutterProbe cutter;
    // The rectangle reaches from x = -5 to 5 while the slivers end at -4 and 4, so its upright
    // sides stay out of play and a single level side does the cutting.
    cutter.setCutPolygon(rectangleXY(-5, 0, 5, 10), OvFoundation::eAxisZ);
    cutter.setCuttingPrecise(c.precise);
    std::unique_ptr<OvGraphics::OvPrimitive, void (*)(OvGraphics::OvPrimitive*)> triangle(
        oneTriangle(c.corners[0], c.corners[1], c.corners[2]), [](OvGraphics::OvPrimitive* p) { p->destroy(true); });
    const OvSplitResult result = splitOne(cutter, *triangle);
    EXPECT_EQ(c.nbInside > 0, !result.inside.empty());
    EXPECT_EQ(c.nbOutside > 0, !result.outside.empty());
    EXPECT_NEAR(c.insideArea, areaOf(result.inside), 1e-6) << "corners in single precision";
    EXPECT_NEAR(c.outsideArea, areaOf(result.outside), 1e-6);
    const double sign = signedAreaXY(c.corners) > 0 ? 1.0 : -1.0;
    EXPECT_TRUE(allTurn(result.inside, sign) && allTurn(result.outside, sign)) << "the source winding";
    // Each corner is tested and not just the centre: for a shape this thin, a centre may be on the
    // right side while a corner lies across the line.
    for (const ToolTriangle& t : result.inside)
      for (const ToolVec& p : t)
        EXPECT_TRUE(p.y > -1e-7 && p.y < 10 + 1e-7) << "(" << p.x << ", " << p.y << ")";
    for (const ToolTriangle& t : result.outside)
      for (const ToolVec& p : t)
        EXPECT_TRUE(p.y < 1e-7 || p.y > 10 - 1e-7) << "(" << p.x << ", " << p.y << ")";
  }
}

// ---- Seams of shared-vertex meshes

// Triangles over shared vertices.
struct OvSeamMesh
{
  std::vector<ToolVec> vertices;
  std::vector<unsigned int> indices;
};

// A 10 x 10 ground of 4 x 4 cells, two triangles each, counter-clockwise seen along z.
OvSeamMesh seamGround()
{
  OvSeamMesh mesh;
  for (int j = 0; j <= 4; ++j)
    for (int i = 0; i <= 4; ++i)
      mesh.vertices.push_back(ToolVec(2.5 * i, 2.5 * j, 0));
  for (unsigned j = 0; j < 4; ++j)
    for (unsigned i = 0; i < 4; ++i) {
      const unsigned a = j * 5 + i;
      mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + 6, a, a + 6, a + 5});
    }
  return mesh;
}

// The closed box [0, 10] x [0, 10] x [0, 4], every face turned outwards.
OvSeamMesh seamBox()
{
  OvSeamMesh mesh;
  // The three bits of the vertex number choose the low or the high value of x, y and z. Vertex 5
  // is binary 101 and thus (10, 0, 4).
  for (int k = 0; k < 8; ++k)
    mesh.vertices.push_back(ToolVec(k & 1 ? 10 : 0, k & 2 ? 10 : 0, k & 4 ? 4 : 0));
  // Two triangles for each of the six faces, bottom and top first. The first one, 0, 2, 3, runs
  // (0, 0), (0, 10), (10, 10), clockwise from above, so the bottom faces down. Every edge is
  // shared by two triangles in opposite directions, which is what the closed-mesh check builds on.
  mesh.indices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                  2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
  return mesh;
}

// The triangles of both sides, already brought back to the unstretched mesh, so that results for
// different stretches can be compared directly.
struct OvSeamPieces
{
  std::vector<ToolTriangle> inside;
  std::vector<ToolTriangle> outside;
};

// Cuts the mesh, its vertices and the outline stretched by the scale, precisely along z; the
// pieces come back in the mesh's own coordinates.
OvSeamPieces cutSeamMesh(const OvSeamMesh& mesh, const std::vector<V2>& outline, const ToolVec& scale)
{
  std::vector<ToolVec> vertices;
  for (const ToolVec& v : mesh.vertices)
    vertices.push_back(ToolVec(v.x * scale.x, v.y * scale.y, v.z * scale.z));
  OvCutScene scene;
  scene.root->insertChild(makeToolShape({makeIndexedPrimitive("P3f", vertices, mesh.indices)}), ~0u);
  OvPolygon3<double> polygon;
  for (const V2& p : outline)
    polygon.addPoint(ToolVec(p.x * scale.x, p.y * scale.y, 0));
  OvSeamPieces pieces;
  EXPECT_TRUE(cutNodes(scene.root, polygon, OvFoundation::eAxisZ, scene.insides, scene.outsides, true));
  // The same division is applied to every piece, so two corners that were equal bit for bit stay
  // equal. The comparison with == in the seam check depends on that.
  auto back = [&](const std::vector<ToolTriangle>& triangles) {
    std::vector<ToolTriangle> out;
    for (const ToolTriangle& t : triangles) {
      ToolTriangle q;
      for (unsigned k = 0; k < 3; ++k)
        q[k] = ToolVec(t[k].x / scale.x, t[k].y / scale.y, t[k].z / scale.z);
      out.push_back(q);
    }
    return out;
  };
  pieces.inside = back(trianglesUnder(scene.insides));
  pieces.outside = back(trianglesUnder(scene.outsides));
  return pieces;
}

// Returns the distance to the whole line through a and b; the parameter is not limited to the
// segment and callers have to check it. For (12, 1) against (0, 0)-(10, 0) it returns 1 with a
// parameter of 1.2, not the distance to the nearer end. If a and b coincide, the parameter is 0
// and the distance is the one to a.
double seamDistanceToSegment(const ToolVec& p, const ToolVec& a, const ToolVec& b, double& parameter)
{
  const ToolVec ab = b - a;
  parameter = ab.getSqrLength() > 0.0 ? (p - a).dot(ab) / ab.getSqrLength() : 0.0;
  return (p - (a + ab * parameter)).getLength();
}

// The pieces of both sides close up as the mesh did: every side of a piece is met, the other
// way, by exactly one side of another piece with the very same corners (or by none on the
// ground's border), of the same side of the cut unless it runs along the outline; no corner of
// any piece lies within a side of another (a T-junction).
void expectSeamless(const OvSeamPieces& pieces, const std::vector<V2>& outline, bool bordered, double tolerance)
{
  // Remembers the side of the cut with each triangle, because the check runs over both lists at
  // once and has to know when two neighbours were sorted differently.
  struct Piece
  {
    ToolTriangle corners;
    bool inside;
  };
  std::vector<Piece> all;
  for (const ToolTriangle& t : pieces.inside)
    all.push_back({t, true});
  for (const ToolTriangle& t : pieces.outside)
    all.push_back({t, false});
  std::vector<ToolVec> corners;
  for (const Piece& piece : all)
    corners.insert(corners.end(), piece.corners.begin(), piece.corners.end());
  auto onBorder = [&](const ToolVec& a, const ToolVec& b) {
    // A closed mesh has no border, so there every side needs a neighbour, even one lying at x = 0
    // or x = 10.
    if (!bordered)
      return false;
    for (double v : {0.0, 10.0})
      if ((std::fabs(a.x - v) < tolerance && std::fabs(b.x - v) < tolerance) ||
          (std::fabs(a.y - v) < tolerance && std::fabs(b.y - v) < tolerance))
        return true;
    return false;
  };
  // Looks at the side from above by setting the heights to 0. An upright side of a wall shrinks to
  // a point there and counts as along the outline if that point is on it.
  auto alongOutline = [&](const ToolVec& a, const ToolVec& b) {
    for (size_t j = 0; j < outline.size(); ++j) {
      const ToolVec c(outline[j].x, outline[j].y, 0);
      const ToolVec d(outline[(j + 1) % outline.size()].x, outline[(j + 1) % outline.size()].y, 0);
      // The tolerance is a length, while s and t are shares of the outline's side, so it is
      // divided by that side's length: 1e-4 on a side of length 8 becomes 1.25e-5.
      const double slack = tolerance / (d - c).getLength();
      double s, t;
      if (seamDistanceToSegment(ToolVec(a.x, a.y, 0), c, d, s) < tolerance &&
          seamDistanceToSegment(ToolVec(b.x, b.y, 0), c, d, t) < tolerance && s > -slack && s < 1 + slack &&
          t > -slack && t < 1 + slack)
        return true;
    }
    return false;
  };
  unsigned reported = 0;
  // Counts a failure and allows the first six to be written. It stands last in each condition, so
  // it is not called, and does not count, unless the checks before it have found something.
  auto report = [&]() { return ++reported <= 6; };
  for (const Piece& piece : all)
    for (unsigned k = 0; k < 3; ++k) {
      const ToolVec& a = piece.corners[k];
      const ToolVec& b = piece.corners[(k + 1) % 3];
      for (const ToolVec& p : corners) {
        double t;
        const double length = (b - a).getLength();
        // Finds a corner on the line of the side that is farther than the tolerance from both
        // ends. Multiplying by the length turns the shares back into distances, so the ends
        // themselves and corners that coincide with them are passed over. A side of no length
        // finds nothing, as its parameter is 0.
        if (seamDistanceToSegment(p, a, b, t) < tolerance && t * length > tolerance && (1 - t) * length > tolerance &&
            report())
          ADD_FAILURE() << "(" << p.x << ", " << p.y << ", " << p.z << ") lies within the side (" << a.x << ", " << a.y
                        << ", " << a.z << ")-(" << b.x << ", " << b.y << ", " << b.z << ")";
      }
      unsigned met = 0, metAcross = 0;
      // Partners must have exactly the same corners, with no tolerance. Points that two neighbours
      // computed separately and that differ in the last bit would leave a hairline gap, and it
      // would show here as a side met 0 times.
      for (const Piece& other : all)
        for (unsigned q = 0; q < 3; ++q)
          if (other.corners[q] == b && other.corners[(q + 1) % 3] == a) {
            ++met;
            metAcross += other.inside != piece.inside;
          }
      const bool border = onBorder(a, b);
      // A border side must have no partner and any other side just one. A count of 2 means that
      // pieces lie on top of each other.
      if ((border ? met != 0 : met != 1) && report())
        ADD_FAILURE() << "the side (" << a.x << ", " << a.y << ", " << a.z << ")-(" << b.x << ", " << b.y << ", " << b.z
                      << ") is met " << met << " time(s) the other way";
      // Neighbours on different sides of the cut are right only where the outline runs between
      // them. Elsewhere one of the two has been put into the wrong list.
      if (metAcross > 0 && !alongOutline(a, b) && report())
        ADD_FAILURE() << "the side (" << a.x << ", " << a.y << ", " << a.z << ")-(" << b.x << ", " << b.y << ", " << b.z
                      << ") parts the sides of the cut away from the outline";
    }
}

// Measures in space, so the walls of the box count as well, which areaOf leaves at 0.
double seamArea(const std::vector<ToolTriangle>& triangles)
{
  double sum = 0.0;
  for (const ToolTriangle& t : triangles)
    sum += 0.5 * (t[1] - t[0]).cross(t[2] - t[0]).getLength();
  return sum;
}

// Given in the unstretched mesh's coordinates, whose inner ground vertices lie at multiples of
// 2.5. The side from (1, 2) to (9, 8), for example, rises by 0.75 per unit and passes exactly
// through the vertex (5, 5), where six triangles meet.
const struct
{
  const char* name;
  std::vector<V2> outline;
} gSeamOutlines[] = {
    {"concave, corners in cells", {V2(1.2, 1.1), V2(8.7, 1.3), V2(8.9, 8.6), V2(5.1, 3.3), V2(1.4, 8.8)}},
    {"a side through a shared vertex", {V2(1, 2), V2(9, 8), V2(1, 8.5)}},
    {"a corner on a shared vertex", {V2(7.5, 2.5), V2(9.2, 6.1), V2(3.3, 8.8), V2(2.1, 3.9)}},
    {"zigzag over shared sides",
     {V2(1, 1), V2(9, 1), V2(9, 3), V2(4.2, 3.4), V2(5.8, 4.1), V2(4.3, 4.8), V2(5.7, 5.6), V2(4.4, 6.3), V2(9, 7),
      V2(9, 9), V2(1, 9)}},
    {"a notch over the border",
     {V2(-1, -1), V2(11, -1), V2(11, 4.3), V2(3.7, 5.05), V2(11, 5.8), V2(11, 11), V2(-1, 11)}},
    {"a band across", {V2(-1, 3.1), V2(11, 3.3), V2(11, 6.9), V2(-1, 6.7)}},
    {"a steep band clear of the centre and the corners", {V2(0.5, -1), V2(1.5, -1), V2(7.5, 11), V2(6.5, 11)}},
};

TEST(OvTriangleCutterTest, ASharedVertexMeshStaysWatertightWhereverTheOutlineRuns)
{
  for (const auto& o : gSeamOutlines)
    for (const bool box : {false, true}) {
      SCOPED_TRACE(::testing::Message() << o.name << (box ? ", box" : ", ground"));
      const OvSeamPieces pieces = cutSeamMesh(box ? seamBox() : seamGround(), o.outline, ToolVec(1, 1, 1));
      // Seen along the axis, the inside covers what the outline holds of the ground (twice
      // over the box: its top and its bottom); the walls of the box are seen edge-on.
      const double held = std::fabs(polygonArea(clipToTenSquare(o.outline)));
      // Looking down on the box, a point of the plane is covered by its top and its bottom, so
      // both expected areas double while the upright walls add nothing.
      const double layers = box ? 2.0 : 1.0;
      EXPECT_NEAR(layers * held, areaOf(pieces.inside), 1e-3);
      EXPECT_NEAR(layers * (100.0 - held), areaOf(pieces.outside), 1e-3);
      // The whole surface, whichever side it went to: the box has two faces of 100 and four walls
      // of 10 x 4, together 360.
      EXPECT_NEAR(box ? 360.0 : 100.0, seamArea(pieces.inside) + seamArea(pieces.outside), 1e-3);
      expectSeamless(pieces, o.outline, !box, 1e-4);
    }
}

// The same mesh and outline squeezed or stretched a thousandfold along one axis sort alike:
// the same pieces on each side, as watertight.
TEST(OvTriangleCutterTest, MeshesSqueezedAlongOneAxisAreSortedAsUnsqueezed)
{
  const struct
  {
    const char* name;
    ToolVec scale;
  } scales[] = {
      {"x by 1e-3", ToolVec(1e-3, 1, 1)}, {"x by 1e3", ToolVec(1e3, 1, 1)},   {"y by 1e-3", ToolVec(1, 1e-3, 1)},
      {"y by 1e3", ToolVec(1, 1e3, 1)},   {"z by 1e-3", ToolVec(1, 1, 1e-3)}, {"z by 1e3", ToolVec(1, 1, 1e3)},
  };
  for (const auto& o : gSeamOutlines)
    for (const bool box : {false, true}) {
      const OvSeamMesh mesh = box ? seamBox() : seamGround();
      // The unstretched result is made once for each outline and mesh and serves as the reference
      // for all six stretches.
      const OvSeamPieces plain = cutSeamMesh(mesh, o.outline, ToolVec(1, 1, 1));
      for (const auto& s : scales) {
        SCOPED_TRACE(::testing::Message() << o.name << (box ? ", box, " : ", ground, ") << s.name);
        const OvSeamPieces squeezed = cutSeamMesh(mesh, o.outline, s.scale);
        // Equal numbers of triangles show that the same decisions were taken along the way. A
        // tolerance that depended on the size along one axis could merge or drop a point and
        // change the count while the area hardly moved.
        EXPECT_EQ(plain.inside.size(), squeezed.inside.size());
        EXPECT_EQ(plain.outside.size(), squeezed.outside.size());
        EXPECT_NEAR(areaOf(plain.inside), areaOf(squeezed.inside), 1e-3);
        EXPECT_NEAR(areaOf(plain.outside), areaOf(squeezed.outside), 1e-3);
        EXPECT_NEAR(seamArea(plain.inside), seamArea(squeezed.inside), 1e-3);
        EXPECT_NEAR(seamArea(plain.outside), seamArea(squeezed.outside), 1e-3);
        expectSeamless(squeezed, o.outline, !box, 1e-4);
      }
    }
}

// A sliver straddling a side of the rectangle a few thousandths from it is no triangle lying
// along the side, however far the plane is squeezed or stretched along either axis: it is cut
// (or, without precision, dropped) as at its own scale.
TEST(OvTriangleCutterTest, ASliverNearASideIsCutAlikeAtEveryScale)
{
  const struct
  {
    const char* name;
    ToolTriangle corners;
  } slivers[] = {
      {"across the lower side", {ToolVec(-4, -0.004, 0), ToolVec(4, -0.004, 0), ToolVec(0, 0.006, 0)}},
      {"across the right side", {ToolVec(5.004, 1, 0), ToolVec(5.004, 9, 0), ToolVec(4.994, 5, 0)}},
  };
  // The unstretched scale has to stay first, because its result becomes the reference for the
  // others.
  const ToolVec scales[] = {ToolVec(1, 1, 1), ToolVec(1e-3, 1, 1), ToolVec(1e3, 1, 1), ToolVec(1, 1e-3, 1),
                            ToolVec(1, 1e3, 1)};
  for (const auto& sliver : slivers)
    for (const bool precise : {true, false}) {
      // Negative values mean that no reference has been taken yet; an area cannot be negative, so
      // the two cannot be confused.
      double plainInside = -1.0, plainOutside = -1.0;
      for (const ToolVec& scale : scales) {
        SCOPED_TRACE(::testing::Message() << sliver.name << (precise ? ", precise" : "") << ", scaled by (" << scale.x
                                          << ", " << scale.y << ")");
        auto stretch = [&](const ToolVec& p) { return ToolVec(p.x * scale.x, p.y * scale.y, p.z); };
        OvCutterProbe cutter;
        // The same rectangle as rectangleXY(-5, 0, 5, 10), stretched corner by corner along with
        // the sliver. The factors are positive, so it stays counter-clockwise.
        cutter.setCutPolygon({stretch(ToolVec(-5, 0, 0)), stretch(ToolVec(5, 0, 0)), stretch(ToolVec(5, 10, 0)),
                              stretch(ToolVec(-5, 10, 0))},
                             OvFoundation::eAxisZ);
        cutter.setCuttingPrecise(precise);
        std::unique_ptr<OvGraphics::OvPrimitive, void (*)(OvGraphics::OvPrimitive*)> triangle(
            oneTriangle(stretch(sliver.corners[0]), stretch(sliver.corners[1]), stretch(sliver.corners[2])),
            [](OvGraphics::OvPrimitive* p) { p->destroy(true); });
        const OvSplitResult result = splitOne(cutter, *triangle);
        // Stretching multiplies areas in the plane by scale.x x scale.y, and dividing by it makes
        // them comparable. Each sliver reaches 0.006 of its height of 0.01 into the rectangle, so
        // the inside is 0.6 x 0.6 x 0.04 = 0.0144 and the outside 0.0256 at every scale.
        const double inside = areaOf(result.inside) / (scale.x * scale.y);
        const double outside = areaOf(result.outside) / (scale.x * scale.y);
        if (!precise) {
          // Both lists have to be empty. A sliver taken for one that lies along the side would be
          // filed whole in one of them, and that mistake would otherwise depend on the scale.
          EXPECT_TRUE(result.inside.empty() && result.outside.empty()) << "a crossing triangle is dropped";
          continue;
        }
        EXPECT_FALSE(result.inside.empty());
        EXPECT_FALSE(result.outside.empty());
        EXPECT_NEAR(0.04, inside + outside, 1e-5) << "the sliver's whole area";
        if (plainInside < 0.0) {
          plainInside = inside;
          plainOutside = outside;
        }
        // As near as the corners' single precision allows.
        EXPECT_NEAR(plainInside, inside, 1e-5);
        EXPECT_NEAR(plainOutside, outside, 1e-5);
      }
    }
}

} // namespace OvTriangleCutterTestCases
