/*
 * Checks the collision manager and the decorator it puts on shape nodes, from building a tree to
 * ending the manager. Questions go two ways: through a tree handle with a frame, which needs no
 * scene, or through nodes, whose shapes need an installed decorator to answer by their own
 * triangles. Hand-placed cases fix exact answers, random ones are compared with a brute-force
 * test, and the rest covers streams, threads and ownership. All tests share one manager instance,
 * so those that end it start it again before they finish.
 */
#include "SceneToolsPackage/OvCollisionManager.h"
#include "SceneToolsPackage/OvCollisionNodeDecorator.h"
#include "SceneToolsPackage/Tests/OvCollisionTestSupport.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "MathPackage/OvCylinder.h"
#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvOBox.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvSphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCollisionManagerTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvMat4;
// Trees hand out their corners as floats, while the questions and frames are in double. Exact
// comparisons below therefore use values that a float holds exactly.
typedef OvFoundation::OvVec3<float> VecF;

::testing::Environment* const gCollisionEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Looks the instance up at each call instead of keeping it, because some tests end the manager and
// start another.
OvCollisionManager& manager()
{
  return OvCollisionManager::get();
}

// The shape belongs to nobody until the caller inserts it into a graph, which then destroys it. No
// decorator is installed here.
OvShapeNode* makeShape(const std::vector<VecD>& points, const std::string& format = "P3fNf")
{
  OvShapeNode* shape = OvShapeNode::create();
  shape->setGeometry(makeTriangleGeometry(points, format));
  return shape;
}

// The unit right triangle in the plane z = 0, moved by `offset`.
std::vector<VecD> unitTriangle(const VecD& offset = VecD(0, 0, 0))
{
  // Corner 0 is the right angle, corner 1 lies along x and corner 2 along y. Without an offset the
  // hypotenuse is the line x + y = 1, so a point in the plane with positive x and y is outside
  // once its sum exceeds 1. Many expected answers below rest on this.
  return {offset, offset + VecD(1, 0, 0), offset + VecD(0, 1, 0)};
}

// Counts the decorators of exactly this type on a node, walking from the outermost decorator
// inwards until the decorated node itself. Any member of the chain may be passed, since both ends
// are looked up from it.
unsigned countCollisionDecorators(const OvNodeInterface* node)
{
  unsigned count = 0;
  const OvNodeInterface* reference = node->getReference();
  for (const OvNodeInterface* member = node->getTopDecorator(); member != nullptr && member != reference;) {
    if (&member->getObjectType() == &OvCollisionNodeDecorator::getType())
      ++count;
    const OvNodeInterface* inner = member->getDecoratedNode();
    // A member that gives itself as its inner node ends the walk, which would otherwise never
    // stop.
    member = inner != member ? inner : nullptr;
  }
  return count;
}

// A group owning its children; destroyed with them.
struct OvOwnedGraph
{
  OvGroupNode* root = OvGroupNode::create();
  ~OvOwnedGraph() { root->destroy(true); }
};

// A tree of the back end, destroyed at the end of the scope.
struct OvTree
{
  explicit OvTree(const OvGraphics::OvGeometry* geometry)
    : tree(manager().makeTree(geometry, corners))
    , handle(tree.get())
  {
  }
  // Members are initialised in the order they are declared here. makeTree fills `corners`, so that
  // vector must exist before `tree`, and `handle` reads `tree`, so it must come last. Reordering
  // the declarations would break the constructor.
  std::vector<VecF> corners;
  OvCollisionTree tree;
  // A plain copy of the pointer for the calls that take a handle; `tree` keeps the ownership. It
  // is null when the geometry gives no triangle.
  void* handle;
};

// A triangle with two equal corners is left out when the tree is built, and those after it move
// down by one. Contacts and queryTriangle both use these reduced numbers, so a number is not an
// index into the geometry's own triangles.
TEST(OvCollisionGeometryTest, DegenerateTrianglesTakeNoNumber)
{
  // The first triangle repeats a corner: the second is triangle 0.
  std::vector<VecD> points = {VecD(0, 0, 0), VecD(0, 0, 0), VecD(1, 0, 0)};
  const std::vector<VecD> second = unitTriangle(VecD(5, 0, 0));
  points.insert(points.end(), second.begin(), second.end());
  OvOwnedGraph graph;
  OvShapeNode* shape = makeShape(points);
  graph.root->insertChild(shape, ~0u);
  manager().installCollisionDecorator(graph.root);
  const OvCollisionNodeDecorator* decorator = manager().findCollisionNodeDecorator(shape);
  ASSERT_NE(decorator, nullptr);
  EXPECT_EQ(decorator->getNbTriangles(), 1u);
  OvCollisionManager::OvTriangle triangle;
  ASSERT_TRUE(manager().queryTriangle(triangle, shape, 0, false));
  EXPECT_EQ(triangle.corners[0], VecF(5, 0, 0));
  EXPECT_EQ(triangle.corners[1], VecF(6, 0, 0));
  EXPECT_EQ(triangle.corners[2], VecF(5, 1, 0));
  // Two triangles went in, but only number 0 exists, so number 1 is refused.
  EXPECT_FALSE(manager().queryTriangle(triangle, shape, 1, false));

  std::vector<OvCollisionManager::OvNodeContact> contacts;
  // The centre lies on the second triangle: relative to its offset it is (0.2, 0.2), and 0.2 + 0.2
  // is below 1.
  manager().findCollisions(OvFoundation::OvSphere<double>(VecD(5.2, 0.2, 0), 0.1), graph.root, contacts);
  ASSERT_EQ(contacts.size(), 1u);
  // The group reaches its child as the top of the child's chain.
  EXPECT_EQ(contacts[0].firstNode->getReference(), shape);
  // A volume is no node, so the second node is null, and the second number of each pair is 0.
  EXPECT_EQ(contacts[0].secondNode, nullptr);
  EXPECT_EQ(contacts[0].pairs, (OvCollisionManager::OvPairs{{0u, 0u}}));
}

// The cases cover all three corners equal and two of the ways in which two can be equal; the case
// of the first two is in the test before. Each leftover point or segment lies on the ordinary unit
// triangle, so an answer taken from bounds would report a contact.
TEST(OvCollisionGeometryTest, GeometryWithoutTrianglesHasNoTreeAndCollidesWithNothing)
{
  const struct
  {
    const char* name;
    std::vector<VecD> points;
  } cases[] = {
      {"every corner repeated", {VecD(0, 0, 0), VecD(0, 0, 0), VecD(0, 0, 0)}},
      {"second and third equal", {VecD(0, 0, 0), VecD(1, 0, 0), VecD(1, 0, 0)}},
      {"first and third equal", {VecD(0, 1, 0), VecD(1, 0, 0), VecD(0, 1, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvOwnedGraph graph;
    OvShapeNode* shape = makeShape(c.points);
    graph.root->insertChild(shape, ~0u);
    OvShapeNode* other = makeShape(unitTriangle());
    graph.root->insertChild(other, ~0u);
    manager().installCollisionDecorator(graph.root);
    const OvCollisionNodeDecorator* decorator = manager().findCollisionNodeDecorator(shape);
    // The decorator is installed even though there is nothing to build a tree from; it then holds
    // a null geometry and counts no triangles.
    ASSERT_NE(decorator, nullptr);
    EXPECT_EQ(decorator->getCollisionGeometry(), nullptr);
    EXPECT_EQ(decorator->getNbTriangles(), 0u);
    // The sphere encloses everything in the scene, so the answer can only come from the missing
    // tree.
    EXPECT_FALSE(manager().testCollision(OvFoundation::OvSphere<double>(VecD(0, 0, 0), 10.0), shape));
    EXPECT_FALSE(manager().testCollision(shape, other));
    EXPECT_FALSE(manager().testCollision(other, shape));
    std::vector<OvCollisionManager::OvNodeContact> contacts;
    manager().findCollisions(shape, other, contacts);
    EXPECT_TRUE(contacts.empty());
  }
  // Filled beforehand, so that the check below shows the call empties the list even when it
  // returns null.
  std::vector<VecF> corners(3);
  EXPECT_EQ(manager().createCollisionGeometry(nullptr, corners), nullptr);
  EXPECT_TRUE(corners.empty());
  OvGraphics::OvGeometry* empty = OvGraphics::OvGeometry::create();
  EXPECT_EQ(manager().createCollisionGeometry(empty, corners), nullptr);
  empty->destroy(true);
}

// The corners are copied: the tree and its table stay right after the geometry has gone.
TEST(OvCollisionGeometryTest, TheTreeKeepsItsOwnCopyOfThePositions)
{
  // The triangle is placed at z = 2 so that its stored corners cannot be mistaken for zeros.
  OvGraphics::OvGeometry* geometry = makeTriangleGeometry(unitTriangle(VecD(0, 0, 2)));
  std::unique_ptr<OvTree> tree(new OvTree(geometry));
  geometry->destroy(true);
  ASSERT_NE(tree->handle, nullptr);
  ASSERT_EQ(tree->corners.size(), 3u);
  EXPECT_EQ(tree->corners[1], VecF(1, 0, 2));
  // The sphere's centre is 0.05 above the face and its radius is 0.1, so it reaches the triangle,
  // whose geometry has already been destroyed.
  EXPECT_TRUE(manager().testCollision(OvFoundation::OvSphere<double>(VecD(0.2, 0.2, 2.05), 0.1), tree->handle,
                                      OvMat4<double>()));
}

// A sphere, box or oriented box that meets the triangle's bound but not the triangle; a
// frustum or a cylinder, which is never tested.
TEST(OvCollisionGeometryTest, VolumesCollideOnlyWithTheTrianglesThemselves)
{
  OvGraphics::OvGeometry* geometry = makeTriangleGeometry(unitTriangle());
  OvTree tree(geometry);
  geometry->destroy(true);
  ASSERT_NE(tree.handle, nullptr);

  OvFoundation::OvOBox<double> orientedNear;
  orientedNear.setCenter(VecD(0.2, 0.2, 0.9));
  orientedNear.setExtents(VecD(2, 2, 2));
  // Half the edges would stop at z = -0.1 + 0.9: only the full box reaches the triangle.
  OvFoundation::OvOBox<double> orientedFar = orientedNear;
  // Extents are full edges: the bottom face is now at 1.1 - 1 = 0.1, clear of the triangle, while
  // the near box reaches down to 0.9 - 1 = -0.1. Read as half edges, the same extents would put
  // this face at 1.1 - 2 = -0.9 and give a false hit.
  orientedFar.setCenter(VecD(0.2, 0.2, 1.1));
  // The centre is 0.7 / sqrt(2), about 0.49, from the hypotenuse, and the box reaches only 0.1
  // towards it. Its bound along the world axes would start near (0.43, 0.43), inside the triangle,
  // so this case fails if the turned axes are replaced by a bound.
  OvFoundation::OvOBox<double> turned;
  turned.setCenter(VecD(0.85, 0.85, 0));
  turned.setAxis(0, VecD(std::sqrt(0.5), std::sqrt(0.5), 0));
  turned.setAxis(1, VecD(-std::sqrt(0.5), std::sqrt(0.5), 0));
  turned.setExtents(VecD(0.2, 1, 1));
  // Two opposing planes for each axis, 5 from the origin, with the triangle between them. The
  // expected false thus comes from the kind of volume and not from its place.
  const OvFoundation::OvPlane<double> planes[6] = {{1, 0, 0, 5},  {-1, 0, 0, 5}, {0, 1, 0, 5},
                                                   {0, -1, 0, 5}, {0, 0, 1, 5},  {0, 0, -1, 5}};
  // The misses are placed inside the triangle's bound, which spans 0 to 1 in x and y. The sphere
  // at (0.9, 0.9) is 0.8 / sqrt(2), about 0.57, from the hypotenuse with a radius of 0.1, and the
  // nearest corner of the box there is (0.8, 0.8).
  const struct
  {
    const char* name;
    std::shared_ptr<OvFoundation::OvVolume<double>> volume;
    bool collides;
  } cases[] = {
      {"sphere on the face", std::make_shared<OvFoundation::OvSphere<double>>(VecD(0.2, 0.2, 0.05), 0.1), true},
      {"sphere in the bound beyond the hypotenuse",
       std::make_shared<OvFoundation::OvSphere<double>>(VecD(0.9, 0.9, 0), 0.1), false},
      {"box through the face", std::make_shared<OvFoundation::OvBox<double>>(VecD(0.2, 0.2, 0), VecD(0.1, 0.1, 0.1)),
       true},
      {"box in the bound beyond the hypotenuse",
       std::make_shared<OvFoundation::OvBox<double>>(VecD(0.9, 0.9, 0), VecD(0.2, 0.2, 0.2)), false},
      {"oriented box reaching by its full height", std::make_shared<OvFoundation::OvOBox<double>>(orientedNear), true},
      {"oriented box above", std::make_shared<OvFoundation::OvOBox<double>>(orientedFar), false},
      {"turned oriented box along the hypotenuse", std::make_shared<OvFoundation::OvOBox<double>>(turned), false},
      {"frustum around the triangle", std::make_shared<OvFoundation::OvFrustum<double>>(planes), false},
      {"cylinder through the triangle",
       std::make_shared<OvFoundation::OvCylinder<double>>(VecD(0.2, 0.2, -1), VecD(0.2, 0.2, 1), 0.5), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both forms of the question must agree: the test gives a yes or no, and the search below
    // lists triangle 0 exactly when the test says yes.
    EXPECT_EQ(manager().testCollision(*c.volume, tree.handle, OvMat4<double>()), c.collides);
    OvCollisionManager::OvPairs pairs;
    manager().findCollisions(*c.volume, tree.handle, OvMat4<double>(), pairs);
    const OvCollisionManager::OvPairs expected =
        c.collides ? OvCollisionManager::OvPairs{{0u, 0u}} : OvCollisionManager::OvPairs{};
    EXPECT_EQ(pairs, expected);
    // A null handle, as a geometry without triangles gives, answers false for each of these
    // volumes.
    EXPECT_FALSE(manager().testCollision(*c.volume, nullptr, OvMat4<double>()));
  }
  // A frame that flattens the geometry places nothing.
  const OvMat4<double> flat = makeFrame(VecD(0, 0, 0), 1, 0, 0, 0, VecD(1, 1, 0));
  // The triangle lies in z = 0, where a z scale of 0 leaves it unmoved, and this same sphere hits
  // it under the identity. The false answer therefore comes from the frame, which has no inverse.
  EXPECT_FALSE(manager().testCollision(*cases[0].volume, tree.handle, flat));
}

// Runs each polygon type through the consistency check and through the installation, which must
// agree: a geometry of points or lines gets no decorator at all, unlike one whose triangles are
// all degenerate, which gets a decorator without a tree.
TEST(OvCollisionGeometryTest, PointsAndLinesAreRefused)
{
  const struct
  {
    const char* name;
    OvGraphics::OvPolygonIndexRange::OvPolygonType type;
    bool consistent;
  } cases[] = {
      {"points", OvGraphics::OvPolygonIndexRange::ePoints, false},
      {"lines", OvGraphics::OvPolygonIndexRange::eLines, false},
      {"line strip", OvGraphics::OvPolygonIndexRange::eLineStrip, false},
      {"line loop", OvGraphics::OvPolygonIndexRange::eLineLoop, false},
      {"triangles", OvGraphics::OvPolygonIndexRange::eTriangles, true},
      {"triangle strip", OvGraphics::OvPolygonIndexRange::eTriangleStrip, true},
      {"triangle fan", OvGraphics::OvPolygonIndexRange::eTriangleFan, true},
      {"quads", OvGraphics::OvPolygonIndexRange::eQuads, true},
      {"quad strip", OvGraphics::OvPolygonIndexRange::eQuadStrip, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvOwnedGraph graph;
    OvShapeNode* shape = makeShape({VecD(0, 0, 0), VecD(1, 0, 0), VecD(0, 1, 0), VecD(1, 1, 0)});
    graph.root->insertChild(shape, ~0u);
    OvGraphics::OvPolygonBuffer* polygons = shape->editGeometry()->editPrimitive(0)->editPolygonBuffer();
    // This is a copy, so the new type takes effect only when the range is set back. That happens
    // before the installation, which looks at the geometry.
    OvGraphics::OvPolygonIndexRange range = polygons->getPolygonIndexRange(0);
    range.setPolygonType(c.type);
    ASSERT_TRUE(polygons->setPolygonIndexRange(range, 0));
    EXPECT_EQ(manager().checkGeometryConsistency(shape->getGeometry()), c.consistent);
    manager().installCollisionDecorator(graph.root);
    EXPECT_EQ(manager().findCollisionNodeDecorator(shape) != nullptr, c.consistent);
  }
  OvGraphics::OvGeometry* empty = OvGraphics::OvGeometry::create();
  // With no primitive there is nothing to refuse, so an empty geometry is consistent although it
  // can give no tree.
  EXPECT_TRUE(manager().checkGeometryConsistency(empty));
  empty->destroy(true);
}

TEST(OvCollisionNodeTest, InstallsOnceOnEveryShapeLeafAndUninstalls)
{
  OvOwnedGraph graph;
  OvGroupNode* inner = OvGroupNode::create();
  graph.root->insertChild(inner, ~0u);
  OvShapeNode* first = makeShape(unitTriangle());
  OvShapeNode* second = makeShape(unitTriangle(VecD(3, 0, 0)));
  inner->insertChild(first, ~0u);
  graph.root->insertChild(second, ~0u);
  OvTransformNode* transform = OvTransformNode::create();
  graph.root->insertChild(transform, ~0u);
  manager().installCollisionDecorator(graph.root);
  // The second pass over the same graph must add nothing; the counts below would be 2 if it
  // stacked another decorator.
  manager().installCollisionDecorator(graph.root);
  EXPECT_EQ(countCollisionDecorators(first), 1u);
  EXPECT_EQ(countCollisionDecorators(second), 1u);
  // Transform and group nodes carry no geometry, so they are passed over and asking them for a
  // decorator gives null, as asking a null node does.
  EXPECT_EQ(manager().findCollisionNodeDecorator(transform), nullptr);
  EXPECT_EQ(manager().findCollisionNodeDecorator(graph.root), nullptr);
  EXPECT_EQ(manager().findCollisionNodeDecorator(nullptr), nullptr);
  // The chain answers from any of its members.
  EXPECT_EQ(manager().findCollisionNodeDecorator(first->getTopDecorator()),
            manager().findCollisionNodeDecorator(first));
  manager().uninstallCollisionDecorator(graph.root);
  EXPECT_EQ(countCollisionDecorators(first), 0u);
  EXPECT_EQ(countCollisionDecorators(second), 0u);
  // Taking the decorator out of the chain must leave the shape in its place under the same parent.
  EXPECT_EQ(first->getParent(), inner);
  // The sphere lies on the first triangle, but shapes without a decorator do not answer volumes.
  EXPECT_FALSE(manager().testCollision(OvFoundation::OvSphere<double>(VecD(0.2, 0.2, 0), 0.1), graph.root));
}

// Walks through the ways two nodes can be paired: both decorated, one decorated, groups, and a
// node with itself. The decorated triangle runs from z = -0.5 to 0.5 and cuts the plane z = 0
// between (0.25, 0.2) and (0.2, 0.25), well inside the plain one.
TEST(OvCollisionNodeTest, PairsOfNodes)
{
  OvOwnedGraph graph;
  OvShapeNode* plain = makeShape(unitTriangle());
  graph.root->insertChild(plain, ~0u);
  // Crosses the plain triangle's face.
  OvShapeNode* decorated = makeShape({VecD(0.2, 0.2, -0.5), VecD(0.3, 0.2, 0.5), VecD(0.2, 0.3, 0.5)});
  graph.root->insertChild(decorated, ~0u);
  OvShapeNode* far = makeShape(unitTriangle(VecD(10, 0, 0)));
  graph.root->insertChild(far, ~0u);
  manager().installCollisionDecorator(decorated);
  manager().installCollisionDecorator(far);
  ASSERT_EQ(manager().findCollisionNodeDecorator(plain), nullptr);

  // A node is never asked against itself, although its triangles trivially coincide. For a group
  // this covers its whole content.
  EXPECT_FALSE(manager().testCollision(decorated, decorated));
  EXPECT_FALSE(manager().testCollision(graph.root, graph.root));
  // Only the second leaf has a decorator: the first is its bound against the second's triangles.
  EXPECT_TRUE(manager().testCollision(plain, decorated));
  EXPECT_TRUE(manager().testCollision(decorated, plain));
  EXPECT_FALSE(manager().testCollision(plain, far));
  std::vector<OvCollisionManager::OvNodeContact> contacts;
  // From here on both leaves have trees, so the answer is triangle against triangle and the
  // contact names the nodes in the order they were asked.
  manager().installCollisionDecorator(plain);
  manager().findCollisions(plain, decorated, contacts);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].firstNode, plain);
  EXPECT_EQ(contacts[0].secondNode, decorated);
  EXPECT_EQ(contacts[0].pairs, (OvCollisionManager::OvPairs{{0u, 0u}}));
  // Appended, not replaced.
  manager().findCollisions(plain, decorated, contacts);
  EXPECT_EQ(contacts.size(), 2u);
  // Groups walk their children; a node against itself finds nothing.
  contacts.clear();
  manager().findCollisions(graph.root, graph.root, contacts);
  // The plain and the decorated leaf do cross, yet the same group on both sides gives no contact.
  EXPECT_TRUE(contacts.empty());
  // The decorated leaf reached through the group is no other node than itself.
  manager().findCollisions(graph.root, decorated, contacts);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].firstNode->getReference(), plain);
  // The top of a chain and the node inside it count as one node, so this is again a node against
  // itself.
  EXPECT_FALSE(manager().testCollision(decorated->getTopDecorator(), decorated));
  EXPECT_TRUE(manager().testCollision(graph.root, decorated));

  OvGroupNode* holder = OvGroupNode::create();
  graph.root->insertChild(holder, ~0u);
  // A second node with the same corners in the same place. Unlike one node asked twice, two
  // distinct nodes that coincide do meet.
  OvShapeNode* twin = makeShape({VecD(0.2, 0.2, -0.5), VecD(0.3, 0.2, 0.5), VecD(0.2, 0.3, 0.5)});
  holder->insertChild(twin, ~0u);
  manager().installCollisionDecorator(twin);
  contacts.clear();
  manager().findCollisions(decorated, twin, contacts);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].firstNode, decorated);
  EXPECT_EQ(contacts[0].secondNode, twin);
}

// Bodies of no size and bodies in one place: a point on a face touches it, two copies of one
// triangle in one plane touch each other, and the same geometry in two places does not.
TEST(OvCollisionNodeTest, BodiesOfNoSizeAndBodiesInOnePlace)
{
  OvGraphics::OvGeometry* geometry = makeTriangleGeometry(unitTriangle());
  OvTree tree(geometry);
  geometry->destroy(true);
  ASSERT_NE(tree.handle, nullptr);
  // A radius or size of zero is accepted and acts as a point or a flat plate. It meets the
  // triangle only when it lies on it: 0.1 above the face is already a miss.
  const struct
  {
    const char* name;
    std::shared_ptr<OvFoundation::OvVolume<double>> volume;
    bool collides;
  } volumes[] = {
      {"sphere of no radius on the face", std::make_shared<OvFoundation::OvSphere<double>>(VecD(0.2, 0.2, 0), 0.0),
       true},
      {"sphere of no radius above the face", std::make_shared<OvFoundation::OvSphere<double>>(VecD(0.2, 0.2, 0.1), 0.0),
       false},
      {"box of no size on the face", std::make_shared<OvFoundation::OvBox<double>>(VecD(0.2, 0.2, 0), VecD(0, 0, 0)),
       true},
      {"box of no size above the face",
       std::make_shared<OvFoundation::OvBox<double>>(VecD(0.2, 0.2, 0.1), VecD(0, 0, 0)), false},
      {"flat box in the face's plane",
       std::make_shared<OvFoundation::OvBox<double>>(VecD(0.2, 0.2, 0), VecD(0.1, 0.1, 0)), true},
  };
  for (const auto& c : volumes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager().testCollision(*c.volume, tree.handle, OvMat4<double>()), c.collides);
    OvCollisionManager::OvPairs pairs;
    manager().findCollisions(*c.volume, tree.handle, OvMat4<double>(), pairs);
    EXPECT_EQ(pairs.size(), c.collides ? 1u : 0u);
  }

  // The smaller triangle lies wholly inside the larger, so no edges cross and the contact can be
  // found only by noticing that one contains the other.
  const struct
  {
    const char* name;
    std::vector<VecD> other;
    bool collides;
  } pairsOfShapes[] = {
      {"two copies of one triangle", unitTriangle(), true},
      {"a smaller triangle inside it, in its plane", {VecD(0.1, 0.1, 0), VecD(0.3, 0.1, 0), VecD(0.1, 0.3, 0)}, true},
      {"the same triangle beside it", unitTriangle(VecD(3, 0, 0)), false},
  };
  for (const auto& c : pairsOfShapes) {
    SCOPED_TRACE(c.name);
    OvOwnedGraph graph;
    OvShapeNode* first = makeShape(unitTriangle());
    OvShapeNode* second = makeShape(c.other);
    graph.root->insertChild(first, ~0u);
    graph.root->insertChild(second, ~0u);
    manager().installCollisionDecorator(graph.root);
    EXPECT_EQ(manager().testCollision(first, second), c.collides);
    EXPECT_EQ(manager().testCollision(second, first), c.collides);
    std::vector<OvCollisionManager::OvNodeContact> contacts;
    manager().findCollisions(first, second, contacts);
    EXPECT_EQ(contacts.size(), c.collides ? 1u : 0u);
  }
}

// The twelve triangles of the closed box from `low` to `high`.
std::vector<VecD> boxSurface(const VecD& low, const VecD& high)
{
  // Bit 0 chooses high x, bit 1 high y and bit 2 high z: corner 5 is (high.x, low.y, high.z).
  const auto corner = [&](unsigned bits) {
    return VecD(bits & 1 ? high.x : low.x, bits & 2 ? high.y : low.y, bits & 4 ? high.z : low.z);
  };
  // Each row goes round one face, counterclockwise when seen from outside, so splitting it along
  // the diagonal from its first to its third corner covers the face with two triangles facing
  // outwards.
  const unsigned faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::vector<VecD> points;
  for (const auto& f : faces)
    for (unsigned k : {f[0], f[1], f[2], f[0], f[2], f[3]})
      points.push_back(corner(k));
  return points;
}

// Shapes that only touch, lie inside one another, or run along each other's edges: the
// answer comes from the triangles, the same both ways round, and the search finds a contact
// exactly when the test says so.
TEST(OvCollisionNodeTest, ContactAlongEdgesAtCornersAndInside)
{
  // A mesh is a surface and not a solid, so a body wholly inside a closed box does not touch it,
  // although their bounds overlap. Contact at a single point or along an edge counts. The near
  // misses are a thousandth away above the face, and 0.001 / sqrt(2), about 0.0007, away beyond
  // the hypotenuse.
  const struct
  {
    const char* name;
    std::vector<VecD> first;
    std::vector<VecD> second;
    bool collides;
  } cases[] = {
      {"beside it in its plane, sharing the hypotenuse",
       unitTriangle(),
       {VecD(1, 0, 0), VecD(1, 1, 0), VecD(0, 1, 0)},
       true},
      {"in its plane, touching at one corner", unitTriangle(), unitTriangle(VecD(1, 0, 0)), true},
      {"standing on its face by one corner",
       unitTriangle(),
       {VecD(0.25, 0.25, 0), VecD(0.25, 0.5, 1), VecD(0.5, 0.25, 1)},
       true},
      {"standing on its face by one edge",
       unitTriangle(),
       {VecD(0.1, 0.2, 0), VecD(0.5, 0.2, 0), VecD(0.3, 0.2, 1)},
       true},
      {"standing along its edge", unitTriangle(), {VecD(0.2, 0, 0), VecD(0.7, 0, 0), VecD(0.4, 0, 1)}, true},
      {"hanging a thousandth above its face",
       unitTriangle(),
       {VecD(0.25, 0.25, 0.001), VecD(0.25, 0.5, 1), VecD(0.5, 0.25, 1)},
       false},
      {"a thousandth beyond its hypotenuse, in its plane",
       unitTriangle(),
       {VecD(1.001, 0, 0), VecD(1.001, 1, 0), VecD(0.001, 1, 0)},
       false},
      {"a triangle inside a closed box", boxSurface(VecD(-1, -1, -1), VecD(2, 2, 1)), unitTriangle(), false},
      {"a box inside a closed box", boxSurface(VecD(-1, -1, -1), VecD(2, 2, 2)),
       boxSurface(VecD(0, 0, 0), VecD(1, 1, 1)), false},
      {"a box through a closed box", boxSurface(VecD(-1, -1, -1), VecD(2, 2, 2)),
       boxSurface(VecD(1, 1, 1), VecD(3, 3, 3)), true},
      {"two boxes sharing a face", boxSurface(VecD(0, 0, 0), VecD(1, 1, 1)), boxSurface(VecD(1, 0, 0), VecD(2, 1, 1)),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvOwnedGraph graph;
    OvShapeNode* first = makeShape(c.first);
    OvShapeNode* second = makeShape(c.second);
    graph.root->insertChild(first, ~0u);
    graph.root->insertChild(second, ~0u);
    manager().installCollisionDecorator(graph.root);
    EXPECT_EQ(manager().testCollision(first, second), c.collides);
    EXPECT_EQ(manager().testCollision(second, first), c.collides);
    std::vector<OvCollisionManager::OvNodeContact> contacts;
    manager().findCollisions(first, second, contacts);
    ASSERT_EQ(contacts.size(), c.collides ? 1u : 0u);
    // The number of pairs is not fixed, since a touch along an edge or face may involve several
    // triangles.
    if (c.collides) {
      EXPECT_FALSE(contacts[0].pairs.empty());
    }
  }

  // Volumes holding the whole triangle, or touching it at one corner or along one edge.
  OvGraphics::OvGeometry* geometry = makeTriangleGeometry(unitTriangle());
  OvTree tree(geometry);
  geometry->destroy(true);
  ASSERT_NE(tree.handle, nullptr);
  // Volumes are solid, unlike meshes: a sphere or box that holds the whole triangle meets it. The
  // spheres at (0.6, 0.6) are 0.2 / sqrt(2), about 0.141, from the hypotenuse, so a radius of 0.1
  // falls short and 0.15 reaches it.
  const struct
  {
    const char* name;
    std::shared_ptr<OvFoundation::OvVolume<double>> volume;
    bool collides;
  } volumes[] = {
      {"sphere holding the whole triangle", std::make_shared<OvFoundation::OvSphere<double>>(VecD(0.3, 0.3, 0), 5.0),
       true},
      {"box holding the whole triangle", std::make_shared<OvFoundation::OvBox<double>>(VecD(0, 0, 0), VecD(4, 4, 4)),
       true},
      {"box around one corner only", std::make_shared<OvFoundation::OvBox<double>>(VecD(1, 0, 0), VecD(0.1, 0.1, 0.1)),
       true},
      {"box over the hypotenuse's middle",
       std::make_shared<OvFoundation::OvBox<double>>(VecD(0.55, 0.55, 0), VecD(0.2, 0.2, 0.2)), true},
      {"sphere over the hypotenuse, short of it",
       std::make_shared<OvFoundation::OvSphere<double>>(VecD(0.6, 0.6, 0), 0.1), false},
      {"sphere reaching over the hypotenuse", std::make_shared<OvFoundation::OvSphere<double>>(VecD(0.6, 0.6, 0), 0.15),
       true},
      {"sphere reaching over one corner", std::make_shared<OvFoundation::OvSphere<double>>(VecD(1.05, -0.05, 0), 0.1),
       true},
  };
  for (const auto& c : volumes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager().testCollision(*c.volume, tree.handle, OvMat4<double>()), c.collides);
    OvCollisionManager::OvPairs pairs;
    manager().findCollisions(*c.volume, tree.handle, OvMat4<double>(), pairs);
    EXPECT_EQ(pairs.size(), c.collides ? 1u : 0u);
  }
}

// A shape that leaves the graph, or loses its decorator, between two questions is no longer
// met by them, and the other shapes answer as before.
TEST(OvCollisionNodeTest, AShapeRemovedBetweenQuestionsIsNoLongerMet)
{
  // The two rounds differ in what is left: an uninstalled shape stays in the graph without a tree,
  // a destroyed one is gone from it.
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "uninstalled");
    OvOwnedGraph graph;
    OvShapeNode* staying = makeShape(unitTriangle());
    OvShapeNode* leaving = makeShape(unitTriangle(VecD(0, 0, 0.01)));
    OvShapeNode* probe = makeShape({VecD(0.2, 0.2, -0.5), VecD(0.3, 0.2, 0.5), VecD(0.2, 0.3, 0.5)});
    graph.root->insertChild(staying, ~0u);
    graph.root->insertChild(leaving, ~0u);
    // The probe has a root of its own, so asking one root against the other pairs it with both
    // triangles. This root is outside the owning graph and is destroyed by hand at the end of the
    // round.
    OvGroupNode* other = OvGroupNode::create();
    other->insertChild(probe, ~0u);
    manager().installCollisionDecorator(graph.root);
    manager().installCollisionDecorator(other);
    std::vector<OvCollisionManager::OvNodeContact> contacts;
    manager().findCollisions(graph.root, other, contacts);
    EXPECT_EQ(contacts.size(), 2u);
    // The group holds its child by the top of the decorator chain, so that member is the one to
    // remove, not the shape inside it.
    if (destroyed)
      graph.root->removeChild(*leaving->editTopDecorator(), true);
    else
      manager().uninstallCollisionDecorator(leaving);
    // The earlier contacts name the shape that has just left, and the search would append to them.
    contacts.clear();
    manager().findCollisions(graph.root, other, contacts);
    // Without its decorator the shape is still met, by its bound, against the probe's triangles.
    ASSERT_EQ(contacts.size(), destroyed ? 1u : 2u);
    EXPECT_EQ(contacts[0].firstNode->getReference(), staying);
    // Only in this round does `leaving` still point to a living node. The contact's order is
    // turned round here: the probe has the triangles, so it comes first, and the shape that lost
    // its decorator second.
    if (!destroyed) {
      EXPECT_EQ(contacts[1].firstNode->getReference(), probe);
      EXPECT_EQ(contacts[1].secondNode, leaving);
    }
    EXPECT_TRUE(manager().testCollision(graph.root, other));
    // Touches the staying triangle only; the leaving one answers no volume without its tree.
    OvFoundation::OvSphere<double> sphere(VecD(0.2, 0.2, 0.0), 0.001);
    // The sphere's radius is 0.001 and the leaving triangle lies 0.01 above its centre, so only
    // the staying one is within reach.
    contacts.clear();
    manager().findCollisions(sphere, graph.root, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].firstNode->getReference(), staying);
    other->destroy(true);
  }
}

TEST(OvCollisionNodeTest, OnlyTheSecondLeafDecoratedAnswersFirst)
{
  OvOwnedGraph graph;
  OvShapeNode* plain = makeShape(unitTriangle());
  OvShapeNode* decorated = makeShape({VecD(0.2, 0.2, -0.5), VecD(0.3, 0.2, 0.5), VecD(0.2, 0.3, 0.5)});
  graph.root->insertChild(plain, ~0u);
  graph.root->insertChild(decorated, ~0u);
  manager().installCollisionDecorator(decorated);
  // The plain leaf is its bound against the decorated leaf's triangles, whichever comes
  // first; the decorated leaf is the contact's first node.
  std::vector<OvCollisionManager::OvNodeContact> contacts;
  // Asks the same pair in both orders and expects an identical contact, so a caller cannot assume
  // that firstNode is the first argument when just one leaf is decorated.
  for (const auto& order : {std::make_pair(plain, decorated), std::make_pair(decorated, plain)}) {
    EXPECT_TRUE(manager().testCollision(order.first, order.second));
    contacts.clear();
    manager().findCollisions(order.first, order.second, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].firstNode, decorated);
    EXPECT_EQ(contacts[0].secondNode, plain);
    EXPECT_EQ(contacts[0].pairs, (OvCollisionManager::OvPairs{{0u, 0u}}));
  }
  contacts.clear();
  // The sphere reaches both triangles, but the plain leaf has no tree and a volume gets no answer
  // from its bound, so a single contact comes back.
  manager().findCollisions(OvFoundation::OvSphere<double>(VecD(0.25, 0.25, 0.0), 0.2), graph.root, contacts);
  ASSERT_EQ(contacts.size(), 1u);
  EXPECT_EQ(contacts[0].firstNode->getReference(), decorated);
  // Asked again without emptying the list: the second contact is the same one appended.
  manager().findCollisions(OvFoundation::OvSphere<double>(VecD(0.25, 0.25, 0.0), 0.2), graph.root, contacts);
  EXPECT_EQ(contacts.size(), 2u);
}

// Follows one triangle through a frame that doubles it and moves it by 10 along x: corner (1, 0,
// 0) becomes (10 + 2, 0, 0) and (0, 1, 0) becomes (10, 2, 0).
TEST(OvCollisionNodeTest, TrianglesInLocalOrWorldCoordinates)
{
  OvOwnedGraph graph;
  OvTransformNode* transform = OvTransformNode::create();
  graph.root->insertChild(transform, ~0u);
  OvMat4<double> frame = makeFrame(VecD(10, 0, 0), 1, 0, 0, 0, VecD(2, 2, 2));
  transform->setLocalFrame(frame);
  OvShapeNode* shape = makeShape(unitTriangle());
  transform->insertChild(shape, ~0u);
  OvCollisionManager::OvTriangle triangle;
  // Before the installation there is no decorator to take triangles from, so even number 0 is
  // refused.
  EXPECT_FALSE(manager().queryTriangle(triangle, shape, 0, false));
  manager().installCollisionDecorator(graph.root);
  ASSERT_TRUE(manager().queryTriangle(triangle, shape, 0, false));
  EXPECT_EQ(triangle.corners[1], VecF(1, 0, 0));
  ASSERT_TRUE(manager().queryTriangle(triangle, shape, 0, true));
  EXPECT_EQ(triangle.corners[0], VecF(10, 0, 0));
  EXPECT_EQ(triangle.corners[1], VecF(12, 0, 0));
  EXPECT_EQ(triangle.corners[2], VecF(10, 2, 0));
  // Kept to show that a refused number leaves the caller's triangle as it was.
  const OvCollisionManager::OvTriangle before = triangle;
  EXPECT_FALSE(manager().queryTriangle(triangle, shape, 1, true));
  EXPECT_EQ(triangle.corners[2], before.corners[2]);
  // The frame scales: the sphere near the world triangle's far corner meets it.
  EXPECT_TRUE(manager().testCollision(OvFoundation::OvSphere<double>(VecD(11.8, 0.1, 0), 0.05), graph.root));
  // The sphere would lie on the triangle in its local coordinates, but in the world that place is
  // empty.
  EXPECT_FALSE(manager().testCollision(OvFoundation::OvSphere<double>(VecD(0.2, 0.2, 0), 0.05), graph.root));
}

// Edits the geometry behind an installed decorator and asks again. Nothing tells the manager about
// the change: the next question must notice it and renew both the tree and the table of corners.
TEST(OvCollisionNodeTest, AGeometryEditRebuildsTheTreeBeforeTheNextQuery)
{
  OvOwnedGraph graph;
  OvShapeNode* shape = makeShape(unitTriangle());
  graph.root->insertChild(shape, ~0u);
  manager().installCollisionDecorator(graph.root);
  const OvFoundation::OvSphere<double> atOrigin(VecD(0.2, 0.2, 0), 0.1);
  const OvFoundation::OvSphere<double> moved(VecD(0.2, 0.2, 4), 0.1);
  ASSERT_TRUE(manager().testCollision(atOrigin, shape));
  OvGraphics::OvGeometry* geometry = shape->editGeometry();
  OvGraphics::OvVertexBuffer* buffer = geometry->editPrimitive(0)->editVertexBuffer(0);
  for (uint32_t i = 0; i < buffer->getNbVertices(); ++i) {
    // The vertices are read and written as six floats each, of which number 2 is z; the other five
    // go back unchanged.
    float vertex[6];
    std::memcpy(vertex, buffer->getVertex(i), sizeof(vertex));
    vertex[2] = 4.0f;
    ASSERT_TRUE(buffer->setVertex(i, vertex));
  }
  // Called after the last vertex is written and before the next question.
  geometry->invalidateBound();
  EXPECT_FALSE(manager().testCollision(atOrigin, shape));
  EXPECT_TRUE(manager().testCollision(moved, shape));
  OvCollisionManager::OvTriangle triangle;
  ASSERT_TRUE(manager().queryTriangle(triangle, shape, 0, false));
  EXPECT_EQ(triangle.corners[0], VecF(0, 0, 4));

  // A new geometry on the shape is followed as well.
  shape->setGeometry(makeTriangleGeometry(unitTriangle(VecD(0, 0, -3))));
  // The new triangle lies at z = -3, so the place at z = 4 that answered a moment ago must be
  // empty.
  EXPECT_FALSE(manager().testCollision(moved, shape));
  EXPECT_TRUE(manager().testCollision(OvFoundation::OvSphere<double>(VecD(0.2, 0.2, -3), 0.1), shape));
}

TEST(OvCollisionNodeTest, QueriesFollowTurnedScaledAndMovedParents)
{
  OvOwnedGraph graph;
  // Two triangles side by side: triangle 0 over x in [0, 1], triangle 1 over x in [3, 4].
  std::vector<VecD> points = unitTriangle();
  for (const VecD& p : unitTriangle(VecD(3, 0, 0)))
    points.push_back(p);
  OvTransformNode* parent = OvTransformNode::create();
  graph.root->insertChild(parent, ~0u);
  OvTransformNode* holder = OvTransformNode::create();
  parent->insertChild(holder, ~0u);
  OvShapeNode* shape = makeShape(points);
  holder->insertChild(shape, ~0u);
  // A small upright triangle, crossing the plane z = 0 around its own origin.
  OvTransformNode* probePlace = OvTransformNode::create();
  graph.root->insertChild(probePlace, ~0u);
  OvShapeNode* probe = makeShape({VecD(-0.05, -0.05, -0.5), VecD(0.05, -0.05, 0.5), VecD(-0.05, 0.05, 0.5)});
  probePlace->insertChild(probe, ~0u);
  manager().installCollisionDecorator(graph.root);

  // Where the local point (3.2, 0.2, 0) of triangle 1 is, frame after frame.
  const struct
  {
    const char* name;
    // The shape hangs under the holder and the holder under the parent, so both frames apply, the
    // holder's first. The last case needs both to be right, as its uneven scale does not commute
    // with the turns.
    OvMat4<double> parentFrame, holderFrame;
  } frames[] = {
      {"in place", OvMat4<double>(), OvMat4<double>()},
      {"turned a quarter about z",
       makeFrame(VecD(0, 0, 0), std::cos(M_PI / 4), 0, 0, std::sin(M_PI / 4), VecD(1, 1, 1)), OvMat4<double>()},
      {"scaled by 3 and moved", makeFrame(VecD(-5, 2, 1), 1, 0, 0, 0, VecD(3, 3, 3)), OvMat4<double>()},
      {"stretched, turned about x, then moved inside",
       makeFrame(VecD(1, -2, 0.5), std::cos(0.6), std::sin(0.6), 0, 0, VecD(2, 0.5, 1.5)),
       makeFrame(VecD(0.5, 0.25, -1), std::cos(0.2), 0, std::sin(0.2), 0, VecD(1, 1, 1))},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    parent->setLocalFrame(f.parentFrame);
    holder->setLocalFrame(f.holderFrame);
    // The points are chosen in the shape's own coordinates and carried by its world frame, so the
    // expected triangle stays the same however the parents are placed.
    const VecD onTriangle1 = transformed(shape->getWorldFrame(), VecD(3.2, 0.2, 0));
    const VecD onTriangle0 = transformed(shape->getWorldFrame(), VecD(0.2, 0.2, 0));
    // The local distance of 0.3 from the plane shrinks to no less than 0.15 under the smallest
    // scale, 0.5, which is still beyond the sphere's radius of 0.05.
    const VecD abovePlane = transformed(shape->getWorldFrame(), VecD(3.2, 0.2, 0.3));
    const VecD whereItWas = VecD(3.2, 0.2, 0);

    // A sphere at the world place of triangle 1 meets it, and only it.
    std::vector<OvCollisionManager::OvNodeContact> contacts;
    manager().findCollisions(OvFoundation::OvSphere<double>(onTriangle1, 0.05), graph.root, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].firstNode->getReference(), shape);
    EXPECT_EQ(contacts[0].pairs, (OvCollisionManager::OvPairs{{1u, 0u}}));
    EXPECT_FALSE(manager().testCollision(OvFoundation::OvSphere<double>(abovePlane, 0.05), shape))
        << "the shape's normal direction is carried by the frame";
    // In the first case nothing has moved and the old place is still occupied, so the check runs
    // only when the point has gone clearly away.
    if ((whereItWas - onTriangle1).getLength() > 0.5) {
      EXPECT_FALSE(manager().testCollision(OvFoundation::OvSphere<double>(whereItWas, 0.05), graph.root))
          << "the old place is empty";
    }
    // A box around the world place of triangle 0, in world axes.
    contacts.clear();
    manager().findCollisions(OvFoundation::OvBox<double>(onTriangle0, VecD(0.1, 0.1, 0.1)), graph.root, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].pairs, (OvCollisionManager::OvPairs{{0u, 0u}}));

    // The probe placed across triangle 1, then beside it.
    probePlace->setLocalFrame(makeFrame(onTriangle1, 1, 0, 0, 0, VecD(1, 1, 1)));
    contacts.clear();
    manager().findCollisions(probe, shape, contacts);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].firstNode, probe);
    // The numbers follow the order of the arguments: triangle 0 of the probe against triangle 1 of
    // the shape.
    EXPECT_EQ(contacts[0].pairs, (OvCollisionManager::OvPairs{{0u, 1u}}));
    EXPECT_TRUE(manager().testCollision(shape, probe));
    OvCollisionManager::OvTriangle corners;
    // The number from the contact can be passed on directly, because both calls count triangles
    // alike. The corners come back as floats, hence the tolerance of 1e-4 below.
    ASSERT_TRUE(manager().queryTriangle(corners, shape, contacts[0].pairs[0].second, true));
    const VecD corner0 = transformed(shape->getWorldFrame(), VecD(3, 0, 0));
    EXPECT_LT((VecD(corners.corners[0].x, corners.corners[0].y, corners.corners[0].z) - corner0).getLength(), 1e-4);
    // Puts the probe at local height 0.3 + 4 x 0.3 = 1.5. Even at a scale of 0.5 that is 0.75 from
    // the plane, while the probe's farthest corner is about 0.505 from its origin.
    probePlace->setLocalFrame(makeFrame(abovePlane + (abovePlane - onTriangle1) * 4.0, 1, 0, 0, 0, VecD(1, 1, 1)));
    EXPECT_FALSE(manager().testCollision(probe, shape));
    contacts.clear();
    manager().findCollisions(probe, shape, contacts);
    EXPECT_TRUE(contacts.empty());
  }
}

TEST(OvCollisionNodeTest, AWorldBoxBesideATurnedShapeDoesNotTouchIt)
{
  OvOwnedGraph graph;
  OvTransformNode* turned = OvTransformNode::create();
  graph.root->insertChild(turned, ~0u);
  // Turned by 45 degrees about z, the unit triangle's long side runs along y = 0.707 in the world.
  turned->setLocalFrame(makeFrame(VecD(0, 0, 0), std::cos(M_PI / 8), 0, 0, std::sin(M_PI / 8), VecD(1, 1, 1)));
  OvShapeNode* shape = makeShape(unitTriangle());
  turned->insertChild(shape, ~0u);
  manager().installCollisionDecorator(graph.root);
  // In the world the corners are (0, 0), (0.707, 0.707) and (-0.707, 0.707). The first box starts
  // at y = 0.8 - 0.05 = 0.75, above the long side. Widened to a box along the shape's own axes it
  // would start near (0.46, 0.46) there, whose sum is below 1, and would give a false hit.
  const struct
  {
    const char* name;
    VecD centre;
    bool touches;
  } boxes[] = {
      {"just above the long side", VecD(0, 0.8, 0), false},
      {"across the long side", VecD(0, 0.7, 0), true},
      {"beside the right side", VecD(0.55, 0.35, 0), false},
      {"inside", VecD(0, 0.4, 0), true},
  };
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.name);
    const OvFoundation::OvBox<double> box(b.centre, VecD(0.2, 0.1, 0.2));
    EXPECT_EQ(manager().testCollision(box, graph.root), b.touches);
    std::vector<OvCollisionManager::OvNodeContact> contacts;
    manager().findCollisions(box, graph.root, contacts);
    EXPECT_EQ(contacts.size(), b.touches ? 1u : 0u);
  }
}

// ---- Every answer of the back end against a brute-force test of every triangle.

const double cTolerance = 1e-4;

// Triangles that certainly meet, and those that certainly do not; the rest may go either way.
struct OvExpected
{
  // Filled with triangles whose gap is below -cTolerance. Such a triangle is put in `possible` as
  // well, so this set is part of that one; a gap of -0.00005 counts as possible but not as
  // certain.
  std::set<unsigned> certain;
  std::set<unsigned> possible;
};

// Checks one volume's answer from both sides: no certain triangle may be missing and none outside
// `possible` may appear. `tested` is the yes or no of the same question.
void compare(const OvExpected& expected, const OvCollisionManager::OvPairs& found, bool tested, const char* what)
{
  std::set<unsigned> triangles;
  for (const auto& pair : found) {
    // insert() reports false for a number already in the set, which is how a triangle listed twice
    // is caught.
    EXPECT_TRUE(triangles.insert(pair.first).second) << what << ": triangle " << pair.first << " twice";
    EXPECT_EQ(pair.second, 0u) << what;
  }
  for (unsigned t : expected.certain)
    EXPECT_TRUE(triangles.count(t)) << what << ": triangle " << t << " missed";
  for (unsigned t : triangles)
    EXPECT_TRUE(expected.possible.count(t)) << what << ": triangle " << t << " found";
  // The yes or no is fixed only at the two ends: true when some triangle is certain, false when
  // none is even possible. In between, either answer is accepted.
  if (!expected.certain.empty()) {
    EXPECT_TRUE(tested) << what;
  }
  if (expected.possible.empty()) {
    EXPECT_FALSE(tested) << what;
  }
}

// Asks 12 random meshes 40 times each with three volumes, 1,440 answers in all, and measures every
// triangle directly in world coordinates for comparison. The numbers match those of the tree as
// long as no random triangle has two equal corners, since such a one would be left out.
TEST(OvCollisionPropertyTest, VolumeAnswersMatchABruteForceTriangleTest)
{
  std::mt19937 random(20261228u);
  std::uniform_real_distribution<double> place(-1.2, 1.2);
  std::uniform_real_distribution<double> unit(0.05, 0.6);
  const VecD scales[] = {VecD(1, 1, 1), VecD(2, 2, 2), VecD(0.5, 1.5, 2.5)};
  unsigned hits = 0;
  for (unsigned mesh = 0; mesh < 12; ++mesh) {
    const std::vector<VecD> points = randomTriangles(random, 60, 0.3);
    OvGraphics::OvGeometry* geometry = makeTriangleGeometry(points);
    OvTree tree(geometry);
    geometry->destroy(true);
    ASSERT_NE(tree.handle, nullptr);
    // The meshes take turns through equal, doubled and uneven scales, as the frame may stretch the
    // tree's geometry.
    const OvMat4<double> frame = randomFrame(random, scales[mesh % 3]);
    const std::vector<OvCorners> world = cornersOf(points, frame);
    for (unsigned query = 0; query < 40; ++query) {
      // Drawn in the mesh's own coordinates and then carried by its frame, so the volumes land
      // around the mesh wherever the frame puts it.
      const VecD centre = transformed(frame, VecD(place(random), place(random), place(random)));
      OvExpected sphere, box, oriented;
      // The sphere, in the world.
      const double radius = unit(random);
      const OvFoundation::OvSphere<double> ball(centre, radius);
      // The box, in the world, its edges along the world axes.
      const OvFoundation::OvBox<double> aligned(centre, VecD(unit(random), unit(random), unit(random)) * 2.0);
      const VecD alignedHalf[3] = {VecD(aligned.getSize().x * 0.5, 0, 0), VecD(0, aligned.getSize().y * 0.5, 0),
                                   VecD(0, 0, aligned.getSize().z * 0.5)};
      // The oriented box, with axes that are not of unit length.
      OvFoundation::OvOBox<double> turned;
      const OvMat4<double> axes = randomFrame(random, VecD(1, 1, 1));
      // Gives the axes a length from 0.55 to 1.1 in place of 1.
      const double stretch = 0.5 + unit(random);
      VecD half[3];
      const VecD extents(unit(random), unit(random), unit(random));
      for (unsigned i = 0; i < 3; ++i) {
        const VecD axis = VecD(axes(0, i), axes(1, i), axes(2, i)) * stretch;
        turned.setAxis(i, axis);
        // An edge of the box is its extent times the length of its axis: with a stretch of 0.8 and
        // an extent of 0.5 the half edge is 0.8 x 0.5 x 0.5 = 0.2. The brute-force side has to
        // include the stretch as well.
        half[i] = axis * (extents[i] * 0.5);
      }
      turned.setCenter(centre);
      turned.setExtents(extents);
      for (unsigned t = 0; t < world.size(); ++t) {
        const struct
        {
          OvExpected* expected;
          // Negative when the two overlap and positive when they are apart; values within
          // cTolerance of 0 are too close to call.
          double gap;
        } gaps[] = {{&sphere, sphereGap(centre, radius, world[t])},
                    {&box, boxGap(centre, alignedHalf, world[t])},
                    {&oriented, boxGap(centre, half, world[t])}};
        for (const auto& g : gaps) {
          if (g.gap < -cTolerance)
            g.expected->certain.insert(t);
          if (g.gap <= cTolerance)
            g.expected->possible.insert(t);
        }
      }
      const struct
      {
        const char* name;
        const OvFoundation::OvVolume<double>* volume;
        const OvExpected* expected;
      } volumes[] = {{"sphere", &ball, &sphere}, {"box", &aligned, &box}, {"oriented box", &turned, &oriented}};
      for (const auto& v : volumes) {
        OvCollisionManager::OvPairs found;
        manager().findCollisions(*v.volume, tree.handle, frame, found);
        const bool tested = manager().testCollision(*v.volume, tree.handle, frame);
        compare(*v.expected, found, tested, v.name);
        hits += found.empty() ? 0 : 1;
      }
    }
  }
  // The queries are not all misses.
  EXPECT_GT(hits, 200u);
}

// Compares every pair of triangles of two random meshes by brute force with the pairs the two
// trees report. As with the volumes, pairs within the tolerance may be reported or not.
TEST(OvCollisionPropertyTest, MeshPairAnswersMatchABruteForceTriangleTest)
{
  std::mt19937 random(4099u);
  const VecD scales[] = {VecD(1, 1, 1), VecD(1.5, 1.5, 1.5), VecD(0.7, 1.3, 2.0)};
  unsigned hits = 0;
  for (unsigned round = 0; round < 18; ++round) {
    const std::vector<VecD> points0 = randomTriangles(random, 40, 0.35);
    const std::vector<VecD> points1 = randomTriangles(random, 40, 0.35);
    OvGraphics::OvGeometry* geometry0 = makeTriangleGeometry(points0);
    OvGraphics::OvGeometry* geometry1 = makeTriangleGeometry(points1);
    OvTree tree0(geometry0);
    OvTree tree1(geometry1);
    geometry0->destroy(true);
    geometry1->destroy(true);
    const OvMat4<double> frame0 = randomFrame(random, scales[round % 3]);
    // Dividing the round by 3 makes the second scale change at a third of the pace of the first,
    // so 18 rounds go through all nine combinations twice.
    const OvMat4<double> frame1 = randomFrame(random, scales[(round / 3) % 3]);
    const std::vector<OvCorners> world0 = cornersOf(points0, frame0);
    const std::vector<OvCorners> world1 = cornersOf(points1, frame1);
    std::set<std::pair<unsigned, unsigned>> certain, possible;
    for (unsigned a = 0; a < world0.size(); ++a)
      for (unsigned b = 0; b < world1.size(); ++b) {
        const double gap = triangleGap(world0[a], world1[b]);
        if (gap < -cTolerance)
          certain.emplace(a, b);
        if (gap <= cTolerance)
          possible.emplace(a, b);
      }
    OvCollisionManager::OvPairs found;
    manager().findCollisions(tree0.handle, tree1.handle, frame0, frame1, found);
    const std::set<std::pair<unsigned, unsigned>> foundSet(found.begin(), found.end());
    // A set drops repeated pairs, so equal sizes mean that no pair was reported twice.
    EXPECT_EQ(foundSet.size(), found.size()) << "round " << round;
    for (const auto& pair : certain)
      EXPECT_TRUE(foundSet.count(pair)) << "round " << round << ": " << pair.first << ", " << pair.second;
    for (const auto& pair : foundSet)
      EXPECT_TRUE(possible.count(pair)) << "round " << round << ": " << pair.first << ", " << pair.second;
    const bool tested = manager().testCollision(tree0.handle, tree1.handle, frame0, frame1);
    if (!certain.empty()) {
      EXPECT_TRUE(tested) << "round " << round;
    }
    if (possible.empty()) {
      EXPECT_FALSE(tested) << "round " << round;
    }
    hits += found.empty() ? 0 : 1;
  }
  // More than half of the 18 rounds must find a contact, or the comparison would rest mostly on
  // misses.
  EXPECT_GT(hits, 9u);
}

// Queries keep no shared state: the same questions from two threads answer as from one.
TEST(OvCollisionPropertyTest, QueriesAreReentrant)
{
  std::mt19937 random(77u);
  const std::vector<VecD> points = randomTriangles(random, 300, 0.3);
  OvGraphics::OvGeometry* geometry = makeTriangleGeometry(points);
  OvTree first(geometry);
  OvTree second(geometry);
  geometry->destroy(true);
  std::vector<VecD> centres;
  std::uniform_real_distribution<double> place(-1.0, 1.0);
  for (unsigned i = 0; i < 200; ++i)
    centres.push_back(VecD(place(random), place(random), place(random)));
  const OvMat4<double> frame = randomFrame(random, VecD(1, 1, 1));
  // Each run writes to a list of its own; the centres, the frame and the two trees are shared and
  // only read. Both searches add to the same `pairs`, so one entry holds the sphere's triangles
  // followed by the pairs of the two trees.
  auto ask = [&](std::vector<OvCollisionManager::OvPairs>& answers) {
    for (const VecD& centre : centres) {
      OvCollisionManager::OvPairs pairs;
      manager().findCollisions(OvFoundation::OvSphere<double>(centre, 0.2), first.handle, frame, pairs);
      manager().findCollisions(first.handle, second.handle, frame, OvMat4<double>(), pairs);
      answers.push_back(pairs);
    }
  };
  std::vector<OvCollisionManager::OvPairs> alone, left, right;
  // Answered first on this thread alone, as the reference for the two that run together.
  ask(alone);
  std::thread a([&] { ask(left); });
  std::thread b([&] { ask(right); });
  // Both threads must have ended before their lists are read.
  a.join();
  b.join();
  EXPECT_EQ(left, alone);
  EXPECT_EQ(right, alone);
}

TEST(OvCollisionRegistrationTest, TheDecoratorIsAFactoryTypeRegisteredForShapeNodes)
{
  OvGraphics::Testing::expectRegisteredAsTabled({"OvCollisionNodeDecorator", "OvNodeDecorator", 0, true, {}, {}, {}});
  EXPECT_EQ(&OvNodeDecorator::getAssociatedNodeType(OvCollisionNodeDecorator::getType()), &OvShapeNode::getType());
  EXPECT_TRUE(OvCollisionManager::isInitialized());
  // Made by name, it decorates nothing and answers nothing.
  OvFoundation::OvObject* object = OvFoundation::OvObject::create(OvCollisionNodeDecorator::getType());
  OvCollisionNodeDecorator* decorator = OvCollisionNodeDecorator::cast(object);
  ASSERT_NE(decorator, nullptr);
  EXPECT_EQ(decorator->getCollisionGeometry(), nullptr);
  EXPECT_FALSE(decorator->testCollision(OvFoundation::OvSphere<double>(VecD(0, 0, 0), 1.0)));
  OvFoundation::OvVec3<float> a, b, c;
  EXPECT_FALSE(decorator->queryTriangle(0, a, b, c));
  decorator->destroy(true);
}

// A group of decorated shapes written and read back: the decorators come back on their shapes
// and answer from the geometry read.
TEST(OvCollisionStreamTest, DecoratedShapesReadBackAnswer)
{
  OvOwnedGraph graph;
  OvShapeNode* shape = makeShape(unitTriangle());
  graph.root->insertChild(shape, ~0u);
  OvShapeNode* other = makeShape({VecD(0.2, 0.2, -0.5), VecD(0.3, 0.2, 0.5), VecD(0.2, 0.3, 0.5)});
  graph.root->insertChild(other, ~0u);
  // Installed before saving, so the decorators are part of what is written. Nothing installs them
  // again after loading.
  manager().installCollisionDecorator(graph.root);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes = binary ? OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(graph.root)
                                     : OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(graph.root);
    OvFoundation::OvObject* object = binary
                                         ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes)
                                         : OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes);
    OvGroupNode* read = OvGroupNode::cast(object);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getNbChildren(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
      // Exactly one on each child: the decorator was neither lost nor doubled on the way through
      // the stream.
      EXPECT_EQ(countCollisionDecorators(read->getChild(i)), 1u);
      ASSERT_NE(manager().findCollisionNodeDecorator(read->getChild(i)), nullptr);
    }
    // The two triangles cross, which can be answered only once the trees have been built from the
    // geometry just read.
    EXPECT_TRUE(manager().testCollision(read->getChild(0), read->getChild(1)));
    EXPECT_TRUE(manager().testCollision(OvFoundation::OvSphere<double>(VecD(0.2, 0.2, 0), 0.05), read));
    read->destroy(true);
  }
}

// With OV_SCENEGRAPH_CORPUS set to a folder, object files of decorated shapes are written there
// as seeds of the scene-graph stream fuzz target.
TEST(OvCollisionSeeds, WritesTheSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS");
  // In an ordinary run the variable is not set and the test is skipped without writing anything.
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEGRAPH_CORPUS is not set";
  OvOwnedGraph graph;
  OvTransformNode* transform = OvTransformNode::create();
  transform->setLocalFrame(makeFrame(VecD(1, 2, 3), 1, 0.2, 0, 0, VecD(2, 1, 1)));
  graph.root->insertChild(transform, ~0u);
  transform->insertChild(makeShape(unitTriangle()), ~0u);
  // The triangle repeats a corner, so this file also holds a decorator that has no tree behind it.
  graph.root->insertChild(makeShape({VecD(0, 0, 0), VecD(0, 0, 0), VecD(1, 0, 0)}, "P3f"), ~0u);
  manager().installCollisionDecorator(graph.root);
  // The text form is opened as binary too, so that line ends reach the file exactly as they were
  // saved.
  std::ofstream(std::string(folder) + "/collision-decorators.k3a", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(graph.root);
  std::ofstream(std::string(folder) + "/collision-decorators.k3b", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(graph.root);
}

// The manager has no type of its own: its class start makes the one instance, however often
// it runs, and its stop ends it, after which a start makes a new one. The library's instance
// is back at the end.
TEST(OvCollisionManagerClassTest, OneInstanceFromTheFirstStartUntilTheStop)
{
  ASSERT_TRUE(OvCollisionManager::isInitialized());
  EXPECT_EQ(OvFoundation::OvType::getType("OvCollisionManager"), nullptr);
  // Kept only for its address, which is compared after further starts and before the stop.
  const OvCollisionManager* running = &OvCollisionManager::get();
  OvCollisionManager::initializeClass();
  OvCollisionManager::initializeClass();
  EXPECT_EQ(&OvCollisionManager::get(), running) << "a repeated start makes no second instance";

  OvCollisionManager::finalizeClass();
  EXPECT_FALSE(OvCollisionManager::isInitialized());
  OvCollisionManager::finalizeClass();
  EXPECT_FALSE(OvCollisionManager::isInitialized()) << "a repeated stop does nothing";

  OvCollisionManager::initializeClass();
  ASSERT_TRUE(OvCollisionManager::isInitialized());
  // Not compared with `running`: the new instance may be placed at the address of the old one, so
  // a difference could not be relied on.
  const OvCollisionManager* restarted = &OvCollisionManager::get();
  OvCollisionManager::initializeClass();
  EXPECT_EQ(&OvCollisionManager::get(), restarted);
}

// The manager's end destroys every tree it made: the decorators' (which then answer no
// collision and say so once each, until a manager starts again and they build anew) and the
// one a caller kept through its handle, which the next manager does not take for its own.
// Under the leak checker a tree left behind fails the program.
// An owned tree goes with its handle: at the end of its scope, when reset, and when another is
// moved onto it; a moved-from handle owns nothing.
TEST(OvCollisionGeometryTest, AnOwnedTreeEndsWithItsHandle)
{
  // The geometry is kept until the end because a second tree is built from it.
  OvGraphics::OvGeometry* geometry = makeTriangleGeometry(unitTriangle());
  std::vector<VecF> corners;
  // Plain copies of the handles, kept to ask about trees after their owner has let them go.
  void* first = nullptr;
  void* second = nullptr;
  {
    OvCollisionTree tree = manager().makeTree(geometry, corners);
    first = tree.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(corners.size(), 3u);
    EXPECT_TRUE(manager().testCollision(OvFoundation::OvSphere<double>(VecD(0.2, 0.2, 0), 0.1), first,
                                        OvFoundation::OvMat4<double>()));
    OvCollisionTree moved(std::move(tree));
    EXPECT_FALSE(tree) << "the moved-from handle owns nothing";
    EXPECT_EQ(moved.get(), first);
    // The second tree is built while the first still exists, so their addresses differ, and only
    // then does the assignment destroy the first. Destroying `first` again further down therefore
    // cannot hit the second tree by accident.
    moved = manager().makeTree(geometry, corners);
    second = moved.get();
    ASSERT_NE(second, nullptr);
    // The first tree went when the second was moved onto its handle: the manager no longer
    // knows it, so destroying it again is ignored (a double delete would show under the
    // sanitizers).
    manager().destroyCollisionGeometry(first);
    moved.reset();
    EXPECT_FALSE(moved);
    // The tree went with reset(), so this call too names a handle the manager no longer knows.
    manager().destroyCollisionGeometry(second);
  }
  // Without a geometry there is no tree, and the handle comes back empty instead of failing.
  OvCollisionTree empty = manager().makeTree(nullptr, corners);
  EXPECT_FALSE(empty);
  geometry->destroy(true);
}

TEST(OvCollisionManagerClassTest, TheEndOfTheManagerTakesBackEveryTree)
{
  ASSERT_TRUE(OvCollisionManager::isInitialized());
  std::mt19937 random(5u);
  OvOwnedGraph graph;
  std::vector<OvShapeNode*> shapes;
  for (int i = 0; i < 3; ++i) {
    shapes.push_back(makeShape(randomTriangles(random, 2000, 0.3)));
    shapes.back()->setName("shape " + std::to_string(i));
    graph.root->insertChild(shapes.back(), ~0u);
  }
  manager().installCollisionDecorator(graph.root);
  std::vector<const OvCollisionNodeDecorator*> decorators;
  for (const OvShapeNode* shape : shapes) {
    decorators.push_back(manager().findCollisionNodeDecorator(shape));
    ASSERT_NE(decorators.back(), nullptr);
    // Asked of each shape so that all three trees exist when the manager ends.
    ASSERT_GT(decorators.back()->getNbTriangles(), 0u) << "the tree is built";
  }
  const OvCollisionNodeDecorator* first = decorators[0];
  const OvFoundation::OvSphere<double> sphere(VecD(0, 0, 0), 1.5);
  ASSERT_TRUE(first->testCollision(sphere));
  OvGraphics::OvGeometry* geometry = makeTriangleGeometry(unitTriangle());
  std::vector<VecF> corners;
  // Unlike makeTree, this returns a bare handle that the caller has to give back. Here it is held
  // on purpose past the end of the manager.
  void* kept = manager().createCollisionGeometry(geometry, corners);
  geometry->destroy(true);
  ASSERT_NE(kept, nullptr);

  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvCollisionManager::finalizeClass();
  ASSERT_FALSE(OvCollisionManager::isInitialized());
  // Two rounds of six questions, all to the same decorator, must leave a single report. The other
  // decorators are not asked, as each would add a report of its own.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_FALSE(first->testCollision(sphere));
    // A question against another shape must fail in the same way as one with a volume.
    EXPECT_FALSE(first->testCollision(shapes[1]));
    OvCollisionManager::OvPairs pairs;
    first->findCollisions(sphere, pairs);
    first->findCollisions(shapes[1], pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(first->getNbTriangles(), 0u);
    VecF a, b, c;
    EXPECT_FALSE(first->queryTriangle(0, a, b, c));
  }
  const std::vector<std::string> taken = reports.take();
  ASSERT_EQ(taken.size(), 1u) << "once, however often the decorator is asked";
  EXPECT_NE(taken[0].find("The collision manager has ended: the shape 'shape 0' answers no collision."),
            std::string::npos)
      << taken[0];
  // A decorator ended while no manager runs has no tree left to release.
  graph.root->removeChild(2, true);
  // Ending a decorator without a manager must pass silently. Child 2 is the last shape, and
  // neither its node nor its decorator is used after this.
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();

  OvCollisionManager::initializeClass();
  ASSERT_TRUE(OvCollisionManager::isInitialized());
  // Comes before any question, while the new manager has built no tree. The old tree was destroyed
  // with the old manager, and a tree built in between could have been given the same address and
  // been destroyed in its place.
  manager().destroyCollisionGeometry(kept);
  EXPECT_TRUE(first->testCollision(sphere)) << "the tree is built again by the new manager";
  // The count is read from the new tree, so it is above 0 again after having been 0 while no
  // manager ran.
  EXPECT_GT(first->getNbTriangles(), 0u);
}

} // namespace OvCollisionManagerTestCases
