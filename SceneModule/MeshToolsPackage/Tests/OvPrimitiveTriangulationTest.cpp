/*
 * Checks how the builder's addPolygon splits an outline into triangles with its two algorithms,
 * tessellation and Delaunay. Outlines are lists of plane points that record feeds to the builder,
 * and the triangles are read back and compared with small geometric functions written here,
 * independent of the builder. Those give the signed area, the even-odd inside test and the
 * distance to the nearest side. Since record stores each corner's plane position as its texture
 * coordinate, a created vertex is interpolated correctly exactly when both agree. The later tests
 * cover crossings, refused outlines, bad vertex numbers and nearly equal corners.
 */
#include "OvMeshToolsTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPrimitiveTriangulationTestCases {

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using Testing::OvPrimitiveHolder;
typedef OvPrimitiveBuilder Builder;
// Corners in order, with the side from the last to the first implied. Kept in double, while the
// builder receives floats, so comparisons with it need a tolerance.
typedef std::vector<OvVec2<double>> Outline;

class OvPrimitiveTriangulationTest : public Testing::OvMeshToolsTest
{
protected:
  // Records the outline's corners at height z, the texture coordinate of each equal to its
  // plane position, and adds the polygon over them.
  void record(Builder& builder, const Outline& outline, float z = 0.0f)
  {
    std::vector<int> indices;
    for (const OvVec2<double>& p : outline) {
      // Set before addVertex, because a vertex takes the attributes that are current when it is
      // added.
      builder.setCurrentTexCoord(OvVec2<float>(float(p.x), float(p.y)));
      // The count before adding is the number the next vertex will get, so the polygon is also
      // right if the builder already holds vertices.
      indices.push_back(int(builder.getNbVertices()));
      builder.addVertex(float(p.x), float(p.y), z);
    }
    builder.addPolygon(indices);
  }
};

// Sums the cross products of successive corners and halves the result: positive for
// counter-clockwise outlines, negative for clockwise ones. The unit square (0,0), (1,0), (1,1),
// (0,1) gives (0 + 1 + 1 + 0) / 2 = 1.
double signedArea(const Outline& outline)
{
  double area = 0.0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const OvVec2<double>& a = outline[i];
    const OvVec2<double>& b = outline[(i + 1) % outline.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2.0;
}

// Counts the sides met by a ray from the point towards larger x; an odd count means inside. A
// region wound twice, like the middle of a pentagram, therefore counts as outside, and the
// direction of the outline does not matter.
bool insideOutline(const Outline& outline, double x, double y)
{
  bool inside = false;
  // j trails i by one and starts at the last corner, which brings in the closing side.
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const OvVec2<double>& a = outline[i];
    const OvVec2<double>& b = outline[j];
    // The comparison of the two heights is strict on one side only, so a corner at exactly y is
    // not counted for both of its sides. It also skips level sides, whose b.y - a.y of 0 would be
    // the divisor.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

// Twice the signed area of the triangle a, b, (x, y): above 0 when the point lies left of the way
// from a to b. The floats are widened before subtracting, to keep rounding small.
double cross(const OvVec3<float>& a, const OvVec3<float>& b, double x, double y)
{
  return (double(b.x) - a.x) * (y - a.y) - (double(b.y) - a.y) * (x - a.x);
}

// The smallest distance from the point to any side, the closing one included.
double distanceToOutline(const Outline& outline, double x, double y)
{
  double best = 1e300;
  for (size_t i = 0; i < outline.size(); ++i) {
    const OvVec2<double>& a = outline[i];
    const OvVec2<double>& b = outline[(i + 1) % outline.size()];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    // The foot of the perpendicular as a fraction of the side, clamped to its two ends. A repeated
    // corner makes a side of length 0, which is treated as a point to avoid dividing by 0.
    const double t = l2 > 0 ? std::max(0.0, std::min(1.0, ((x - a.x) * dx + (y - a.y) * dy) / l2)) : 0.0;
    best = std::min(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
  }
  return best;
}

// A band 0.25 wide that winds one and a half turns outwards, with 2 * (steps + 1) corners. The
// radius grows by 0.3 * 2 * pi, about 1.88, per turn, so the arms do not touch. With 9 steps the
// corners lie 60 degrees apart, which makes the sides long.
Outline spiral(int steps)
{
  Outline outer, inner;
  for (int k = 0; k <= steps; ++k) {
    const double angle = 3.0 * 3.141592653589793 * k / steps;
    const double radius = 1.0 + 0.3 * angle;
    outer.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    inner.emplace_back((radius - 0.25) * std::cos(angle), (radius - 0.25) * std::sin(angle));
  }
  // The inner edge is walked backwards, so the outline runs out along one edge and home along the
  // other without crossing itself.
  outer.insert(outer.end(), inner.rbegin(), inner.rend());
  return outer;
}

// Seven tips at radius 2 with seven reflex corners at radius 0.7 between them, counter-clockwise.
Outline star()
{
  Outline outline;
  for (int k = 0; k < 14; ++k) {
    const double angle = 2.0 * 3.141592653589793 * k / 14;
    const double radius = k % 2 == 0 ? 2.0 : 0.7;
    outline.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return outline;
}

struct Shape
{
  const char* name;
  Outline outline;
  // Corners in line, which the tessellator may join by triangles of no area.
  bool inLine = false;
};

// Outlines that touch themselves at most, without crossing, so that their signed area equals the
// area to be covered. Each one runs with both algorithms.
std::vector<Shape> shapes()
{
  // An L of area 5. Read backwards it covers the same region with a signed area of -5.
  const Outline l{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
  return {
      {"convex", {{0, 0}, {2, 0}, {3, 1}, {2, 2.5}, {0.5, 2}, {-0.5, 1}}},
      {"concave", l},
      {"clockwise", Outline(l.rbegin(), l.rend())},
      // The first turn decides the plane's orientation: at a reflex corner it is the outline's
      // opposite.
      {"reflex first corner", {{3, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}, {3, 0}}},
      {"clockwise from a reflex corner", {{1, 3}, {1, 1}, {3, 1}, {3, 0}, {0, 0}, {0, 3}}},
      {"spiral", spiral(60)},
      // Long sides with corners of the other arm close by: the sides cross Delaunay edges.
      {"coarse spiral", spiral(9)},
      // A corner just inside the middle of the long first side.
      {"notch", {{0, 0}, {4, 0}, {4, 2}, {2, 0.04}, {0, 2}}},
      {"star", star()},
      {"repeated corner", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
      // A hole reached by a side run in and out again, and an outline through one corner twice.
      {"keyhole", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}},
      {"two squares at a corner", {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}}},
      // Corners in line: along every side, at the start, and on both sides of a notch.
      {"corners on the sides",
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {1.5, 3}, {0, 3}, {0, 1.5}},
       true},
      {"first three corners in line", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
      {"notch of corners in line",
       {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {1, 3}, {0, 3}},
       true},
      // A notch whose tip touches the bottom side's middle.
      {"tip on a side", {{0, 0}, {1.5, 0}, {3, 0}, {3, 3}, {2, 3}, {1.5, 0}, {1, 3}, {0, 3}}, true},
  };
}

struct Algorithm
{
  const char* name;
  Builder::OvTriangulatorAlgorithm value;
};
const Algorithm cAlgorithms[] = {{"tess", Builder::eTess}, {"delaunay", Builder::eDelaunay}};

// Three checks complement each other: every triangle turns the outline's way, the areas add up to
// the outline's, and each point of a grid is covered once inside and not at all outside. The area
// alone would miss an overlap that makes up for a gap of the same size.
TEST_F(OvPrimitiveTriangulationTest, BothAlgorithmsCoverEveryOutlineOnceTurningItsWay)
{
  for (const Algorithm& algorithm : cAlgorithms) {
    for (const Shape& shape : shapes()) {
      SCOPED_TRACE(std::string(algorithm.name) + " " + shape.name);
      OvPrimitiveHolder primitive(Builder::create("P3fT02f"));
      Builder builder(algorithm.value);
      ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
      // A height other than 0 shows that the triangles stay in the polygon's plane.
      record(builder, shape.outline, 5.0f);
      EXPECT_TRUE(reports().empty());
      const double expected = signedArea(shape.outline);
      // Multiplying by this sign lets one set of "greater than 0" tests serve both directions.
      const double sign = expected < 0 ? -1.0 : 1.0;
      double area = 0.0;
      std::vector<std::array<OvVec3<float>, 3>> triangles;
      for (unsigned t = 0; t < builder.getNumberOfTriangles(); ++t) {
        unsigned int v[3];
        ASSERT_TRUE(builder.getTriangleVertices(t, v));
        std::array<OvVec3<float>, 3> corners;
        for (unsigned k = 0; k < 3; ++k) {
          ASSERT_LT(v[k], builder.getNbVertices());
          corners[k] = builder.getVertexPosition(v[k]);
          EXPECT_EQ(corners[k].z, 5.0f);
        }
        const double twice = cross(corners[0], corners[1], corners[2].x, corners[2].y);
        // Triangles of no area are let through only for shapes with corners in line, and only when
        // the area is exactly 0; one that turns the wrong way fails for every shape.
        if (!(shape.inLine && twice == 0.0)) {
          EXPECT_GT(twice * sign, 0.0) << "triangle " << t << " turns the outline's way";
        }
        area += twice / 2.0;
        triangles.push_back(corners);
      }
      EXPECT_NEAR(area, expected, 1e-5 * std::fabs(expected));
      // Points of a grid off the corners' coordinates.
      for (double x = -3.013; x < 4.0; x += 0.127) {
        // The odd start and step keep the points off sides at round coordinates. A point on an
        // edge shared by two triangles would fail the strict tests of both and look uncovered.
        for (double y = -3.007; y < 4.0; y += 0.131) {
          int covered = 0;
          for (const auto& c : triangles) {
            const double a = cross(c[0], c[1], x, y) * sign, b = cross(c[1], c[2], x, y) * sign,
                         d = cross(c[2], c[0], x, y) * sign;
            covered += a > 0 && b > 0 && d > 0;
          }
          // Exactly 1 inside, so an overlap fails just as a hole does.
          ASSERT_EQ(covered, insideOutline(shape.outline, x, y) ? 1 : 0) << x << " " << y;
        }
      }
      if (algorithm.value == Builder::eDelaunay && std::string(shape.name) == "notch") {
        // Five corners go in, and the first side passes close under the corner at (2, 0.04);
        // keeping that side takes at least one additional vertex.
        EXPECT_GT(builder.getNbVertices(), shape.outline.size()) << "the long side crosses an edge";
      }
      // Vertices made on the outline lie on it, their texture coordinates interpolated.
      for (unsigned v = unsigned(shape.outline.size()); v < builder.getNbVertices(); ++v) {
        const OvVec3<float> p = builder.getVertexPosition(v);
        EXPECT_LT(distanceToOutline(shape.outline, p.x, p.y), 1e-5) << v;
        EXPECT_NEAR(builder.getVertexTexCoord(v).x, p.x, 1e-5);
        EXPECT_NEAR(builder.getVertexTexCoord(v).y, p.y, 1e-5);
      }
      builder.end();
    }
  }
}

// Where an outline crosses itself, the regions enclosed an odd number of times are kept: the
// points of the pentagram are filled and its middle stays empty.
TEST_F(OvPrimitiveTriangulationTest, TessellationKeepsTheOddRegionsOfCrossingOutlines)
{
  // Every crossing makes a vertex; the records come sorted by their sources, not in the order
  // of their numbers.
  struct Row
  {
    const char* name;
    Outline outline;
    // Number of crossings, each of which must add exactly one vertex.
    unsigned nbCreated;
  };
  // In the capped bow tie, the sides from (0,0) to (3,2) and from (3,0) to (0,2) cross at (1.5,
  // 1); no other sides cross.
  std::vector<Row> rows = {{"pentagram", {}, 5}, {"capped bow tie", {{0, 0}, {3, 2}, {3, 0}, {0, 2}, {-1, 1}}, 1}};
  for (int k = 0; k < 5; ++k) {
    // Starts at the top and advances 4 * pi / 5, or 144 degrees, per corner. Skipping one of the
    // five points each time gives five sides with five crossings.
    const double angle = 3.141592653589793 / 2 + 2 * 2 * 3.141592653589793 * k / 5;
    rows[0].outline.emplace_back(2.5 * std::cos(angle), 2.5 * std::sin(angle));
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPrimitiveHolder primitive(Builder::create("P3fT02f"));
    Builder builder;
    ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    record(builder, row.outline);
    EXPECT_TRUE(reports().empty());
    const unsigned nbCorners = unsigned(row.outline.size());
    ASSERT_EQ(builder.getNbVertices(), nbCorners + row.nbCreated);
    for (unsigned v = nbCorners; v < builder.getNbVertices(); ++v) {
      const OvVec3<float> p = builder.getVertexPosition(v);
      EXPECT_LT(distanceToOutline(row.outline, p.x, p.y), 1e-5) << v;
      EXPECT_NEAR(builder.getVertexTexCoord(v).x, p.x, 1e-5) << v;
      EXPECT_NEAR(builder.getVertexTexCoord(v).y, p.y, 1e-5) << v;
    }
    for (double x = -3.013; x < 4.0; x += 0.127) {
      for (double y = -3.007; y < 4.0; y += 0.131) {
        int covered = 0;
        for (unsigned t = 0; t < builder.getNumberOfTriangles(); ++t) {
          unsigned int v[3];
          builder.getTriangleVertices(t, v);
          const OvVec3<float> a = builder.getVertexPosition(v[0]), b = builder.getVertexPosition(v[1]),
                              c = builder.getVertexPosition(v[2]);
          // Taken from each triangle by itself, since the lobes of a crossing outline turn
          // opposite ways; this test asks for coverage, not for direction.
          const double sign = cross(a, b, c.x, c.y) < 0 ? -1.0 : 1.0;
          covered += cross(a, b, x, y) * sign > 0 && cross(b, c, x, y) * sign > 0 && cross(c, a, x, y) * sign > 0;
        }
        // insideOutline follows the same odd rule, so it expects 0 in the middle of the pentagram.
        ASSERT_EQ(covered, insideOutline(row.outline, x, y) ? 1 : 0) << x << " " << y;
      }
    }
    builder.end();
  }
}

// The simplest case must stay minimal with both algorithms: no added vertex and a single diagonal.
TEST_F(OvPrimitiveTriangulationTest, AConvexQuadIsTwoTrianglesOverItsCorners)
{
  for (const Algorithm& algorithm : cAlgorithms) {
    SCOPED_TRACE(algorithm.name);
    OvPrimitiveHolder primitive(Builder::create("P3f"));
    Builder builder(algorithm.value);
    ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    record(builder, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(builder.getNbVertices(), 4u);
    EXPECT_EQ(builder.getNumberOfTriangles(), 2u);
    builder.end();
    // Read after end(), to see that the primitive itself received the two triangles the builder
    // counted.
    EXPECT_EQ(primitive->getPolygonBuffer()->getNbTriangles(), 2u);
    EXPECT_TRUE(reports().empty());
  }
}

// A created vertex must get every attribute of the format, blended from the ends of both crossing
// sides, and not just a position.
TEST_F(OvPrimitiveTriangulationTest, ABowTieGetsOneVertexAtItsCrossingWithInterpolatedAttributes)
{
  OvPrimitiveHolder primitive(Builder::create("P3fNfC4BT02f"));
  Builder builder;
  ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
  // In this order the sides 0-1 and 2-3 are the diagonals of a square and cross at (1, 1), the
  // middle of both.
  const OvVec3<float> corners[4] = {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}};
  const OvColor colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 1}, {1, 1, 1, 0}};
  for (unsigned k = 0; k < 4; ++k) {
    // Coordinates (k, 2k) average to (0 + 1 + 2 + 3) / 4 = 1.5 and (0 + 2 + 4 + 6) / 4 = 3.
    builder.setCurrentTexCoord(OvVec2<float>(float(k), float(2 * k)));
    // Corner 0 points along x, corner 1 along y, and corners 2 and 3 along z. The quarters add up
    // to (0.25, 0.25, 0.5), which is expected as it is, not scaled to length 1.
    builder.setCurrentNormal(float(k == 0), float(k == 1), float(k >= 2));
    builder.setCurrentColor(colors[k]);
    builder.addVertex(corners[k]);
  }
  std::vector<int> outline{0, 1, 2, 3};
  builder.addPolygon(outline);
  EXPECT_TRUE(reports().empty());
  ASSERT_EQ(builder.getNbVertices(), 5u);
  const OvVec3<float> crossing = builder.getVertexPosition(4);
  EXPECT_NEAR(crossing.x, 1.0f, 1e-6);
  EXPECT_NEAR(crossing.y, 1.0f, 1e-6);
  EXPECT_NEAR(crossing.z, 0.0f, 1e-6);
  // Each of the four corners weighs a quarter.
  const OvVec3<float> texCoord = builder.getVertexTexCoord(4);
  EXPECT_NEAR(texCoord.x, 1.5f, 1e-5);
  EXPECT_NEAR(texCoord.y, 3.0f, 1e-5);
  const OvVec3<float> normal = builder.getVertexNormal(4);
  EXPECT_NEAR(normal.x, 0.25f, 1e-5);
  EXPECT_NEAR(normal.y, 0.25f, 1e-5);
  EXPECT_NEAR(normal.z, 0.5f, 1e-5);
  const OvColor color = builder.getVertexColor(4);
  // Each channel is 1 in two of the four colours, so the mean is 0.5. The tolerance is wider
  // because the format stores colours in bytes, and half of 255 is not a whole number.
  EXPECT_NEAR(color.getRed(), 0.5f, 0.01f);
  EXPECT_NEAR(color.getGreen(), 0.5f, 0.01f);
  EXPECT_NEAR(color.getBlue(), 0.5f, 0.01f);
  EXPECT_NEAR(color.getAlpha(), 0.5f, 0.01f);
  // One triangle per lobe, between the crossing and one upright side of the square, so vertex 4
  // must appear in both.
  ASSERT_EQ(builder.getNumberOfTriangles(), 2u);
  for (unsigned t = 0; t < 2; ++t) {
    unsigned int v[3];
    builder.getTriangleVertices(t, v);
    EXPECT_TRUE(v[0] == 4 || v[1] == 4 || v[2] == 4) << t;
  }
  builder.end();
}

// A refusal gives a single message and no indices, while the four corners recorded before
// addPolygon stay in the builder.
TEST_F(OvPrimitiveTriangulationTest, OutlinesWithoutAPlaneOrWithoutWidthAreRefused)
{
  struct Row
  {
    const char* name;
    Builder::OvTriangulatorAlgorithm algorithm;
    Outline outline;
  };
  // The 1e-20 offsets survive as floats, so that outline is not exactly straight; it has to be
  // refused for being too thin.
  const Row rows[] = {
      {"collinear tess", Builder::eTess, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"collinear delaunay", Builder::eDelaunay, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"one point delaunay", Builder::eDelaunay, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {"no width delaunay", Builder::eDelaunay, {{0, 0}, {1e-20, 1}, {0, 2}, {1e-20, 3}}},
      // A corner that is not a number, or infinitely far, lies in no plane.
      {"not a number tess", Builder::eTess, {{0, 0}, {1, 0}, {std::nan(""), 1}, {0, 1}}},
      {"not a number delaunay", Builder::eDelaunay, {{0, 0}, {1, 0}, {std::nan(""), 1}, {0, 1}}},
      {"infinite tess", Builder::eTess, {{0, 0}, {1, 0}, {1, HUGE_VAL}, {0, 1}}},
      {"infinite delaunay", Builder::eDelaunay, {{0, 0}, {1, 0}, {1, -HUGE_VAL}, {0, 1}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvPrimitiveHolder primitive(Builder::create("P3f"));
    Builder builder(row.algorithm);
    ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
    record(builder, row.outline);
    // Comparing the whole list also fails if the same outline is reported twice.
    EXPECT_EQ(reports(), std::vector<std::string>{"OvPrimitiveBuilder => Unable to triangulate"});
    EXPECT_EQ(builder.getNbVertices(), 4u);
    EXPECT_EQ(builder.getNbIndices(), 0u);
    builder.end();
  }
}

// A polygon that names a vertex the builder does not have is refused as a whole, with nothing
// drawn from its valid corners.
TEST_F(OvPrimitiveTriangulationTest, CornersNamingNoRecordedVertexAreRefused)
{
  struct Row
  {
    const char* name;
    std::vector<int> polygon;
  };
  // Four vertices are recorded, so 0 to 3 are valid. The rows try -1, then 4 as the first number
  // too high, and then a value close to the largest int.
  const Row rows[] = {
      {"negative", {0, 1, -1, 3}},
      {"past the last vertex", {0, 1, 2, 4}},
      {"far past it", {0, 0x7FFFFFF0, 2, 3}},
  };
  for (Builder::OvTriangulatorAlgorithm algorithm : {Builder::eTess, Builder::eDelaunay})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (algorithm == Builder::eTess ? ", tess" : ", delaunay"));
      OvPrimitiveHolder primitive(Builder::create("P3f"));
      Builder builder(algorithm);
      ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
      // Records the unit square (0,0), (1,0), (1,1), (0,1), a sound outline in itself, so that the
      // polygon's numbers are the only thing wrong.
      for (unsigned v = 0; v < 4; ++v)
        builder.addVertex(float(v == 1 || v == 2), float(v >= 2), 0.0f);
      std::vector<int> polygon = row.polygon;
      builder.addPolygon(polygon);
      EXPECT_EQ(reports(), std::vector<std::string>{"OvPrimitiveBuilder => Unable to triangulate"});
      EXPECT_EQ(builder.getNbVertices(), 4u);
      EXPECT_EQ(builder.getNbIndices(), 0u);
      builder.end();
    }
}

// Delaunay triangulation treats corners that nearly coincide as one point, which spares it sliver
// triangles between them.
TEST_F(OvPrimitiveTriangulationTest, DelaunayCornersWithinTheToleranceShareOneVertex)
{
  OvPrimitiveHolder primitive(Builder::create("P3f"));
  Builder builder(Builder::eDelaunay);
  ASSERT_TRUE(builder.begin(primitive.get(), Builder::cAll));
  // The last corner is 1e-30 away from the first, which a float still tells from 0, so the two are
  // close but not equal.
  record(builder, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1e-30, 1e-30}});
  EXPECT_TRUE(reports().empty());
  // The near corner keeps its own record as vertex 4, even though no triangle uses it: four
  // corners, the near one, and nothing else.
  EXPECT_EQ(builder.getNbVertices(), 5u) << "no point created";
  ASSERT_EQ(builder.getNumberOfTriangles(), 2u);
  for (unsigned t = 0; t < 2; ++t) {
    unsigned int v[3];
    builder.getTriangleVertices(t, v);
    for (unsigned k = 0; k < 3; ++k)
      EXPECT_LT(v[k], 4u) << "the near corner is the first one's vertex";
  }
  builder.end();
}

} // namespace OvPrimitiveTriangulationTestCases
