/*
 * Checks that flattening a scene graph bakes transforms into vertices without moving a triangle, a
 * label or a lit normal, and that a walk which cannot be flattened leaves the scene as it was. A
 * typical test builds a small tree, records world triangles and other state, runs one walk through
 * flatten, and compares the same readings afterwards. Readings must be taken before the walk,
 * because it changes vertices, frames and parents together. The helpers at the top build frames,
 * shapes and labels, and compare with tolerances fitted to float vertices or double matrices. The
 * library environment is registered with googletest during static initialisation, and googletest
 * owns it.
 */
#include "SceneToolsPackage/OvFlattenVisitor.h"

#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/Tests/OvCollisionTestSupport.h"
#include "SceneToolsPackage/Tests/OvSceneToolsTestSupport.h"

#include "FontPackage/OvText.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/OvTextDecorator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFlattenVisitorTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvMat4;

::testing::Environment* const gFlattenEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A rotated, scaled and moved frame.
OvMat4<double> frameOf(double x, double angle)
{
  // The uneven scale is what gives the normal tests their force: under an even one, normals
  // carried by the frame itself would point the same way as normals carried by its inverse
  // transpose. frameOf(1.0, 0.7) moves to (1, 2, -1). The fixed 0.1 keeps some turn in the frame
  // even at angle 0.
  return makeFrame(ToolVec(x, 2.0 * x, -x), std::cos(angle / 2), 0.3 * std::sin(angle / 2), 0.9 * std::sin(angle / 2),
                   0.1, ToolVec(1.5, 0.5, 2.0));
}

OvShapeNode* makeFlatShape(const std::string& name, double offset = 0.0)
{
  // An offset of 3 gives the corners (3, 0, 0), (4, 0, 0) and (3, 1, 1), so two shapes in one
  // scene can be told apart by their places. The stored normal (0, 0, 1) is not perpendicular to
  // this triangle, whose own direction is (0, -1, 1), so do not expect one to follow from the
  // other.
  OvShapeNode* shape = makeToolShape(
      {makeIndexedPrimitive("P3fNf", {ToolVec(offset, 0, 0), ToolVec(offset + 1, 0, 0), ToolVec(offset, 1, 1)},
                            {0, 1, 2}, [](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned) {
                              writeAttribute(format, record, OvGraphics::OvAttributeFormat::eNormal, {0, 0, 1});
                            })});
  shape->setName(name);
  return shape;
}

OvTransformNode* makePlace(const std::string& name, const OvMat4<double>& frame)
{
  OvTransformNode* place = OvTransformNode::create();
  place->setName(name);
  place->setLocalFrame(frame);
  return place;
}

// Compares by index, so a walk that reorders triangles or corners fails just like one that moves
// them. The size check guards the reads of after; being an ASSERT in a helper, it ends only this
// function and the calling test goes on. The tolerance of 1e-5 leaves room for the rounding of
// float vertices.
void expectSamePlaces(const std::vector<ToolTriangle>& before, const std::vector<ToolTriangle>& after)
{
  ASSERT_EQ(before.size(), after.size());
  for (size_t t = 0; t < before.size(); ++t)
    for (unsigned k = 0; k < 3; ++k)
      EXPECT_LT((before[t][k] - after[t][k]).getLength(), 1e-5) << "triangle " << t << " corner " << k;
}

// Where the text is really drawn: the world frame of the decorator times the text's own frame.
// Flattening may change either factor, so tests compare the product and not the two parts.
OvMat4<double> textPlace(const OvTextDecorator& decorator)
{
  OvMat4<double> place;
  place.multiply(decorator.getWorldFrame(), decorator.getGraphicsText()->getFrame());
  return place;
}

void expectSameFrame(const OvMat4<double>& expected, const OvMat4<double>& actual)
{
  // The frames are held in doubles and never pass through float vertices, hence a bound far
  // tighter than the one for triangles.
  for (unsigned i = 0; i < 4; ++i)
    for (unsigned j = 0; j < 4; ++j)
      EXPECT_NEAR(expected(i, j), actual(i, j), 1e-9) << "(" << i << ", " << j << ")";
}

// Returns a bool instead of raising expectations, so that a test can also require a frame not to
// be the identity. The 1e-12 bound accepts hardly more than rounding: a flattened frame has to be
// reset, not merely come close.
bool isIdentity(const OvMat4<double>& m)
{
  for (unsigned i = 0; i < 4; ++i)
    for (unsigned j = 0; j < 4; ++j)
      if (std::fabs(m(i, j) - (i == j ? 1.0 : 0.0)) > 1e-12)
        return false;
  return true;
}

OvTextDecorator* label(OvNodeInterface* node, const std::string& text)
{
  OvTextDecorator* decorator = static_cast<OvTextDecorator*>(OvNodeDecorator::create(OvTextDecorator::getType(), node));
  decorator->setText(text);
  // Gives the text a frame of its own that differs from the identity. A flattening that dropped or
  // overwrote it would then show up in textPlace.
  OvMat4<double> frame;
  frame(1, 3) = 0.25;
  decorator->editGraphicsText()->setFrame(frame);
  return decorator;
}

void flatten(OvFlattenVisitor& visitor, OvNodeInterface* root)
{
  // The action lasts for this one walk, while the visitor belongs to the caller, who reads
  // succeeds from it afterwards. Options have to be set on the visitor before this call.
  OvOptimizerAction().apply(visitor, root);
}

TEST(OvFlattenVisitorTest, GatherMakesTheShapesChildrenOfTheRootInWalkOrder)
{
  OvGroupNode* root = OvGroupNode::create();
  OvTransformNode* first = makePlace("first", frameOf(1.0, 0.7));
  OvTransformNode* second = makePlace("second", frameOf(-2.0, 2.1));
  // The index ~0u, the largest unsigned value, appends the child. The order of insertion matters
  // here because the checks below expect the gathered shapes in that same order.
  root->insertChild(first, ~0u);
  root->insertChild(second, ~0u);
  OvShapeNode* a = makeFlatShape("A");
  OvShapeNode* b = makeFlatShape("B", 3.0);
  first->insertChild(a, ~0u);
  second->insertChild(b, ~0u);
  // These are copies of the coordinates, not views of the geometry, so they keep the old places
  // after the walk has rewritten the vertices.
  const std::vector<ToolTriangle> beforeA = worldTrianglesOf(*a), beforeB = worldTrianglesOf(*b);

  // No options are set, so this test also pins down that gathering is the default mode.
  OvFlattenVisitor visitor;
  flatten(visitor, root);
  EXPECT_TRUE(visitor.succeeds());
  // Fatal on a mismatch, because the reads of child 0 and child 1 below need both to exist. From
  // here on first and second must not be used, as the walk destroyed them.
  ASSERT_EQ(2u, root->getNbChildren()) << "the emptied transforms are gone";
  EXPECT_EQ(a, root->getChild(0));
  EXPECT_EQ(b, root->getChild(1));
  expectSamePlaces(beforeA, worldTrianglesOf(*a));
  expectSamePlaces(beforeB, worldTrianglesOf(*b));
  root->destroy(true);
}

TEST(OvFlattenVisitorTest, GatherLeavesATransformThatStillHoldsALight)
{
  OvGroupNode* root = OvGroupNode::create();
  OvTransformNode* place = makePlace("place", frameOf(1.0, 0.4));
  root->insertChild(place, ~0u);
  OvShapeNode* shape = makeFlatShape("S");
  OvLightNode* light = OvLightNode::create();
  place->insertChild(shape, ~0u);
  place->insertChild(light, ~0u);
  const std::vector<ToolTriangle> before = worldTrianglesOf(*shape);
  OvFlattenVisitor visitor;
  flatten(visitor, root);
  EXPECT_TRUE(visitor.succeeds());
  // Only the shape is gathered. The transform keeps its slot at index 0 since the light still
  // needs its frame, and the shape is appended behind it at index 1.
  ASSERT_EQ(2u, root->getNbChildren());
  EXPECT_EQ(place, root->getChild(0));
  EXPECT_EQ(shape, root->getChild(1));
  ASSERT_EQ(1u, place->getNbChildren());
  EXPECT_EQ(light, place->getChild(0));
  expectSamePlaces(before, worldTrianglesOf(*shape));
  root->destroy(true);
}

TEST(OvFlattenVisitorTest, GatherIntoATransformRootKeepsItsWorldFrameAndCarriesTheLabels)
{
  OvGroupNode* top = OvGroupNode::create();
  OvTransformNode* root = makePlace("root", frameOf(0.5, 1.0));
  // The walk starts at root and not at top, so the frame of root belongs to the reference frame:
  // it stays, and the vertices are expressed inside it.
  top->insertChild(root, ~0u);
  OvGroupNode* inner = OvGroupNode::create();
  root->insertChild(inner, ~0u);
  OvTransformNode* place = makePlace("place", frameOf(2.0, -0.6));
  inner->insertChild(place, ~0u);
  OvShapeNode* shape = makeFlatShape("S");
  OvShapeNode* other = makeFlatShape("T", 2.0);
  place->insertChild(shape, ~0u);
  // T hangs directly under the plain group, so its frame relative to root is already the identity,
  // while S below place needs its vertices baked. One walk must handle both.
  inner->insertChild(other, ~0u);
  OvTextDecorator* onPlace = label(place, "place");
  const OvMat4<double> labelBefore = textPlace(*onPlace);
  const std::vector<ToolTriangle> before = worldTrianglesOf(*shape), otherBefore = worldTrianglesOf(*other);

  OvFlattenVisitor visitor;
  flatten(visitor, root);
  ASSERT_TRUE(visitor.succeeds()) << "text decorators pass the gathering walk";
  // No new group: the root is a group node (a transform counts). The emptied inner group and
  // transform are destroyed; the label moved to a text group under the root.
  std::vector<const OvShapeNode*> shapes;
  // Counts the shapes in the whole subtree, which catches one that was lost or is reachable twice,
  // beyond what the parent checks on the two known pointers show.
  collectShapes(root, shapes);
  ASSERT_EQ(2u, shapes.size());
  EXPECT_EQ(root, shape->getParent());
  EXPECT_EQ(root, other->getParent());
  EXPECT_EQ(3u, root->getNbChildren()) << "the text group, then the two shapes";
  // The decorator object outlives the transform it was created on: it now decorates another node,
  // which must lie directly under root. That is why onPlace may still be used here while place may
  // not.
  EXPECT_NE(nullptr, onPlace->getDecoratedNode());
  EXPECT_EQ(root, onPlace->getDecoratedNode()->getParent());
  expectSameFrame(labelBefore, textPlace(*onPlace));
  expectSamePlaces(before, worldTrianglesOf(*shape));
  expectSamePlaces(otherBefore, worldTrianglesOf(*other));
  top->destroy(true);
}

TEST(OvFlattenVisitorTest, KeepHierarchyMakesEveryTransformIdentityAndKeepsTheLabels)
{
  // In this mode the frame of the root is baked as well, so the reference is whatever lies above
  // it. With frames P, R and L for parent, root and place, a vertex v is drawn at P R L v before
  // the walk; afterwards R and L are identities and the stored vertex has to be R L v.
  for (bool withParent : {true, false}) {
    SCOPED_TRACE(withParent ? "under a placed parent" : "a parentless root");
    OvTransformNode* parent = makePlace("parent", frameOf(-1.0, 0.3));
    OvTransformNode* root = makePlace("root", frameOf(0.5, 1.0));
    // The parent is created in both rounds but attached only in the first. This decides the
    // clean-up below: attached, it takes root with it; otherwise the two trees are destroyed one
    // by one.
    if (withParent)
      parent->insertChild(root, ~0u);
    OvTransformNode* place = makePlace("place", frameOf(2.0, -0.6));
    root->insertChild(place, ~0u);
    OvShapeNode* shape = makeFlatShape("S");
    place->insertChild(shape, ~0u);
    OvTextDecorator* text = label(place, "label");
    const OvMat4<double> labelBefore = textPlace(*text);
    const std::vector<ToolTriangle> before = worldTrianglesOf(*shape);

    OvFlattenVisitor visitor;
    visitor.setOptions(OvFlattenVisitor::eKeepHierarchy);
    flatten(visitor, root);
    EXPECT_TRUE(visitor.succeeds());
    EXPECT_TRUE(isIdentity(root->getLocalFrame()));
    EXPECT_TRUE(isIdentity(place->getLocalFrame()));
    // This place carries a label, so the parent is resolved through getReference before it is
    // compared, unlike in the tests where the place is bare.
    EXPECT_EQ(place, shape->getParent()->getReference()) << "the structure stays";
    expectSamePlaces(before, worldTrianglesOf(*shape));
    expectSameFrame(labelBefore, textPlace(*text));
    if (withParent) {
      EXPECT_FALSE(isIdentity(parent->getLocalFrame())) << "above the root nothing changes";
      parent->destroy(true);
    } else {
      // Expressed in world coordinates: the local vertices are the world ones.
      expectSamePlaces(before, trianglesOf(*shape->getGeometry()->getPrimitive(0), OvMat4<double>::cIdentity));
      root->destroy(true);
      parent->destroy(true);
    }
  }
}

// The direction in which a shape is lit at each vertex: its normal through the inverse transpose of
// the world frame, as the renderer's normal matrix takes it, made unit.
std::vector<ToolVec> litNormalsOf(const OvShapeNode& shape)
{
  // The world frame must be invertible here, and only the first primitive is read. The test of
  // singular frames therefore reads the stored normals itself.
  OvMat4<double> inverse;
  shape.getWorldFrame().getInverse(inverse);
  std::vector<ToolVec> normals;
  // The vertex buffer that holds the normals.
  const OvGraphics::OvPrimitive& primitive = *shape.getGeometry()->getPrimitive(0);
  // Buffer 0 is only the starting value. The loop replaces it by a buffer whose format has a
  // normal, so shapes with positions and normals in separate buffers are read correctly too.
  const OvGraphics::OvVertexBuffer* buffer = primitive.getVertexBuffer(0);
  for (unsigned b = 0; b < primitive.getNbVertexBuffers(); ++b)
    if (primitive.getVertexBuffer(b)->getVertexFormat()->getAttributeId(OvGraphics::OvAttributeFormat::eNormal) >= 0)
      buffer = primitive.getVertexBuffer(b);
  const OvGraphics::OvVertexFormat& format = *buffer->getVertexFormat();
  for (uint32_t v = 0; v < buffer->getNbVertices(); ++v) {
    double n[3];
    for (unsigned c = 0; c < 3; ++c)
      n[c] = readAttribute(format, buffer->getVertex(v), OvGraphics::OvAttributeFormat::eNormal, c);
    ToolVec lit(0, 0, 0);
    for (unsigned r = 0; r < 3; ++r) {
      double sum = 0.0;
      for (unsigned c = 0; c < 3; ++c)
        sum += inverse(c, r) * n[c];
      (r == 0 ? lit.x : r == 1 ? lit.y : lit.z) = sum;
    }
    // Only the direction counts. An even scale of 3 shrinks the result to a third before the walk,
    // and without this step that alone would look like a change in lighting.
    lit.normalize();
    normals.push_back(lit);
  }
  return normals;
}

// The shape is lit at each vertex along the directions given.
void expectLitAlong(const std::vector<ToolVec>& before, const OvShapeNode& shape)
{
  const std::vector<ToolVec> after = litNormalsOf(shape);
  // Vertices are matched by index, so the walk has to keep their number and order as well as their
  // directions.
  ASSERT_EQ(before.size(), after.size());
  for (size_t v = 0; v < before.size(); ++v)
    EXPECT_LT((before[v] - after[v]).getLength(), 1e-5)
        << "vertex " << v << " lit along (" << after[v].x << ", " << after[v].y << ", " << after[v].z
        << ") instead of (" << before[v].x << ", " << before[v].y << ", " << before[v].z << ")";
}

TEST(OvFlattenVisitorTest, FlattenedShapesAreLitAsBefore)
{
  // The frames fail in different ways when normals are handled wrongly. Uneven scales expose the
  // use of the frame in place of its inverse transpose. The mirrored one has a negative
  // determinant, so normals taken from cofactors without regard to its sign would point backwards.
  // The even scale changes lengths but must leave directions as the rotation gives them.
  const struct
  {
    const char* name;
    OvMat4<double> frame;
  } frames[] = {
      {"stretched and turned", frameOf(1.0, 0.7)},
      {"squashed flat", makeFrame(ToolVec(1, 2, 3), 1, 0, 0, 0, ToolVec(4.0, 1.0, 0.25))},
      {"mirrored", makeFrame(ToolVec(-1, 0, 2), std::cos(0.4), 0, std::sin(0.4), 0, ToolVec(-1.0, 1.0, 1.0))},
      {"evenly scaled", makeFrame(ToolVec(0, 5, 0), std::cos(0.2), std::sin(0.2), 0, 0, ToolVec(3.0, 3.0, 3.0))},
  };
  for (OvFlattenVisitor::OvOptions mode : {OvFlattenVisitor::eGatherShapes, OvFlattenVisitor::eKeepHierarchy})
    for (const auto& f : frames) {
      SCOPED_TRACE(::testing::Message() << (mode == OvFlattenVisitor::eGatherShapes ? "gathered, " : "kept, ")
                                        << f.name);
      // The scene is built anew for each mode and frame, because a walk leaves baked vertices
      // behind that would spoil the next round.
      OvGroupNode* root = OvGroupNode::create();
      OvTransformNode* place = makePlace("place", f.frame);
      root->insertChild(place, ~0u);
      // A bent sheet whose normals lean each their own way.
      OvShapeNode* shape = makeToolShape({makeIndexedPrimitive(
          "P3fNf", {ToolVec(0, 0, 0), ToolVec(1, 0, 0.5), ToolVec(1, 1, 0), ToolVec(0, 1, -0.5)}, {0, 1, 2, 0, 2, 3},
          [](const OvGraphics::OvVertexFormat& format, unsigned char* record, unsigned v) {
            // One row for each of the four points, picked by the vertex index v. Adding a point
            // above needs a row here too. As the rows differ, a normal written to the wrong vertex
            // is noticed.
            const double n[4][3] = {{0.6, 0, 0.8}, {-0.6, 0, 0.8}, {0, 0.6, 0.8}, {0, -0.8, 0.6}};
            writeAttribute(format, record, OvGraphics::OvAttributeFormat::eNormal, {n[v][0], n[v][1], n[v][2]});
          })});
      place->insertChild(shape, ~0u);
      const std::vector<ToolTriangle> placesBefore = worldTrianglesOf(*shape);
      const std::vector<ToolVec> before = litNormalsOf(*shape);

      OvFlattenVisitor visitor;
      visitor.setOptions(mode);
      flatten(visitor, root);
      EXPECT_TRUE(visitor.succeeds());
      expectSamePlaces(placesBefore, worldTrianglesOf(*shape));
      expectLitAlong(before, *shape);
      root->destroy(true);
    }
}

TEST(OvFlattenVisitorTest, NormalsInASecondVertexBufferAreBakedWithThePositions)
{
  const std::vector<ToolVec> points = {ToolVec(0, 0, 0), ToolVec(1, 0, 0.5), ToolVec(1, 1, 0)};
  // Handed over as raw vertex memory below, so it has to match the format "Nf": three floats per
  // vertex with no gaps. The values must be float, not double.
  const float normals[3][3] = {{0.6f, 0.0f, 0.8f}, {-0.6f, 0.0f, 0.8f}, {0.0f, 0.6f, 0.8f}};
  for (OvFlattenVisitor::OvOptions copy :
       {OvFlattenVisitor::eCopySharedGeometry, OvFlattenVisitor::eTransformSharedGeometryInPlace})
    for (OvFlattenVisitor::OvOptions mode : {OvFlattenVisitor::eGatherShapes, OvFlattenVisitor::eKeepHierarchy}) {
      SCOPED_TRACE(::testing::Message() << (mode == OvFlattenVisitor::eGatherShapes ? "gathered, " : "kept, ")
                                        << (copy == OvFlattenVisitor::eCopySharedGeometry ? "copied" : "in place"));
      OvGroupNode* root = OvGroupNode::create();
      OvTransformNode* place = makePlace("place", frameOf(1.0, 0.7));
      root->insertChild(place, ~0u);
      // Positions in the first vertex buffer, normals in the second.
      OvGraphics::OvPrimitive* primitive = makeIndexedPrimitive("P3f", points, {0, 1, 2});
      OvGraphics::OvVertexBuffer* second =
          OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create("Nf"), 3, true);
      ASSERT_TRUE(second->setVertices(0, normals, 3));
      // Vertex v of this buffer belongs to vertex v of the position buffer, so both need the same
      // count, here 3. A walk that baked only the buffer with the positions would leave these
      // normals leaning the old way.
      primitive->insertVertexBuffer(second, 1);
      OvShapeNode* shape = makeToolShape({primitive});
      place->insertChild(shape, ~0u);
      const std::vector<ToolTriangle> placesBefore = worldTrianglesOf(*shape);
      const std::vector<ToolVec> before = litNormalsOf(*shape);

      OvFlattenVisitor visitor;
      visitor.setOptions(mode);
      // The mode and the treatment of shared geometry are separate settings behind one setter. The
      // second call does not undo the first, and their order does not matter.
      visitor.setOptions(copy);
      flatten(visitor, root);
      EXPECT_TRUE(visitor.succeeds());
      expectSamePlaces(placesBefore, worldTrianglesOf(*shape));
      expectLitAlong(before, *shape);
      root->destroy(true);
    }
}

// Two shapes share one geometry, under frames that differ or agree. Copied or changed in
// place, no shape moves; in place, the buffer is changed once for the holders that agree with
// its first holder, and a holder with another frame gets its own copy.
TEST(OvFlattenVisitorTest, SharedGeometryIsCopiedOrTransformedOnce)
{
  // stillShared holds only in the last row. With the copy flag set the shapes part even when their
  // frames agree; in place they stay together only if one baked result serves both.
  const struct
  {
    const char* name;
    bool copy;
    bool sameFrames;
    bool stillShared;
  } rows[] = {
      {"copy flag set, different frames", true, false, false},
      {"copy flag set, same frames", true, true, false},
      {"in place, different frames", false, false, false},
      {"in place, same frames", false, true, true},
  };
  for (const auto& row : rows)
    for (OvFlattenVisitor::OvOptions mode : {OvFlattenVisitor::eGatherShapes, OvFlattenVisitor::eKeepHierarchy}) {
      SCOPED_TRACE(::testing::Message() << row.name
                                        << (mode == OvFlattenVisitor::eGatherShapes ? ", gathered" : ", kept"));
      OvGroupNode* root = OvGroupNode::create();
      OvTransformNode* first = makePlace("first", frameOf(1.0, 0.7));
      // With sameFrames the two transforms are still separate nodes whose frames have equal
      // values, so agreement has to be found by comparing frames and not nodes.
      OvTransformNode* second = makePlace("second", row.sameFrames ? frameOf(1.0, 0.7) : frameOf(-2.0, 2.1));
      root->insertChild(first, ~0u);
      root->insertChild(second, ~0u);
      OvShapeNode* a = makeFlatShape("A");
      OvShapeNode* b = OvShapeNode::create();
      // Both shapes now hold the same geometry object, so baking it once for each holder would
      // apply a frame twice.
      b->setGeometry(a->getGeometry());
      first->insertChild(a, ~0u);
      second->insertChild(b, ~0u);
      // Kept only to compare addresses after the walk; nothing is read through it.
      const OvGraphics::OvVertexBuffer* shared = a->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
      const std::vector<ToolTriangle> beforeA = worldTrianglesOf(*a), beforeB = worldTrianglesOf(*b);

      OvFlattenVisitor visitor;
      visitor.setOptions(mode);
      visitor.setOptions(row.copy ? OvFlattenVisitor::eCopySharedGeometry
                                  : OvFlattenVisitor::eTransformSharedGeometryInPlace);
      flatten(visitor, root);
      EXPECT_TRUE(visitor.succeeds());
      expectSamePlaces(beforeA, worldTrianglesOf(*a));
      expectSamePlaces(beforeB, worldTrianglesOf(*b));
      const OvGraphics::OvVertexBuffer* bufferA = a->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
      const OvGraphics::OvVertexBuffer* bufferB = b->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
      EXPECT_EQ(bufferA == bufferB, row.stillShared);
      // Only in-place rounds can promise this. Shape A is reached first, so it keeps the original
      // buffer even when B has another frame and must be given a copy.
      if (!row.copy) {
        EXPECT_EQ(shared, bufferA) << "the first holder's buffer changes in place";
      }
      root->destroy(true);
    }
}

// Every baked component of the primitive's vertex buffers is a number.
void expectFiniteVertices(const OvGraphics::OvPrimitive& primitive)
{
  for (unsigned b = 0; b < primitive.getNbVertexBuffers(); ++b) {
    const OvGraphics::OvVertexBuffer& buffer = *primitive.getVertexBuffer(b);
    const OvGraphics::OvVertexFormat& format = *buffer.getVertexFormat();
    for (OvGraphics::OvAttributeFormat::OvAttributeType type :
         {OvGraphics::OvAttributeFormat::ePosition, OvGraphics::OvAttributeFormat::eNormal})
      for (uint32_t v = 0; format.getAttributeId(type) >= 0 && v < buffer.getNbVertices(); ++v)
        for (unsigned c = 0; c < 3; ++c)
          EXPECT_TRUE(std::isfinite(readAttribute(format, buffer.getVertex(v), type, c)))
              << "buffer " << b << " vertex " << v << " attribute " << int(type) << " component " << c;
  }
}

// A frame that squashes its content onto a plane, a line or a point cannot be inverted. A
// shape below one is baked into the plane it is drawn in, lit along that plane's normal; a
// walk whose reference frame is one cannot express the vertices in it and changes nothing.
TEST(OvFlattenVisitorTest, SingularFramesGiveNoNaN)
{
  // The scale (2, 0.5, 0) with the move (1, 2, 3) sends the corner (0, 1, 1) to (1, 2.5, 3): each
  // point lands on the plane z = 3, whose normal runs along z. Squashed onto a line, the shape has
  // no single normal left, so that row asks only for finite numbers.
  const struct
  {
    const char* name;
    OvMat4<double> frame;
    bool reference; // the frame lies above the root of the walk
    bool flattens;
    bool litAlongZ;
  } cases[] = {
      {"a shape squashed onto a plane", makeFrame(ToolVec(1, 2, 3), 1, 0, 0, 0, ToolVec(2.0, 0.5, 0.0)), false, true,
       true},
      {"a shape squashed onto a line", makeFrame(ToolVec(1, 2, 3), 1, 0, 0, 0, ToolVec(2.0, 0.0, 0.0)), false, true,
       false},
      {"a walk inside a squashed frame", makeFrame(ToolVec(1, 2, 3), 1, 0, 0, 0, ToolVec(2.0, 0.5, 0.0)), true, false,
       false},
  };
  for (OvFlattenVisitor::OvOptions mode : {OvFlattenVisitor::eGatherShapes, OvFlattenVisitor::eKeepHierarchy})
    for (OvFlattenVisitor::OvOptions copy :
         {OvFlattenVisitor::eCopySharedGeometry, OvFlattenVisitor::eTransformSharedGeometryInPlace})
      for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (mode == OvFlattenVisitor::eGatherShapes ? "gathered, " : "kept, ")
                     << (copy == OvFlattenVisitor::eCopySharedGeometry ? "copied, " : "in place, ") << c.name);
        OvGroupNode* top = OvGroupNode::create();
        OvTransformNode* squash = makePlace("squash", c.frame);
        top->insertChild(squash, ~0u);
        OvGroupNode* root = OvGroupNode::create();
        squash->insertChild(root, ~0u);
        // Exactly one frame in each scene is singular. If it lies above the root, the place gets
        // an invertible frame, so that a refusal can come only from the reference frame.
        OvTransformNode* place = makePlace("place", c.reference ? frameOf(1.0, 0.7) : c.frame);
        root->insertChild(place, ~0u);
        OvShapeNode* shape = makeFlatShape("S");
        place->insertChild(shape, ~0u);
        // For the other rows the frame above the root is reset to the identity, which leaves the
        // squashing to place alone. This has to happen before the triangles are recorded.
        if (!c.reference)
          squash->setLocalFrame(OvMat4<double>::cIdentity);
        const std::vector<ToolTriangle> placesBefore = worldTrianglesOf(*shape);
        // World places cannot show that nothing changed inside a squashed frame: its zero scale
        // hides any change of a local z. The local vertices are recorded for that case.
        const std::vector<ToolTriangle> local =
            trianglesOf(*shape->getGeometry()->getPrimitive(0), OvMat4<double>::cIdentity);

        OvFlattenVisitor visitor;
        visitor.setOptions(mode);
        visitor.setOptions(copy);
        flatten(visitor, root);
        EXPECT_EQ(c.flattens, visitor.succeeds());
        const OvGraphics::OvPrimitive& primitive = *shape->getGeometry()->getPrimitive(0);
        expectFiniteVertices(primitive);
        if (c.flattens) {
          expectSamePlaces(placesBefore, worldTrianglesOf(*shape));
        } else {
          expectSamePlaces(local, trianglesOf(primitive, OvMat4<double>::cIdentity));
          EXPECT_EQ(place, shape->getParent());
        }
        if (c.litAlongZ) {
          const OvGraphics::OvVertexBuffer& buffer = *primitive.getVertexBuffer(0);
          // By now the frames above the baked vertices are identities, so the stored normals can
          // be read directly. Only x and y are checked, so a normal to either side of the plane is
          // accepted.
          for (uint32_t v = 0; v < buffer.getNbVertices(); ++v) {
            EXPECT_NEAR(0.0,
                        readAttribute(*buffer.getVertexFormat(), buffer.getVertex(v),
                                      OvGraphics::OvAttributeFormat::eNormal, 0),
                        1e-6);
            EXPECT_NEAR(0.0,
                        readAttribute(*buffer.getVertexFormat(), buffer.getVertex(v),
                                      OvGraphics::OvAttributeFormat::eNormal, 1),
                        1e-6);
          }
        }
        top->destroy(true);
      }
}

TEST(OvFlattenVisitorTest, AShapeAlreadyInTheReferenceFrameIsLeftAlone)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGroupNode* group = OvGroupNode::create();
  root->insertChild(group, ~0u);
  OvShapeNode* shape = makeFlatShape("S");
  group->insertChild(shape, ~0u);
  // Both addresses are kept because a needless bake could show as a new geometry or as a new
  // buffer inside the same one.
  const OvGraphics::OvGeometry* geometry = shape->getGeometry();
  const OvGraphics::OvVertexBuffer* buffer = geometry->getPrimitive(0)->getVertexBuffer(0);
  OvFlattenVisitor visitor;
  flatten(visitor, root);
  EXPECT_TRUE(visitor.succeeds());
  EXPECT_EQ(geometry, shape->getGeometry());
  EXPECT_EQ(buffer, shape->getGeometry()->getPrimitive(0)->getVertexBuffer(0));
  // The shape is still gathered: its parent changes from group to root while its geometry is left
  // alone.
  EXPECT_EQ(root, shape->getParent());
  root->destroy(true);
}

TEST(OvFlattenVisitorTest, AWalkItCannotFlattenChangesNothing)
{
  // The first two rows fail because of a decorator that is not a text, one for each mode. The last
  // starts the walk at the shape itself, which has no child list to gather into.
  struct Case
  {
    const char* name;
    OvFlattenVisitor::OvOptions mode;
    bool decorate;
    bool shapeRoot;
  } const cases[] = {
      {"another decorator, gathering", OvFlattenVisitor::eGatherShapes, true, false},
      {"another decorator, keeping the hierarchy", OvFlattenVisitor::eKeepHierarchy, true, false},
      {"gathering under a root that holds no children", OvFlattenVisitor::eGatherShapes, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvTransformNode* place = makePlace("place", frameOf(1.0, 0.7));
    root->insertChild(place, ~0u);
    OvShapeNode* shape = makeFlatShape("S");
    place->insertChild(shape, ~0u);
    // A label alone does not stop a walk, as the tests above show. It is here so that a refused
    // walk can be caught moving a text before it gave up.
    OvTextDecorator* text = label(place, "label");
    const OvMat4<double> textFrame = text->getGraphicsText()->getFrame();
    if (c.decorate) {
      ASSERT_NE(nullptr, OvNodeDecorator::create(OvAnimationDecorator::getType(), shape));
    }
    const OvGraphics::OvGeometry* geometry = shape->getGeometry();
    const std::vector<ToolTriangle> local = trianglesOf(*geometry->getPrimitive(0), OvMat4<double>::cIdentity);
    const OvMat4<double> frame = place->getLocalFrame();

    OvFlattenVisitor visitor;
    visitor.setOptions(c.mode);
    // The cast gives both arms of the conditional a common type, since pointers to a shape and to
    // a group do not convert to each other.
    flatten(visitor, c.shapeRoot ? static_cast<OvNodeInterface*>(shape) : root);
    EXPECT_FALSE(visitor.succeeds());
    EXPECT_EQ(place, shape->getParent()->getReference());
    // The same address does not prove the same vertices, as they could have been changed in place,
    // so the next check compares the coordinates too.
    EXPECT_EQ(geometry, shape->getGeometry());
    expectSamePlaces(local, trianglesOf(*shape->getGeometry()->getPrimitive(0), OvMat4<double>::cIdentity));
    expectSameFrame(frame, place->getLocalFrame());
    expectSameFrame(textFrame, text->getGraphicsText()->getFrame());
    EXPECT_EQ(1u, root->getNbChildren());
    // Initialised, it flattens what it can.
    visitor.initialize();
    // No second walk runs here: initialize alone has to clear the failure.
    EXPECT_TRUE(visitor.succeeds());
    root->destroy(true);
  }
}

// A node left out of drawing hides what lies under it: flattening leaves that part as it was,
// so that it draws at its old place when it is shown again, and flattens the rest.
TEST(OvFlattenVisitorTest, WhatLiesUnderAnIgnoredNodeStaysAsItWas)
{
  for (const OvFlattenVisitor::OvOptions mode : {OvFlattenVisitor::eGatherShapes, OvFlattenVisitor::eKeepHierarchy}) {
    SCOPED_TRACE(mode == OvFlattenVisitor::eGatherShapes ? "gather" : "keep hierarchy");
    OvGroupNode* root = OvGroupNode::create();
    OvTransformNode* shown = makePlace("shown", frameOf(0.5, 0.4));
    root->insertChild(shown, ~0u);
    OvShapeNode* seen = makeFlatShape("seen");
    shown->insertChild(seen, ~0u);
    OvTransformNode* left = makePlace("left", frameOf(-0.7, 1.1));
    root->insertChild(left, ~0u);
    OvTransformNode* inner = makePlace("inner", frameOf(0.2, -0.6));
    left->insertChild(inner, ~0u);
    OvShapeNode* hidden = makeFlatShape("hidden", 2.0);
    inner->insertChild(hidden, ~0u);
    // Only left is marked, not inner or the shape, so the test shows that the mark covers the
    // whole subtree below it. It is set before the readings are taken and before the walk.
    left->setIgnored(true);
    const std::vector<ToolTriangle> seenBefore = worldTrianglesOf(*seen), hiddenBefore = worldTrianglesOf(*hidden);
    const OvMat4<double> leftFrame = left->getLocalFrame(), innerFrame = inner->getLocalFrame();

    OvFlattenVisitor visitor;
    visitor.setOptions(mode);
    flatten(visitor, root);
    EXPECT_TRUE(visitor.succeeds());
    expectSamePlaces(seenBefore, worldTrianglesOf(*seen));
    // Each mode leaves its own trace of work done on the visible part, which rules out a walk that
    // passed by doing nothing at all.
    if (mode == OvFlattenVisitor::eGatherShapes)
      EXPECT_EQ(seen->getParent(), root);
    else
      EXPECT_TRUE(isIdentity(shown->getLocalFrame()));
    EXPECT_EQ(hidden->getParent(), inner) << "left under the ignored node";
    EXPECT_EQ(left->getParent(), root);
    expectSameFrame(leftFrame, left->getLocalFrame());
    expectSameFrame(innerFrame, inner->getLocalFrame());
    // With the node shown again, the shape must be drawn where it was before the walk. That needs
    // left, inner and the local vertices all unchanged, since its world place is the product of
    // them.
    left->setIgnored(false);
    expectSamePlaces(hiddenBefore, worldTrianglesOf(*hidden));
    root->destroy(true);
  }
}

TEST(OvFlattenVisitorTest, OptionsOutsideTheirRangeChangeNothing)
{
  OvFlattenVisitor visitor;
  // Both settings are first given known values, so a stray value that reset or altered either
  // would be seen. getOptions reports only the mode; isCopyingSharedGeometry reports the other
  // setting.
  visitor.setOptions(OvFlattenVisitor::eKeepHierarchy);
  visitor.setOptions(OvFlattenVisitor::eTransformSharedGeometryInPlace);
  visitor.setOptions(static_cast<OvFlattenVisitor::OvOptions>(4));
  EXPECT_EQ(OvFlattenVisitor::eKeepHierarchy, visitor.getOptions());
  EXPECT_FALSE(visitor.isCopyingSharedGeometry());
  // The copy setting is turned round before the second stray value, so it is seen to survive in
  // both of its states, once against a value above the range and once against one below it.
  visitor.setOptions(OvFlattenVisitor::eCopySharedGeometry);
  visitor.setOptions(static_cast<OvFlattenVisitor::OvOptions>(-1));
  EXPECT_TRUE(visitor.isCopyingSharedGeometry());
  EXPECT_EQ(OvFlattenVisitor::eKeepHierarchy, visitor.getOptions());
  EXPECT_EQ(2u, OvFlattenVisitor().getAttributeTransformations().size()) << "positions and normals by default";
}

} // namespace OvFlattenVisitorTestCases
