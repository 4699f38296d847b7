#include "GraphicsPackage/OvGraphicsDevice.h"
#include "MeshToolsPackage/OvPrimitiveTools.h"
#include "OvClipSpaceDeviceTest.h"
#include "OvQuadPrimitive.h"
#include "OvResourceTestSupport.h"
#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"
#include "ResourcePackage/OvIntersectionContext.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvPrimitiveDrawnHitTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvRay;
using OvFoundation::OvVec3;
typedef OvPolygonIndexRange Range;

const unsigned cSize = 48;

struct Point
{
  double x;
  double y;
};

struct Shape
{
  const char* name;
  std::vector<Point> points; // clip-space positions, z = 0
  std::vector<uint32_t> indices;
  std::vector<Range> ranges;
  OvFoundation::OvBaseType indexType;
  // Indices generated as a sequence instead (the list above is then left empty), of the
  // given spare (the step less one) and start.
  bool sequential = false;
  uint16_t spare = 0;
  uint16_t start = 0;
  // Ranges written over the ones above in place once the primitive is made, as particle
  // systems do, with no signal: the primitive does not lengthen its sequence for them.
  std::vector<Range> edited = {};
};

// Each kind of range, with counts that leave indices over, joins made of repeated indices and
// triangles of both windings.
const Shape cShapes[] = {
    // Two triangles of opposite winding; the seventh index makes no triangle.
    {"triangles",
     {{-0.9, -0.9}, {0.0, -0.9}, {-0.9, 0.1}, {0.1, 0.1}, {0.1, 0.9}, {0.9, 0.1}, {0.9, 0.9}},
     {0, 1, 2, 3, 4, 5, 6},
     {Range(Range::eTriangles, 0, 7)},
     OvFoundation::UInt16},
    // Two strips joined by repeating the last index of one and the first of the other.
    {"joined strips",
     {{-0.9, -0.8},
      {-0.9, -0.2},
      {-0.4, -0.8},
      {-0.4, -0.2},
      {0.1, -0.8},
      {0.2, 0.2},
      {0.2, 0.9},
      {0.9, 0.2},
      {0.9, 0.9}},
     {0, 1, 2, 3, 4, 4, 5, 5, 7, 6, 8},
     {Range(Range::eTriangleStrip, 0, 11)},
     OvFoundation::UInt8},
    {"fan",
     {{0.0, 0.0}, {0.9, -0.2}, {0.7, 0.7}, {-0.1, 0.9}, {-0.8, 0.4}, {-0.7, -0.8}},
     {0, 1, 2, 3, 4, 5},
     {Range(Range::eTriangleFan, 0, 6)},
     OvFoundation::UInt32},
    // Two quads, the second one clockwise; the last two indices make no quad.
    {"quads",
     {{-0.9, -0.9},
      {-0.1, -0.8},
      {-0.2, -0.1},
      {-0.8, -0.2},
      {0.1, 0.1},
      {0.2, 0.9},
      {0.9, 0.8},
      {0.8, 0.2},
      {0.9, -0.9},
      {0.5, -0.3}},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
     {Range(Range::eQuads, 0, 10)},
     OvFoundation::UInt16},
    // An odd count: the last index makes no quad, so no triangle either.
    {"quad strip of an odd count",
     {{-0.9, -0.9}, {-0.9, -0.3}, {-0.3, -0.9}, {-0.3, -0.3}, {0.3, -0.9}, {0.3, -0.3}, {0.9, 0.9}},
     {0, 1, 2, 3, 4, 5, 6},
     {Range(Range::eQuadStrip, 0, 7)},
     OvFoundation::UInt16},
    {"quad strip",
     {{-0.9, 0.2}, {-0.9, 0.9}, {-0.2, 0.1}, {-0.3, 0.8}, {0.4, 0.2}, {0.3, 0.9}, {0.9, 0.0}, {0.8, 0.7}},
     {0, 1, 2, 3, 4, 5, 6, 7},
     {Range(Range::eQuadStrip, 0, 8)},
     OvFoundation::UInt32},
    // Several ranges over one index buffer, one of them empty and a quad strip of three
    // indices, one short of a quad.
    {"ranges of several kinds",
     {{-0.9, -0.9},
      {-0.2, -0.9},
      {-0.9, -0.2},
      {0.2, -0.9},
      {0.9, -0.9},
      {0.2, -0.2},
      {0.9, -0.2},
      {-0.9, 0.2},
      {-0.2, 0.2},
      {-0.5, 0.9},
      {0.2, 0.2},
      {0.2, 0.9},
      {0.9, 0.5}},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
     {Range(Range::eTriangles, 0, 3), Range(Range::eTriangleStrip, 3, 4), Range(Range::eTriangles, 7, 0),
      Range(Range::eTriangleFan, 7, 3), Range(Range::eQuadStrip, 10, 3)},
     OvFoundation::UInt16},
    // Generated indices, drawn without an index list: a strip, then a fan.
    {"sequence",
     {{-0.9, -0.9},
      {-0.9, -0.1},
      {-0.2, -0.8},
      {-0.1, 0.0},
      {0.5, -0.9},
      {0.2, 0.2},
      {0.9, 0.3},
      {0.6, 0.9},
      {0.0, 0.8},
      {-0.8, 0.5}},
     {},
     {Range(Range::eTriangleStrip, 0, 5), Range(Range::eTriangleFan, 5, 5)},
     OvFoundation::UInt32,
     true},
};

// The table above; the sequence again from a start and with longer steps, the vertices it
// skips scattered over the canvas; and two quads named by signed indices above their positive
// range, which the device reads from their bits as unsigned ones.
std::vector<Shape> shapes()
{
  std::vector<Shape> all(std::begin(cShapes), std::end(cShapes));
  const Shape run = *std::find_if(all.begin(), all.end(), [](const Shape& shape) { return shape.sequential; });
  struct Sequence
  {
    const char* name;
    uint16_t spare;
    uint16_t start;
  };
  for (const Sequence& sequence : {Sequence{"sequence from a start", 0, 3}, Sequence{"sequence of step 2", 1, 0},
                                   Sequence{"sequence of step 3 from a start", 2, 1}}) {
    Shape shape = run;
    shape.name = sequence.name;
    shape.spare = sequence.spare;
    shape.start = sequence.start;
    const uint32_t step = uint32_t(sequence.spare) + 1;
    shape.points.assign(sequence.start + step * (run.points.size() - 1) + 1, Point{0, 0});
    for (uint32_t v = 0; v < shape.points.size(); ++v)
      shape.points[v] = {std::cos(v * 2.4) * 0.8, std::sin(v * 2.4) * 0.8};
    for (uint32_t position = 0; position < run.points.size(); ++position)
      shape.points[sequence.start + step * position] = run.points[position];
    all.push_back(shape);
  }
  // A sequence of step 1 whose ranges were lengthened in place past the indices it holds,
  // with vertices there: the run it holds is drawn and hit, the vertices past it neither.
  {
    Shape shape = run;
    shape.name = "sequence with ranges edited past its indices";
    for (uint32_t v = 0; v < 4; ++v)
      shape.points.push_back({std::cos(v * 1.7 + 0.3) * 0.9, std::sin(v * 1.7 + 0.3) * 0.9});
    shape.ranges.push_back(Range(Range::eTriangles, 10, 0));
    shape.edited = {Range(Range::eTriangleStrip, 0, 5), Range(Range::eTriangleFan, 5, 9),
                    Range(Range::eTriangles, 11, 3)};
    all.push_back(shape);
  }
  struct Wide
  {
    const char* name;
    OvFoundation::OvBaseType type;
    uint32_t first;
  };
  for (const Wide& wide : {Wide{"16-bit signed indices past 32767", OvFoundation::Int16, 40000},
                           Wide{"8-bit signed indices past 127", OvFoundation::Int8, 200}}) {
    Shape shape{wide.name, std::vector<Point>(wide.first + 4, Point{0, 0}), {}, {}, wide.type};
    shape.points[wide.first] = {-0.8, -0.7};
    shape.points[wide.first + 1] = {0.7, -0.9};
    shape.points[wide.first + 2] = {0.8, 0.6};
    shape.points[wide.first + 3] = {-0.6, 0.9};
    shape.indices = {wide.first, wide.first + 1, wide.first + 2, wide.first, wide.first + 2, wide.first + 3};
    shape.ranges = {Range(Range::eTriangles, 0, 6)};
    all.push_back(shape);
  }
  // 64-bit indices, which the device draws from 32-bit copies, as the walk reads them.
  struct Widened
  {
    const char* name;
    const char* from;
    OvFoundation::OvBaseType type;
  };
  for (const Widened& widened :
       {Widened{"joined strips of UInt64 indices", "joined strips", OvFoundation::UInt64},
        Widened{"ranges of several kinds of UInt64 indices", "ranges of several kinds", OvFoundation::UInt64},
        Widened{"ranges of several kinds of Int64 indices", "ranges of several kinds", OvFoundation::Int64}}) {
    Shape shape = *std::find_if(all.begin(), all.end(),
                                [&](const Shape& other) { return std::string(other.name) == widened.from; });
    shape.name = widened.name;
    shape.indexType = widened.type;
    all.push_back(shape);
  }
  return all;
}

struct Faces
{
  const char* name;
  OvPrimitive::OvCullMode cull;
  OvPrimitive::OvFaceMode face;
};

const Faces cFaces[] = {
    {"both faces", OvPrimitive::eDisabled, OvPrimitive::eCounterclockwise},
    {"back faces culled", OvPrimitive::eCullBack, OvPrimitive::eCounterclockwise},
    {"front faces culled", OvPrimitive::eCullFront, OvPrimitive::eCounterclockwise},
    {"clockwise fronts, back faces culled", OvPrimitive::eCullBack, OvPrimitive::eClockwise},
};

OvPrimitive* makePrimitive(const Shape& shape, const Faces& faces)
{
  std::vector<float> vertices;
  for (const Point& point : shape.points)
    vertices.insert(vertices.end(), {float(point.x), float(point.y), 0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fC4f"), 0, true);
  buffer->addVertices(vertices.data(), uint32_t(shape.points.size()));
  OvIndexBuffer* indices = shape.sequential ? OvSequentialIndexBuffer::create(shape.spare, shape.start)
                                            : OvIndexBuffer::create(shape.indexType, 0, true);
  for (uint32_t index : shape.indices)
    indices->addIndex(index);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  for (const Range& range : shape.ranges)
    ranges->insertPolygonIndexRange(range, 0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  primitive->setCullMode(faces.cull);
  primitive->setFaceMode(faces.face);
  for (unsigned r = 0; r < shape.edited.size() && r < ranges->getNbPolygonIndexRanges(); ++r)
    ranges->editPolygonIndexRange(r) = shape.edited[r];
  return primitive;
}

double segmentDistance(const Point& p, const Point& a, const Point& b)
{
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length = dx * dx + dy * dy;
  double t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0;
  t = std::min(1.0, std::max(0.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The pixel centres this close to an edge of a walked triangle are left out: there the
// rasteriser's rule for shared edges and the inclusive ray test may disagree.
bool nearAnEdge(const OvPrimitive& primitive, const Shape& shape, const Point& p)
{
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t i[3] = {0, 0, 0};
    it.getCurrent(i[0], i[1], i[2]);
    for (int k = 0; k < 3; ++k)
      if (segmentDistance(p, shape.points[i[k]], shape.points[i[(k + 1) % 3]]) < 1e-3)
        return true;
  }
  return false;
}

class OvPrimitiveDrawnHitTest : public OvClipSpaceDeviceTest
{
protected:
  OvPrimitiveDrawnHitTest()
    : OvClipSpaceDeviceTest(cSize)
  {
  }
  // Which pixels the geometry covers when drawn on black.
  std::vector<bool> drawn(OvGeometry& geometry)
  {
    clearToBlack();
    geometry.render(device());
    const std::vector<OvPixel> pixels = readPixels(cSize, cSize);
    std::vector<bool> covered(pixels.size());
    for (size_t k = 0; k < pixels.size(); ++k)
      covered[k] = pixels[k][0] > 127;
    return covered;
  }
};

// A ray down through the centre of a pixel meets the primitive exactly where the device drew
// it, for every kind of range and every face setting, whether the primitive walks its
// triangles or answers through its intersection tree.
TEST_F(OvPrimitiveDrawnHitTest, RaysHitWhereThePrimitiveIsDrawn)
{
  for (const Shape& shape : shapes()) {
    for (const Faces& faces : cFaces) {
      SCOPED_TRACE(std::string(shape.name) + ", " + faces.name);
      OvGeometry* geometry = OvGeometry::create();
      OvPrimitive* primitive = makePrimitive(shape, faces);
      geometry->insertPrimitive(primitive, ~0u);
      const std::vector<bool> covered = drawn(*geometry);
      if (faces.cull == OvPrimitive::eDisabled) {
        ASSERT_NE(std::count(covered.begin(), covered.end(), true), 0);
      }
      for (bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree" : "walk");
        if (tree) {
          ASSERT_TRUE(generatePrimitiveRayIntersectAccelerator(primitive, 4));
          ASSERT_TRUE(primitive->getRayIntersectAccelerator()->isUpToDate());
        }
        unsigned mismatches = 0;
        for (unsigned py = 0; py < cSize; ++py) {
          for (unsigned px = 0; px < cSize; ++px) {
            const Point centre = {(px + 0.5) * 2.0 / cSize - 1.0, (py + 0.5) * 2.0 / cSize - 1.0};
            if (nearAnEdge(*primitive, shape, centre))
              continue;
            std::vector<OvIntersected*> hits;
            OvIntersectionContext context(true, true, nullptr, false, false);
            const unsigned count = primitive->rayIntersect(
                OvRay<double>(OvVec3<double>(centre.x, centre.y, 2.0), OvVec3<double>(0, 0, -1)), hits, context);
            for (OvIntersected* hit : hits)
              delete hit;
            if ((count != 0) != covered[py * cSize + px] && ++mismatches <= 5)
              ADD_FAILURE() << "pixel (" << px << ", " << py << ") "
                            << (count != 0 ? "hit but not drawn" : "drawn but not hit");
          }
        }
        EXPECT_EQ(mismatches, 0u);
      }
      // Drawing again uploads nothing new: the tree still answers for the primitive.
      drawn(*geometry);
      EXPECT_TRUE(primitive->getRayIntersectAccelerator()->isBuiltOnCurrentData());
      geometry->destroy(true);
      // The bound, which reads the indices held too, tells of the ranges past them.
      const std::vector<std::string> reports = mReports.take();
      if (shape.edited.empty()) {
        EXPECT_TRUE(reports.empty());
      } else {
        EXPECT_FALSE(reports.empty());
      }
      for (const std::string& report : reports)
        EXPECT_EQ(report, "OvPrimitive::evaluateMinMaxVertexPosition() : Failed - A polygon index range passes the "
                          "end of the indices.");
    }
  }
}

} // namespace OvPrimitiveDrawnHitTestCases
