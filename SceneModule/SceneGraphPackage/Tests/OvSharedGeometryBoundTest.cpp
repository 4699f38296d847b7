/*
 * Builds a small scene tree whose shapes draw from a pool of four geometries, then alternates
 * random edits with a full comparison of bounds. SetUp fills the pool and the tree, the test body
 * calls change() one to eight times a round, and check() then compares the live bounds with values
 * worked out afresh. State carries over from round to round, so a late round tests the sum of many
 * edits. Every random choice, even the reading order inside check(), comes from one generator, so
 * adding or moving a draw alters everything that follows it for a given seed.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvQuat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <vector>

// Geometries shared by many shapes, their primitives edited in place at random (fixed seeds):
// a vertex moved, an index pointed elsewhere, a vertex added and reached, a primitive added,
// removed or replaced, two geometries swapping their lists, a shape given another geometry
// (or none), a frame changed, shapes added and removed, with bounds read here and there in
// between so that every level keeps what it found. After each round, every geometry's bound
// is the box of the vertex positions its primitives' triangles reach, and every node's bound
// is, to the last bit, that of the same tree built anew from copies of the primitives, which
// have never answered before.

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSharedGeometryBoundTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvGraphics::OvGeometry;
using OvGraphics::OvIndexBuffer;
using OvGraphics::OvPolygonBuffer;
using OvGraphics::OvPolygonIndexRange;
using OvGraphics::OvPrimitive;
using OvGraphics::OvVertexBuffer;

// "P3fC4f": three position floats, then four colour floats.
const unsigned cVertexFloats = 7;

// The parameter is the seed. The edits keep some invariants the helpers lean on: a primitive
// always has at least three vertices and three indices, each index names an existing vertex, and
// no group ever leaves the tree. A geometry may run out of primitives, and a shape may have no
// geometry.
class OvSharedGeometryBoundTest : public ::testing::TestWithParam<unsigned>
{
protected:
  void SetUp() override
  {
    mRandom.seed(GetParam());
    for (unsigned g = 0; g < 4; ++g) {
      mGeometries.emplace_back(OvGeometry::create());
      // The count is drawn once, in the initialiser; drawn in the condition, it would be a new
      // number at each pass. It gives one to three primitives.
      for (unsigned p = 0, count = 1 + pick(3); p < count; ++p)
        mGeometries.back()->insertPrimitive(makePrimitive(), ~0u);
    }
    // The tree starts with 13 groups (the root, 3 transforms, 3 groups under each) and 9 * 4 = 36
    // shapes. With only four geometries to draw from, at least one is shared by nine shapes or
    // more.
    mRoot = OvGroupNode::create();
    mGroups.push_back(mRoot);
    for (unsigned i = 0; i < 3; ++i) {
      OvTransformNode* transform = OvTransformNode::create();
      transform->setLocalFrame(randomFrame());
      mRoot->insertChild(transform, ~0u);
      mGroups.push_back(transform);
      for (unsigned j = 0; j < 3; ++j) {
        OvGroupNode* group = j == 0 ? OvTransformNode::create() : OvGroupNode::create();
        // The cast tells the first group of each three, a transform, from the two plain ones,
        // which have no frame to set.
        if (OvTransformNode* inner = OvTransformNode::cast(group))
          inner->setLocalFrame(randomFrame());
        transform->insertChild(group, ~0u);
        mGroups.push_back(group);
        for (unsigned k = 0; k < 4; ++k)
          group->insertChild(makeShape(), ~0u);
      }
    }
  }
  void TearDown() override { mRoot->destroy(); }

  // Gives 0 to count - 1, both included. The count must not be zero, since count - 1 would wrap
  // round to the largest size; callers test for an empty list first, or pass the size plus one
  // when the end is a valid place too.
  unsigned pick(std::size_t count)
  {
    return unsigned(std::uniform_int_distribution<std::size_t>(0, count - 1)(mRandom));
  }
  float coordinate() { return float(std::uniform_real_distribution<double>(-10, 10)(mRandom)); }

  OvMat4<double> randomFrame()
  {
    std::uniform_real_distribution<double> uniform(-1, 1);
    OvMat4<double> frame;
    // The third component stays between 0.1 and 0.9, so the axis is never of zero length and the
    // division below is always defined.
    OvVec3<double> axis(uniform(mRandom), uniform(mRandom), 0.5 + uniform(mRandom) * 0.4);
    axis = axis * (1.0 / axis.getLength());
    // The scale differs by axis, with x and y from 0.5 to 2.5 and z at 1.2, and is never zero or
    // negative. A rotated, unevenly scaled frame makes a box computed in the wrong space or order
    // likely to show.
    frame.setTranslationRotationScale(
        OvVec3<double>(40 * uniform(mRandom), 40 * uniform(mRandom), 40 * uniform(mRandom)),
        OvFoundation::OvQuat<double>(axis, 3 * uniform(mRandom)),
        OvVec3<double>(1.5 + uniform(mRandom), 1.5 + uniform(mRandom), 1.2));
    return frame;
  }

  std::array<float, cVertexFloats> randomVertex()
  {
    return {coordinate(), coordinate(), coordinate(), 1.0f, 0.5f, 0.25f, 1.0f};
  }

  // Random vertices, of which the triangles' indices reach only some.
  OvPrimitive* makePrimitive()
  {
    const unsigned nbVertices = 3 + pick(10);
    std::vector<float> vertices;
    for (unsigned v = 0; v < nbVertices; ++v) {
      const std::array<float, cVertexFloats> vertex = randomVertex();
      vertices.insert(vertices.end(), vertex.begin(), vertex.end());
    }
    // One to four triangles, so 3 to 12 indices. They are drawn with repeats: a triangle may be
    // degenerate, and its vertices still count for the box.
    std::vector<uint32_t> indices(3 * (1 + pick(4)));
    for (uint32_t& index : indices)
      index = pick(nbVertices);
    return makePrimitive(vertices, indices);
  }

  static OvPrimitive* makePrimitive(const std::vector<float>& vertices, const std::vector<uint32_t>& indices)
  {
    OvVertexBuffer* buffer = OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("P3fC4f"), 0, true);
    buffer->addVertices(vertices.data(), uint32_t(vertices.size() / cVertexFloats));
    // Sixteen bits are enough: a primitive starts with at most 12 vertices and gains at most one
    // per change, so even 300 rounds of 8 changes leave it at 2412 or fewer.
    OvIndexBuffer* indexBuffer = OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
    for (uint32_t index : indices)
      indexBuffer->addIndex(index);
    OvPolygonBuffer* ranges = OvPolygonBuffer::create();
    // A single range of triangles covers the whole index buffer. plainGeometryBox relies on this
    // when it walks all the indices without looking at the ranges, so a second range or a partial
    // one would need a change there too.
    ranges->insertPolygonIndexRange(OvPolygonIndexRange(OvPolygonIndexRange::eTriangles, 0, uint32_t(indices.size())),
                                    0xFFFFFFFFu);
    OvPrimitive* primitive = OvPrimitive::create();
    primitive->setVertexBuffer(buffer);
    primitive->setIndexBuffer(indexBuffer);
    primitive->setPolygonBuffer(ranges);
    return primitive;
  }

  // A copy made from the primitive's own bytes.
  static OvPrimitive* copyPrimitive(const OvPrimitive& primitive)
  {
    // Assumes the one vertex format used here, of cVertexFloats floats. Vertices that no index
    // reaches are copied as well, so that the indices keep their meaning unchanged.
    const OvVertexBuffer& buffer = *primitive.getVertexBuffer(0);
    std::vector<float> vertices(std::size_t(buffer.getNbVertices()) * cVertexFloats);
    for (uint32_t v = 0; v < buffer.getNbVertices(); ++v)
      std::memcpy(&vertices[std::size_t(v) * cVertexFloats], buffer.getVertex(v), cVertexFloats * sizeof(float));
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < primitive.getIndexBuffer()->getNbIndices(); ++i)
      indices.push_back(primitive.getIndexBuffer()->getIndex(i));
    return makePrimitive(vertices, indices);
  }

  OvShapeNode* makeShape()
  {
    OvShapeNode* shape = OvShapeNode::create();
    shape->setGeometry(mGeometries[pick(mGeometries.size())].get());
    return shape;
  }

  // A primitive of a geometry, edited through its own buffers as any holder of it may: the
  // geometry is not told by the one who edits.
  OvPrimitive* somePrimitive()
  {
    // A geometry emptied by earlier removals gives null, and the calling edit then does nothing.
    OvGeometry& geometry = *mGeometries[pick(mGeometries.size())];
    if (geometry.getNbPrimitives() == 0)
      return nullptr;
    return const_cast<OvPrimitive*>(geometry.getPrimitive(pick(geometry.getNbPrimitives())));
  }

  void readSomeBounds()
  {
    for (unsigned i = 0, count = 1 + pick(6); i < count; ++i) {
      OvGroupNode* group = mGroups[pick(mGroups.size())];
      // With children present, half of the reads go to a child, a quarter to the group and a
      // quarter to a geometry; the second draw is separate from the first. The results are
      // dropped, as only the act of reading matters.
      if (group->getNbChildren() > 0 && pick(2) == 0)
        group->getChild(pick(group->getNbChildren()))->getBound();
      else if (pick(2) == 0)
        group->getBound();
      else
        mGeometries[pick(mGeometries.size())]->getBound();
    }
  }

  void change()
  {
    // Twelve equally likely draws: moving a vertex has two of them, and the default is reached by
    // 11 alone. Some draws change nothing, for example when the geometry picked is empty or the
    // child picked is a group.
    switch (pick(12)) {
    case 0:
    case 1:
      if (OvPrimitive* primitive = somePrimitive()) {
        OvVertexBuffer* buffer = primitive->editVertexBuffer(0);
        const std::array<float, cVertexFloats> vertex = randomVertex();
        // The vertex may be one that no triangle reaches, in which case the bound must stay as it
        // was.
        buffer->setVertex(pick(buffer->getNbVertices()), vertex.data());
      }
      break;
    case 2:
      if (OvPrimitive* primitive = somePrimitive()) {
        const uint32_t nbVertices = primitive->getVertexBuffer(0)->getNbVertices();
        OvIndexBuffer* indices = primitive->editIndexBuffer();
        indices->setIndex(pick(indices->getNbIndices()), pick(nbVertices));
      }
      break;
    case 3:
      if (OvPrimitive* primitive = somePrimitive()) {
        // A new vertex, which an index then reaches.
        const std::array<float, cVertexFloats> vertex = randomVertex();
        OvVertexBuffer* buffer = primitive->editVertexBuffer(0);
        // The vertex has to be added before the index is set: the count read below then includes
        // it, so with 5 vertices before, the index becomes 6 - 1 = 5, the new one.
        buffer->addVertex(vertex.data());
        OvIndexBuffer* indices = primitive->editIndexBuffer();
        indices->setIndex(pick(indices->getNbIndices()), buffer->getNbVertices() - 1);
      }
      break;
    case 4: {
      OvGeometry& geometry = *mGeometries[pick(mGeometries.size())];
      // Adding one to the count lets the place be the end of the list, and keeps the draw valid
      // for an empty geometry.
      geometry.insertPrimitive(makePrimitive(), pick(geometry.getNbPrimitives() + 1));
      break;
    }
    case 5: {
      OvGeometry& geometry = *mGeometries[pick(mGeometries.size())];
      if (geometry.getNbPrimitives() > 0)
        geometry.removePrimitive(pick(geometry.getNbPrimitives()), true);
      break;
    }
    case 6: {
      OvGeometry& geometry = *mGeometries[pick(mGeometries.size())];
      if (geometry.getNbPrimitives() > 0)
        geometry.setPrimitive(makePrimitive(), pick(geometry.getNbPrimitives()));
      break;
    }
    case 7:
      // Both picks may fall on the same geometry, so swapping one with itself is exercised too.
      // Shapes go on pointing at the same geometry objects, whose contents have changed beneath
      // them.
      mGeometries[pick(mGeometries.size())]->swap(*mGeometries[pick(mGeometries.size())]);
      break;
    case 8: {
      OvGroupNode* group = mGroups[pick(mGroups.size())];
      // A child that is itself a group fails the cast and is left alone. One shape in eight loses
      // its geometry, and a later draw can give it one again.
      if (group->getNbChildren() > 0)
        if (OvShapeNode* shape = OvShapeNode::cast(group->editChild(pick(group->getNbChildren()))))
          shape->setGeometry(pick(8) == 0 ? nullptr : mGeometries[pick(mGeometries.size())].get());
      break;
    }
    case 9:
      if (OvTransformNode* transform = OvTransformNode::cast(mGroups[pick(mGroups.size())]))
        transform->setLocalFrame(randomFrame());
      break;
    case 10: {
      // Skips the root, the first entry, so that its children remain the three transforms.
      OvGroupNode* group = mGroups[1 + pick(mGroups.size() - 1)];
      if (group->getNbChildren() > 0 && pick(2) == 0) {
        // Only a shape is removed. Taking out a group would leave its pointer, and those of the
        // groups below it, dangling in mGroups.
        if (OvShapeNode::cast(group->editChild(group->getNbChildren() - 1)) != nullptr)
          group->removeChild(group->getNbChildren() - 1, true);
      } else {
        group->insertChild(makeShape(), pick(group->getNbChildren() + 1));
      }
      break;
    }
    default:
      readSomeBounds();
      break;
    }
  }

  // ---- The plain computations.

  // The positions the triangles reach, folded per axis; a null box without any.
  static void plainGeometryBox(const OvGeometry& geometry, OvVec3<double>& low, OvVec3<double>& high, bool& any)
  {
    const double largest = std::numeric_limits<double>::max();
    // Starts from an inside-out box so that the first position sets both ends: x values 2 then -5
    // give low 2 then -5, and high 2 and still 2. These extremes remain when nothing is reached,
    // so the caller must look at the flag before using them.
    low = OvVec3<double>(largest, largest, largest);
    high = OvVec3<double>(-largest, -largest, -largest);
    any = false;
    for (unsigned p = 0; p < geometry.getNbPrimitives(); ++p) {
      const OvPrimitive& primitive = *geometry.getPrimitive(p);
      const OvIndexBuffer& indices = *primitive.getIndexBuffer();
      for (uint32_t i = 0; i < indices.getNbIndices(); ++i) {
        float position[3];
        // The position is the first three floats of the vertex; copying the bytes makes no demand
        // on their alignment.
        std::memcpy(position, primitive.getVertexBuffer(0)->getVertex(indices.getIndex(i)), sizeof position);
        for (unsigned axis = 0; axis < 3; ++axis) {
          // Widening a float to double is exact, which lets check() compare the result bit for
          // bit.
          low[axis] = std::min(low[axis], double(position[axis]));
          high[axis] = std::max(high[axis], double(position[axis]));
        }
        any = true;
      }
    }
  }

  // The same tree, its shapes drawing copies of their geometries.
  static OvNodeInterface* buildAnew(const OvNodeInterface* node,
                                    const std::map<const OvGeometry*, const OvGeometry*>& copies)
  {
    // Shapes are handled first and end the recursion. The lookup with at() throws for a geometry
    // outside the pool, which cannot occur while shapes take theirs from mGeometries alone.
    if (const OvShapeNode* shape = dynamic_cast<const OvShapeNode*>(node)) {
      OvShapeNode* copy = OvShapeNode::create();
      if (shape->getGeometry() != nullptr)
        copy->setGeometry(copies.at(shape->getGeometry()));
      return copy;
    }
    OvNodeInterface* copy = nullptr;
    // Transforms have to be tried before falling back to a plain group, because a transform is a
    // group as well and would lose its frame.
    if (const OvTransformNode* transform = dynamic_cast<const OvTransformNode*>(node)) {
      OvTransformNode* transformCopy = OvTransformNode::create();
      transformCopy->setLocalFrame(transform->getLocalFrame());
      copy = transformCopy;
    } else {
      copy = OvGroupNode::create();
    }
    for (unsigned i = 0; i < node->getNbChildren(); ++i)
      copy->insertChild(buildAnew(node->getChild(i), copies), ~0u);
    return copy;
  }

  // Lists a parent before its children, and children in order. Two trees of the same form thus
  // have matching nodes at the same place in their lists, which is how check() pairs them.
  static void preOrder(const OvNodeInterface* node, std::vector<const OvNodeInterface*>& order)
  {
    order.push_back(node);
    for (unsigned i = 0; i < node->getNbChildren(); ++i)
      preOrder(node->getChild(i), order);
  }

  static bool sameBits(const OvVec3<double>& a, const OvVec3<double>& b)
  {
    // Comparing bytes is stricter than ==: 0.0 and -0.0 differ here. The components go through
    // plain arrays so that the layout of the vector type does not matter.
    const double left[3] = {a.x, a.y, a.z};
    const double right[3] = {b.x, b.y, b.z};
    return std::memcmp(left, right, sizeof left) == 0;
  }

  static void expectSameBound(const OvFoundation::OvVolume<double>& got, const OvFoundation::OvVolume<double>& want,
                              const char* what, unsigned round, std::size_t place)
  {
    ASSERT_EQ(got.getState(), want.getState()) << "round " << round << ": " << what << " " << place;
    // Only finite volumes have corners worth comparing; for the others, the state is the whole
    // answer.
    if (want.getState() != OvFoundation::eFinite)
      return;
    ASSERT_TRUE(sameBits(got.getMinimum(), want.getMinimum()) && sameBits(got.getMaximum(), want.getMaximum()))
        << "round " << round << ": " << what << " " << place;
  }

  void check(unsigned round)
  {
    std::map<const OvGeometry*, const OvGeometry*> copies;
    // Holds the copies until the end of the check, while the map lends plain pointers to them for
    // building the second tree.
    std::vector<OvGraphics::OvGraphicsObjectPointer<OvGeometry>> copied;
    for (std::size_t g = 0; g < mGeometries.size(); ++g) {
      const OvGeometry& geometry = *mGeometries[g];
      OvVec3<double> low, high;
      bool any = false;
      plainGeometryBox(geometry, low, high, any);
      const OvFoundation::OvVolume<double>& bound = geometry.getBound();
      // A geometry without primitives must answer null, not the inside-out box of the plain
      // computation.
      ASSERT_EQ(bound.getState(), any ? OvFoundation::eFinite : OvFoundation::eNull)
          << "round " << round << ": geometry " << g;
      if (any) {
        ASSERT_TRUE(sameBits(bound.getMinimum(), low) && sameBits(bound.getMaximum(), high))
            << "round " << round << ": geometry " << g;
      }

      copied.emplace_back(OvGeometry::create());
      for (unsigned p = 0; p < geometry.getNbPrimitives(); ++p)
        copied.back()->insertPrimitive(copyPrimitive(*geometry.getPrimitive(p)), ~0u);
      copies[&geometry] = copied.back().get();
    }

    OvNodeInterface* anew = buildAnew(mRoot, copies);
    std::vector<const OvNodeInterface*> order, anewOrder;
    preOrder(mRoot, order);
    preOrder(anew, anewOrder);
    ASSERT_EQ(order.size(), anewOrder.size());
    // Read in a random order: a node answering from what it kept before its subtree changed
    // shows either way.
    std::vector<std::size_t> places(order.size());
    for (std::size_t i = 0; i < places.size(); ++i)
      places[i] = i;
    std::shuffle(places.begin(), places.end(), mRandom);
    for (std::size_t place : places) {
      expectSameBound(order[place]->getBound(), anewOrder[place]->getBound(), "node", round, place);
      // A fatal assertion returns only from expectSameBound, so the failure is looked for here.
      // Leaving the loop, not the method, still lets the second tree be destroyed.
      if (::testing::Test::HasFatalFailure())
        break;
    }
    anew->destroy();
  }

  std::mt19937 mRandom;
  // Filled once in SetUp. Edits change what the geometries contain but never the list, so their
  // addresses can serve as keys in check().
  std::vector<OvGraphics::OvGraphicsObjectPointer<OvGeometry>> mGeometries;
  OvGroupNode* mRoot = nullptr;
  // Plain pointers into the tree, with the root first. New shapes are not recorded here, only
  // groups.
  std::vector<OvGroupNode*> mGroups;
};

TEST_P(OvSharedGeometryBoundTest, EveryBoundIsTheOneBuiltAnewAfterInPlaceEdits)
{
  // Nothing is reset between rounds, and the first round that fails ends the test, so the round
  // number in a message tells how many rounds passed before it.
  for (unsigned round = 0; round < 300; ++round) {
    for (unsigned i = 0, count = 1 + pick(8); i < count; ++i)
      change();
    ASSERT_NO_FATAL_FAILURE(check(round));
  }
}

// Each seed runs as a test of its own, with a new fixture, pool and tree.
INSTANTIATE_TEST_SUITE_P(Seeds, OvSharedGeometryBoundTest, ::testing::Values(1u, 5u, 23u, 2026u));

} // namespace OvSharedGeometryBoundTestCases
