#include "OvCommandTestSupport.h"
#include "OvPipeDrawingSupport.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvLight.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ViewPackage/OvDepthSortingUnit.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvHiddenLineRemovalPipeline.h"
#include "ViewPackage/OvLimiterPipeline.h"
#include "ViewPackage/OvObserverPipeline.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvPrimitiveSection.h"
#include "ViewPackage/OvShaderSortingUnit.h"
#include "ViewPackage/OvAxisAlignedBoundCommand.h"
#include "ViewPackage/OvSkinningCommand.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortedTriangleCommand.h"
#include "ViewPackage/OvCallbackCommand.h"
#include "ViewPackage/Ov2DOverlaySortingUnit.h"
#include "ViewPackage/OvDecalSortingUnit.h"
#include "ViewPackage/OvTimeStampedGraphicsCommandDecorator.h"
#include "ViewPackage/OvViewCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvStateSortingUnit.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSortingUnitTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;

const unsigned cSize = 16;

// Records the commands that reach it, and the flushes as nulls.
class OvOrderLog : public OvGraphicsCommandConsumer
{
public:
  void push(const OvGraphicsCommand* command) override { mLog.push_back(command); }
  void flush() override { mLog.push_back(nullptr); }
  void remove(const OvGraphicsCommand*) override {}
  void clear() override {}
  std::vector<const OvGraphicsCommand*> mLog;
};

// A primitive of one "Triangles" range over the 16-bit indices, its vertices of the given
// all-float format.
OvPrimitive* makeTrianglePrimitive(const char* format, const float* vertices, uint32_t nbVertices,
                                   const std::vector<uint32_t>& indexList)
{
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create(format), 0, true);
  buffer->addVertices(vertices, nbVertices);
  OvIndexBuffer* indices = OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
  for (uint32_t i : indexList)
    indices->addIndex(i);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, uint32_t(indexList.size())),
                                  0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  return primitive;
}

// The indices 0 to n - 1.
std::vector<uint32_t> firstIndices(uint32_t n)
{
  std::vector<uint32_t> indices(n);
  for (uint32_t i = 0; i < n; ++i)
    indices[i] = i;
  return indices;
}

// A quad at depth z of "P3f" positions and "C4f" colours: two triangles; its index buffer is
// 16-bit.
OvPrimitive* makeQuadAt(float x0, float x1, float y0, float y1, float z, const std::array<float, 4>& color)
{
  std::vector<float> vertices;
  for (const std::array<float, 2>& corner : std::vector<std::array<float, 2>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
    vertices.insert(vertices.end(), {corner[0], corner[1], z});
    vertices.insert(vertices.end(), color.begin(), color.end());
  }
  return makeTrianglePrimitive("P3fC4f", vertices.data(), 4, {0, 1, 2, 0, 2, 3});
}

// A row of "P3f" triangles, triangle t over x = t to t + 1 at depth depths[t], each of its own
// three vertices, in that order.
OvPrimitive* makeTriangleRow(const std::vector<float>& depths)
{
  const uint32_t n = uint32_t(depths.size());
  std::vector<float> vertices;
  for (uint32_t t = 0; t < n; ++t) {
    const float x = float(t);
    const float z = depths[t];
    vertices.insert(vertices.end(), {x, 0, z, x + 1, 0, z, x, 1, z});
  }
  return makeTrianglePrimitive("P3f", vertices.data(), 3 * n, firstIndices(3 * n));
}

OvGeometry* makeGeometry(std::vector<OvPrimitive*> primitives)
{
  OvGeometry* geometry = OvGeometry::create();
  for (OvPrimitive* primitive : primitives)
    geometry->insertPrimitive(primitive, ~0u);
  return geometry;
}

// A shader blending with the source alpha, without depth test.
OvShader* makeBlendingShader()
{
  OvShader* shader = OvShader::create();
  shader->setBlendFunction(
      OvBlendFunction(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eAdd));
  shader->enableBlendFunction();
  shader->disableDepthFunction();
  return shader;
}

std::vector<uint32_t> indicesOf(const OvPrimitive& primitive)
{
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i < primitive.getIndexBuffer()->getNbIndices(); ++i)
    indices.push_back(primitive.getIndexBuffer()->getIndex(i));
  return indices;
}

class OvSortingUnitTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mReports.install(32);
    mDevice = std::make_unique<OvClipSpaceDevice>(cSize);
    ASSERT_NE(mDevice->get(), nullptr);
    mPipe = OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
    mPipe->addReference();
  }
  void TearDown() override
  {
    if (mPipe != nullptr) {
      mPipe->clear();
      OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mPipe);
    }
    mDevice.reset();
    EXPECT_TRUE(mReports.take().empty());
    mReports.uninstall();
  }

  // A sorter of the pipe (so that it sees the pipe's reference view) logging into mLog.
  OvSorter* makeSorter()
  {
    OvSorter* sorter = OvSorter::create(mPipe);
    sorter->attachConsumer(&mLog);
    return sorter;
  }
  // The shape commands logged since the last call (flushes and the sorter's own commands left
  // out).
  std::vector<const OvGraphicsCommand*> takeCommands()
  {
    std::vector<const OvGraphicsCommand*> commands;
    for (const OvGraphicsCommand* command : mLog.mLog)
      if (dynamic_cast<const OvShapeCommand*>(command) != nullptr)
        commands.push_back(command);
    mLog.mLog.clear();
    return commands;
  }

  OvFoundation::Testing::OvReportCollector mReports;
  std::unique_ptr<OvClipSpaceDevice> mDevice;
  OvGraphicsPipe* mPipe = nullptr;
  OvOrderLog mLog;
};

// A geometry of n triangles over the same three vertices (the limiter counts them).
OvGeometry* makeTriangles(uint32_t n)
{
  const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::vector<uint32_t> indices;
  for (uint32_t i = 0; i < 3 * n; ++i)
    indices.push_back(i % 3);
  return makeGeometry({makeTrianglePrimitive("P3f", vertices, 3, indices)});
}

OvPixel readPixel(OvClipSpaceDevice& device, unsigned x, unsigned y)
{
  return device.pixel(x, y);
}

::testing::AssertionResult rgbNear(const OvPixel& actual, int r, int g, int b)
{
  return pixelNear(OvPixel{actual[0], actual[1], actual[2], 255},
                   OvPixel{(unsigned char)r, (unsigned char)g, (unsigned char)b, 255});
}

TEST_F(OvSortingUnitTest, DepthUnitsOrderWholeCommandsByTheDistanceOfTheirCentreToTheEye)
{
  // Quads centred at x = 1, 3 and 2, pushed in that order.
  std::vector<std::unique_ptr<OvShapeCommand>> shapes;
  for (float x : {1.0f, 3.0f, 2.0f}) {
    shapes.push_back(std::make_unique<OvShapeCommand>());
    shapes.back()->setGeometry(makeGeometry({makeQuadAt(x - 0.1f, x + 0.1f, -0.1f, 0.1f, 0, {1, 1, 1, 1})}));
  }
  struct Case
  {
    OvSorter::OvFixedSortingUnit unit;
    double eyeX;
    std::vector<unsigned> expected;
  };
  const std::vector<Case> cases = {{OvSorter::eBackToFront, 0.0, {1, 2, 0}},
                                   {OvSorter::eFrontToBack, 0.0, {0, 2, 1}},
                                   {OvSorter::eDefaultTranslucentUnit, 0.0, {1, 2, 0}},
                                   // Seen from x = 10 the order turns round.
                                   {OvSorter::eBackToFront, 10.0, {0, 2, 1}},
                                   {OvSorter::eFrontToBack, 10.0, {1, 2, 0}}};
  OvView* view = OvView::create();
  view->addReference();
  mPipe->editContext().setReferenceView(view);
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
  for (const Case& c : cases) {
    OvFoundation::OvMat4<double> matrix;
    matrix(0, 3) = c.eyeX;
    view->editViewpoint().setMatrix(matrix);
    for (auto& shape : shapes) {
      shape->setSortPath(OvSorter::getSortPath(c.unit));
      sorter->push(shape.get());
    }
    EXPECT_TRUE(takeCommands().empty()) << "held until the flush";
    sorter->flush();
    std::vector<const OvGraphicsCommand*> expected;
    for (unsigned i : c.expected)
      expected.push_back(shapes[i].get());
    EXPECT_EQ(takeCommands(), expected) << gFixedSortingUnitNames[c.unit] << " seen from x = " << c.eyeX;
    sorter->flush();
    EXPECT_TRUE(takeCommands().empty()) << "a flush leaves the unit empty";
  }
  // A removed command leaves every entry.
  shapes[0]->setSortPath(OvSorter::getSortPath(OvSorter::eBackToFront));
  sorter->push(shapes[0].get());
  sorter->push(shapes[0].get());
  sorter->remove(shapes[0].get());
  sorter->flush();
  EXPECT_TRUE(takeCommands().empty());
  sorter.reset();
  mPipe->editContext().setReferenceView(nullptr);
  view->removeReference();
  view->destroy();
}

// Commands at one distance from the eye (the same centre, or mirrored about the eye) come out
// in the order they were pushed, among nearer and farther ones, however many there are: two
// translucent things at one distance do not swap from one frame to the next.
TEST_F(OvSortingUnitTest, DepthSortingKeepsTheOrderOfThingsAtOneDistance)
{
  // Index i: centre at x = 2 or x = -2 (one distance from the eye at 0) for most, at x = 1
  // (nearer) or x = 5 (farther) for every seventh.
  const unsigned n = 48;
  std::vector<std::unique_ptr<OvShapeCommand>> shapes;
  std::vector<float> distances;
  for (unsigned i = 0; i < n; ++i) {
    const float x = i % 7 == 3 ? 1.0f : i % 7 == 5 ? 5.0f : i % 2 == 0 ? 2.0f : -2.0f;
    distances.push_back(std::fabs(x));
    shapes.push_back(std::make_unique<OvShapeCommand>());
    shapes.back()->setGeometry(makeGeometry({makeQuadAt(x - 0.1f, x + 0.1f, -0.1f, 0.1f, 0, {1, 1, 1, 1})}));
  }
  OvView* view = OvView::create();
  view->addReference();
  mPipe->editContext().setReferenceView(view);
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
  for (OvSorter::OvFixedSortingUnit unit : {OvSorter::eBackToFront, OvSorter::eFrontToBack}) {
    SCOPED_TRACE(gFixedSortingUnitNames[unit]);
    const bool farthestFirst = unit == OvSorter::eBackToFront;
    std::vector<unsigned> order(n);
    for (unsigned i = 0; i < n; ++i)
      order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) {
      return farthestFirst ? distances[a] > distances[b] : distances[a] < distances[b];
    });
    std::vector<const OvGraphicsCommand*> expected;
    for (unsigned i : order)
      expected.push_back(shapes[i].get());
    for (auto& shape : shapes) {
      shape->setSortPath(OvSorter::getSortPath(unit));
      sorter->push(shape.get());
    }
    sorter->flush();
    EXPECT_EQ(takeCommands(), expected);
  }
  sorter.reset();
  mPipe->editContext().setReferenceView(nullptr);
  view->removeReference();
  view->destroy();

  // The triangles of one shape at one depth keep the shape's own order when its polygons are
  // sorted: triangle t lies at z = -0.5, or nearer (-0.2) or farther (-0.9) for every seventh.
  std::vector<float> depths;
  for (unsigned t = 0; t < n; ++t)
    depths.push_back(t % 7 == 3 ? -0.2f : t % 7 == 5 ? -0.9f : -0.5f);
  OvPrimitive* primitive = makeTriangleRow(depths);
  OvShapeCommand shape;
  shape.setGeometry(makeGeometry({primitive}));
  for (OvDepthSortingUnit::OvDepthSortingOrder order :
       {OvDepthSortingUnit::eBackToFrontOrder, OvDepthSortingUnit::eFrontToBackOrder}) {
    SCOPED_TRACE(order == OvDepthSortingUnit::eBackToFrontOrder ? "triangles back to front"
                                                                : "triangles front to back");
    // The triangles as they stand, then in the order the sort must give them.
    std::vector<unsigned> current;
    const std::vector<uint32_t> before = indicesOf(*primitive);
    for (size_t i = 0; i < before.size(); i += 3)
      current.push_back(before[i] / 3);
    std::vector<unsigned> expected = current;
    std::stable_sort(expected.begin(), expected.end(), [&](unsigned a, unsigned b) {
      return order == OvDepthSortingUnit::eBackToFrontOrder ? depths[a] < depths[b] : depths[a] > depths[b];
    });
    OvDepthSortingUnit::sortPolygons(shape, OvFoundation::OvMat4<double>(), order);
    std::vector<unsigned> sorted;
    const std::vector<uint32_t> after = indicesOf(*primitive);
    for (size_t i = 0; i < after.size(); i += 3)
      sorted.push_back(after[i] / 3);
    EXPECT_EQ(sorted, expected);
  }
  shape.setGeometry(nullptr);
}

TEST_F(OvSortingUnitTest, ATranslucentRunIsBlendedFromTheFarthestToTheNearest)
{
  // Red, far (z = -0.5), on the left half; green, near (z = -0.2), on the whole canvas; both
  // half transparent. Blended far first: (64, 128, 0) on the left, (0, 128, 0) on the right.
  OvShader* shader = makeBlendingShader();
  OvShapeCommand far, near;
  far.setGeometry(makeGeometry({makeQuadAt(-1, 0, -1, 1, -0.5f, {1, 0, 0, 0.5f})}));
  near.setGeometry(makeGeometry({makeQuadAt(-1, 1, -1, 1, -0.2f, {0, 1, 0, 0.5f})}));
  for (OvShapeCommand* shape : {&far, &near}) {
    shape->setShader(shader);
    shape->setSortPath(OvSorter::getSortPath(OvSorter::eDefaultTranslucentUnit));
  }
  for (bool nearFirst : {true, false}) {
    mDevice->clear();
    mPipe->push(nearFirst ? &near : &far);
    mPipe->push(nearFirst ? &far : &near);
    mPipe->flush();
    EXPECT_TRUE(rgbNear(readPixel(*mDevice, 4, 8), 64, 128, 0)) << "near pushed first: " << nearFirst;
    EXPECT_TRUE(rgbNear(readPixel(*mDevice, 12, 8), 0, 128, 0));
  }
  // The same run sorted front to back blends the other way round.
  OvSorter::setDefaultTranslucentUnitTarget(OvSorter::getSortPath(OvSorter::eFrontToBack));
  mDevice->clear();
  mPipe->push(&far);
  mPipe->push(&near);
  mPipe->flush();
  OvSorter::setDefaultTranslucentUnitTarget(OvSorter::getSortPath(OvSorter::eBackToFront));
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 4, 8), 128, 64, 0));
  far.setShader(nullptr);
  near.setShader(nullptr);
}

TEST_F(OvSortingUnitTest, TrianglesOfOneTranslucentShapeAreBlendedFarthestFirst)
{
  // One primitive: a near green triangle stored before a far red one, both half transparent
  // and covering the canvas's centre. Sorted, red is blended first: (64, 128, 0).
  const float vertices[] = {-1, -1, -0.2f, 0, 1, 0, 0.5f, 3, -1, -0.2f, 0, 1, 0, 0.5f, -1, 3, -0.2f, 0, 1, 0, 0.5f,
                            -1, -1, -0.8f, 1, 0, 0, 0.5f, 3, -1, -0.8f, 1, 0, 0, 0.5f, -1, 3, -0.8f, 1, 0, 0, 0.5f};
  OvPrimitive* primitive = makeTrianglePrimitive("P3fC4f", vertices, 6, firstIndices(6));
  OvShapeCommand shape;
  shape.setGeometry(makeGeometry({primitive}));
  shape.setShader(makeBlendingShader());
  shape.setSortPath(OvSorter::getSortPath(OvSorter::eDefaultTranslucentUnit));

  // Unsorted, as stored: green first.
  OvDepthSortingUnit* unit = dynamic_cast<OvDepthSortingUnit*>(
      mPipe->editContext().editSorter()->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::eBackToFront)));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->getDepthSortingOrder(), OvDepthSortingUnit::eBackToFrontOrder);
  mPipe->push(&shape);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), 128, 64, 0));

  unit->setDepthSortingMode(OvDepthSortingUnit::eSortCommandsAndPolygons);
  mDevice->clear();
  mPipe->push(&shape);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), 64, 128, 0));
  EXPECT_EQ(indicesOf(*primitive), (std::vector<uint32_t>{3, 4, 5, 0, 1, 2})) << "the order stays after the frame";
  shape.setShader(nullptr);
  shape.setGeometry(nullptr);
}

TEST_F(OvSortingUnitTest, SortingPolygonsRewritesTheShapesOwnIndicesFarthestFirst)
{
  // Triangle 0 near (z = -0.2), triangle 1 far (z = -0.8), and a point range that goes.
  const float vertices[] = {0, 0, -0.2f, 1, 0, -0.2f, 0, 1, -0.2f, 0, 0, -0.8f, 1, 0, -0.8f, 0, 1, -0.8f};
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3f"), 0, true);
  buffer->addVertices(vertices, 6);
  OvIndexBuffer* shared = OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
  for (uint32_t i = 0; i < 6; ++i)
    shared->addIndex(i);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 6), 0xFFFFFFFFu);
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::ePoints, 0, 2), 0xFFFFFFFFu);
  OvPrimitive* sorted = OvPrimitive::create();
  sorted->setVertexBuffer(buffer);
  sorted->setIndexBuffer(shared);
  sorted->setPolygonBuffer(ranges);
  // Another shape's primitive shares the index buffer: it must keep its order.
  OvPrimitive* other = makeQuadAt(0, 1, 0, 1, 0, {1, 1, 1, 1});
  other->setIndexBuffer(shared);

  OvShapeCommand shape, bystander;
  shape.setGeometry(makeGeometry({sorted}));
  bystander.setGeometry(makeGeometry({other}));
  OvDepthSortingUnit::sortPolygons(shape, OvFoundation::OvMat4<double>(), OvDepthSortingUnit::eBackToFrontOrder);
  EXPECT_EQ(indicesOf(*sorted), (std::vector<uint32_t>{3, 4, 5, 0, 1, 2}));
  EXPECT_NE(sorted->getIndexBuffer(), shared) << "the shared buffer is copied, not rewritten";
  EXPECT_EQ(sorted->getIndexBuffer()->getIndexSize(), 2u);
  EXPECT_EQ(indicesOf(*other), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(sorted->getPolygonBuffer()->getNbPolygonIndexRanges(), 1u);
  const OvPolygonIndexRange& range = sorted->getPolygonBuffer()->getPolygonIndexRange(0);
  EXPECT_EQ(range.getPolygonType(), OvPolygonIndexRange::eTriangles);
  EXPECT_EQ(range.getStartIndex(), 0u);
  EXPECT_EQ(range.getNbIndices(), 6u);

  // Its own buffer now: front to back rewrites it in place.
  const OvIndexBuffer* own = sorted->getIndexBuffer();
  OvDepthSortingUnit::sortPolygons(shape, OvFoundation::OvMat4<double>(), OvDepthSortingUnit::eFrontToBackOrder);
  EXPECT_EQ(sorted->getIndexBuffer(), own);
  EXPECT_EQ(indicesOf(*sorted), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  shape.setGeometry(nullptr);
  bystander.setGeometry(nullptr);
}

TEST_F(OvSortingUnitTest, SortingPolygonsOfMoreThan65535VerticesWritesThirtyTwoBitIndices)
{
  const uint32_t nbTriangles = 23400; // 70200 vertices, triangle t at depth -t / 1000
  std::vector<float> vertices;
  for (uint32_t t = 0; t < nbTriangles; ++t)
    for (unsigned v = 0; v < 3; ++v)
      vertices.insert(vertices.end(), {float(v == 1), float(v == 2), -float(t) / 1000.0f});
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3f"), 0, true);
  buffer->addVertices(vertices.data(), 3 * nbTriangles);
  OvSequentialIndexBuffer* sequence = OvSequentialIndexBuffer::create(0, 0);
  ASSERT_TRUE(sequence->setMaximumIndex(3 * nbTriangles - 1));
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, 3 * nbTriangles),
                                  0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(sequence);
  primitive->setPolygonBuffer(ranges);
  OvShapeCommand shape;
  shape.setGeometry(makeGeometry({primitive}));
  OvDepthSortingUnit::sortPolygons(shape, OvFoundation::OvMat4<double>(), OvDepthSortingUnit::eBackToFrontOrder);
  const OvIndexBuffer* indices = primitive->getIndexBuffer();
  ASSERT_EQ(indices->getNbIndices(), 3 * nbTriangles);
  EXPECT_EQ(indices->getIndexSize(), 4u);
  EXPECT_EQ(OvSequentialIndexBuffer::cast(const_cast<OvIndexBuffer*>(indices)), nullptr);
  // The farthest (last) triangle first, its indices whole.
  EXPECT_EQ(indices->getIndex(0), 3 * nbTriangles - 3);
  EXPECT_EQ(indices->getIndex(2), 3 * nbTriangles - 1);
  EXPECT_EQ(indices->getIndex(3 * nbTriangles - 1), 2u);
  shape.setGeometry(nullptr);
}

// A primitive of half-transparent triangles covering the canvas's centre, one per depth, of
// colour (r, g, b) each; the vertices are placed after `offset` unused ones.
OvPrimitive* makeCoveringTriangles(const std::vector<std::pair<float, std::array<float, 3>>>& triangles,
                                   uint32_t offset = 0)
{
  std::vector<float> vertices(size_t(offset) * 7, 0.0f);
  for (const std::pair<float, std::array<float, 3>>& triangle : triangles)
    for (const std::array<float, 2>& corner : std::vector<std::array<float, 2>>{{-1, -1}, {3, -1}, {-1, 3}})
      vertices.insert(vertices.end(), {corner[0], corner[1], triangle.first, triangle.second[0], triangle.second[1],
                                       triangle.second[2], 0.5f});
  const uint32_t nbVertices = offset + 3 * uint32_t(triangles.size());
  OvVertexBuffer* buffer = OvVertexBuffer::create(OvVertexFormat::create("P3fC4f"), 0, true);
  buffer->addVertices(vertices.data(), nbVertices);
  OvIndexBuffer* indices =
      OvIndexBuffer::create(nbVertices > 0xFFFF ? OvFoundation::UInt32 : OvFoundation::UInt16, 0, true);
  for (uint32_t i = offset; i < nbVertices; ++i)
    indices->addIndex(i);
  OvPolygonBuffer* ranges = OvPolygonBuffer::create();
  ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, nbVertices - offset),
                                  0xFFFFFFFFu);
  OvPrimitive* primitive = OvPrimitive::create();
  primitive->setVertexBuffer(buffer);
  primitive->setIndexBuffer(indices);
  primitive->setPolygonBuffer(ranges);
  return primitive;
}

TEST_F(OvSortingUnitTest, InterpenetratingTranslucentShapesBlendTriangleByTriangleFarthestFirst)
{
  // Shape A holds a far red and a near blue triangle, shape B a green one between them. Only
  // an order across the shapes blends red, green, blue: (32, 64, 128). Whole shapes, either
  // way round, cannot.
  OvShader* shader = makeBlendingShader();
  OvShapeCommand a, b;
  a.setGeometry(makeGeometry({makeCoveringTriangles({{-0.2f, {0, 0, 1}}, {-0.8f, {1, 0, 0}}})}));
  b.setGeometry(makeGeometry({makeCoveringTriangles({{-0.5f, {0, 1, 0}}})}));
  const OvGeometry* geometryOfA = a.getGeometry();
  for (OvShapeCommand* shape : {&a, &b}) {
    shape->setShader(shader);
    shape->setSortPath(OvSorter::getSortPath(OvSorter::ePolygonBackToFront));
  }
  OvDepthSortingUnit* unit = dynamic_cast<OvDepthSortingUnit*>(
      mPipe->editContext().editSorter()->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::ePolygonBackToFront)));
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->getSortedTriangleCommand(), nullptr);
  EXPECT_EQ(unit->getSortedTriangleCommand()->getOrder(), 0u);

  for (bool aFirst : {true, false}) {
    mDevice->clear();
    mPipe->push(aFirst ? &a : &b);
    mPipe->push(aFirst ? &b : &a);
    mPipe->flush();
    EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), 32, 64, 128)) << "A pushed first: " << aFirst;
    EXPECT_TRUE(unit->getSortedTriangleCommand()->getTriangles().empty());
    EXPECT_EQ(a.getGeometry(), geometryOfA) << "each shape gets its own geometry back";
    EXPECT_EQ(indicesOf(*geometryOfA->getPrimitive(0)), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}))
        << "the shape's own indices are left alone";
  }

  // Front to back: blue, green, red.
  unit->setDepthSortingOrder(OvDepthSortingUnit::eFrontToBackOrder);
  EXPECT_NE(unit->getSortedTriangleCommand()->getOrder(), 0u);
  mDevice->clear();
  mPipe->push(&a);
  mPipe->push(&b);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), 128, 64, 32));
  unit->setDepthSortingOrder(OvDepthSortingUnit::eBackToFrontOrder);

  // A command that is not a shape is dropped; a removed shape takes all its triangles along.
  OvCallbackCommand callback;
  callback.setSortPath(OvSorter::getSortPath(OvSorter::ePolygonBackToFront));
  mDevice->clear();
  mPipe->push(&a);
  mPipe->push(&b);
  mPipe->push(&callback);
  EXPECT_EQ(unit->getSortedTriangleCommand()->getTriangles().size(), 3u);
  unit->remove(&a);
  EXPECT_EQ(unit->getSortedTriangleCommand()->getTriangles().size(), 1u);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), 0, 128, 0));
  a.setShader(nullptr);
  b.setShader(nullptr);
  a.setGeometry(nullptr);
  b.setGeometry(nullptr);
}

// A shape whose first drawing flushes another pipe, as a drawing that brings a texture or an
// offscreen view up to date does.
class OvFlushingShape : public OvShapeCommand
{
public:
  void render(OvGraphicsDevice& device) const override
  {
    OvShapeCommand::render(device);
    if (mPipe != nullptr) {
      OvGraphicsPipe* pipe = mPipe;
      mPipe = nullptr;
      pipe->flush();
    }
  }
  mutable OvGraphicsPipe* mPipe = nullptr;
};

// A shape whose first drawing removes a command from its pipe, as the owner of that command
// does before deleting it, or pushes one for the next frame.
class OvMeddlingShape : public OvShapeCommand
{
public:
  void render(OvGraphicsDevice& device) const override
  {
    OvShapeCommand::render(device);
    if (mPipe != nullptr) {
      OvGraphicsPipe* pipe = mPipe;
      mPipe = nullptr;
      if (mRemoved != nullptr)
        pipe->remove(mRemoved);
      if (mPushed != nullptr)
        pipe->push(mPushed);
    }
  }
  mutable OvGraphicsPipe* mPipe = nullptr;
  const OvGraphicsCommand* mRemoved = nullptr;
  const OvGraphicsCommand* mPushed = nullptr;
};

// Another pipe flushed from a drawing of the sorted triangles draws its own sorted triangles,
// in as many runs as it has, and the triangles of the first still go on in their order.
TEST_F(OvSortingUnitTest, SortedTrianglesDrawnFromTheDrawingOfOthersLeaveTheirRunsWhole)
{
  OvShader* shader = makeBlendingShader();
  OvFlushingShape a;
  OvShapeCommand b, c, d;
  a.setGeometry(makeGeometry({makeCoveringTriangles({{-0.2f, {0, 0, 1}}, {-0.8f, {1, 0, 0}}})}));
  b.setGeometry(makeGeometry({makeCoveringTriangles({{-0.5f, {0, 1, 0}}})}));
  // The other pipe's shapes stay in the bottom left corner, away from the pixel looked at:
  // shape c holds a far and a near quad, d one between them, so that they draw in three runs
  // of two triangles.
  c.setGeometry(makeGeometry(
      {makeQuadAt(-1, -0.6f, -1, -0.6f, -0.9f, {1, 1, 1, 1}), makeQuadAt(-1, -0.6f, -1, -0.6f, -0.1f, {1, 1, 1, 1})}));
  d.setGeometry(makeGeometry({makeQuadAt(-1, -0.6f, -1, -0.6f, -0.5f, {1, 1, 1, 1})}));
  for (OvShapeCommand* shape : std::initializer_list<OvShapeCommand*>{&a, &b, &c, &d}) {
    shape->setShader(shader);
    shape->setSortPath(OvSorter::getSortPath(OvSorter::ePolygonBackToFront));
  }
  OvGraphicsPipe* other = OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
  other->addReference();
  for (unsigned round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    mDevice->clear();
    other->push(&c);
    other->push(&d);
    a.mPipe = other;
    mPipe->push(&a);
    mPipe->push(&b);
    mPipe->flush();
    EXPECT_EQ(a.mPipe, nullptr) << "the other pipe was flushed from the drawing";
    EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), 32, 64, 128)) << "red, green, blue";
  }
  other->clear();
  OvGraphicsPipeManager::get()->destroyGraphicsPipe(*other);
  for (OvShapeCommand* shape : std::initializer_list<OvShapeCommand*>{&a, &b, &c, &d}) {
    shape->setShader(nullptr);
    shape->setGeometry(nullptr);
  }
}

// A shape removed by a drawing of the sorted triangles is not drawn after its removal; the
// triangles of the others still go on in their order. A shape pushed by a drawing is drawn at
// the next flush.
TEST_F(OvSortingUnitTest, AShapeRemovedWhileTheSortedTrianglesDrawIsNotDrawnAfter)
{
  // A holds a far red and a near blue triangle, B a green one between them: A, B, A. B goes
  // when A is first drawn: red, then blue, over black.
  OvShader* shader = makeBlendingShader();
  OvMeddlingShape a;
  OvShapeCommand b;
  a.setGeometry(makeGeometry({makeCoveringTriangles({{-0.2f, {0, 0, 1}}, {-0.8f, {1, 0, 0}}})}));
  b.setGeometry(makeGeometry({makeCoveringTriangles({{-0.5f, {0, 1, 0}}})}));
  for (OvShapeCommand* shape : std::initializer_list<OvShapeCommand*>{&a, &b}) {
    shape->setShader(shader);
    shape->setSortPath(OvSorter::getSortPath(OvSorter::ePolygonBackToFront));
  }
  a.mRemoved = &b;
  for (bool removing : {true, false}) {
    SCOPED_TRACE(removing ? "removed by the drawing" : "kept");
    mDevice->clear();
    a.mPipe = removing ? mPipe : nullptr;
    mPipe->push(&a);
    mPipe->push(&b);
    mPipe->flush();
    EXPECT_TRUE(removing ? rgbNear(readPixel(*mDevice, 8, 8), 64, 0, 128)
                         : rgbNear(readPixel(*mDevice, 8, 8), 32, 64, 128));
  }

  // Pushed while A is drawn: B waits for the next flush, where it is drawn alone.
  a.mRemoved = nullptr;
  a.mPushed = &b;
  a.mPipe = mPipe;
  mDevice->clear();
  mPipe->push(&a);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), 64, 0, 128)) << "red, then blue";
  mDevice->clear();
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), 0, 128, 0)) << "the green one kept for this flush";
  for (OvShapeCommand* shape : std::initializer_list<OvShapeCommand*>{&a, &b}) {
    shape->setShader(nullptr);
    shape->setGeometry(nullptr);
  }
}

TEST_F(OvSortingUnitTest, TrianglesOfEqualDepthBlendInTheOrderTheyWereGathered)
{
  // Half-transparent red then green over black gives (64, 128, 0), green then red (128, 64, 0):
  // at one depth, the order the triangles were pushed in decides, in either depth order.
  struct Case
  {
    const char* name;
    OvDepthSortingUnit::OvDepthSortingOrder order;
    bool oneShape;
    bool redFirst;
    int r, g;
  };
  const Case cases[] = {
      {"back to front, red shape first", OvDepthSortingUnit::eBackToFrontOrder, false, true, 64, 128},
      {"back to front, green shape first", OvDepthSortingUnit::eBackToFrontOrder, false, false, 128, 64},
      {"front to back, red shape first", OvDepthSortingUnit::eFrontToBackOrder, false, true, 64, 128},
      {"front to back, green shape first", OvDepthSortingUnit::eFrontToBackOrder, false, false, 128, 64},
      {"one shape, red triangle first", OvDepthSortingUnit::eBackToFrontOrder, true, true, 64, 128},
      {"one shape, green triangle first", OvDepthSortingUnit::eFrontToBackOrder, true, false, 128, 64},
  };
  OvShader* shader = makeBlendingShader();
  shader->addReference();
  OvDepthSortingUnit* unit = dynamic_cast<OvDepthSortingUnit*>(
      mPipe->editContext().editSorter()->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::ePolygonBackToFront)));
  ASSERT_NE(unit, nullptr);
  for (const Case& c : cases) {
    const std::pair<float, std::array<float, 3>> red{-0.5f, {1, 0, 0}};
    const std::pair<float, std::array<float, 3>> green{-0.5f, {0, 1, 0}};
    OvShapeCommand first, second;
    if (c.oneShape) {
      first.setGeometry(makeGeometry(
          {makeCoveringTriangles(c.redFirst ? std::vector<std::pair<float, std::array<float, 3>>>{red, green}
                                            : std::vector<std::pair<float, std::array<float, 3>>>{green, red})}));
    } else {
      first.setGeometry(makeGeometry({makeCoveringTriangles({c.redFirst ? red : green})}));
      second.setGeometry(makeGeometry({makeCoveringTriangles({c.redFirst ? green : red})}));
    }
    for (OvShapeCommand* shape : {&first, &second}) {
      shape->setShader(shader);
      shape->setSortPath(OvSorter::getSortPath(OvSorter::ePolygonBackToFront));
    }
    unit->setDepthSortingOrder(c.order);
    mDevice->clear();
    mPipe->push(&first);
    if (!c.oneShape)
      mPipe->push(&second);
    mPipe->flush();
    EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), c.r, c.g, 0)) << c.name;
    for (OvShapeCommand* shape : {&first, &second}) {
      shape->setShader(nullptr);
      shape->setGeometry(nullptr);
    }
  }
  unit->setDepthSortingOrder(OvDepthSortingUnit::eBackToFrontOrder);
  shader->removeReference();
  shader->destroy(true);
}

TEST_F(OvSortingUnitTest, SortedTriangleRecordsOfEqualKeysKeepTheirOrderAndUnorderedKeysAreKept)
{
  // Records without shape or vertex buffer are sorted and draw nothing. The first index names
  // each record.
  auto sortedIds = [this](const std::vector<float>& keys, uint32_t order) {
    OvSortedTriangleCommand command;
    command.setOrder(order);
    for (uint32_t i = 0; i < keys.size(); ++i)
      command.editTriangles().push_back(OvDepthSortingUnit::OvTriangle{{i, 0, 0}, keys[i], nullptr, nullptr});
    command.render(*mDevice->get());
    std::vector<uint32_t> ids;
    for (const OvDepthSortingUnit::OvTriangle& triangle : command.getTriangles())
      ids.push_back(triangle.mIndices[0]);
    return ids;
  };
  const std::vector<float> keys = {1.0f, 0.0f, 1.0f, -0.0f, 0.5f, -2.0f, -2.0f};
  EXPECT_EQ(sortedIds(keys, 0), (std::vector<uint32_t>{5, 6, 1, 3, 4, 0, 2})) << "ascending; both zeros alike";
  EXPECT_EQ(sortedIds(keys, 1), (std::vector<uint32_t>{0, 2, 4, 1, 3, 5, 6})) << "descending";
  // Many equal keys: each group keeps the order of gathering.
  std::vector<float> twoDepths;
  std::vector<uint32_t> near, far;
  for (uint32_t i = 0; i < 300; ++i) {
    twoDepths.push_back(i % 3 == 0 ? -1.0f : -4.0f);
    (i % 3 == 0 ? near : far).push_back(i);
  }
  std::vector<uint32_t> farFirst(far);
  farFirst.insert(farFirst.end(), near.begin(), near.end());
  std::vector<uint32_t> nearFirst(near);
  nearFirst.insert(nearFirst.end(), far.begin(), far.end());
  EXPECT_EQ(sortedIds(twoDepths, 0), farFirst);
  EXPECT_EQ(sortedIds(twoDepths, 1), nearFirst);
  // A depth that is not a number (a vertex at infinity) keeps every record and the order of
  // the others.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> withNaN(2000, 3.0f);
  for (size_t i = 0; i < withNaN.size(); i += 7)
    withNaN[i] = i % 2 == 0 ? nan : float(i);
  for (uint32_t order : {0u, 1u}) {
    const std::vector<uint32_t> ids = sortedIds(withNaN, order);
    ASSERT_EQ(ids.size(), withNaN.size());
    std::vector<uint32_t> seen(ids);
    std::sort(seen.begin(), seen.end());
    for (uint32_t i = 0; i < seen.size(); ++i)
      ASSERT_EQ(seen[i], i);
    std::vector<float> finite;
    for (uint32_t id : ids)
      if (!std::isnan(withNaN[id]))
        finite.push_back(withNaN[id]);
    EXPECT_TRUE(order == 0 ? std::is_sorted(finite.begin(), finite.end())
                           : std::is_sorted(finite.rbegin(), finite.rend()))
        << "order " << order;
  }
}

TEST_F(OvSortingUnitTest, SortedTrianglesPastTheSixteenBitRangeDrawTheirOwnVertices)
{
  // The drawn triangle's vertices sit past index 65,535: cut to 16 bits they would name unused
  // vertices at the origin and draw nothing.
  OvShader* shader = makeBlendingShader();
  OvShapeCommand shape;
  shape.setGeometry(makeGeometry({makeCoveringTriangles({{-0.5f, {1, 1, 1}}}, 70000)}));
  shape.setShader(shader);
  shape.setSortPath(OvSorter::getSortPath(OvSorter::ePolygonBackToFront));
  mPipe->push(&shape);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 8, 8), 128, 128, 128));
  shape.setShader(nullptr);
  shape.setGeometry(nullptr);
}

TEST_F(OvSortingUnitTest, SwitchingToTheTriangleModeCreatesTheSortedTriangleCommandInTheUnitsOrder)
{
  OvDepthSortingUnit* unit = dynamic_cast<OvDepthSortingUnit*>(
      mPipe->editContext().editSorter()->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::eFrontToBack)));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->getSortedTriangleCommand(), nullptr);
  unit->setDepthSortingMode(OvDepthSortingUnit::eSortTriangles);
  ASSERT_NE(unit->getSortedTriangleCommand(), nullptr);
  EXPECT_NE(unit->getSortedTriangleCommand()->getOrder(), 0u);
  unit->setDepthSortingOrder(OvDepthSortingUnit::eBackToFrontOrder);
  EXPECT_EQ(unit->getSortedTriangleCommand()->getOrder(), 0u);
  unit->setDepthSortingMode(OvDepthSortingUnit::eSortCommands);
  EXPECT_NE(unit->getSortedTriangleCommand(), nullptr) << "it stays with the unit";
  unit->setDepthSortingOrder(OvDepthSortingUnit::eFrontToBackOrder);
}

TEST_F(OvSortingUnitTest, TheOverlayUnitDrawsInPixelsOverTheReferenceViewportAndGivesTheViewBack)
{
  // The reference view: the whole 16 x 16 canvas in perspective.
  OvView* reference = OvView::create();
  OvViewport viewport;
  viewport.setWidth(cSize);
  viewport.setHeight(cSize);
  reference->setViewport(viewport);
  reference->editProjection().setPerspective(1.0, 1.0, 0.5, 10.0);
  OvViewCommand referenceCommand;
  referenceCommand.setView(reference);
  mPipe->editContext().setReferenceView(reference);

  // A red quad over the pixels x in [0, 8], at depth -1, in the overlay.
  OvShapeCommand overlay;
  overlay.setGeometry(makeGeometry({makeQuadAt(0, 8, 0, float(cSize), -1.0f, {1, 0, 0, 1})}));
  overlay.setSortPath(OvSorter::getSortPath(OvSorter::e2DOverlayUnit));
  mPipe->push(&referenceCommand);
  mPipe->push(&overlay);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 3, 8), 255, 0, 0));
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 13, 8), 0, 0, 0));
  ASSERT_NE(mDevice->get()->getProjection(), nullptr);
  EXPECT_EQ(mDevice->get()->getProjection()->getProjectionType(), reference->getProjection().getProjectionType())
      << "the previous projection is back";
  EXPECT_DOUBLE_EQ(mDevice->get()->getProjection()->getNear(), 0.5);
  ASSERT_NE(mDevice->get()->getViewport(), nullptr);
  EXPECT_EQ(mDevice->get()->getViewport()->getWidth(), cSize);

  // The order: overlay view, commands, then the view given back, since the sorter's pipe ends
  // at a painter; a sorter without a pipe gives no view back.
  // (The sorter's own commands are left out.)
  auto pushedThrough = [this, &overlay](OvSorter& sorter, const Ov2DOverlaySortingUnit& unit, bool push) {
    mLog.mLog.clear();
    if (push)
      sorter.push(&overlay);
    sorter.flush();
    std::vector<const OvGraphicsCommand*> pushed;
    for (const OvGraphicsCommand* command : mLog.mLog)
      if (command == &overlay || command == &unit.getOverlayViewCommand() || command == &unit.getRestoreViewCommand())
        pushed.push_back(command);
    return pushed;
  };
  OvSorter* sorter = makeSorter();
  const Ov2DOverlaySortingUnit* unit = dynamic_cast<const Ov2DOverlaySortingUnit*>(
      sorter->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::e2DOverlayUnit)));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(pushedThrough(*sorter, *unit, true),
            (std::vector<const OvGraphicsCommand*>{&unit->getOverlayViewCommand(), &overlay,
                                                   &unit->getRestoreViewCommand()}));
  const OvProjection& projection = unit->getOverlayViewCommand().getView()->getProjection();
  EXPECT_DOUBLE_EQ(projection.getLeft(), 0.0);
  EXPECT_DOUBLE_EQ(projection.getRight(), double(cSize - 1));
  EXPECT_DOUBLE_EQ(projection.getTop(), double(cSize - 1));
  EXPECT_DOUBLE_EQ(projection.getNear(), 0.5);
  EXPECT_TRUE(pushedThrough(*sorter, *unit, false).empty()) << "without commands no view is changed";

  OvSorter* detached = OvSorter::create(nullptr);
  detached->attachConsumer(&mLog);
  const Ov2DOverlaySortingUnit* detachedUnit = dynamic_cast<const Ov2DOverlaySortingUnit*>(
      detached->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::e2DOverlayUnit)));
  ASSERT_NE(detachedUnit, nullptr);
  EXPECT_EQ(pushedThrough(*detached, *detachedUnit, true),
            (std::vector<const OvGraphicsCommand*>{&detachedUnit->getOverlayViewCommand(), &overlay}));
  detached->destroy();
  sorter->destroy();
  mPipe->editContext().setReferenceView(nullptr);
  overlay.setGeometry(nullptr);
}

TEST_F(OvSortingUnitTest, TheDecalUnitOrdersDecoratedCommandsByTheirTimeStamps)
{
  OvSorter* sorter = makeSorter();
  const OvFoundation::OvRCPointer<OvSortPath> path = OvSortPath::getSortPath("DecalTestUnit");
  // The units stay registered for the process: a run of the test before in the same process
  // registered this one already, and the sorter has it.
  if (sorter->getSortingUnitInstance(path) == nullptr)
    sorter->insertSortingUnit(&OvDecalSortingUnit::createNewerToOlder, path, 6.5f);
  OvDecalSortingUnit* unit = dynamic_cast<OvDecalSortingUnit*>(sorter->getSortingUnitInstance(path));
  ASSERT_NE(unit, nullptr);

  OvShapeCommand first, second, third;
  std::vector<std::unique_ptr<OvTimeStampedGraphicsCommandDecorator>> decals;
  const double stamps[] = {2.0, 1.0, 3.0};
  OvShapeCommand* shapes[] = {&first, &second, &third};
  for (unsigned i = 0; i < 3; ++i) {
    decals.push_back(std::make_unique<OvTimeStampedGraphicsCommandDecorator>(shapes[i]));
    decals.back()->setTimeStamp(OvFoundation::OvTime(stamps[i]));
    decals.back()->setSortPath(path);
  }
  OvCallbackCommand plain;
  plain.setSortPath(path);

  struct Case
  {
    OvDecalSortingUnit::OvDecalSortingOrder order;
    std::vector<const OvGraphicsCommand*> expected;
  };
  for (const Case& c : std::vector<Case>{{OvDecalSortingUnit::eNewerToOlder, {&third, &first, &second}},
                                         {OvDecalSortingUnit::eOlderToNewer, {&second, &first, &third}}}) {
    unit->setDecalSortingOrder(c.order);
    for (const auto& decal : decals)
      sorter->push(decal.get());
    sorter->push(&plain);
    EXPECT_EQ(unit->getNbEntries(), 3u) << "a plain command is not taken";
    sorter->flush();
    EXPECT_EQ(takeCommands(), c.expected);
  }

  // Removal names the decorated command; every entry of it goes.
  sorter->push(decals[0].get());
  sorter->push(decals[0].get());
  sorter->push(decals[1].get());
  unit->remove(&first);
  EXPECT_EQ(unit->getNbEntries(), 1u);
  sorter->flush();
  EXPECT_EQ(takeCommands(), (std::vector<const OvGraphicsCommand*>{&second}));

  // So does a removal that names the decorator pushed, through the unit or the sorter: an
  // owner that deletes a decorator, and with it the command it may own, leaves nothing behind.
  for (bool throughTheSorter : {false, true}) {
    SCOPED_TRACE(throughTheSorter ? "through the sorter" : "through the unit");
    sorter->push(decals[2].get());
    sorter->push(decals[1].get());
    sorter->push(decals[2].get());
    if (throughTheSorter)
      sorter->remove(decals[2].get());
    else
      unit->remove(decals[2].get());
    EXPECT_EQ(unit->getNbEntries(), 1u);
    sorter->flush();
    EXPECT_EQ(takeCommands(), (std::vector<const OvGraphicsCommand*>{&second}));
  }
  sorter->destroy();
}

TEST_F(OvSortingUnitTest, TheLimiterLetsThroughWhatItsBudgetsAllow)
{
  struct Case
  {
    uint32_t commands;
    uint32_t triangles;
    bool sorted;
    std::vector<uint32_t> sizes; // triangles per shape; ~0u for a shape without geometry
    std::vector<unsigned> expected;
  };
  const std::vector<Case> cases = {
      {~0u, ~0u, false, {1, 2, 3}, {0, 1, 2}},
      {~0u, 100, false, {80, 30, 20}, {0, 2}},
      {2, ~0u, false, {1, 1, 1, 1, 1}, {0, 1}},
      // Shape i lies at x = 4 - i: with sorting on, the nearest two are the last two.
      {2, ~0u, true, {1, 1, 1, 1, 1}, {4, 3}},
      {~0u, 1, false, {~0u, 1, 1}, {0, 1}},
      // Exactly at each limit, and one past it.
      {3, ~0u, false, {1, 1, 1}, {0, 1, 2}},
      {3, ~0u, false, {1, 1, 1, 1}, {0, 1, 2}},
      {~0u, 6, false, {3, 3, 1}, {0, 1}},
      {~0u, 7, false, {3, 3, 1}, {0, 1, 2}},
      {~0u, 0, false, {0, 1, 0}, {0, 2}},
      {0, ~0u, false, {1, 1}, {}},
  };
  OvLimiterPipeline limiter(mPipe);
  limiter.attachConsumer(&mLog);
  for (const Case& c : cases) {
    limiter.setNumberOfCommandsLimit(c.commands);
    limiter.setNumberOfTrianglesLimit(c.triangles);
    limiter.setFrontToBackSortingEnabled(c.sorted);
    std::vector<std::unique_ptr<OvShapeCommand>> shapes;
    for (unsigned i = 0; i < c.sizes.size(); ++i) {
      shapes.push_back(std::make_unique<OvShapeCommand>());
      if (c.sizes[i] != ~0u)
        shapes.back()->setGeometry(makeTriangles(c.sizes[i]));
      OvTransform* transform = OvTransform::create();
      OvFoundation::OvMat4<double> matrix;
      matrix(0, 3) = 4.0 - i;
      transform->setMatrix(matrix);
      shapes.back()->setTransform(transform);
      limiter.push(shapes.back().get());
    }
    limiter.flush();
    std::vector<const OvGraphicsCommand*> expected;
    for (unsigned i : c.expected)
      expected.push_back(shapes[i].get());
    EXPECT_EQ(takeCommands(), expected) << "case with " << c.sizes.size() << " shapes";
    limiter.flush();
    EXPECT_TRUE(takeCommands().empty()) << "nothing is kept for the next flush";
  }
}

TEST_F(OvSortingUnitTest, TheTriangleLimitLeavesOutTheShapesThatDoNotFit)
{
  OvShapeCommand left, right;
  left.setGeometry(makeGeometry({makeQuadAt(-1, 0, -1, 1, 0, {1, 0, 0, 1})}));
  right.setGeometry(makeGeometry({makeQuadAt(0, 1, -1, 1, 0, {0, 1, 0, 1})}));
  mPipe->enableLimiter();
  mPipe->editLimiter().setNumberOfTrianglesLimit(3);
  mPipe->push(&left);
  mPipe->push(&right);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 4, 8), 255, 0, 0));
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 12, 8), 0, 0, 0)) << "two triangles more than the budget";
  mPipe->editLimiter().setNumberOfTrianglesLimit(4);
  mPipe->push(&left);
  mPipe->push(&right);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 12, 8), 0, 255, 0));
}

TEST_F(OvSortingUnitTest, ShaderGroupFollowersRenderWithTheirOwnShader)
{
  // Two half-transparent quads of one blending shader: the follower blends too.
  OvShader* shader = makeBlendingShader();
  OvShapeCommand first, follower;
  first.setGeometry(makeGeometry({makeQuadAt(-1, 0, -1, 1, 0, {1, 0, 0, 0.5f})}));
  follower.setGeometry(makeGeometry({makeQuadAt(-1, 1, -1, 1, 0, {0, 1, 0, 0.5f})}));
  for (OvShapeCommand* shape : {&first, &follower}) {
    shape->setShader(shader);
    shape->setSortPath(OvSorter::getSortPath(OvSorter::eShaderSorted));
  }
  mPipe->push(&first);
  mPipe->push(&follower);
  mPipe->flush();
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 4, 8), 64, 128, 0));
  EXPECT_TRUE(rgbNear(readPixel(*mDevice, 12, 8), 0, 128, 0));
  EXPECT_EQ(follower.getShader(), shader);

  // A command pushed twice whose shader only it holds keeps that shader alive.
  first.setShader(nullptr);
  ASSERT_EQ(shader->getNbReferences(), 1);
  mPipe->push(&follower);
  mPipe->push(&follower);
  mPipe->flush();
  EXPECT_EQ(follower.getShader(), shader);
  EXPECT_EQ(shader->getNbReferences(), 1);
  follower.setShader(nullptr);
}

// The owner of a command removes it from the pipe before deleting it: whatever unit holds
// it, every copy pushed before the removal is gone from the next flush, and the others stay
// in the unit's order.
TEST_F(OvSortingUnitTest, ARemovedCommandLeavesEveryUnitThatKeepsCommands)
{
  struct Case
  {
    const char* name;
    OvSorter::OvFixedSortingUnit unit;
  };
  const Case cases[] = {
      {"Retained", OvSorter::eRetained},
      {"ShadowUnit", OvSorter::eShadowUnit},
      {"FrontToBack", OvSorter::eFrontToBack},
      {"BackToFront", OvSorter::eBackToFront},
      {"MetaProgram", OvSorter::eMetaProgramSorted},
      {"State", OvSorter::eStateSorted},
      {"Shader", OvSorter::eShaderSorted},
      {"2DOverlay", OvSorter::e2DOverlayUnit},
      {"DefaultOpaque", OvSorter::eDefaultOpaqueUnit},
      {"DefaultTranslucent", OvSorter::eDefaultTranslucentUnit},
  };
  OvShader* shared = OvShader::create();
  shared->addReference();
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeCommand removed, kept, other;
    removed.setShader(shared);
    kept.setShader(shared);
    for (OvShapeCommand* shape : {&removed, &kept, &other})
      shape->setSortPath(OvSorter::getSortPath(c.unit));
    for (OvShapeCommand* shape : {&removed, &kept, &removed, &other, &removed})
      sorter->push(shape);
    sorter->remove(&removed);
    sorter->flush();
    std::vector<const OvGraphicsCommand*> drawn = takeCommands();
    std::sort(drawn.begin(), drawn.end());
    std::vector<const OvGraphicsCommand*> expected{&kept, &other};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);
    // Nothing is left over for the flush after.
    sorter->flush();
    EXPECT_TRUE(takeCommands().empty());
    for (OvShapeCommand* shape : {&removed, &kept, &other})
      shape->setShader(nullptr);
  }
  sorter.reset();
  shared->removeReference();
  shared->destroy();
}

// The shape commands a log holds, taken out of it.
std::vector<const OvGraphicsCommand*> takeLogged(OvOrderLog& log)
{
  std::vector<const OvGraphicsCommand*> shapes;
  for (const OvGraphicsCommand* command : log.mLog)
    if (dynamic_cast<const OvShapeCommand*>(command) != nullptr)
      shapes.push_back(command);
  log.mLog.clear();
  return shapes;
}

// Logs what reaches it and lets a command's drawing act on the pipe it came through.
class OvMeddlingLog : public OvOrderLog
{
public:
  void push(const OvGraphicsCommand* command) override
  {
    OvOrderLog::push(command);
    if (command == mTrigger && mAction) {
      const std::function<void()> action = mAction;
      action();
    }
  }
  const OvGraphicsCommand* mTrigger = nullptr;
  std::function<void()> mAction;
};

// A command's drawing may push into the unit that is handing it on (its owner adds a command
// for the next frame), remove a command (its owner is about to delete it) or flush the pipe
// again: whatever unit hands them on, the removed command is not handed on after its removal,
// what is pushed meanwhile waits for the next flush, and every other command is handed on once.
TEST_F(OvSortingUnitTest, CommandsDrawnDuringAFlushMayPushRemoveAndFlushAgain)
{
  struct Case
  {
    const char* name;
    OvSorter::OvFixedSortingUnit unit;
  };
  const Case cases[] = {
      {"Retained", OvSorter::eRetained},       {"FrontToBack", OvSorter::eFrontToBack},
      {"BackToFront", OvSorter::eBackToFront}, {"MetaProgram", OvSorter::eMetaProgramSorted},
      {"State", OvSorter::eStateSorted},       {"Shader", OvSorter::eShaderSorted},
      {"2DOverlay", OvSorter::e2DOverlayUnit},
  };
  enum OvAction
  {
    eRemove,
    ePushMany,
    eFlushAgain,
    eAll
  };
  const char* const actionNames[] = {"remove", "push many", "flush again", "all"};
  // Enough pushes during the flush to move any list that holds them.
  const unsigned cLate = 5000;
  OvMeddlingLog log;
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(OvSorter::create(mPipe), [](OvSorter* s) { s->destroy(); });
  sorter->attachConsumer(&log);
  auto count = [](const std::vector<const OvGraphicsCommand*>& commands, const OvGraphicsCommand* command) {
    return std::count(commands.begin(), commands.end(), command);
  };
  for (const Case& c : cases)
    for (int action = eRemove; action <= eAll; ++action) {
      SCOPED_TRACE(std::string(c.name) + ", " + actionNames[action]);
      // All at one distance, without shader or keys: every unit keeps push order, so the
      // victim comes after the trigger.
      OvShapeCommand trigger, victim, late;
      std::vector<OvShapeCommand> others(10);
      for (OvShapeCommand* shape : {&trigger, &victim, &late})
        shape->setSortPath(OvSorter::getSortPath(c.unit));
      for (OvShapeCommand& shape : others)
        shape.setSortPath(OvSorter::getSortPath(c.unit));
      sorter->push(&trigger);
      for (unsigned i = 0; i < others.size(); ++i) {
        if (i == 5)
          sorter->push(&victim);
        sorter->push(&others[i]);
      }
      log.mTrigger = &trigger;
      log.mAction = [&]() {
        if (action == eRemove || action == eAll)
          sorter->remove(&victim);
        if (action == ePushMany || action == eAll)
          for (unsigned i = 0; i < cLate; ++i)
            sorter->push(&late);
        if (action == eFlushAgain || action == eAll)
          sorter->flush();
      };
      sorter->flush();
      log.mAction = nullptr;
      const std::vector<const OvGraphicsCommand*> first = takeLogged(log);
      EXPECT_EQ(count(first, &trigger), 1);
      for (const OvShapeCommand& shape : others)
        EXPECT_EQ(count(first, &shape), 1);
      EXPECT_EQ(count(first, &victim), action == eRemove || action == eAll ? 0 : 1);
      sorter->flush();
      const std::vector<const OvGraphicsCommand*> second = takeLogged(log);
      const bool pushed = action == ePushMany || action == eAll;
      // A flush reached from the drawing hands on what was pushed before it.
      EXPECT_EQ(count(first, &late) + count(second, &late), pushed ? long(cLate) : 0);
      EXPECT_EQ(second.size(), size_t(count(second, &late)));
      if (action == ePushMany) {
        EXPECT_EQ(count(second, &late), long(cLate)) << "kept for the next flush";
      }
      sorter->clear();
      log.mLog.clear();
    }
}

// The limiter too: what a drawing pushes or removes while the limiter hands on its shapes
// (to the direct unit, which draws them at once) is kept for the next flush or not handed on.
TEST_F(OvSortingUnitTest, ShapesDrawnWhileTheLimiterHandsOnMayPushAndRemove)
{
  OvMeddlingLog log;
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(OvSorter::create(mPipe), [](OvSorter* s) { s->destroy(); });
  sorter->attachConsumer(&log);
  OvLimiterPipeline limiter(mPipe);
  limiter.attachConsumer(sorter.get());
  OvShapeCommand trigger, victim, late, kept;
  for (OvShapeCommand* shape : {&trigger, &victim, &late, &kept})
    shape->setSortPath(OvSorter::getSortPath(OvSorter::eDirect));
  log.mTrigger = &trigger;
  log.mAction = [&]() {
    limiter.remove(&victim);
    for (unsigned i = 0; i < 5000; ++i)
      limiter.push(&late);
    limiter.flush();
  };
  for (OvShapeCommand* shape : {&trigger, &kept, &victim, &kept})
    limiter.push(shape);
  limiter.flush();
  log.mAction = nullptr;
  std::vector<const OvGraphicsCommand*> first = takeLogged(log);
  EXPECT_EQ(std::count(first.begin(), first.end(), &trigger), 1);
  EXPECT_EQ(std::count(first.begin(), first.end(), &kept), 2);
  EXPECT_EQ(std::count(first.begin(), first.end(), &victim), 0);
  const long lateFirst = std::count(first.begin(), first.end(), &late);
  limiter.flush();
  std::vector<const OvGraphicsCommand*> second = takeLogged(log);
  EXPECT_EQ(lateFirst + std::count(second.begin(), second.end(), &late), 5000);
  EXPECT_EQ(second.size(), size_t(std::count(second.begin(), second.end(), &late)));
  limiter.detachConsumer();
}

// A command removed while the hidden-line pipeline draws its collection again is not drawn as
// lines after its removal; the others are drawn once each.
TEST_F(OvSortingUnitTest, ACommandRemovedWhileTheHiddenLinesAreDrawnIsNotDrawnAfter)
{
  OvGraphicsDevice& device = *mDevice->get();
  OvMeddlingLog log;
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(OvSorter::create(mPipe), [](OvSorter* s) { s->destroy(); });
  sorter->attachConsumer(&log);
  OvShapeCommand trigger, victim, other;
  for (OvShapeCommand* shape : {&trigger, &victim, &other})
    shape->setSortPath(OvSorter::getSortPath(OvSorter::eDirect));
  OvHiddenLineRemovalPipeline lines(&device, OvHiddenLineRemovalPipeline::eConstantOffset);
  lines.linkBehind(*sorter);
  lines.setCurrentStep(2);
  for (OvShapeCommand* shape : {&trigger, &victim, &other})
    sorter->push(shape);
  EXPECT_EQ(takeLogged(log), (std::vector<const OvGraphicsCommand*>{&trigger, &victim, &other}));
  // Drawn again as lines: the trigger's drawing removes the victim.
  log.mTrigger = &trigger;
  log.mAction = [&]() { sorter->remove(&victim); };
  lines.setCurrentStep(3);
  log.mAction = nullptr;
  EXPECT_EQ(takeLogged(log), (std::vector<const OvGraphicsCommand*>{&trigger, &other}));
  EXPECT_TRUE(lines.unlinkFrom(*sorter));
}

// The decal unit too: a decal removed by a drawing (by its command or by its decorator) is not
// handed on after it, and decals pushed meanwhile wait for the next flush.
TEST_F(OvSortingUnitTest, DecalsDrawnDuringAFlushMayPushAndRemove)
{
  OvMeddlingLog log;
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(OvSorter::create(mPipe), [](OvSorter* s) { s->destroy(); });
  sorter->attachConsumer(&log);
  const OvFoundation::OvRCPointer<OvSortPath> path = OvSortPath::getSortPath("DecalTestUnit");
  if (sorter->getSortingUnitInstance(path) == nullptr)
    OvSorter::insertSortingUnit(&OvDecalSortingUnit::createNewerToOlder, path, 6.5f);
  OvDecalSortingUnit* unit = dynamic_cast<OvDecalSortingUnit*>(sorter->getSortingUnitInstance(path));
  ASSERT_NE(unit, nullptr);
  unit->setDecalSortingOrder(OvDecalSortingUnit::eNewerToOlder);
  OvShapeCommand newest, middle, oldest, late;
  OvTimeStampedGraphicsCommandDecorator newestDecal(&newest), middleDecal(&middle), oldestDecal(&oldest),
      lateDecal(&late);
  const std::pair<OvTimeStampedGraphicsCommandDecorator*, double> stamps[] = {
      {&newestDecal, 3.0}, {&middleDecal, 2.0}, {&oldestDecal, 1.0}, {&lateDecal, 4.0}};
  for (const auto& stamp : stamps) {
    stamp.first->setSortPath(path);
    stamp.first->setTimeStamp(OvFoundation::OvTime(stamp.second));
  }
  for (bool byDecorator : {false, true}) {
    SCOPED_TRACE(byDecorator ? "removed by its decorator" : "removed by its command");
    log.mTrigger = &newest;
    log.mAction = [&]() {
      sorter->remove(byDecorator ? static_cast<const OvGraphicsCommand*>(&middleDecal) : &middle);
      for (unsigned i = 0; i < 5000; ++i)
        sorter->push(&lateDecal);
    };
    for (OvTimeStampedGraphicsCommandDecorator* decal : {&oldestDecal, &middleDecal, &newestDecal})
      sorter->push(decal);
    sorter->flush();
    log.mAction = nullptr;
    EXPECT_EQ(takeLogged(log), (std::vector<const OvGraphicsCommand*>{&newest, &oldest}));
    sorter->flush();
    EXPECT_EQ(takeLogged(log), std::vector<const OvGraphicsCommand*>(5000, &late)) << "kept for the next flush";
  }
}

TEST_F(OvSortingUnitTest, TheStateUnitOrdersByItsKeysAndKeepsPushOrderWithout)
{
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
  OvStateSortingUnit* unit =
      dynamic_cast<OvStateSortingUnit*>(sorter->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::eStateSorted)));
  ASSERT_NE(unit, nullptr);
  OvShader* one = OvShader::create();
  OvShader* two = OvShader::create();
  two->insertTextureUnitState(OvTextureUnitState::create(), 0);
  OvShapeCommand a, b, c;
  a.setShader(one);
  b.setShader(two);
  c.setShader(one);
  for (OvShapeCommand* shape : {&a, &b, &c})
    shape->setSortPath(OvSorter::getSortPath(OvSorter::eStateSorted));
  for (bool keyed : {false, true}) {
    if (keyed)
      unit->addKey(OvStateSortingUnit::eNbTextureUnitStates);
    for (OvShapeCommand* shape : {&a, &b, &c})
      sorter->push(shape);
    sorter->flush();
    EXPECT_EQ(takeCommands(), keyed ? (std::vector<const OvGraphicsCommand*>{&b, &a, &c})
                                    : (std::vector<const OvGraphicsCommand*>{&a, &b, &c}));
  }
  EXPECT_EQ(unit->nbKeys(), 1u) << "keys persist across flushes";
  sorter->clear();
  EXPECT_EQ(unit->nbKeys(), 0u);
  sorter.reset();
  for (OvShapeCommand* shape : {&a, &b, &c})
    shape->setShader(nullptr);
}

// Each key of the state unit reads its value from the shape's shader or environment: counts
// as they are, objects by their address, 0 where the object is missing or switched off; the
// keys compare in the order they were added, the larger value first, and commands of equal
// values keep their push order.
TEST_F(OvSortingUnitTest, TheStateUnitKeysReadTheShaderAndTheEnvironment)
{
  typedef OvStateSortingUnit Unit;
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
  Unit* unit = dynamic_cast<Unit*>(sorter->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::eStateSorted)));
  ASSERT_NE(unit, nullptr);
  unit->clear();

  // Shaders: no texture state and the material switched off; one state; two states. The two
  // last share one material.
  OvMaterial* material = OvMaterial::create();
  OvShader* shaders[3] = {OvShader::create(), OvShader::create(), OvShader::create()};
  shaders[0]->setMaterial(material);
  shaders[0]->disableMaterial();
  for (unsigned i = 1; i < 3; ++i) {
    shaders[i]->setMaterial(material);
    shaders[i]->enableMaterial();
    for (unsigned t = 0; t < i; ++t)
      shaders[i]->insertTextureUnitState(OvTextureUnitState::create(), t);
  }
  // Environments: no light and no fog; one light and fog; two lights (the same first one)
  // and fog.
  OvLight* light = OvLight::create();
  OvLight* second = OvLight::create();
  OvEnvironment* environments[3] = {OvEnvironment::create(), OvEnvironment::create(), OvEnvironment::create()};
  environments[0]->disableFogFunction();
  environments[1]->insertLight(*light, 0);
  environments[1]->enableFogFunction();
  environments[2]->insertLight(*light, 0);
  environments[2]->insertLight(*second, 1);
  environments[2]->enableFogFunction();
  ASSERT_EQ(environments[2]->getNbLights(), 2u);

  // a: (no states, material off; two lights), b: (one state; none), c: (two states; one
  // light), d: (one state; two lights), e: nothing at all.
  OvShapeCommand a, b, c, d, e;
  const std::pair<int, int> setups[] = {{0, 2}, {1, 0}, {2, 1}, {1, 2}, {-1, -1}};
  OvShapeCommand* shapes[] = {&a, &b, &c, &d, &e};
  for (unsigned i = 0; i < 5; ++i) {
    shapes[i]->setSortPath(OvSorter::getSortPath(OvSorter::eStateSorted));
    if (setups[i].first >= 0)
      shapes[i]->setShader(shaders[setups[i].first]);
    if (setups[i].second >= 0)
      shapes[i]->setEnvironment(environments[setups[i].second]);
  }
  // The fog functions of the two environments with fog, by address.
  const bool fogOfTwoFirst = &environments[2]->getFogFunction() > &environments[1]->getFogFunction();

  typedef std::vector<const OvGraphicsCommand*> Order;
  struct Case
  {
    const char* name;
    std::vector<Unit::OvStateOrderKey> keys;
    Order expected;
  };
  const Case cases[] = {
      {"no key", {}, {&a, &b, &c, &d, &e}},
      {"texture states", {Unit::eNbTextureUnitStates}, {&c, &b, &d, &a, &e}},
      {"lights", {Unit::eNbLights}, {&a, &d, &c, &b, &e}},
      {"lights, then texture states", {Unit::eNbLights, Unit::eNbTextureUnitStates}, {&d, &a, &c, &b, &e}},
      {"material (off counts as none)", {Unit::eMaterial}, {&b, &c, &d, &a, &e}},
      {"material, then lights", {Unit::eMaterial, Unit::eNbLights}, {&d, &c, &b, &a, &e}},
      {"second texture state", {Unit::eTextureUnitState1}, {&c, &a, &b, &d, &e}},
      {"first light", {Unit::eLight0}, {&a, &c, &d, &b, &e}},
      {"second light", {Unit::eLight1}, {&a, &d, &b, &c, &e}},
      {"fog (off counts as none)",
       {Unit::eFogFunction},
       fogOfTwoFirst ? Order{&a, &d, &c, &b, &e} : Order{&c, &a, &d, &b, &e}},
      {"a key past the last", {Unit::OvStateOrderKey(25)}, {&a, &b, &c, &d, &e}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    for (Unit::OvStateOrderKey key : row.keys)
      unit->addKey(key);
    ASSERT_EQ(unit->nbKeys(), row.keys.size());
    for (unsigned i = 0; i < row.keys.size(); ++i) {
      Unit::OvStateOrderKey key = Unit::eMaterial;
      ASSERT_TRUE(unit->getKey(i, key));
      EXPECT_EQ(key, row.keys[i]);
    }
    Unit::OvStateOrderKey untouched = Unit::eLight7;
    EXPECT_FALSE(unit->getKey(unsigned(row.keys.size()), untouched));
    EXPECT_EQ(untouched, Unit::eLight7);
    // Removing a key answers whether the index names one and leaves the keys as they are.
    EXPECT_EQ(unit->removeKey(0), !row.keys.empty());
    EXPECT_FALSE(unit->removeKey(unsigned(row.keys.size())));
    EXPECT_EQ(unit->nbKeys(), row.keys.size());
    for (OvShapeCommand* shape : shapes)
      sorter->push(shape);
    sorter->flush();
    EXPECT_EQ(takeCommands(), row.expected);
    unit->clear();
    EXPECT_EQ(unit->nbKeys(), 0u) << "clearing forgets the keys";
  }
  sorter.reset();
  for (OvShapeCommand* shape : shapes) {
    shape->setShader(nullptr);
    shape->setEnvironment(nullptr);
  }
}

TEST_F(OvSortingUnitTest, TheMetaProgramUnitHandsOnEveryKindOfCommandInPushOrderWithoutPrograms)
{
  // Shapes of one quad, of no geometry, of an empty geometry and of a primitive without
  // buffers, between commands that are not shapes: lists shorter and longer than the reach of
  // the draw loop's look-ahead.
  for (unsigned count : {3u, 5u, 23u}) {
    SCOPED_TRACE(count);
    std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
    std::vector<std::unique_ptr<OvGraphicsCommand>> commands;
    std::vector<const OvGraphicsCommand*> pushed;
    for (unsigned i = 0; i < count; ++i) {
      if (i % 5 == 4) {
        commands.push_back(std::make_unique<OvCountingCommand>("counting", "MetaProgramSorted"));
      } else {
        auto shape = std::make_unique<OvShapeCommand>();
        shape->setSortPath(OvSorter::getSortPath(OvSorter::eMetaProgramSorted));
        if (i % 5 == 0)
          shape->setGeometry(makeGeometry({makeQuadAt(-1, 1, -1, 1, 0, {1, 1, 1, 1})}));
        else if (i % 5 == 2)
          shape->setGeometry(makeGeometry({}));
        else if (i % 5 == 3)
          shape->setGeometry(makeGeometry({OvPrimitive::create()}));
        commands.push_back(std::move(shape));
      }
      pushed.push_back(commands.back().get());
      sorter->push(commands.back().get());
    }
    mLog.mLog.clear();
    sorter->flush();
    std::vector<const OvGraphicsCommand*> reached;
    for (const OvGraphicsCommand* command : mLog.mLog)
      if (std::find(pushed.begin(), pushed.end(), command) != pushed.end())
        reached.push_back(command);
    EXPECT_EQ(reached, pushed);
    mLog.mLog.clear();
  }
}

// Logs what reaches it and, when the trigger arrives, flushes another sorter first.
class OvNestedFlushLog : public OvOrderLog
{
public:
  void push(const OvGraphicsCommand* command) override
  {
    if (command == mTrigger && mInner != nullptr)
      mInner->flush();
    OvOrderLog::push(command);
  }
  const OvGraphicsCommand* mTrigger = nullptr;
  OvSorter* mInner = nullptr;
};

TEST_F(OvSortingUnitTest, AFlushReachedFromADrawLeavesTheOuterMetaProgramListWhole)
{
  OvNestedFlushLog outerLog, innerLog;
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> outer(OvSorter::create(mPipe), [](OvSorter* s) { s->destroy(); });
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> inner(OvSorter::create(mPipe), [](OvSorter* s) { s->destroy(); });
  outer->attachConsumer(&outerLog);
  inner->attachConsumer(&innerLog);
  std::vector<std::unique_ptr<OvShapeCommand>> shapes(12);
  for (std::unique_ptr<OvShapeCommand>& shape : shapes) {
    shape = std::make_unique<OvShapeCommand>();
    shape->setSortPath(OvSorter::getSortPath(OvSorter::eMetaProgramSorted));
  }
  std::vector<const OvGraphicsCommand*> outerPushed, innerPushed;
  for (unsigned i = 0; i < shapes.size(); ++i) {
    (i < 8 ? outerPushed : innerPushed).push_back(shapes[i].get());
    (i < 8 ? outer : inner)->push(shapes[i].get());
  }
  outerLog.mTrigger = shapes[2].get();
  outerLog.mInner = inner.get();
  outer->flush();
  auto commandsOf = [](const OvOrderLog& log) {
    std::vector<const OvGraphicsCommand*> commands;
    for (const OvGraphicsCommand* command : log.mLog)
      if (dynamic_cast<const OvShapeCommand*>(command) != nullptr)
        commands.push_back(command);
    return commands;
  };
  EXPECT_EQ(commandsOf(outerLog), outerPushed);
  EXPECT_EQ(commandsOf(innerLog), innerPushed);
}

// An observer that counts its collections.
class OvCountingObserver : public OvObserverPipeline
{
public:
  using OvObserverPipeline::OvObserverPipeline;
  unsigned mStarts = 0;
  unsigned mStops = 0;

protected:
  void startCollect() override { ++mStarts; }
  void stopCollect() override { ++mStops; }
};

TEST_F(OvSortingUnitTest, ObserversCollectBetweenTheirStepsAndHandEverythingOn)
{
  OvShapeCommand a, b, c;
  OvCountingObserver observer(2, 3);
  observer.attachConsumer(&mLog);
  observer.setCurrentStep(1);
  observer.push(&a);
  EXPECT_FALSE(observer.isActive());
  observer.setCurrentStep(2);
  EXPECT_TRUE(observer.isActive());
  observer.push(&b);
  observer.flush();
  EXPECT_EQ(observer.getElements(), (std::vector<const OvGraphicsCommand*>{&b})) << "a flush keeps the collection";
  observer.setCurrentStep(3);
  EXPECT_FALSE(observer.isActive());
  observer.push(&c);
  EXPECT_EQ(observer.getElements(), (std::vector<const OvGraphicsCommand*>{&b}));
  EXPECT_EQ(takeCommands(), (std::vector<const OvGraphicsCommand*>{&a, &b, &c}));
  EXPECT_EQ(observer.mStarts, 1u);
  EXPECT_EQ(observer.mStops, 1u);

  // One step above both thresholds starts and stops a collection.
  OvCountingObserver whole;
  whole.setCurrentStep(4);
  EXPECT_EQ(whole.mStarts, 1u);
  EXPECT_EQ(whole.mStops, 1u);
  EXPECT_FALSE(whole.isActive());
}

TEST_F(OvSortingUnitTest, UnlinkingAnObserverKeepsTheRestOfTheChain)
{
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
  OvObserverPipeline first, second, third;
  for (OvObserverPipeline* observer : {&first, &second, &third})
    observer->linkBehind(*sorter);
  // sorter -> third -> second -> first -> log; the middle one and then the oldest go.
  EXPECT_TRUE(second.unlinkFrom(*sorter));
  EXPECT_EQ(third.getConsumer(), &first);
  EXPECT_EQ(second.getConsumer(), nullptr);
  EXPECT_FALSE(second.unlinkFrom(*sorter)) << "no longer in the chain";
  EXPECT_TRUE(first.unlinkFrom(*sorter));
  EXPECT_EQ(third.getConsumer(), &mLog);
  OvShapeCommand shape;
  shape.setSortPath(OvSorter::getSortPath(OvSorter::eDirect));
  sorter->push(&shape);
  EXPECT_EQ(takeCommands(), (std::vector<const OvGraphicsCommand*>{&shape}));
  EXPECT_TRUE(third.unlinkFrom(*sorter));
  EXPECT_EQ(sorter->getConsumer(), &mLog);
}

TEST_F(OvSortingUnitTest, HiddenLineRemovalCollectsAndGivesTheDeviceStateBack)
{
  OvGraphicsDevice& device = *mDevice->get();
  OvShapeCommand shape;
  shape.setSortPath(OvSorter::getSortPath(OvSorter::eDirect));
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
  // The device tracks the functions it is given: they live through the test.
  OvColorFunction mask;
  mask.setWritingMask(0x7);
  const OvDepthFunction depth(OvDepthFunction::eLessEqual, false);
  const OvOffsetFunction offset(OvOffsetFunction::ePolygonFill, 1.0f, 2.0f);
  for (bool enabled : {true, false}) {
    device.setColorFunction(mask);
    device.setDepthFunction(depth);
    device.setOffsetFunction(offset);
    device.editPrimitiveSection().setDefaultPolygonMode(OvPrimitive::eFill);
    const OvFoundation::OvActivationState depthActivation = device.getDepthFunctionActivation();
    const OvFoundation::OvActivationState offsetActivation = device.getOffsetFunctionActivation();
    {
      OvHiddenLineRemovalPipeline lines(&device, OvHiddenLineRemovalPipeline::eSlopeScaledOffset);
      lines.setEnabled(enabled);
      lines.linkBehind(*sorter);
      lines.setCurrentStep(1);
      sorter->push(&shape); // before the collection
      lines.setCurrentStep(2);
      EXPECT_EQ(device.getColorFunction().getWritingMask(), enabled ? 0u : 0x7u);
      sorter->push(&shape);
      lines.setCurrentStep(3);
      // Drawn once before, once while collecting, and once more as lines when enabled.
      EXPECT_EQ(takeCommands().size(), enabled ? 3u : 2u);
      EXPECT_TRUE(lines.unlinkFrom(*sorter));

      EXPECT_EQ(device.getColorFunction().getWritingMask(), 0x7u);
      EXPECT_EQ(device.getDepthFunction().getFunction(), OvDepthFunction::eLessEqual);
      EXPECT_FALSE(device.getDepthFunction().getWritingMask());
      EXPECT_EQ(device.getOffsetFunction().getMode(), OvOffsetFunction::ePolygonFill);
      EXPECT_EQ(device.getOffsetFunction().getBias(), 1.0f);
      EXPECT_EQ(device.getOffsetFunction().getOffset(), 2.0f);
      EXPECT_EQ(device.getDepthFunctionActivation(), depthActivation);
      EXPECT_EQ(device.getOffsetFunctionActivation(), offsetActivation);
      EXPECT_EQ(device.getPrimitiveSection().getDefaultPolygonMode(), OvPrimitive::eFill);
    }
  }
  sorter.reset();
  for (const OvGraphicsObject* function : std::initializer_list<const OvGraphicsObject*>{&mask, &depth, &offset})
    OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*function);
}

// A shape on the x axis whose bound is centred at x; a shape placed by a frame that is not a
// number when x is NaN.
std::unique_ptr<OvShapeCommand> makeShapeCentredAt(float x)
{
  std::unique_ptr<OvShapeCommand> shape = std::make_unique<OvShapeCommand>();
  const float centre = std::isnan(x) ? 0.0f : x;
  shape->setGeometry(makeGeometry({makeQuadAt(centre - 0.1f, centre + 0.1f, -0.1f, 0.1f, 0, {1, 1, 1, 1})}));
  if (std::isnan(x)) {
    OvTransform* transform = OvTransform::create();
    OvFoundation::OvMat4<double> matrix;
    matrix(0, 3) = std::numeric_limits<double>::quiet_NaN();
    transform->setMatrix(matrix);
    shape->setTransform(transform);
  }
  return shape;
}

// Distances that cannot be measured (a frame that is not a number) and bounds around the eye
// itself count as at the eye; every other command keeps its place by distance, whatever the
// order of the pushes.
TEST_F(OvSortingUnitTest, DepthOrderHoldsWithBoundsAroundTheEyeAndBoundsThatAreNotNumbers)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Centres: far, not a number, near, middle, around the eye (from -0.1 to 0.1), behind the
  // eye; their squared distances, with the unmeasurable one at the eye.
  const std::vector<float> centres = {3.0f, nan, 1.0f, 2.0f, 0.0f, -2.5f};
  const std::vector<float> keys = {9.0f, 0.0f, 1.0f, 4.0f, 0.0f, 6.25f};
  std::vector<std::unique_ptr<OvShapeCommand>> shapes;
  for (float x : centres)
    shapes.push_back(makeShapeCentredAt(x));
  struct Case
  {
    OvSorter::OvFixedSortingUnit unit;
    std::vector<unsigned> pushes;
  };
  const std::vector<Case> cases = {
      {OvSorter::eBackToFront, {0, 1, 2, 3, 4, 5}}, {OvSorter::eFrontToBack, {0, 1, 2, 3, 4, 5}},
      {OvSorter::eBackToFront, {5, 4, 3, 2, 1, 0}}, {OvSorter::eFrontToBack, {5, 4, 3, 2, 1, 0}},
      {OvSorter::eBackToFront, {2, 1, 0, 1, 3}},    {OvSorter::eFrontToBack, {0, 1, 2, 1, 4}},
  };
  OvView* view = OvView::create();
  view->addReference();
  mPipe->editContext().setReferenceView(view);
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
  for (const Case& c : cases) {
    const bool farthestFirst = c.unit == OvSorter::eBackToFront;
    std::vector<unsigned> order = c.pushes;
    std::stable_sort(order.begin(), order.end(),
                     [&](unsigned a, unsigned b) { return farthestFirst ? keys[a] > keys[b] : keys[a] < keys[b]; });
    std::vector<const OvGraphicsCommand*> expected;
    for (unsigned i : order)
      expected.push_back(shapes[i].get());
    for (unsigned i : c.pushes) {
      shapes[i]->setSortPath(OvSorter::getSortPath(c.unit));
      sorter->push(shapes[i].get());
    }
    sorter->flush();
    std::string pushes;
    for (unsigned i : c.pushes)
      pushes += std::to_string(i) + " ";
    EXPECT_EQ(takeCommands(), expected) << gFixedSortingUnitNames[c.unit] << ", pushed " << pushes;
  }
  sorter.reset();

  // The limiter ranks them the same way: the three nearest are the two at the eye, then the
  // near one; the farther ones are left out.
  OvLimiterPipeline limiter(mPipe);
  limiter.attachConsumer(&mLog);
  limiter.setFrontToBackSortingEnabled(true);
  limiter.setNumberOfCommandsLimit(3);
  for (unsigned i : {0u, 1u, 2u, 3u, 4u, 5u})
    limiter.push(shapes[i].get());
  limiter.flush();
  const std::vector<const OvGraphicsCommand*> drawn = takeCommands();
  ASSERT_EQ(drawn.size(), 3u);
  const std::vector<const OvGraphicsCommand*> atTheEye(drawn.begin(), drawn.begin() + 2);
  EXPECT_TRUE(std::is_permutation(atTheEye.begin(), atTheEye.end(),
                                  std::vector<const OvGraphicsCommand*>{shapes[1].get(), shapes[4].get()}.begin()));
  EXPECT_EQ(drawn[2], shapes[2].get());

  mPipe->editContext().setReferenceView(nullptr);
  view->removeReference();
  view->destroy();
}

// A command's path may change while a unit holds it (its own path, or the target of the
// virtual path it names), and a path without a unit sends it to the default opaque unit: its
// owner's removal still takes it out of whatever unit holds it, and leaves the others.
TEST_F(OvSortingUnitTest, ACommandRemovedAfterItsPathChangedLeavesTheUnitThatHoldsIt)
{
  struct Case
  {
    const char* name;
    std::string pushedUnder;
    std::string removedUnder;
    std::string opaqueTarget; // the default opaque unit's target while the command is held
  };
  const std::string opaque = OvSorter::getDefaultOpaqueUnitName();
  const std::vector<Case> cases = {
      {"Retained, then BackToFront", "Retained", "BackToFront", ""},
      {"BackToFront, then Retained", "BackToFront", "Retained", ""},
      {"StateSorted, then ShaderSorted", "StateSorted", "ShaderSorted", ""},
      {"ShadowUnit, then FrontToBack", "ShadowUnit", "FrontToBack", ""},
      {"the default opaque unit re-pointed", opaque, opaque, "StateSorted"},
      {"a path without a unit", "NoUnitIsNamedSo", "NoUnitIsNamedSo", ""},
  };
  std::unique_ptr<OvSorter, void (*)(OvSorter*)> sorter(makeSorter(), [](OvSorter* s) { s->destroy(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeCommand removed, kept;
    for (OvShapeCommand* shape : {&removed, &kept})
      shape->setSortPath(OvSortPath::getSortPath(c.pushedUnder));
    for (OvShapeCommand* shape : {&removed, &kept, &removed})
      sorter->push(shape);
    mReports.take();
    if (!c.opaqueTarget.empty()) {
      ASSERT_TRUE(OvSorter::setDefaultOpaqueUnitTarget(OvSortPath::getSortPath(c.opaqueTarget)));
    }
    removed.setSortPath(OvSortPath::getSortPath(c.removedUnder));
    sorter->remove(&removed);
    sorter->flush();
    if (!c.opaqueTarget.empty())
      OvSorter::setDefaultOpaqueUnitTarget(OvSorter::getSortPath(OvSorter::eMetaProgramSorted));
    EXPECT_EQ(takeCommands(), std::vector<const OvGraphicsCommand*>{&kept});
    sorter->flush();
    EXPECT_TRUE(takeCommands().empty());
  }
}

// What a command sets on the device for its own drawing (lines and an offset, blending, a
// frame, bone matrices) does not reach the command after it in the same flush: a plain shape
// after it, without shader or transform, nearer than everything, fills every pixel that the
// command before it leaves untouched in its own colour.
TEST_F(OvSortingUnitTest, NothingOneCommandSetsLeaksIntoTheNextOne)
{
  struct Case
  {
    const char* name;
    std::function<std::unique_ptr<OvShapeCommand>()> make;
  };
  const std::vector<Case> cases = {
      {"a bound box drawn as lines",
       [] {
         auto box = std::make_unique<OvAxisAlignedBoundCommand>();
         box->evaluateAxisAlignedBound(OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(-0.75, -0.75, -0.25),
                                                                   OvFoundation::OvVec3<double>(1.5, 1.5, 0.5)));
         return std::unique_ptr<OvShapeCommand>(std::move(box));
       }},
      {"a half transparent quad of a blending shader",
       [] {
         auto shape = std::make_unique<OvShapeCommand>();
         shape->setGeometry(makeGeometry({makeQuadAt(-1, 0, -1, 1, 0, {1, 0, 0, 0.5f})}));
         shape->setShader(makeBlendingShader());
         return shape;
       }},
      {"a quad moved by its transform",
       [] {
         auto shape = std::make_unique<OvShapeCommand>();
         shape->setGeometry(makeGeometry({makeQuadAt(-1, 0, -1, 1, 0, {1, 0, 0, 1})}));
         OvTransform* transform = OvTransform::create();
         OvFoundation::OvMat4<double> matrix;
         matrix(0, 3) = 1.0;
         transform->setMatrix(matrix);
         shape->setTransform(transform);
         return shape;
       }},
      {"a skinning command with bones",
       [] {
         auto skinning = std::make_unique<OvSkinningCommand>();
         skinning->setGeometry(makeGeometry({makeQuadAt(-1, 0, -1, 1, 0, {1, 0, 0, 1})}));
         skinning->setShader(OvShader::create());
         skinning->setGPUSkinningActivation(OvFoundation::eEnabled);
         skinning->setBonesMatrix(std::vector<OvFoundation::OvMat4<float>>(3));
         return std::unique_ptr<OvShapeCommand>(std::move(skinning));
       }},
  };
  OvShapeCommand plain;
  plain.setGeometry(makeGeometry({makeQuadAt(-1, 1, -1, 1, -0.9f, {0, 1, 0, 0.5f})}));
  plain.setSortPath(OvSorter::getSortPath(OvSorter::eRetained));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OvShapeCommand> before = c.make();
    before->setSortPath(OvSorter::getSortPath(OvSorter::eRetained));
    // Where the command draws on its own.
    std::vector<bool> drawnAlone;
    for (bool withPlain : {false, true}) {
      mDevice->clear();
      mPipe->push(before.get());
      if (withPlain)
        mPipe->push(&plain);
      mPipe->flush();
      unsigned untouched = 0;
      for (unsigned y = 0; y < cSize; ++y)
        for (unsigned x = 0; x < cSize; ++x) {
          const OvPixel pixel = readPixel(*mDevice, x, y);
          if (!withPlain) {
            drawnAlone.push_back(!rgbNear(pixel, 0, 0, 0));
            continue;
          }
          if (drawnAlone[y * cSize + x])
            continue;
          ++untouched;
          EXPECT_TRUE(rgbNear(pixel, 0, 255, 0)) << "at (" << x << ", " << y << ")";
        }
      if (withPlain) {
        EXPECT_GE(untouched, cSize * cSize / 4) << "the command leaves room to see the next one";
      }
      mPipe->clear();
      // The device lets go of the transform before the command that holds it ends.
      mDevice->get()->editTransformSection().setTransform(OvTransform::getIdentity());
    }
  }
}

// Sorting a shape's own triangles with some at a depth that is not a number (a vertex at
// infinity) keeps every triangle, and the others still go farthest or nearest first.
TEST_F(OvSortingUnitTest, SortingPolygonsWithDepthsThatAreNotNumbersKeepsTheOthersInOrder)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* name;
    std::vector<float> depths; // one per triangle
  };
  const std::vector<Case> cases = {
      {"one among many", {-0.5f, -0.9f, nan, -0.1f, -0.3f, -0.7f}},
      {"the first", {nan, -0.2f, -0.8f, -0.4f}},
      {"every other", {-0.6f, nan, -0.2f, nan, -0.9f, nan, -0.4f, -0.1f}},
      {"all of them", {nan, nan, nan}},
  };
  for (const Case& c : cases) {
    for (OvDepthSortingUnit::OvDepthSortingOrder order :
         {OvDepthSortingUnit::eBackToFrontOrder, OvDepthSortingUnit::eFrontToBackOrder}) {
      SCOPED_TRACE(std::string(c.name) +
                   (order == OvDepthSortingUnit::eBackToFrontOrder ? ", back to front" : ", front to back"));
      const unsigned n = unsigned(c.depths.size());
      OvPrimitive* primitive = makeTriangleRow(c.depths);
      OvShapeCommand shape;
      shape.setGeometry(makeGeometry({primitive}));
      OvDepthSortingUnit::sortPolygons(shape, OvFoundation::OvMat4<double>(), order);
      const std::vector<uint32_t> after = indicesOf(*primitive);
      ASSERT_EQ(after.size(), 3u * n);
      std::vector<unsigned> triangles;
      for (size_t i = 0; i < after.size(); i += 3)
        triangles.push_back(after[i] / 3);
      std::vector<unsigned> seen(triangles);
      std::sort(seen.begin(), seen.end());
      for (unsigned t = 0; t < n; ++t)
        EXPECT_EQ(seen[t], t) << "every triangle once";
      std::vector<float> measured;
      for (unsigned t : triangles)
        if (!std::isnan(c.depths[t]))
          measured.push_back(c.depths[t]);
      // Back to front: the most negative depth first.
      EXPECT_TRUE(order == OvDepthSortingUnit::eBackToFrontOrder ? std::is_sorted(measured.begin(), measured.end())
                                                                 : std::is_sorted(measured.rbegin(), measured.rend()));
      shape.setGeometry(nullptr);
    }
  }
}

} // namespace OvSortingUnitTestCases
