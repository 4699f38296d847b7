#include "MeshPackage/OvTessTriangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvTessTriangulatorTestCases {

using namespace OvFoundation;
using namespace OvGraphics;

namespace {

typedef OvTessTriangulator Tess;
typedef std::vector<OvVec3<double>> Points;

Points square(double x0, double y0, double side)
{
  return {{x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0}, {x0, y0 + side, 0}};
}

double coveredArea(const Points& vertices, const std::vector<unsigned int>& indices)
{
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const OvVec3<double>& a = vertices[indices[i]];
    const OvVec3<double>& b = vertices[indices[i + 1]];
    const OvVec3<double>& c = vertices[indices[i + 2]];
    area += 0.5 * std::fabs((b - a).cross(c - a).z);
  }
  return area;
}

const OvVec3<double> up(0, 0, 1);

} // namespace

TEST(OvTessTriangulatorTest, EveryWindingRuleCoversItsRegion)
{
  struct Row
  {
    const char* name;
    std::vector<Points> contours;
    double areas[5]; // odd, non-zero, positive, negative, absolute value at least two
  };
  // Both squares of the hole case run counter-clockwise: the hole's inside has winding number 2.
  // The bow tie's left lobe winds +1, its right lobe -1.
  const Row rows[] = {
      {"square", {square(0, 0, 2)}, {4, 4, 4, 0, 0}},
      {"concave", {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}}, {3, 3, 3, 0, 0}},
      {"hole", {square(0, 0, 4), square(1, 1, 2)}, {12, 16, 16, 0, 4}},
      {"bowtie", {{{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}}, {2, 2, 1, 1, 0}},
      {"clockwise", {{{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}}}, {4, 4, 0, 4, 0}},
      {"in line", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {0, 2, 0}}}, {4, 4, 4, 0, 0}},
      {"repeated", {{{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 2, 0}}}, {4, 4, 4, 0, 0}},
      {"touching",
       {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}, {0, 1, 0}}},
       {2, 2, 2, 0, 0}},
      {"clockwise hole", {square(0, 0, 4), {{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}}}, {12, 12, 12, 0, 0}},
  };
  for (const Row& row : rows) {
    for (int rule = Tess::eWindingOdd; rule <= Tess::eWindingAbsGeqTwo; ++rule) {
      SCOPED_TRACE(testing::Message() << row.name << " rule " << rule);
      Tess tess;
      for (const Points& contour : row.contours)
        tess.addContour(contour);
      ASSERT_TRUE(tess.triangulate(Tess::OvWindingRule(rule), &up, true, true));
      EXPECT_NEAR(coveredArea(tess.getOutputVertices(), tess.getOutputIndices()), row.areas[rule], 1e-9);
    }
  }
}

TEST(OvTessTriangulatorTest, RemappedOutputsKeepTheCallersNumbering)
{
  Tess tess;
  EXPECT_FALSE(tess.triangulate(Tess::eWindingOdd, &up, true, true));
  EXPECT_FALSE(tess.contour(Tess::eWindingOdd, &up));

  tess.addContour({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EXPECT_TRUE(tess.triangulate(Tess::eWindingOdd, &up, true, true));
  EXPECT_TRUE(tess.getOutputVertices().empty());
  EXPECT_TRUE(tess.getOutputIndices().empty());

  tess.clear();
  tess.addContour(square(0, 0, 4));
  tess.addContour(square(1, 1, 2));
  ASSERT_TRUE(tess.triangulate(Tess::eWindingOdd, &up, true, true));
  Points inputs = square(0, 0, 4);
  for (const OvVec3<double>& p : square(1, 1, 2))
    inputs.push_back(p);
  EXPECT_EQ(tess.getOutputVertices(), inputs);
  EXPECT_EQ(tess.getOutputIndices().size(), 24u);
  EXPECT_TRUE(tess.getOutputAddedVertices().empty());

  // Two overlapping squares cross at (2, 1) and (1, 2).
  tess.clear();
  tess.addContour(square(0, 0, 2));
  tess.addContour(square(1, 1, 2));
  ASSERT_TRUE(tess.triangulate(Tess::eWindingOdd, &up, true, true));
  ASSERT_EQ(tess.getOutputVertices().size(), 10u);
  ASSERT_EQ(tess.getOutputAddedVertices().size(), 2u);
  std::vector<OvVec3<double>> crossings(tess.getOutputVertices().begin() + 8, tess.getOutputVertices().end());
  std::sort(crossings.begin(), crossings.end(),
            [](const OvVec3<double>& a, const OvVec3<double>& b) { return a.x < b.x; });
  EXPECT_EQ(crossings, (Points{{1, 2, 0}, {2, 1, 0}}));
  std::vector<uint32_t> indices;
  for (const Tess::_OvAddedVertex& record : tess.getOutputAddedVertices()) {
    indices.push_back(record.mIndex);
    double weights = 0;
    for (int k = 0; k < 4; ++k) {
      EXPECT_LT(record.mSourceIndices[k], 8u);
      weights += record.mWeights[k];
    }
    EXPECT_NEAR(weights, 1.0, 1e-6);
    // The created vertex is the weighted sum of its sources.
    OvVec3<double> sum;
    for (int k = 0; k < 4; ++k)
      sum += tess.getOutputVertices()[record.mSourceIndices[k]] * record.mWeights[k];
    EXPECT_NEAR(sum.x, tess.getOutputVertices()[record.mIndex].x, 1e-6);
    EXPECT_NEAR(sum.y, tess.getOutputVertices()[record.mIndex].y, 1e-6);
  }
  std::sort(indices.begin(), indices.end());
  EXPECT_EQ(indices, (std::vector<uint32_t>{8, 9}));
  EXPECT_NEAR(coveredArea(tess.getOutputVertices(), tess.getOutputIndices()), 6.0, 1e-9);
  ASSERT_TRUE(tess.triangulate(Tess::eWindingNonZero, &up, true, true));
  EXPECT_NEAR(coveredArea(tess.getOutputVertices(), tess.getOutputIndices()), 7.0, 1e-9);

  // Without recording the crossings still follow the inputs, and no record is kept.
  ASSERT_TRUE(tess.triangulate(Tess::eWindingOdd, &up, false, true));
  EXPECT_EQ(tess.getOutputVertices().size(), 10u);
  EXPECT_TRUE(tess.getOutputAddedVertices().empty());
  // In the tessellator's own numbering the records name output vertices too.
  ASSERT_TRUE(tess.triangulate(Tess::eWindingOdd, nullptr, true, false));
  EXPECT_EQ(tess.getOutputAddedVertices().size(), 2u);
  for (const Tess::_OvAddedVertex& record : tess.getOutputAddedVertices())
    EXPECT_LT(record.mIndex, tess.getOutputVertices().size());
  EXPECT_NEAR(coveredArea(tess.getOutputVertices(), tess.getOutputIndices()), 6.0, 1e-9);
}

TEST(OvTessTriangulatorTest, ContoursByIndexAndBoundaries)
{
  Tess tess;
  tess.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  EXPECT_FALSE(tess.addContour(OvVec2<int>(0, 2)));
  EXPECT_FALSE(tess.addContour(OvVec2<int>(2, 3)));
  EXPECT_TRUE(tess.addContour(OvVec2<int>(0, 3)));
  ASSERT_TRUE(tess.triangulate(Tess::eWindingOdd, &up, false, true));
  EXPECT_EQ(tess.getOutputIndices().size(), 3u);

  tess.clear();
  tess.addContour(square(0, 0, 4));
  tess.addContour(square(1, 1, 2));
  ASSERT_TRUE(tess.contour(Tess::eWindingOdd, &up));
  ASSERT_EQ(tess.getOutputContours().size(), 2u);
  EXPECT_EQ(tess.getOutputContours()[0].x, 0);
  EXPECT_EQ(tess.getOutputContours()[1].y, 8);
  EXPECT_NEAR(coveredArea(tess.getOutputVertices(), tess.getOutputIndices()), 12.0, 1e-9);
  EXPECT_TRUE(tess.getOutputAddedVertices().empty());

  // A copy has its own tessellator and the same input.
  Tess copy(tess);
  ASSERT_TRUE(copy.triangulate(Tess::eWindingOdd, &up, false, true));
  EXPECT_NEAR(coveredArea(copy.getOutputVertices(), copy.getOutputIndices()), 12.0, 1e-9);
}

TEST(OvTessTriangulatorTest, ContoursBeyondVerticesSetAgainAreRefused)
{
  // Vertices set again after the contours were added hold fewer points than the contours name:
  // both ways of running refuse, with nothing in the outputs, instead of reading past the list.
  for (bool boundary : {false, true}) {
    SCOPED_TRACE(boundary ? "contour" : "triangulate");
    Tess tess;
    tess.addContour(square(0, 0, 4));
    tess.addContour(square(10, 0, 4));
    tess.setVertices(square(0, 0, 4));
    EXPECT_FALSE(boundary ? tess.contour(Tess::eWindingOdd, &up)
                          : tess.triangulate(Tess::eWindingOdd, &up, true, true));
    EXPECT_TRUE(tess.getOutputIndices().empty());
    EXPECT_TRUE(tess.getOutputVertices().empty());

    // With the vertices back, the same contours run.
    Points both = square(0, 0, 4);
    const Points second = square(10, 0, 4);
    both.insert(both.end(), second.begin(), second.end());
    tess.setVertices(both);
    ASSERT_TRUE(boundary ? tess.contour(Tess::eWindingOdd, &up) : tess.triangulate(Tess::eWindingOdd, &up, true, true));
    EXPECT_NEAR(coveredArea(tess.getOutputVertices(), tess.getOutputIndices()), 32.0, 1e-9);
  }
}

TEST(OvTessTriangulatorTest, CornersOrNormalsThatAreNoNumbersAreRefused)
{
  // A corner (inserted on the square's right side) or a normal that is not a number, or
  // infinite: both ways of running refuse, with nothing in the outputs, and the next run of
  // sound input still triangulates.
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const struct
  {
    const char* name;
    OvVec3<double> corner;
    OvVec3<double> normal;
  } cases[] = {
      {"corner x not a number", {nan, 2, 0}, up},
      {"corner z infinite", {4, 2, -inf}, up},
      {"normal not a number", {4, 2, 0}, {0, nan, 1}},
      {"normal infinite", {4, 2, 0}, {0, 0, inf}},
  };
  for (const auto& c : cases)
    for (bool boundary : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (boundary ? ", contour" : ", triangulate"));
      Tess tess;
      Points points = square(0, 0, 4);
      points.insert(points.begin() + 2, c.corner);
      tess.addContour(points);
      EXPECT_FALSE(boundary ? tess.contour(Tess::eWindingOdd, &c.normal)
                            : tess.triangulate(Tess::eWindingOdd, &c.normal, true, true));
      EXPECT_TRUE(tess.getOutputIndices().empty());
      EXPECT_TRUE(tess.getOutputVertices().empty());

      // The same corners with the middle of the right side in place of the bad one.
      points[2] = OvVec3<double>(4, 2, 0);
      tess.setVertices(points);
      ASSERT_TRUE(boundary ? tess.contour(Tess::eWindingOdd, &up)
                           : tess.triangulate(Tess::eWindingOdd, &up, true, true));
      EXPECT_NEAR(coveredArea(tess.getOutputVertices(), tess.getOutputIndices()), 16.0, 1e-9);
    }
}

} // namespace OvTessTriangulatorTestCases
