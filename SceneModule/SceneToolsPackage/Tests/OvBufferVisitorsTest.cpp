/*
 * Checks that visitors which rework the index and vertex buffers of shapes leave the drawn
 * triangles as they were. The tests build small primitives, note their triangles, faces or
 * colours, run a visitor over the graph and compare, and also look at which buffers are now
 * shared, copied or converted. Merged shapes are compared triangle by triangle in order. Strips
 * and cache orders may move triangles about, so those are compared as sorted faces that keep their
 * turning. Many tests run over a table of named cases, and SCOPED_TRACE puts the case's name into
 * a failure message.
 */
#include "SceneToolsPackage/OvSequentialIndexBufferVisitor.h"
#include "SceneToolsPackage/OvShapeMergerVisitor.h"
#include "SceneToolsPackage/OvStripifierVisitor.h"

#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeDecorator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvBufferVisitorsTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvGraphics::OvGraphicsObjectPointer;
using OvGraphics::OvPolygonIndexRange;
using OvGraphics::OvPrimitive;

::testing::Environment* const gBufferVisitorsEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A fan of n triangles around the origin at height z, as an indexed list.
OvPrimitive* fan(unsigned n, double z, OvFoundation::OvBaseType indexType = OvFoundation::UInt32)
{
  // The centre is vertex 0 and n + 1 rim points follow, so a fan has n + 2 vertices and 3n
  // indices. The buffer sizes and offsets expected below rest on this. fan(2) has four vertices
  // and the list 0 1 2 0 2 3.
  std::vector<ToolVec> points = {ToolVec(0, 0, z)};
  std::vector<uint32_t> indices;
  for (unsigned i = 0; i <= n; ++i)
    points.push_back(ToolVec(std::cos(0.1 * i), std::sin(0.1 * i), z));
  for (unsigned i = 0; i < n; ++i)
    indices.insert(indices.end(), {0u, i + 1, i + 2});
  return makeIndexedPrimitive("P3fNf", points, indices, nullptr, indexType);
}

// The world triangles of a shape; a primitive without indices draws the vertices its
// triangle ranges name.
std::vector<ToolTriangle> trianglesOfShape(const OvShapeNode& shape)
{
  std::vector<ToolTriangle> triangles;
  const OvGraphics::OvGeometry* geometry = shape.getGeometry();
  for (unsigned p = 0; geometry != nullptr && p < geometry->getNbPrimitives(); ++p) {
    const OvPrimitive& primitive = *geometry->getPrimitive(p);
    // Indexed primitives go through the shared helper. The code after this branch handles vertices
    // drawn directly, where a range counts vertices and not indices.
    if (primitive.getIndexBuffer() != nullptr) {
      const std::vector<ToolTriangle> more = trianglesOf(primitive, shape.getWorldFrame());
      triangles.insert(triangles.end(), more.begin(), more.end());
      continue;
    }
    const OvGraphics::OvVertexBuffer* buffer = primitive.getVertexBuffer(0);
    const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
    // The range is read as a plain triangle list, and a rest of fewer than three vertices is
    // ignored. A range that starts at 4 with 6 vertices gives the triangles 4 5 6 and 7 8 9.
    for (const OvPolygonIndexRange& range : primitive.getPolygonBuffer()->getPolygonIndexRanges())
      for (uint32_t v = range.getStartIndex(); v + 2 < range.getStartIndex() + range.getNbIndices() + 0u; v += 3) {
        ToolTriangle triangle;
        for (unsigned k = 0; k < 3; ++k) {
          const unsigned char* record = buffer->getVertex(v + k);
          const ToolVec local(readAttribute(format, record, OvGraphics::OvAttributeFormat::ePosition, 0),
                              readAttribute(format, record, OvGraphics::OvAttributeFormat::ePosition, 1),
                              readAttribute(format, record, OvGraphics::OvAttributeFormat::ePosition, 2));
          // Corners are compared in world space, the same space the indexed branch asks for, so
          // both kinds of primitive can stand in one list.
          shape.getWorldFrame().transformPoint(local, triangle[k]);
        }
        triangles.push_back(triangle);
      }
  }
  return triangles;
}

void expectSameTriangles(const std::vector<ToolTriangle>& before, const std::vector<ToolTriangle>& after)
{
  // The order counts here, which suits a merger that moves buffers but not triangles. On different
  // sizes ASSERT_EQ leaves this helper before the loop could read past the shorter list; the
  // calling test goes on.
  ASSERT_EQ(before.size(), after.size());
  for (size_t t = 0; t < before.size(); ++t)
    for (unsigned k = 0; k < 3; ++k)
      EXPECT_LT((before[t][k] - after[t][k]).getLength(), 1e-6) << "triangle " << t << " corner " << k;
}

void walk(OvNodeVisitor& visitor, OvNodeInterface* root)
{
  // The optimiser action also brings the visitors to their end step, so the results can be read
  // right after the walk. Where a test uses a plain OvNodeAction, that step is left to the test.
  OvOptimizerAction().apply(visitor, root);
}

// ---- Shape merger ---------------------------------------------------------------------------

TEST(OvShapeMergerVisitorTest, TwoShapesOfOneGroupShareOneVertexBufferAndTheIndicesFollow)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGroupNode* group = OvGroupNode::create();
  OvGroupNode* other = OvGroupNode::create();
  root->insertChild(group, ~0u);
  root->insertChild(other, ~0u);
  // The fans have 3, 4 and 3 vertices and lie at different heights, so a triangle that reads
  // another shape's vertices would be noticed.
  OvShapeNode* a = makeToolShape({fan(1, 0.0)});
  OvShapeNode* b = makeToolShape({fan(2, 1.0)});
  OvShapeNode* c = makeToolShape({fan(1, 2.0)});
  group->insertChild(a, ~0u);
  group->insertChild(b, ~0u);
  other->insertChild(c, ~0u);
  // Places and buffer addresses are noted before the walk, since the visitor changes the
  // primitives where they are.
  const std::vector<ToolTriangle> beforeA = trianglesOfShape(*a), beforeB = trianglesOfShape(*b),
                                  beforeC = trianglesOfShape(*c);
  const OvGraphics::OvVertexBuffer* ownC = c->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
  const OvGraphics::OvIndexBuffer* ownA = a->getGeometry()->getPrimitive(0)->getIndexBuffer();

  OvShapeMergerVisitor visitor;
  EXPECT_EQ(visitor.getOptions(), 5u);
  walk(visitor, root);
  const OvPrimitive* pa = a->getGeometry()->getPrimitive(0);
  const OvPrimitive* pb = b->getGeometry()->getPrimitive(0);
  // Shapes a and b have the same parent and form a group. Their vertices lie one after the other,
  // 3 of a and then 4 of b.
  EXPECT_EQ(pa->getVertexBuffer(0), pb->getVertexBuffer(0));
  EXPECT_EQ(pa->getVertexBuffer(0)->getNbVertices(), 3u + 4u);
  // The vertices of a start at 0 in the shared buffer, so its indices are still right and need no
  // copy.
  EXPECT_EQ(pa->getIndexBuffer(), ownA) << "the first keeps its own indices";
  ASSERT_NE(pb->getIndexBuffer(), pa->getIndexBuffer());
  // The new index buffer begins with the three indices of a, followed by the six of b. The list 0
  // 1 2 0 2 3 of b becomes 3 4 5 3 5 6.
  EXPECT_EQ(pb->getIndexBuffer()->getNbIndices(), 3u + 6u) << "the shared buffer holds both";
  for (uint32_t k = 0; k < 3; ++k)
    EXPECT_EQ(pb->getIndexBuffer()->getIndex(k), ownA->getIndex(k));
  EXPECT_EQ(pb->getIndexBuffer()->getIndex(3), 3u) << "raised by the first's vertex count";
  // The indices of b begin at position 3 of the shared index buffer, so its range must move too.
  // Left at 0 it would draw the triangle of a.
  EXPECT_EQ(pb->getPolygonBuffer()->getPolygonIndexRange(0).getStartIndex(), 3u);
  EXPECT_EQ(c->getGeometry()->getPrimitive(0)->getVertexBuffer(0), ownC) << "another parent, alone, unchanged";
  expectSameTriangles(beforeA, trianglesOfShape(*a));
  expectSameTriangles(beforeB, trianglesOfShape(*b));
  expectSameTriangles(beforeC, trianglesOfShape(*c));
  root->destroy(true);
}

// The colour of each corner of each triangle, read through the indices from the vertex buffer
// that holds colours.
std::vector<std::array<double, 4>> cornerColoursOf(const OvPrimitive& primitive)
{
  // A format without colours answers with a negative attribute id. If several buffers hold
  // colours, the last one is read; if none does, the list is empty.
  const OvGraphics::OvVertexBuffer* buffer = nullptr;
  for (unsigned b = 0; b < primitive.getNbVertexBuffers(); ++b)
    if (primitive.getVertexBuffer(b)->getVertexFormat()->getAttributeId(OvGraphics::OvAttributeFormat::eColor) >= 0)
      buffer = primitive.getVertexBuffer(b);
  std::vector<std::array<double, 4>> colours;
  if (buffer == nullptr)
    return colours;
  for (OvPrimitive::OvTriangleIterator it(primitive); it.isValid(); it.next()) {
    uint32_t index[3];
    it.getCurrent(index[0], index[1], index[2]);
    for (uint32_t i : index) {
      // An index past the colour buffer is noted as -1 four times instead of being read. The tests
      // give no negative colours, so such a corner makes the comparison fail. This happens when
      // indices are raised for a merged position buffer while a separate colour buffer stays as
      // short as before.
      if (i >= buffer->getNbVertices()) {
        colours.push_back({-1, -1, -1, -1});
        continue;
      }
      std::array<double, 4> c;
      for (unsigned k = 0; k < 4; ++k)
        c[k] =
            readAttribute(*buffer->getVertexFormat(), buffer->getVertex(i), OvGraphics::OvAttributeFormat::eColor, k);
      colours.push_back(c);
    }
  }
  return colours;
}

TEST(OvShapeMergerVisitorTest, APrimitiveOfSeveralVertexBuffersKeepsItsOwn)
{
  OvGroupNode* root = OvGroupNode::create();
  // Red and blue depend on the vertex number, so two corners that change places are noticed by
  // colour as well as by position.
  const auto colour = [](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned v) {
    writeAttribute(format, record, OvGraphics::OvAttributeFormat::eColor, {0.25 * v, 0.5, 1.0 - 0.25 * v, 1.0});
  };
  OvShapeNode* a = makeToolShape(
      {makeIndexedPrimitive("P3fC4f", {ToolVec(0, 0, 0), ToolVec(1, 0, 0), ToolVec(0, 1, 0)}, {0, 1, 2}, colour)});
  // Positions in one buffer, colours in another.
  OvPrimitive* split = makeIndexedPrimitive("P3f", {ToolVec(2, 0, 0), ToolVec(3, 0, 0), ToolVec(2, 1, 0)}, {0, 1, 2});
  std::vector<float> colours;
  for (unsigned v = 0; v < 3; ++v)
    colours.insert(colours.end(), {0.1f * v, 0.2f, 0.3f, 1.0f});
  OvGraphics::OvVertexBuffer* second =
      OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("C4f"), 3, true);
  // Three records of four floats each, one for each position in the first buffer: both buffers are
  // read with the same index.
  ASSERT_TRUE(second->setVertices(0, colours.data(), 3));
  split->insertVertexBuffer(second, 1);
  OvShapeNode* b = makeToolShape({split});
  OvShapeNode* c = makeToolShape(
      {makeIndexedPrimitive("P3fC4f", {ToolVec(4, 0, 0), ToolVec(5, 0, 0), ToolVec(4, 1, 0)}, {0, 1, 2}, colour)});
  // The primitive with two buffers stands between the two plain ones, so the merger has to pass
  // over it and still join its neighbours.
  for (OvShapeNode* shape : {a, b, c})
    root->insertChild(shape, ~0u);
  std::vector<std::vector<ToolTriangle>> places;
  std::vector<std::vector<std::array<double, 4>>> tints;
  for (OvShapeNode* shape : {a, b, c}) {
    // Places and tints are noted separately. A wrong offset could keep every position right and
    // still fetch the colour of another vertex.
    places.push_back(trianglesOfShape(*shape));
    tints.push_back(cornerColoursOf(*shape->getGeometry()->getPrimitive(0)));
  }

  OvShapeMergerVisitor visitor;
  walk(visitor, root);
  const OvShapeNode* shapes[] = {a, b, c};
  for (unsigned s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    expectSameTriangles(places[s], trianglesOfShape(*shapes[s]));
    EXPECT_EQ(tints[s], cornerColoursOf(*shapes[s]->getGeometry()->getPrimitive(0))) << "every corner keeps its colour";
  }
  // Raising the indices of b for a joint position buffer would also shift its look-ups in the
  // colour buffer. It is therefore expected to stay as it was, while a and c are merged around it.
  EXPECT_EQ(a->getGeometry()->getPrimitive(0)->getVertexBuffer(0),
            c->getGeometry()->getPrimitive(0)->getVertexBuffer(0))
      << "the others share one buffer";
  root->destroy(true);
}

TEST(OvShapeMergerVisitorTest, SixteenBitIndicesOpenASecondVertexBufferBeforePassingTheirWidth)
{
  OvGroupNode* root = OvGroupNode::create();
  // 40000 + 30000 vertices pass 65535; the third fits after the second.
  const unsigned sizes[] = {40000, 30000, 10};
  std::vector<OvShapeNode*> shapes;
  std::vector<std::vector<ToolTriangle>> before;
  for (unsigned n : sizes) {
    // A fan of n - 2 triangles has exactly n vertices, so the sizes above are vertex counts. The
    // height grows with the number of the shape and keeps the three apart.
    OvShapeNode* shape = makeToolShape({fan(n - 2, double(shapes.size()))});
    root->insertChild(shape, ~0u);
    shapes.push_back(shape);
    before.push_back(trianglesOfShape(*shape));
  }
  const OvGraphics::OvIndexBuffer* ownSecond = shapes[1]->getGeometry()->getPrimitive(0)->getIndexBuffer();
  OvShapeMergerVisitor visitor;
  visitor.setOptions(OvShapeMergerVisitor::eIndices16);
  // The default was 5, which is 4 + 1, and 9 is 8 + 1. Choosing the index width replaces one part
  // and leaves the other as it was.
  EXPECT_EQ(visitor.getOptions(), 9u);
  walk(visitor, root);
  const OvPrimitive* p0 = shapes[0]->getGeometry()->getPrimitive(0);
  const OvPrimitive* p1 = shapes[1]->getGeometry()->getPrimitive(0);
  const OvPrimitive* p2 = shapes[2]->getGeometry()->getPrimitive(0);
  // Indices for 70000 vertices in one buffer would reach 69999, more than 16 bits hold. The second
  // and third together have 30010 vertices, so their highest index is 30009.
  EXPECT_NE(p0->getVertexBuffer(0), p1->getVertexBuffer(0)) << "a second vertex buffer";
  EXPECT_EQ(p1->getVertexBuffer(0), p2->getVertexBuffer(0));
  // The second shape opens the new buffer and starts at vertex 0, so its own indices still fit,
  // just as for the first shape of a group.
  EXPECT_EQ(p1->getIndexBuffer(), ownSecond) << "keeps its own indices";
  EXPECT_EQ(p1->getPolygonBuffer()->getPolygonIndexRange(0).getStartIndex(), 0u);
  // The fans were built with 32-bit indices. The joined index buffer has the narrower type that
  // was asked for.
  EXPECT_EQ(p2->getIndexBuffer()->getIndexFormat().getBaseType(), OvFoundation::UInt16);
  for (size_t s = 0; s < shapes.size(); ++s) {
    SCOPED_TRACE(s);
    expectSameTriangles(before[s], trianglesOfShape(*shapes[s]));
  }
  root->destroy(true);
}

TEST(OvShapeMergerVisitorTest, OwnIndexBuffersAreRaisedAndASharedOneIsCopiedFirst)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* a = makeToolShape({fan(2, 0.0)});
  OvPrimitive* second = fan(2, 1.0);
  // Another primitive outside the graph holds the second's index buffer.
  OvGraphicsObjectPointer<OvPrimitive> outside(fan(2, 5.0));
  // The index buffer now has two users, one of which the visitor never meets. Raising the indices
  // in place would also change what the outside primitive draws.
  outside->setIndexBuffer(second->editIndexBuffer());
  OvShapeNode* b = makeToolShape({second});
  root->insertChild(a, ~0u);
  root->insertChild(b, ~0u);
  const std::vector<ToolTriangle> beforeB = trianglesOfShape(*b);
  OvShapeMergerVisitor visitor;
  // 6 in place of the default 5 selects the way in which each primitive keeps an index buffer of
  // its own instead of sharing a joined one.
  visitor.setOptions(6);
  EXPECT_EQ(visitor.getOptions(), 6u);
  visitor.setOptions(0);
  EXPECT_EQ(visitor.getOptions(), 6u) << "no flag, no change";
  walk(visitor, root);
  // The first fan has four vertices, so the first index of the second goes from 0 to 4 in a copy.
  // The buffer held outside still begins with 0.
  EXPECT_NE(second->getIndexBuffer(), outside->getIndexBuffer()) << "copied before it changed";
  EXPECT_EQ(outside->getIndexBuffer()->getIndex(0), 0u);
  EXPECT_EQ(second->getIndexBuffer()->getIndex(0), 4u);
  EXPECT_NE(second->getIndexBuffer(), a->getGeometry()->getPrimitive(0)->getIndexBuffer());
  expectSameTriangles(beforeB, trianglesOfShape(*b));
  root->destroy(true);
}

// A primitive drawn without indices has its ranges moved to its own vertices; a primitive held
// by two shapes is merged once.
TEST(OvShapeMergerVisitorTest, UnindexedPrimitivesAndSharedPrimitivesKeepTheirTriangles)
{
  // Both ways of treating index buffers, joined with 5 and separate with 6, must give the same
  // triangles and the same vertex count.
  for (unsigned short options : {5, 6}) {
    SCOPED_TRACE(options);
    OvGroupNode* root = OvGroupNode::create();
    OvShapeNode* a = makeToolShape({fan(2, 0.0)});
    OvPrimitive* direct = makeIndexedPrimitive(
        "P3fNf",
        {ToolVec(0, 0, 3), ToolVec(1, 0, 3), ToolVec(0, 1, 3), ToolVec(1, 1, 3), ToolVec(2, 1, 3), ToolVec(1, 2, 3)},
        {0, 1, 2, 3, 4, 5});
    // Without an index buffer the range names vertices directly, so the six vertices draw two
    // triangles. The list passed to the helper only served to build the primitive.
    direct->setIndexBuffer(nullptr);
    OvShapeNode* b = makeToolShape({direct});
    OvPrimitive* shared = fan(3, 4.0);
    OvShapeNode* c = makeToolShape({shared});
    OvShapeNode* d = makeToolShape({});
    // Shapes c and d hold the very same primitive, so the visitor meets it twice in one walk.
    d->editGeometry()->insertPrimitive(shared, ~0u);
    for (OvShapeNode* shape : {a, b, c, d})
      root->insertChild(shape, ~0u);
    std::vector<std::vector<ToolTriangle>> before;
    for (OvShapeNode* shape : {a, b, c, d})
      before.push_back(trianglesOfShape(*shape));
    // Makes sure that the direct primitive really gives two triangles. Two empty lists would also
    // compare equal after the merge and would prove nothing.
    ASSERT_EQ(before[1].size(), 2u);
    OvShapeMergerVisitor visitor;
    visitor.setOptions(options);
    walk(visitor, root);
    EXPECT_EQ(a->getGeometry()->getPrimitive(0)->getVertexBuffer(0), direct->getVertexBuffer(0));
    // 4 of the first fan, 6 of the direct primitive and 5 of the shared fan make 15 vertices.
    // Merging the shared one twice would give 20 and raise its indices a second time.
    EXPECT_EQ(direct->getVertexBuffer(0)->getNbVertices(), 4u + 6u + 5u) << "the shared primitive once";
    // There are no indices to raise, so the start of the range moves past the four vertices of the
    // first fan.
    EXPECT_EQ(direct->getPolygonBuffer()->getPolygonIndexRange(0).getStartIndex(), 4u);
    const OvShapeNode* shapes[] = {a, b, c, d};
    for (size_t s = 0; s < 4; ++s) {
      SCOPED_TRACE(s);
      expectSameTriangles(before[s], trianglesOfShape(*shapes[s]));
    }
    root->destroy(true);
  }
}

TEST(OvShapeMergerVisitorTest, APredicateDecidesTheGroupsAndAGroupOfOneIsLeftAlone)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGroupNode* left = OvGroupNode::create();
  OvGroupNode* right = OvGroupNode::create();
  root->insertChild(left, ~0u);
  root->insertChild(right, ~0u);
  OvShapeNode* a = makeToolShape({fan(1, 0.0)});
  OvShapeNode* b = makeToolShape({fan(1, 1.0)});
  left->insertChild(a, ~0u);
  right->insertChild(b, ~0u);
  // b behind a decorator: the decorated node is reached.
  ASSERT_NE(OvNodeDecorator::create(OvAnimationDecorator::getType(), b), nullptr);
  const OvGraphics::OvVertexBuffer* ownA = a->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
  {
    // The default groups by parent. Here a and b have different parents, which makes two groups of
    // one primitive each and nothing to merge.
    OvShapeMergerVisitor lone;
    walk(lone, root);
    EXPECT_EQ(lone.getNbGroups(), 2u);
    EXPECT_EQ(a->getGeometry()->getPrimitive(0)->getVertexBuffer(0), ownA) << "a group of one is not changed";
  }
  // A predicate that accepts every pair puts all primitives into one group, whatever their parents
  // are. That also shows that b is found behind its decorator.
  OvShapeMergerVisitor visitor(
      [](const OvPrimitive*, const OvPrimitive*, const OvNodeInterface*, const OvNodeInterface*) { return true; });
  walk(visitor, root);
  EXPECT_EQ(visitor.getNbGroups(), 1u);
  EXPECT_EQ(a->getGeometry()->getPrimitive(0)->getVertexBuffer(0),
            b->getGeometry()->getPrimitive(0)->getVertexBuffer(0));
  // A visitor can be used again: initialize() forgets the groups of the last walk.
  visitor.initialize();
  EXPECT_EQ(visitor.getNbGroups(), 0u);
  root->destroy(true);
}

// ---- Sequential index buffers ---------------------------------------------------------------

OvPrimitive* listed(const std::vector<uint32_t>& indices, const std::vector<std::pair<uint32_t, uint32_t>>& ranges,
                    OvFoundation::OvBaseType type = OvFoundation::UInt32)
{
  // There are always 16 vertices, however few indices a case lists, so each index used in these
  // cases, up to 15, names a real vertex.
  std::vector<ToolVec> points;
  for (size_t i = 0; i < 16; ++i)
    points.push_back(ToolVec(double(i), double(i % 3), 0));
  OvPrimitive* primitive = makeIndexedPrimitive("P3f", points, indices, nullptr, type);
  if (type == OvFoundation::Float) {
    // Float indices hold float bytes.
    std::vector<float> values(indices.begin(), indices.end());
    primitive->editIndexBuffer()->setIndices(0, values.data(), uint32_t(values.size()));
  }
  // The ranges made by the helper are taken out first, so that a primitive ends with exactly the
  // ranges of its case, which may be none.
  OvGraphics::OvPolygonBuffer* polygons = primitive->editPolygonBuffer();
  while (polygons->getNbPolygonIndexRanges() > 0)
    polygons->removePolygonIndexRange(0);
  for (const auto& r : ranges)
    polygons->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, r.first, r.second), ~0u);
  return primitive;
}

bool isSequential(const OvPrimitive& primitive)
{
  // The cast gives null for other kinds of index buffer. It takes a pointer that is not const,
  // hence the const_cast; nothing is written through it.
  return OvGraphics::OvSequentialIndexBuffer::cast(
             const_cast<OvGraphics::OvIndexBuffer*>(primitive.getIndexBuffer())) != nullptr;
}

TEST(OvSequentialIndexBufferVisitorTest, OnlyIndicesEqualToTheirPositionsInTheRangesConvert)
{
  std::vector<uint32_t> identity(16);
  for (uint32_t i = 0; i < 16; ++i)
    identity[i] = i;
  // Outside positions 10 to 13 the buffer holds zeros. A test of the whole buffer would refuse it,
  // while a test of the range (10, 4) alone accepts it.
  std::vector<uint32_t> offRange(16, 0);
  for (uint32_t i = 10; i < 14; ++i)
    offRange[i] = i;
  std::vector<uint32_t> badAt13 = offRange;
  badAt13[13] = 12;
  // Each case gives the stored indices, the ranges drawn from them and the expected answer. With
  // no ranges there is no position that could be wrong, so the buffer converts. A range of 6 over
  // 3 stored indices asks for positions that do not exist and is refused.
  const struct
  {
    const char* name;
    std::vector<uint32_t> indices;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    OvFoundation::OvBaseType type;
    bool converted;
  } cases[] = {
      {"ranges (0, 3), (3, 3), in order", {0, 1, 2, 3, 4, 5}, {{0, 3}, {3, 3}}, OvFoundation::UInt32, true},
      {"ranges (0, 3), (3, 3), two swapped", {0, 2, 1, 3, 4, 5}, {{0, 3}, {3, 3}}, OvFoundation::UInt32, false},
      {"range (10, 4), other positions not looked at", offRange, {{10, 4}}, OvFoundation::UInt32, true},
      {"range (10, 4), position 13 wrong", badAt13, {{10, 4}}, OvFoundation::UInt32, false},
      {"no ranges", {5, 3, 1}, {}, OvFoundation::UInt32, true},
      {"16-bit", {0, 1, 2, 3, 4, 5}, {{0, 6}}, OvFoundation::UInt16, true},
      {"8-bit", {0, 1, 2, 3, 4, 5}, {{0, 6}}, OvFoundation::UInt8, true},
      {"float", {0, 1, 2, 3, 4, 5}, {{0, 6}}, OvFoundation::Float, true},
      {"Int16 never", {0, 1, 2, 3, 4, 5}, {{0, 6}}, OvFoundation::Int16, false},
      {"a range past the stored indices", {0, 1, 2}, {{0, 6}}, OvFoundation::UInt32, false},
      {"a full identity", identity, {{0, 16}}, OvFoundation::UInt32, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeNode* shape = makeToolShape({listed(c.indices, c.ranges, c.type)});
    const OvGraphics::OvIndexBuffer* before = shape->getGeometry()->getPrimitive(0)->getIndexBuffer();
    ASSERT_NE(before, nullptr);
    OvSequentialIndexBufferVisitor visitor;
    // A plain node action is enough here: the conversion takes place during the visit and needs no
    // end step.
    OvNodeAction().apply(visitor, shape);
    const OvPrimitive* primitive = shape->getGeometry()->getPrimitive(0);
    EXPECT_EQ(isSequential(*primitive), c.converted);
    // A refused buffer must be the same object as before, not an equal copy, so the addresses are
    // compared.
    if (!c.converted) {
      EXPECT_EQ(primitive->getIndexBuffer(), before);
    }
    shape->destroy(true);
  }
}

TEST(OvSequentialIndexBufferVisitorTest, ASharedSequentialBufferIsTestedOnce)
{
  OvGroupNode* root = OvGroupNode::create();
  OvPrimitive* first = listed({0, 1, 2, 3, 4, 5}, {{0, 6}});
  OvPrimitive* second = listed({0, 1, 2}, {{0, 3}});
  // Both primitives now use one buffer. The second draws positions 0 to 2, which lie inside the
  // positions 0 to 5 already tested for the first, so one test answers for both.
  second->setIndexBuffer(first->editIndexBuffer());
  OvShapeNode* a = makeToolShape({first});
  OvShapeNode* b = makeToolShape({second});
  root->insertChild(a, ~0u);
  root->insertChild(b, ~0u);
  ASSERT_NE(OvNodeDecorator::create(OvAnimationDecorator::getType(), b), nullptr);
  OvSequentialIndexBufferVisitor visitor;
  OvNodeAction().apply(visitor, root);
  EXPECT_TRUE(isSequential(*first));
  EXPECT_TRUE(isSequential(*second)) << "reached through its decorator";
  EXPECT_EQ(visitor.getNbTests(), 1u);
  visitor.initialize();
  root->destroy(true);
}

// One index buffer shared by primitives whose ranges lie at different positions of it, as the
// shape merger leaves them: found sequential over the ranges of one primitive, it says nothing
// of the positions of another, which is converted only when its own positions hold their own
// numbers too.
TEST(OvSequentialIndexBufferVisitorTest, ASharedBufferIsTestedOverThePositionsOfEachPrimitive)
{
  // The last number of a case is how many tests the visitor should make. A second range inside one
  // already found sequential needs no further test; positions not yet looked at need their own.
  const struct
  {
    const char* name;
    std::vector<uint32_t> indices;
    std::vector<std::pair<uint32_t, uint32_t>> firstRanges, secondRanges;
    bool firstConverted, secondConverted;
    unsigned tests;
  } cases[] = {
      {"the second's ranges inside the first's", {0, 1, 2, 3, 4, 5}, {{0, 6}}, {{0, 3}}, true, true, 1},
      {"the second's positions sequential too", {0, 1, 2, 3, 4, 5}, {{0, 3}}, {{3, 3}}, true, true, 2},
      {"the second's positions out of order", {0, 1, 2, 3, 5, 4}, {{0, 3}}, {{3, 3}}, true, false, 2},
      {"the first's positions out of order", {0, 2, 1, 3, 4, 5}, {{0, 3}}, {{3, 3}}, false, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    // The first primitive comes first in the walk, so its ranges are the ones already tested when
    // the second is reached.
    OvPrimitive* first = listed(c.indices, c.firstRanges);
    OvPrimitive* second = listed(c.indices, c.secondRanges);
    second->setIndexBuffer(first->editIndexBuffer());
    // The triangles of the second are noted because they are the ones at risk. In the third case
    // its positions hold 3 5 4; a buffer converted on the word of the first would draw 3 4 5 and
    // turn the triangle over.
    const std::vector<ToolTriangle> before = trianglesOf(*second, OvFoundation::OvMat4<double>::cIdentity);
    root->insertChild(makeToolShape({first}), ~0u);
    root->insertChild(makeToolShape({second}), ~0u);
    OvSequentialIndexBufferVisitor visitor;
    OvNodeAction().apply(visitor, root);
    EXPECT_EQ(isSequential(*first), c.firstConverted);
    EXPECT_EQ(isSequential(*second), c.secondConverted);
    EXPECT_EQ(visitor.getNbTests(), c.tests);
    const std::vector<ToolTriangle> after = trianglesOf(*second, OvFoundation::OvMat4<double>::cIdentity);
    ASSERT_EQ(after.size(), before.size());
    // The comparison is exact: the vertices are never rewritten, so a right index gives the same
    // bits again.
    for (size_t t = 0; t < after.size(); ++t)
      for (unsigned k = 0; k < 3; ++k)
        EXPECT_EQ(after[t][k], before[t][k]) << "triangle " << t << " corner " << k;
    root->destroy(true);
  }
}

// ---- Strips and the vertex cache ------------------------------------------------------------

bool drawsStrips(const OvPrimitive& primitive)
{
  // One strip range is enough for a yes, since short strips may be turned back into lists that
  // stand beside longer ones.
  for (const OvPolygonIndexRange& range : primitive.getPolygonBuffer()->getPolygonIndexRanges())
    if (range.getPolygonType() == OvPolygonIndexRange::eTriangleStrip)
      return true;
  return false;
}

TEST(OvStripifierVisitorTest, DefaultsAndOptionsReachTheStripGenerator)
{
  // These defaults are what a visitor uses when setOptions() is not called, and the tests further
  // down count on them.
  const OvStripifierVisitor::Options defaults;
  EXPECT_FALSE(defaults.remapIndices);
  EXPECT_EQ(defaults.cacheSize, 24u);
  EXPECT_TRUE(defaults.stitchStrips);
  EXPECT_EQ(defaults.minStripSize, 0u);
  EXPECT_FALSE(defaults.listsOnly);
  const struct
  {
    const char* name;
    bool listsOnly;
    bool strips;
  } cases[] = {{"defaults give strips", false, true}, {"lists only gives lists", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeNode* shape = makeToolShape({fan(30, 0.0)});
    const std::vector<ToolTriangle> before = trianglesOfShape(*shape);
    OvStripifierVisitor visitor;
    OvStripifierVisitor::Options options;
    options.listsOnly = c.listsOnly;
    visitor.setOptions(options);
    walk(visitor, shape);
    EXPECT_EQ(drawsStrips(*shape->getGeometry()->getPrimitive(0)), c.strips);
    std::vector<ToolTriangle> after = trianglesOfShape(*shape);
    // Stitching joins strips with triangles of no area, so the count may rise but not fall.
    // Whether the visible faces are the same is checked by the tests that compare faces.
    EXPECT_GE(after.size(), before.size());
    shape->destroy(true);
  }
}

TEST(OvStripifierVisitorTest, ASharedGeometryIsStripifiedOnceAndASecondWalkTouchesNoDestroyedPrimitive)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* a = makeToolShape({fan(20, 0.0)});
  OvShapeNode* b = OvShapeNode::create();
  // Two shapes point to one geometry, and a third has been given none. The visitor must take the
  // primitive once and pass over the shape without geometry.
  b->setGeometry(a->getGeometry());
  OvShapeNode* empty = OvShapeNode::create();
  root->insertChild(a, ~0u);
  root->insertChild(b, ~0u);
  root->insertChild(empty, ~0u);
  OvStripifierVisitor visitor;
  // With the plain action the end step has not run yet, so the gathered primitive can still be
  // counted.
  OvNodeAction().apply(visitor, root);
  EXPECT_EQ(visitor.getNbPrimitives(), 1u) << "one primitive for the two shapes";
  // The end step is called by hand. It builds the strips and empties the list of gathered
  // primitives.
  visitor.endAction(root);
  EXPECT_EQ(visitor.getNbPrimitives(), 0u) << "forgotten after the end step";
  EXPECT_TRUE(drawsStrips(*a->getGeometry()->getPrimitive(0)));
  // The first graph goes before the visitor is used again. A primitive still remembered from it
  // would be a dangling pointer in the second walk.
  root->destroy(true);
  // A second walk over another graph reaches its own primitives only.
  OvShapeNode* other = makeToolShape({fan(10, 0.0)});
  walk(visitor, other);
  EXPECT_TRUE(drawsStrips(*other->getGeometry()->getPrimitive(0)));
  other->destroy(true);

  OvTootlelizerVisitor tootle;
  OvShapeNode* third = makeToolShape({fan(40, 0.0)});
  const std::vector<ToolTriangle> before = trianglesOfShape(*third);
  walk(tootle, third);
  EXPECT_EQ(tootle.getNbPrimitives(), 0u);
  std::vector<ToolTriangle> after = trianglesOfShape(*third);
  // Reordering for the vertex cache keeps a plain list and adds no joints, so the count must be
  // equal here, unlike with stitched strips.
  EXPECT_EQ(after.size(), before.size()) << "the same triangles, reordered";
  third->destroy(true);
}

// A bumpy ground of n x n cells, two triangles each, the cells' diagonals alternating.
OvPrimitive* ground(unsigned n)
{
  // Makes (n + 1) * (n + 1) vertices and 2 * n * n triangles: ground(9) has 100 and 162, ground(6)
  // has 49 and 72. The uneven heights keep the surface from being flat.
  std::vector<ToolVec> points;
  for (unsigned j = 0; j <= n; ++j)
    for (unsigned i = 0; i <= n; ++i)
      points.push_back(ToolVec(i, j, 0.1 * ((i * 7 + j * 3) % 5)));
  std::vector<uint32_t> indices;
  for (unsigned j = 0; j < n; ++j)
    for (unsigned i = 0; i < n; ++i) {
      // The corners go round the cell. For n = 6 the first cell has a = 0, b = 1, c = 8 and d = 7,
      // since a row holds 7 vertices.
      const uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      // Both ways of cutting a cell turn its triangles the same way seen from above, so only the
      // diagonal changes. The alternation keeps the strip builder from running along simple rows.
      if ((i + j) % 2 == 0)
        indices.insert(indices.end(), {a, b, c, a, c, d});
      else
        indices.insert(indices.end(), {a, b, d, b, c, d});
    }
  return makeIndexedPrimitive("P3fNf", points, indices);
}

// The triangles that draw something, each written from its smallest corner on, so that two lists
// are equal when they draw the same faces with the same turning, in any order.
std::vector<std::array<double, 9>> facesOf(const std::vector<ToolTriangle>& triangles)
{
  std::vector<std::array<double, 9>> faces;
  for (const ToolTriangle& t : triangles) {
    // The length of the cross product is twice the area. Joints repeat a vertex and have none, so
    // they drop out and stitched strips can be compared with plain lists.
    if ((t[1] - t[0]).cross(t[2] - t[0]).getLength() < 1e-9)
      continue; // a joint between strips
    std::array<std::array<double, 3>, 3> corners;
    for (unsigned k = 0; k < 3; ++k)
      corners[k] = {t[k].x, t[k].y, t[k].z};
    // The corners are rotated, never sorted, so the turning is kept. If the smallest corner is
    // number 2, the face is written 2 0 1, while the same triangle turned over would give another
    // order.
    const size_t first = size_t(std::min_element(corners.begin(), corners.end()) - corners.begin());
    std::array<double, 9> face;
    for (unsigned k = 0; k < 3; ++k)
      for (unsigned c = 0; c < 3; ++c)
        face[k * 3 + c] = corners[(first + k) % 3][c];
    faces.push_back(face);
  }
  // Sorting takes away the drawing order but keeps doubles: a face drawn twice appears twice and
  // makes the lists differ.
  std::sort(faces.begin(), faces.end());
  return faces;
}

TEST(OvStripifierVisitorTest, EveryOptionDrawsTheSameFacesTurnedTheSameWay)
{
  auto options = [](bool remap, unsigned cache, bool stitch, unsigned minimum, bool lists) {
    OvStripifierVisitor::Options o;
    o.remapIndices = remap;
    o.cacheSize = cache;
    o.stitchStrips = stitch;
    o.minStripSize = minimum;
    o.listsOnly = lists;
    return o;
  };
  // The cases cover strips joined and apart, remapped indices, a least strip length and plain
  // lists, alone and in some combinations, because each takes the indices through other steps.
  const struct
  {
    const char* name;
    OvStripifierVisitor::Options options;
  } cases[] = {
      {"defaults", OvStripifierVisitor::Options()},
      {"separate strips", options(false, 24, false, 0, false)},
      {"remapped indices", options(true, 16, true, 0, false)},
      {"short strips back to lists", options(false, 24, false, 6, false)},
      {"lists only", options(false, 24, true, 0, true)},
      {"lists only, remapped", options(true, 10, false, 0, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeNode* shape = makeToolShape({ground(9)});
    const std::vector<std::array<double, 9>> before = facesOf(trianglesOfShape(*shape));
    OvStripifierVisitor visitor;
    visitor.setOptions(c.options);
    walk(visitor, shape);
    // Coordinates are compared exactly, since vertices may be moved within a buffer but not
    // recalculated. The plain comparison inside EXPECT_TRUE prints the message rather than two
    // long lists of faces.
    EXPECT_TRUE(before == facesOf(trianglesOfShape(*shape))) << "a face lost, added or turned over";
    shape->destroy(true);
  }
}

TEST(OvTootlelizerVisitorTest, EveryOptimiserDrawsTheSameFacesTurnedTheSameWay)
{
  const struct
  {
    const char* name;
    OvGraphics::OvTootlelizer::OvVCacheOptimizer cache;
    OvGraphics::OvTootlelizer::OvOverdrawOptimizer overdraw;
    bool vertexMemory;
  } cases[] = {
      {"defaults", OvGraphics::OvTootlelizer::eVCacheAutomatic, OvGraphics::OvTootlelizer::eOverdrawFast, true},
      {"cache only", OvGraphics::OvTootlelizer::eVCacheDirect3D, OvGraphics::OvTootlelizer::eNoOverdrawOptimizer,
       false},
      {"strips order", OvGraphics::OvTootlelizer::eVCacheLStrips, OvGraphics::OvTootlelizer::eOverdrawAutomatic, true},
      {"tipsy", OvGraphics::OvTootlelizer::eVCacheTipsy, OvGraphics::OvTootlelizer::eOverdrawFast, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeNode* shape = makeToolShape({ground(9)});
    const std::vector<std::array<double, 9>> before = facesOf(trianglesOfShape(*shape));
    // Only the three settings of the case are changed, and the rest keep their defaults. They must
    // be handed over before the walk, which uses them.
    OvGraphics::OvTootlelizer::OvTootleSettings settings;
    settings.mVCacheOptimizer = c.cache;
    settings.mOverdrawOptimizer = c.overdraw;
    settings.mOptimizeVertexMemory = c.vertexMemory;
    OvTootlelizerVisitor visitor;
    visitor.setSettings(settings);
    walk(visitor, shape);
    // The optimisers may choose any order for triangles and vertices. What must hold is the set of
    // faces and their turning, which facesOf() compares.
    EXPECT_TRUE(before == facesOf(trianglesOfShape(*shape))) << "a face lost, added or turned over";
    shape->destroy(true);
  }
}

// Each drawn triangle as its corners' places followed by their colours, from its smallest
// corner on, in any order.
std::vector<std::vector<double>> colouredFacesOf(const OvPrimitive& primitive)
{
  // Both lists must run over the same triangles in the same order, since the colours of triangle t
  // are found at 3 * t. The primitive needs a buffer with colours.
  std::vector<ToolTriangle> triangles = trianglesOf(primitive, OvFoundation::OvMat4<double>::cIdentity);
  const std::vector<std::array<double, 4>> colours = cornerColoursOf(primitive);
  std::vector<std::vector<double>> faces;
  for (size_t t = 0; t < triangles.size(); ++t) {
    const ToolTriangle& p = triangles[t];
    // Joints are skipped here and not taken out of the lists beforehand, so t still matches the
    // colours of the triangles that follow.
    if ((p[1] - p[0]).cross(p[2] - p[0]).getLength() < 1e-9)
      continue;
    // The number of the smallest corner is kept, not just its place, because the colours have to
    // be rotated together with the corners.
    unsigned first = 0;
    for (unsigned k = 1; k < 3; ++k)
      if (std::make_tuple(p[k].x, p[k].y, p[k].z) < std::make_tuple(p[first].x, p[first].y, p[first].z))
        first = k;
    std::vector<double> face;
    // A corner adds three coordinates and four colour parts, so a face is 21 numbers long.
    for (unsigned k = 0; k < 3; ++k) {
      const unsigned c = (first + k) % 3;
      face.insert(face.end(), {p[c].x, p[c].y, p[c].z});
      face.insert(face.end(), colours[3 * t + c].begin(), colours[3 * t + c].end());
    }
    faces.push_back(face);
  }
  std::sort(faces.begin(), faces.end());
  return faces;
}

TEST(OvStripifierVisitorTest, APrimitiveOfSeveralVertexBuffersKeepsItsFacesAndColours)
{
  const auto twoBuffers = [] {
    OvPrimitive* primitive = ground(6);
    const uint32_t n = primitive->getVertexBuffer(0)->getNbVertices();
    std::vector<float> colours;
    // Blue grows with the vertex number and differs for each of the 49 vertices, so a corner that
    // takes the colour of another vertex is noticed.
    for (uint32_t v = 0; v < n; ++v)
      colours.insert(colours.end(), {float(v % 5) / 4.0f, float(v % 3) / 2.0f, float(v) / float(n), 1.0f});
    OvGraphics::OvVertexBuffer* second =
        OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("C4f"), n, true);
    second->setVertices(0, colours.data(), n);
    // Positions and colours are in separate buffers read with one index. A visitor that reorders
    // the vertices of one buffer must treat the other alike or leave both.
    primitive->insertVertexBuffer(second, 1);
    return primitive;
  };
  // Remapped strips and the vertex cache are the cases that can move vertices. Plain strips change
  // only the indices and serve as the simple case.
  const struct
  {
    const char* name;
    std::function<void(OvNodeInterface*)> run;
  } cases[] = {
      {"strips",
       [](OvNodeInterface* root) {
         OvStripifierVisitor v;
         walk(v, root);
       }},
      {"remapped strips",
       [](OvNodeInterface* root) {
         OvStripifierVisitor v;
         OvStripifierVisitor::Options o;
         o.remapIndices = true;
         v.setOptions(o);
         walk(v, root);
       }},
      {"vertex cache",
       [](OvNodeInterface* root) {
         OvTootlelizerVisitor v;
         walk(v, root);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvShapeNode* shape = makeToolShape({twoBuffers()});
    // The faces are noted anew for each case, since every case builds its own primitive and
    // changes it in the walk.
    const std::vector<std::vector<double>> before = colouredFacesOf(*shape->getGeometry()->getPrimitive(0));
    c.run(shape);
    EXPECT_TRUE(before == colouredFacesOf(*shape->getGeometry()->getPrimitive(0)))
        << "a face lost, added, turned over or recoloured";
    shape->destroy(true);
  }
}

// Two primitives drawing two halves of one vertex buffer, as after the shape merger: reworking
// one primitive's indices (vertices remapped or reordered for the cache) leaves the faces of the
// other where they were.
TEST(OvStripifierVisitorTest, PrimitivesSharingAVertexBufferKeepEachOthersFaces)
{
  const auto remapped = [](bool lists) {
    // The choice is captured by value, because the returned function runs long after the argument
    // of the outer one is gone.
    return [lists](OvNodeInterface* root) {
      OvStripifierVisitor v;
      OvStripifierVisitor::Options o;
      o.remapIndices = true;
      o.listsOnly = lists;
      v.setOptions(o);
      walk(v, root);
    };
  };
  const struct
  {
    const char* name;
    std::function<void(OvNodeInterface*)> run;
  } cases[] = {
      {"strips",
       [](OvNodeInterface* root) {
         OvStripifierVisitor v;
         walk(v, root);
       }},
      {"remapped strips", remapped(false)},
      {"remapped lists", remapped(true)},
      {"vertex cache and memory",
       [](OvNodeInterface* root) {
         OvTootlelizerVisitor v;
         OvGraphics::OvTootlelizer::OvTootleSettings settings;
         settings.mOptimizeVertexMemory = true;
         v.setSettings(settings);
         walk(v, root);
       }},
  };
  // Each visitor runs twice: once with both primitives in one shape, where it meets both, and once
  // in two shapes, where it meets only the first and has no sight of the second.
  for (const auto& c : cases)
    for (const bool oneShape : {true, false}) {
      SCOPED_TRACE(::testing::Message() << c.name << (oneShape ? ", one shape" : ", two shapes"));
      OvPrimitive* first = ground(6);
      const uint32_t half = first->getVertexBuffer(0)->getNbVertices();
      // The second draws the same cells from a second copy of the vertices, lifted by 5.
      OvGraphics::OvVertexBuffer* both = OvGraphics::OvVertexBuffer::cast(first->getVertexBuffer(0)->clone());
      // The copy grows from 49 to 98 vertices. The first primitive draws from vertices 0 to 48 and
      // the second from 49 to 97.
      both->setNbVertices(2 * half, false);
      const OvGraphics::OvVertexFormat& format = *both->getVertexFormat();
      for (uint32_t v = 0; v < half; ++v) {
        std::vector<unsigned char> record(first->getVertexBuffer(0)->getVertex(v),
                                          first->getVertexBuffer(0)->getVertex(v) + format.getVertexSize());
        // Only the height changes and the rest of the record is copied, so a face read from the
        // wrong half lies 5 too high or too low and is noticed.
        writeAttribute(format, record.data(), OvGraphics::OvAttributeFormat::ePosition,
                       {readAttribute(format, record.data(), OvGraphics::OvAttributeFormat::ePosition, 0),
                        readAttribute(format, record.data(), OvGraphics::OvAttributeFormat::ePosition, 1),
                        5.0 + readAttribute(format, record.data(), OvGraphics::OvAttributeFormat::ePosition, 2)});
        both->setVertices(half + v, record.data(), 1);
      }
      OvPrimitive* second = OvPrimitive::cast(first->clone());
      OvGraphics::OvIndexBuffer* raised = second->editIndexBuffer();
      // Every index goes up by the 49 vertices of the first half, so index 0 becomes 49 and the
      // second primitive draws only lifted vertices.
      for (uint32_t i = 0; i < raised->getNbIndices(); ++i)
        raised->setIndex(i, raised->getIndex(i) + half);
      // The joint buffer is set only now, because the loop above still reads the records from the
      // first primitive's old buffer.
      first->setVertexBuffer(both);
      second->setVertexBuffer(both);
      OvGroupNode* root = OvGroupNode::create();
      OvShapeNode* a =
          makeToolShape(oneShape ? std::vector<OvPrimitive*>{first, second} : std::vector<OvPrimitive*>{first});
      root->insertChild(a, ~0u);
      if (!oneShape)
        root->insertChild(makeToolShape({second}), ~0u);
      // Faces are read from the primitives themselves with the identity matrix, so both
      // arrangements of shapes can be compared in the same way.
      const auto before1 = facesOf(trianglesOf(*first, OvFoundation::OvMat4<double>::cIdentity));
      const auto before2 = facesOf(trianglesOf(*second, OvFoundation::OvMat4<double>::cIdentity));
      // Only the first is reworked when the shapes are apart: the walk starts at its shape.
      c.run(oneShape ? static_cast<OvNodeInterface*>(root) : static_cast<OvNodeInterface*>(a));
      // The primitives are fetched again from the geometry, since a visitor may have put new ones
      // in their place. In two shapes the second was not visited, so its own pointer still serves.
      const OvPrimitive& now1 = *a->getGeometry()->getPrimitive(0);
      const OvPrimitive& now2 = oneShape ? *a->getGeometry()->getPrimitive(1) : *second;
      EXPECT_TRUE(before1 == facesOf(trianglesOf(now1, OvFoundation::OvMat4<double>::cIdentity)))
          << "the first primitive's faces changed";
      // This is the check that matters most with two shapes: vertices reordered in the shared
      // buffer would spoil the second primitive, whose indices nobody adjusted.
      EXPECT_TRUE(before2 == facesOf(trianglesOf(now2, OvFoundation::OvMat4<double>::cIdentity)))
          << "the second primitive's faces changed";
      root->destroy(true);
    }
}

} // namespace OvBufferVisitorsTestCases
