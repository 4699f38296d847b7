/*
 * Builds small scene graphs in memory and checks what the graph queries and the resource visitor
 * return for them. The queries walk a graph depth first from a start node, parents before
 * children, so the expected lists and printed text depend on insertion order as well as content.
 * Each graph is released by destroying its topmost node once the checks are done. Configuration
 * callbacks are registered through static functions of the visitor class and not on one visitor,
 * so the test that adds one also removes it. The last part compares the registered constructor,
 * method and enum values of the visitor with a table.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvGraphQueries.h"
#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvPassDecorator.h"
#include "SceneGraphPackage/OvResourceVisitor.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "ObjectPackage/OvRegexp.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace OvScene;

namespace {

OvGroupNode* group(const char* name)
{
  OvGroupNode* node = OvGroupNode::create();
  node->setName(name);
  return node;
}

// R{A{B{C}},D} under a holder H, followed by a sibling E of R.
struct OvNamedTree
{
  // Children are inserted at explicit indices, which fixes the walk order as R, A, B, C, D inside
  // the sub-graph of R, with e reached only after it. Expected results in several tests rely on
  // this order.
  OvNamedTree()
  {
    // The holder gives R a parent and a next sibling, so a search that runs past the end of R has
    // something to find.
    holder = group("H");
    root = group("R");
    a = group("A");
    b = group("B");
    c = OvNode::create();
    c->setName("C");
    d = OvNode::create();
    d->setName("D");
    e = OvNode::create();
    // This node carries the same name as d on purpose: a search for "D" finds one node when it
    // stays below R and two when it runs on past R.
    e->setName("D");
    holder->insertChild(root, 0);
    holder->insertChild(e, 1);
    root->insertChild(a, 0);
    a->insertChild(b, 0);
    b->insertChild(c, 0);
    root->insertChild(d, 1);
  }
  // Destroying the holder is enough, as the other six nodes are its descendants.
  ~OvNamedTree() { holder->destroy(); }
  OvGroupNode* holder;
  OvGroupNode* root;
  OvGroupNode* a;
  OvGroupNode* b;
  OvNode* c;
  OvNode* d;
  OvNode* e;
};

// A shape whose geometry is a quad with index buffer, drawn with the given shader.
OvShapeNode* quadShape(OvGraphics::OvGeometry* geometry, OvGraphics::OvShader* shader)
{
  OvShapeNode* shape = OvShapeNode::create();
  shape->setGeometry(geometry);
  shape->setShader(shader);
  return shape;
}

OvGraphics::OvGeometry* quadGeometry()
{
  OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
  // This is the only primitive of the new geometry, so the size test can read it back at index 0.
  geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.5f, 0.5f, -0.5f, 0.5f, {255, 0, 0, 255}), ~0u);
  return geometry;
}

} // namespace

TEST(OvGraphQueriesTest, PrintGraphIndentsByLevelBelowTheRootChildren)
{
  OvNamedTree tree;
  std::ostringstream out;
  // getLeft() on an iterator at R supplies the end of the walk: the first node after R's
  // sub-graph. The second "D" is therefore not printed.
  printGraph(tree.root, OvIterator<OvNodeInterface>(tree.root).getLeft(), out);
  // The start node and its children both print without indentation, and each deeper level adds two
  // spaces: B, two levels below R, gets two and C, three levels below, gets four.
  EXPECT_EQ(out.str(), "+-R\n+-A\n  +-B\n    +-C\n+-D\n");

  // An empty name is printed as "NoName". Starting at A also moves the indentation, so B now
  // counts as a direct child and C gets two spaces instead of four.
  tree.b->setName("");
  std::ostringstream unnamed;
  printGraph(tree.a, OvIterator<OvNodeInterface>(tree.a).getLeft(), unnamed);
  EXPECT_EQ(unnamed.str(), "+-A\n+-NoName\n  +-C\n");

  std::ostringstream none;
  printGraph(nullptr, nullptr, none);
  EXPECT_EQ(none.str(), "");
}

TEST(OvGraphQueriesTest, NodeSearchesCoverTheirRange)
{
  OvNamedTree tree;
  struct Case
  {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; the
    // tree and the result vector come in as arguments.
    unsigned (*search)(OvNamedTree& tree, std::vector<OvNodeInterface*>& results);
    std::vector<std::string> found;
  };
  // The rows differ in range and in match rule. "[AB]" must match a whole name, the exact type
  // OvNode leaves out the group nodes, and inheritance from OvGroupNode includes R itself, since
  // the start node is part of the range.
  const Case cases[] = {
      {"by name in the sub-graph",
       [](OvNamedTree& t, std::vector<OvNodeInterface*>& r) { return findNodesByName(t.root, "D", r); },
       {"D"}},
      {"by name with a null end runs past the sub-graph",
       [](OvNamedTree& t, std::vector<OvNodeInterface*>& r) { return findNodesByName(t.root, nullptr, "D", r); },
       {"D", "D"}},
      {"by expression, whole names only",
       [](OvNamedTree& t, std::vector<OvNodeInterface*>& r) {
         return findNodesByName(t.root, OvFoundation::OvRegexp("[AB]"), r);
       },
       {"A", "B"}},
      {"by exact type",
       [](OvNamedTree& t, std::vector<OvNodeInterface*>& r) { return findNodesByType(t.root, OvNode::getType(), r); },
       {"C", "D"}},
      {"by inheritance",
       [](OvNamedTree& t, std::vector<OvNodeInterface*>& r) {
         return findNodesByInheritance(t.root, OvGroupNode::getType(), r);
       },
       {"R", "A", "B"}},
      {"a null root",
       [](OvNamedTree&, std::vector<OvNodeInterface*>& r) { return findNodesByName(nullptr, "D", r); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OvNodeInterface*> results;
    // The vector starts empty, so the returned total must equal the number of expected names; the
    // comparison below then checks the order too.
    EXPECT_EQ(c.search(tree, results), c.found.size());
    std::vector<std::string> names;
    for (const OvNodeInterface* node : results)
      names.push_back(node->getName());
    EXPECT_EQ(names, c.found);
  }

  // A second search appends and answers the total.
  std::vector<OvNodeInterface*> results;
  // The first call leaves one node in the vector, so the second, which finds one more, returns 1 +
  // 1 = 2.
  findNodesByName(tree.root, "A", results);
  EXPECT_EQ(findNodesByName(tree.root, "B", results), 2u);
}

TEST(OvGraphQueriesTest, TypeSearchesSeeEveryDecoratorOfAChain)
{
  OvGroupNode* root = OvGroupNode::create();
  OvShapeNode* shape = OvShapeNode::create();
  ASSERT_TRUE(root->insertChild(shape, 0));
  // Both decorators are created on the same shape. The later one ends up outside the earlier one,
  // giving the chain root, outer, inner, shape that the expected lists follow.
  OvNodeDecorator* inner = OvNodeDecorator::create(OvNodeLinkDecorator::getType(), shape);
  OvNodeDecorator* outer = OvNodeDecorator::create(OvPassDecorator::getType(), shape);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(outer, nullptr);
  struct Case
  {
    const char* name;
    const OvFoundation::OvType& type;
    bool inheritance;
    std::vector<OvNodeInterface*> expected;
  };
  // An exact type picks a single link of the chain, even the shape hidden behind two decorators,
  // while a base type picks every link that derives from it, from the outside in.
  const Case cases[] = {
      {"the shape's type", OvShapeNode::getType(), false, {shape}},
      {"the outer decorator's type", OvPassDecorator::getType(), false, {outer}},
      {"every decorator, outermost first", OvNodeDecorator::getType(), true, {outer, inner}},
      {"every node", OvNodeInterface::getType(), true, {root, outer, inner, shape}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OvNodeInterface*> results;
    if (c.inheritance)
      findNodesByInheritance(root, c.type, results);
    else
      findNodesByType(root, c.type, results);
    EXPECT_EQ(results, c.expected);
  }
  root->destroy();
}

TEST(OvGraphQueriesTest, GraphicsObjectSearchesAndURLs)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGraphics::OvGeometry* geometry = quadGeometry();
  geometry->setName("quad");
  geometry->setURL(OvFoundation::OvURL("file:///models/quad.geo"));
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  ASSERT_TRUE(root->insertChild(quadShape(geometry, shader), 0));

  // Three null entries are put in first so that a call that merely appended would leave them
  // behind and fail the null count below.
  std::vector<OvGraphics::OvGraphicsObject*> found(3, nullptr);
  const unsigned count = findGraphicsObjects(root, found);
  ASSERT_GE(count, 3u) << "geometry, shader and the geometry's primitive and buffers";
  EXPECT_EQ(std::count(found.begin(), found.end(), nullptr), 0) << "the former content is replaced";
  EXPECT_NE(std::find(found.begin(), found.end(), geometry), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), shader), found.end());

  // Unlike the search above, this one keeps what the vector holds: the null stays at index 0, the
  // shader lands at index 1 and the total is 2.
  std::vector<OvGraphics::OvGraphicsObject*> byType(1, nullptr);
  EXPECT_EQ(findGraphicsObjectsByType(root, OvGraphics::OvShader::getType(), byType), 2u) << "appended";
  EXPECT_EQ(byType[1], shader);
  std::vector<OvGraphics::OvGraphicsObject*> byName;
  EXPECT_EQ(findGraphicsObjectsByName(root, "quad", byName), 1u);
  std::vector<OvGraphics::OvGraphicsObject*> primitives;
  EXPECT_GE(findGraphicsObjectsByInheritance(root, OvGraphics::OvPrimitive::getType(), primitives), 1u);

  const std::vector<const OvFoundation::OvType*> geometries{&OvGraphics::OvGeometry::getType()};
  // The type list limits the change to geometries, so the count is 1 and "quad.geo" becomes
  // "quad.bin".
  EXPECT_EQ(changeGraphicsObjectFileExtension(root, "bin", geometries), 1u);
  EXPECT_EQ(geometry->getURL().getExtension(), "bin");
  // An empty type list means no filter by type.
  EXPECT_EQ(removeGraphicsObjectURL(root, {}), 1u) << "only the geometry had a URL";
  EXPECT_TRUE(geometry->getURL().isEmpty());
  EXPECT_EQ(removeGraphicsObjectURL(root, {}), 0u) << "an empty URL is not counted";
  root->destroy();
}

TEST(OvGraphQueriesTest, GraphSizeCountsSharedResourcesOnce)
{
  OvGroupNode* root = OvGroupNode::create();
  OvGraphics::OvGeometry* geometry = quadGeometry();
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  // A texture whose face has no image: its image data cannot be read.
  OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
  state->setTexture(OvGraphics::OvTexture::create());
  ASSERT_TRUE(shader->insertTextureUnitState(state, 0));
  // Both shapes share one geometry and one shader, which is what lets the test tell a resource
  // counted once from one counted per shape.
  OvShapeNode* first = quadShape(geometry, shader);
  OvShapeNode* second = quadShape(geometry, shader);
  ASSERT_TRUE(root->insertChild(first, 0));
  ASSERT_TRUE(root->insertChild(second, 1));

  const OvGraphics::OvPrimitive* primitive = geometry->getPrimitive(0);
  // The buffer part is computed from the quad's real vertex and index counts, so the test does not
  // depend on how the quad is laid out. It is added once although two shapes use it.
  uint64_t buffers = 0;
  if (primitive->getNbVertexBuffers() > 0) {
    const OvGraphics::OvVertexBuffer* vertices = primitive->getVertexBuffer(0);
    // The cast comes before the multiplication so that the product is formed in 64 bits.
    buffers += uint64_t(vertices->getVertexFormat()->getVertexSize()) * vertices->getNbVertices() + 580;
  }
  if (const OvGraphics::OvIndexBuffer* indices = primitive->getIndexBuffer())
    buffers += uint64_t(indices->getIndexFormat().getElementSize()) * indices->getNbIndices() + 584;
  const uint64_t expected =
      root->getNodeSize() + first->getNodeSize() + second->getNodeSize() + 2000 + 200 + 2 * (520 + 1004) + buffers;
  EXPECT_EQ(getGraphSize(root, OvIterator<OvNodeInterface>(root).getLeft()), expected);
  EXPECT_EQ(getGraphSizeInCache(root, OvIterator<OvNodeInterface>(root).getLeft()), expected);
  // A null start gives a size of zero.
  EXPECT_EQ(getGraphSize(nullptr, nullptr), 0u);
  root->destroy();
}

TEST(OvGraphQueriesTest, ResourceVisitorHandsMatchingNodesItsOptions)
{
  // Static storage lets the callback below use the list without a capture. It also keeps its
  // content if the test runs again in the same process, hence the clear.
  static std::vector<std::pair<std::string, unsigned>> calls;
  calls.clear();
  OvResourceVisitor::registerConfigurationCallback(OvGroupNode::getType(), [](OvNodeInterface* node, unsigned options) {
    calls.push_back({node->getName(), options});
  });

  OvNamedTree tree;
  tree.a->setIgnored(true);
  // A visitor created through the object factory by class name starts with options 0, so applying
  // it must not reach the callback.
  OvResourceVisitor* none = OvResourceVisitor::cast(OvFoundation::OvObject::create("OvResourceVisitor"));
  ASSERT_NE(none, nullptr);
  none->applyTo(tree.root);
  EXPECT_TRUE(calls.empty()) << "options 0 do nothing";
  none->destroy();

  // The options are bits: eLoad (1) and ePersistent (2) combine to the 3 that the callback
  // receives.
  OvResourceVisitor& visitor = *new OvResourceVisitor(OvResourceVisitor::eLoad | OvResourceVisitor::ePersistent);
  visitor.applyTo(tree.root);
  // C and D are plain nodes, not group nodes, so the callback registered for OvGroupNode is not
  // called for them.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, unsigned>>{{"R", 3u}, {"B", 3u}}))
      << "group nodes, the ignored one skipped but not its child";
  OvResourceVisitor::unregisterConfigurationCallback(OvGroupNode::getType());

  // A type that is not a node type is reported and refused.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvResourceVisitor::registerConfigurationCallback(OvGraphics::OvShader::getType(), [](OvNodeInterface*, unsigned) {
    calls.push_back({"x", 0});
  });
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"OvResourceVisitor::registerConfigurationCallback() : OvShader "
                                                      "is not a OvNodeInterface."}));
  // With the group callback removed and the shader one refused, the same visitor on the same tree
  // must now record nothing.
  calls.clear();
  visitor.applyTo(tree.root);
  EXPECT_TRUE(calls.empty());
  visitor.destroy();

  // Device creation: direct load wins over lazy load.
  struct Case
  {
    unsigned options;
    OvGraphics::OvCreationPolicy expected;
  };
  // The first case sets both device bits, 8 | 16 = 24, and expects eAlways; the second sets only
  // 16 and expects eLazy.
  for (const Case& c :
       {Case{OvResourceVisitor::eDirectLoadOnDevice | OvResourceVisitor::eLazyLoadOnDevice, OvGraphics::eAlways},
        Case{OvResourceVisitor::eLazyLoadOnDevice, OvGraphics::eLazy}}) {
    OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create();
    OvResourceVisitor::processTexture(texture, c.options);
    EXPECT_EQ(texture->getCreationPolicy(), c.expected) << c.options;
    texture->destroy(true);
  }
}

namespace {
using namespace OvGraphics::Testing;
// The type_info addresses stored here stay valid until the program ends, as typeid refers to
// objects of static lifetime. The option values are distinct powers of two, so they can be
// combined with a bitwise or; changing one in the class requires changing its row.
const std::vector<OvClassRows> gResourceVisitorRows = {
    {"OvResourceVisitor",
     "OvObject",
     0,
     true,
     {constructor({&typeid(unsigned)}, typeid(OvResourceVisitor*), "OvResourceVisitor"),
      method("applyTo", {&typeid(OvNodeInterface*)})},
     {{"OvOptions",
       {{"eLoad", 1},
        {"ePersistent", 2},
        {"eNonPersistent", 4},
        {"eDirectLoadOnDevice", 8},
        {"eLazyLoadOnDevice", 16}}}},
     {}},
};
class OvResourceVisitorRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

// Runs once for each row of the table, so a further class needs only another row.
TEST_P(OvResourceVisitorRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ResourceVisitors, OvResourceVisitorRegistrationTest, ::testing::ValuesIn(gResourceVisitorRows),
                         classRowsName);
