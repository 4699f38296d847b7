/*
 * Picks shapes in small scene graphs by ray and by frustum, and checks which nodes are reported,
 * in what order, and with what point, distance, normal and primitive. The tests build quads under
 * transform nodes, pick from the root and often reduce the records to a list of node names, so
 * that order and repeats are compared too. Records received in a caller's vector are destroyed by
 * the test, while those held by a visitor are dropped through its initialize(). Records refer to
 * graph nodes, so both are done before the root is destroyed.
 */
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/OvSkinningNode.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvPassDecorator.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "SceneGraphPackage/OvModifier.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvGraphics::OvIntersected;
using OvScene::OvFrustumIntersectAction;
using OvScene::OvFrustumIntersectVisitor;
using OvScene::OvGroupNode;
using OvScene::OvIntersectedNode;
using OvScene::OvRayIntersectAction;
using OvScene::OvRayIntersectVisitor;
using OvScene::OvShapeNode;

namespace {

::testing::Environment* const gShapePickEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A shape holding one quad over [x0, x1] x [y0, y1] at z = 0, front face towards +z.
OvShapeNode* makeQuadShape(const std::string& name, float x0, float x1, float y0, float y1)
{
  OvShapeNode* shape = OvShapeNode::create();
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  // The index ~0u lies past any real position and appends, so this quad becomes primitive 0 of the
  // new geometry, the one firstPrimitive() returns.
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(x0, x1, y0, y1, {255, 0, 0, 255}), ~0u);
  shape->setGeometry(geometry);
  shape->setName(name);
  return shape;
}

// Orientation is left as create() sets it; a test that needs a turn sets it afterwards. The caller
// inserts the frame into a graph, whose root is what the tests destroy.
OvScene::OvTransformNode* makeFrame(const OvVec3<double>& position, const OvVec3<double>& scale)
{
  OvScene::OvTransformNode* frame = OvScene::OvTransformNode::create();
  frame->setPosition(position);
  frame->setScale(scale);
  return frame;
}

// The origin is at z = 10 and the direction has unit length, so a surface at height z is met at
// distance 10 - z: 10 for z = 0, 15 for z = -5.
OvFoundation::OvRay<double> downRay(double x, double y)
{
  return OvFoundation::OvRay<double>(OvVec3<double>(x, y, 10), OvVec3<double>(0, 0, -1));
}

// Looks down -z from the near plane z = 9 to the far plane z = -10, over x and y in
// [x0, x1] x [y0, y1].
OvFoundation::OvFrustum<double> downFrustum(double x0, double x1, double y0, double y1)
{
  // Each side is given as a normal and a point on the plane. The normals point into the volume,
  // and opposite sides are parallel, so the frustum is a box: a point at x = 0 lies inside the
  // side through x0 = -2 with normal +x, and inside the one through x1 = 2 with normal -x.
  typedef OvFoundation::OvPlane<double> OvSide;
  const OvSide planes[6] = {OvSide(OvVec3<double>(0, 0, -1), OvVec3<double>(0, 0, 9)),
                            OvSide(OvVec3<double>(0, 0, 1), OvVec3<double>(0, 0, -10)),
                            OvSide(OvVec3<double>(1, 0, 0), OvVec3<double>(x0, 0, 0)),
                            OvSide(OvVec3<double>(-1, 0, 0), OvVec3<double>(x1, 0, 0)),
                            OvSide(OvVec3<double>(0, 1, 0), OvVec3<double>(0, y0, 0)),
                            OvSide(OvVec3<double>(0, -1, 0), OvVec3<double>(0, y1, 0))};
  return OvFoundation::OvFrustum<double>(planes);
}

// For records that pick() put in a vector the test owns. Clearing after the destroy leaves no
// dangling pointers and lets the same vector serve the next pick.
void destroyShapePickRecords(std::vector<OvIntersected*>& records)
{
  for (OvIntersected* record : records)
    record->destroy();
  records.clear();
}

// A record of another type, or one without a node, gives "-", so that a wrong record shows up as a
// failed comparison of names instead of a null access.
std::string pickedName(const OvIntersected* record)
{
  const OvIntersectedNode* onNode = OvIntersectedNode::cast(record);
  return onNode != nullptr && onNode->getNode() != nullptr ? onNode->getNode()->getName() : std::string("-");
}

// Keeps the order and the repeats of the records: two triangles hit on one shape give its name
// twice.
std::vector<std::string> pickedNames(const std::vector<OvIntersected*>& records)
{
  std::vector<std::string> names;
  for (const OvIntersected* record : records)
    names.push_back(pickedName(record));
  return names;
}

OvGraphics::OvPrimitive* firstPrimitive(OvShapeNode* shape)
{
  return shape->editGeometry()->editPrimitive(0);
}

} // namespace

// A hit names its node and comes back in world coordinates, through the frames above it.
TEST(OvShapeNodePickTest, RayRecordNamesTheNodeInWorldCoordinates)
{
  OvGroupNode* root = OvGroupNode::create();
  OvScene::OvTransformNode* frame = makeFrame(OvVec3<double>(3, 0, -2), OvVec3<double>(1, 1, 1));
  // The frame moves the quad to x in [2, 4] at z = -2. The ray at x = 3.5 therefore meets it at x
  // = 0.5 in the quad's own coordinates, and the distance is 10 + 2 = 12.
  OvShapeNode* shape = makeQuadShape("quad", -1, 1, -1, 1);
  ASSERT_TRUE(root->insertChild(frame, ~0u));
  ASSERT_TRUE(frame->insertChild(shape, ~0u));

  std::vector<OvIntersected*> records;
  root->pick(downRay(3.5, 0.5), records);
  ASSERT_EQ(records.size(), 1u);
  const OvIntersectedNode* record = OvIntersectedNode::cast(records[0]);
  ASSERT_NE(record, nullptr) << "the default record names the node";
  EXPECT_EQ(record->getNode(), shape);
  EXPECT_NEAR(record->getIntersectionPoint().position[0], 3.5, 1e-9);
  EXPECT_NEAR(record->getIntersectionPoint().position[1], 0.5, 1e-9);
  EXPECT_NEAR(record->getIntersectionPoint().position[2], -2.0, 1e-9);
  EXPECT_NEAR(record->getDistance(), 12.0, 1e-6);
  // The vector has to be empty here, or the empty() checks below would see the records of this
  // first pick.
  destroyShapePickRecords(records);

  // x = 0.5 lies within the quad's own range [-1, 1] but outside its world range [2, 4], so a pick
  // that ignored the frame would wrongly hit.
  root->pick(downRay(0.5, 0.5), records);
  EXPECT_TRUE(records.empty()) << "the quad is where its frame puts it, not at the origin";
  shape->setPickable(false);
  // This is the ray that hit at the start, so the pickable flag alone accounts for the empty
  // result.
  root->pick(downRay(3.5, 0.5), records);
  EXPECT_TRUE(records.empty()) << "a node that is not pickable is never hit";
  root->destroy();
}

// Under the nearest-hit option the nearest record alone is kept, whatever the graph order;
// of two equal ones the first met stays. Without it every hit is kept, sorted.
TEST(OvShapeNodePickTest, NearestHitKeepsTheFirstOfEqualHits)
{
  struct Case
  {
    const char* name;
    double firstDepth, secondDepth;
    bool nearestOnly;
    std::vector<std::string> expected;
  };
  // The depths are the z of each frame. With -5 and 0 the distances are 15 and 10, so "second"
  // wins although it is met later in the graph; with 0 and 0 both are 10 and only the order of
  // insertion can decide.
  const Case cases[] = {
      {"far one first in the graph", -5, 0, true, {"second"}},
      {"near one first in the graph", 0, -5, true, {"first"}},
      {"equal hits", 0, 0, true, {"first"}},
      {"every hit, nearest first", -5, 0, false, {"second", "first"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvScene::OvTransformNode* first = makeFrame(OvVec3<double>(0, 0, c.firstDepth), OvVec3<double>(1, 1, 1));
    OvScene::OvTransformNode* second = makeFrame(OvVec3<double>(0, 0, c.secondDepth), OvVec3<double>(1, 1, 1));
    ASSERT_TRUE(root->insertChild(first, ~0u));
    ASSERT_TRUE(root->insertChild(second, ~0u));
    ASSERT_TRUE(first->insertChild(makeQuadShape("first", -1, 1, -1, 1), ~0u));
    ASSERT_TRUE(second->insertChild(makeQuadShape("second", -1, 1, -1, 1), ~0u));

    OvRayIntersectVisitor visitor;
    visitor.setRay(downRay(0.3, 0.6));
    // The option has to be set before the walk, because it decides which records are kept while
    // the graph is visited.
    visitor.editIntersectionContext().setNearestOnly(c.nearestOnly);
    OvRayIntersectAction action;
    // The qualified name selects the apply() of the base class OvNodeAction, and such a call
    // bypasses virtual dispatch.
    action.OvNodeAction::apply(visitor, root);
    EXPECT_EQ(pickedNames(visitor.getIntersectedObjects()), c.expected);
    // Guards the expected[0] below: the picked node has to be the first record of the list, under
    // either setting of the option.
    ASSERT_FALSE(c.expected.empty());
    ASSERT_NE(visitor.getPickedNode(), nullptr);
    EXPECT_EQ(visitor.getPickedNode()->getName(), c.expected[0]);
    // Resets the visitor while the nodes named by its records still exist; the next line destroys
    // them.
    visitor.initialize();
    root->destroy();
  }
}

// With back faces culled, a mirroring frame swaps which side of the quad is its front; the
// primitive's face mode is the same after the pick as before.
TEST(OvShapeNodePickTest, MirroringFrameSwapsTheFrontForThePickOnly)
{
  struct Case
  {
    const char* name;
    double scaleX;
    double fromZ;
    bool hit;
  };
  // A scale of -1 in x reverses the winding of the triangles as seen in the world, so the side
  // towards +z becomes the back. The quad is symmetric about x = 0, so the ray at x = 0.3 crosses
  // it in every row and only culling can make it miss.
  const Case cases[] = {
      {"plain frame, front side", 1, 10, true},
      {"plain frame, back side", 1, -10, false},
      {"mirroring frame, front side", -1, 10, false},
      {"mirroring frame, back side", -1, -10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvScene::OvTransformNode* frame = makeFrame(OvVec3<double>(0, 0, 0), OvVec3<double>(c.scaleX, 1, 1));
    OvShapeNode* shape = makeQuadShape("quad", -1, 1, -1, 1);
    ASSERT_TRUE(root->insertChild(frame, ~0u));
    ASSERT_TRUE(frame->insertChild(shape, ~0u));
    firstPrimitive(shape)->setCullMode(OvGraphics::OvPrimitive::eCullBack);

    std::vector<OvIntersected*> records;
    // The ray starts ten units from the quad on the side given by fromZ and points back towards
    // it: from z = -10 the direction is +z.
    root->pick(
        OvFoundation::OvRay<double>(OvVec3<double>(0.3, 0.6, c.fromZ), OvVec3<double>(0, 0, c.fromZ > 0 ? -1 : 1)),
        records);
    EXPECT_EQ(records.size(), c.hit ? 1u : 0u);
    // Checked on a miss as well as on a hit, since a mode left swapped would turn the front round
    // for whatever uses the primitive next.
    EXPECT_EQ(shape->getGeometry()->getPrimitive(0)->getFaceMode(), OvGraphics::OvPrimitive::eCounterclockwise);
    destroyShapePickRecords(records);
    root->destroy();
  }
}

// The normal of a hit is perpendicular to the surface as the frames above it place it, and
// faces the ray, also when a frame scales one axis more than the others.
TEST(OvShapeNodePickTest, HitNormalIsPerpendicularToTheSurfaceInTheWorld)
{
  struct Case
  {
    const char* name;
    OvVec3<double> scale;
    double tilt; // about y, radians, inside the scaled frame
  };
  // With a tilt of 0.6 and a depth scale of 4, the x edge is carried to about (0.825, 0, -2.26),
  // up to the sense of the turn. Carrying the normal (0.565, 0, 0.825) the same way gives (0.565,
  // 0, 3.30), which is not perpendicular to it; dividing its z by 4 instead gives (0.565, 0,
  // 0.206), and the products 0.466 and -0.466 cancel.
  const Case cases[] = {
      {"plain frame", OvVec3<double>(1, 1, 1), 0.0},
      {"tilted quad", OvVec3<double>(1, 1, 1), 0.6},
      {"tilted quad, depth stretched", OvVec3<double>(1, 1, 4), 0.6},
      {"tilted quad, width squeezed", OvVec3<double>(0.25, 2, 1), -0.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvScene::OvTransformNode* scaled = makeFrame(OvVec3<double>(0, 0, 0), c.scale);
    OvScene::OvTransformNode* tilted = makeFrame(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 1, 1));
    tilted->setOrientation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 1, 0), c.tilt));
    OvShapeNode* shape = makeQuadShape("quad", -1, 1, -1, 1);
    // The scale has to sit above the tilt. Below it, the quad would be stretched along its own
    // axes, its normal would keep its direction, and the uneven scales would test nothing.
    ASSERT_TRUE(root->insertChild(scaled, ~0u));
    ASSERT_TRUE(scaled->insertChild(tilted, ~0u));
    ASSERT_TRUE(tilted->insertChild(shape, ~0u));

    std::vector<OvIntersected*> records;
    // The first two arguments turn back-face culling off and the nearest hit on, so one record is
    // expected whatever the frames do to the winding.
    const OvGraphics::OvIntersectionContext context(false, true, nullptr, true, false);
    // The ray stays inside the narrowest row: squeezed to 0.25 and tilted by 0.9, the quad still
    // reaches x = 0.25 * cos(0.9), about 0.155, beyond the ray's 0.1.
    root->pick(downRay(0.1, 0.2), records, context, static_cast<const OvScene::OvScenePass*>(nullptr), nullptr);
    ASSERT_EQ(records.size(), 1u);
    const OvVec3<double> normal = records[0]->getIntersectionPoint().normal.normalized();
    // The quad's two edge directions as the frames carry them.
    const OvMat4<double>& world = shape->getWorldFrame();
    // Being perpendicular to both edges fixes the line of the normal but not its sign, which the
    // check after the loop settles.
    for (const OvVec3<double>& edge : {OvVec3<double>(1, 0, 0), OvVec3<double>(0, 1, 0)}) {
      OvVec3<double> carried;
      world.transformVector(edge, carried);
      EXPECT_NEAR(normal.dot(carried.normalized()), 0.0, 1e-9);
    }
    EXPECT_GT(normal.z, 0.0) << "the front face looks up the ray";
    destroyShapePickRecords(records);
    root->destroy();
  }
}

namespace {

// Holds one graph and one visitor for the frustum tests. The shape pointers refer into the graph
// under mRoot and end with it, so they are valid only between SetUp() and TearDown().
class OvShapeFrustumPickTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mRoot = OvGroupNode::create();
    // The near quad at z = 0, the far one at z = -5, the far one first in the graph.
    OvScene::OvTransformNode* back = makeFrame(OvVec3<double>(0, 0, -5), OvVec3<double>(1, 1, 1));
    ASSERT_TRUE(mRoot->insertChild(back, ~0u));
    mFar = makeQuadShape("far", -1, 1, -1, 1);
    ASSERT_TRUE(back->insertChild(mFar, ~0u));
    mNear = makeQuadShape("near", -1, 1, -1, 1);
    ASSERT_TRUE(mRoot->insertChild(mNear, ~0u));
    // Stands well clear in x, in [20, 22], so a frustum around the other two quads leaves it out
    // and one around it leaves them out.
    mAside = makeQuadShape("aside", 20, 22, -1, 1);
    ASSERT_TRUE(mRoot->insertChild(mAside, ~0u));
  }
  void TearDown() override
  {
    mVisitor.initialize();
    mRoot->destroy();
  }
  std::vector<std::string> pick(const OvFoundation::OvFrustum<double>& frustum)
  {
    // Drops the records of the previous pick but keeps the visitor's options. Pointers taken from
    // getIntersectedObjects() therefore hold only until the next call, while a setting such as
    // setNearestOnly(false) stays in force for later ones.
    mVisitor.initialize();
    mVisitor.setFrustum(frustum);
    OvFrustumIntersectAction action;
    action.OvNodeAction::apply(mVisitor, mRoot);
    return pickedNames(mVisitor.getIntersectedObjects());
  }

  OvGroupNode* mRoot = nullptr;
  OvShapeNode* mFar = nullptr;
  OvShapeNode* mNear = nullptr;
  OvShapeNode* mAside = nullptr;
  OvFrustumIntersectVisitor mVisitor;
};

} // namespace

// Records come back nearest first, one a node under the nearest-hit option, one a triangle
// without it; the record carries the node, the primitive and the triangle.
TEST_F(OvShapeFrustumPickTest, RecordsComeNearestFirst)
{
  // The near plane is at z = 9, so the quads lie at 9 - 0 = 9 and 9 + 5 = 14. The far quad is
  // visited first, so this order can only come from sorting by distance.
  EXPECT_EQ(pick(downFrustum(-2, 2, -2, 2)), (std::vector<std::string>{"near", "far"}));
  ASSERT_EQ(mVisitor.getIntersectedObjects().size(), 2u);
  const OvIntersected* nearest = mVisitor.getIntersectedObjects()[0];
  EXPECT_NEAR(nearest->getDistance(), 9.0, 1e-5) << "measured from the near plane";
  EXPECT_NEAR(mVisitor.getIntersectedObjects()[1]->getDistance(), 14.0, 1e-5);
  EXPECT_TRUE(nearest->isPositionValid());
  EXPECT_NEAR(nearest->getIntersectionPoint().position[2], 0.0, 1e-9) << "in world coordinates";
  // The cast is given a non-const pointer here; the record is only read through the result.
  const OvGraphics::OvIntersectedPrimitive* onPrimitive =
      OvGraphics::OvIntersectedPrimitive::cast(const_cast<OvIntersected*>(nearest));
  ASSERT_NE(onPrimitive, nullptr);
  EXPECT_EQ(onPrimitive->getPrimitive(), mNear->getGeometry()->getPrimitive(0));
  EXPECT_TRUE(onPrimitive->isTriangleValid());

  // Stays in effect for the three picks below, as pick() does not reset it. Each quad has two
  // triangles, hence two records a shape.
  mVisitor.editIntersectionContext().setNearestOnly(false);
  EXPECT_EQ(pick(downFrustum(-2, 2, -2, 2)), (std::vector<std::string>{"near", "near", "far", "far"}))
      << "both triangles of each quad";
  // x in [5, 6] falls in the gap between the quads that end at x = 1 and the one that starts at x
  // = 20.
  EXPECT_EQ(pick(downFrustum(5, 6, -2, 2)), std::vector<std::string>{}) << "nothing in the frustum";
  EXPECT_EQ(pick(downFrustum(19, 23, -2, 2)), (std::vector<std::string>{"aside", "aside"}));
}

// What keeps a shape from being reported.
TEST_F(OvShapeFrustumPickTest, PassedOverShapes)
{
  // A row changes the near shape or the visitor before the pick. The far shape is left alone and
  // is expected in each row, so a pick that finds nothing at all fails too. The lambdas capture
  // nothing, which lets them convert to the plain function pointer.
  struct Case
  {
    const char* name;
    void (*change)(OvShapeNode& near, OvFrustumIntersectVisitor& visitor);
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"ignored", [](OvShapeNode& near, OvFrustumIntersectVisitor&) { near.setIgnored(true); }, {"far"}},
      {"not pickable", [](OvShapeNode& near, OvFrustumIntersectVisitor&) { near.setPickable(false); }, {"far"}},
      {"first primitive without indices",
       [](OvShapeNode& near, OvFrustumIntersectVisitor&) {
         // A second primitive that would be hit does not count.
         near.editGeometry()->insertPrimitive(OvGraphics::Testing::makeQuad(-1, 1, -1, 1, {0, 255, 0, 255}), ~0u);
         // Index 0 still names the original quad, since the new one was appended behind it.
         near.editGeometry()->editPrimitive(0)->setIndexBuffer(nullptr);
       },
       {"far"}},
      {"indices past the vertices",
       [](OvShapeNode& near, OvFrustumIntersectVisitor&) {
         // Every triangle names vertices past the four there are: passed over, never read.
         OvGraphics::OvIndexBuffer* indices = OvGraphics::OvIndexBuffer::create(OvFoundation::UInt16, 0, true);
         for (uint32_t index : {7u, 8u, 9u, 10u})
           indices->addIndex(index);
         near.editGeometry()->editPrimitive(0)->setIndexBuffer(indices);
       },
       {"far"}},
      {"back face culled",
       [](OvShapeNode& near, OvFrustumIntersectVisitor&) {
         // The frustum looks down -z onto the quad's front, and this mode culls exactly that side.
         near.editGeometry()->editPrimitive(0)->setCullMode(OvGraphics::OvPrimitive::eCullFront);
       },
       {"far"}},
      {"both faces once culling is off",
       [](OvShapeNode& near, OvFrustumIntersectVisitor& visitor) {
         near.editGeometry()->editPrimitive(0)->setCullMode(OvGraphics::OvPrimitive::eCullFront);
         // The primitive keeps the cull mode of the row before; switching culling off in the
         // context overrides it, and the shape is reported again.
         visitor.editIntersectionContext().setBackFaceCulled(false);
       },
       {"near", "far"}},
      {"modified by its chain",
       [](OvShapeNode& near, OvFrustumIntersectVisitor&) {
         // One more modifier in the chain is enough for the shape to be passed over while the
         // visitor's option for modified nodes is off.
         ASSERT_TRUE(near.editShapeModifier().connectModifier(new OvScene::OvShapeModifier, 0));
       },
       {"far"}},
      {"modified, with modified nodes enabled",
       [](OvShapeNode& near, OvFrustumIntersectVisitor& visitor) {
         ASSERT_TRUE(near.editShapeModifier().connectModifier(new OvScene::OvShapeModifier, 0));
         visitor.setPickModifiedNodeEnabled(true);
       },
       {"near", "far"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The changes are not undone one by one, so each row gets a new graph. The test framework has
    // already run SetUp() once, so that graph is destroyed before another is built; the last one
    // is left to the final TearDown().
    TearDown();
    // The visitor outlives the graph and initialize() keeps its options, so what an earlier row
    // switched is put back by hand.
    mVisitor.setPickModifiedNodeEnabled(false);
    mVisitor.editIntersectionContext().setBackFaceCulled(true);
    SetUp();
    // Has to follow SetUp(), which gives mNear its new shape.
    c.change(*mNear, mVisitor);
    EXPECT_EQ(pick(downFrustum(-2, 2, -2, 2)), c.expected);
  }
}

// A decorated shape is reached through its decorator; a skinning node is reported once, on
// the geometry it holds.
TEST_F(OvShapeFrustumPickTest, DecoratedAndSkinnedShapesAreReportedOnce)
{
  OvScene::OvNodeDecorator* decorator = OvScene::OvNodeDecorator::create(OvScene::OvPassDecorator::getType(), mNear);
  ASSERT_NE(decorator, nullptr);
  // The same names as without a decorator: the record names the shape inside, and wrapping it adds
  // no second record.
  EXPECT_EQ(pick(downFrustum(-2, 2, -2, 2)), (std::vector<std::string>{"near", "far"}));

  OvScene::OvSkinningNode* skinning = OvScene::OvSkinningNode::create();
  skinning->setName("skinned");
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  // Covers x in [19, 21] at z = 0, next to "aside" with [20, 22] at the same height. Both lie 9
  // from the near plane, so the tie is settled by the walk, which meets "aside" first because the
  // skinning node is appended last.
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(19, 21, -1, 1, {0, 0, 255, 255}), ~0u);
  skinning->setGeometry(geometry);
  ASSERT_TRUE(mRoot->insertChild(skinning, ~0u));
  EXPECT_EQ(pick(downFrustum(18, 24, -2, 2)), (std::vector<std::string>{"aside", "skinned"}))
      << "equal distances in walk order";
}
