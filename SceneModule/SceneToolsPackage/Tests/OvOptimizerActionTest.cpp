/*
 * Checks the order in which the optimizer action hands nodes to a visitor and when it calls the
 * visitor's end step. A small named graph is walked by visitors that write down each call, and the
 * written list is compared with the expected one, so order, omissions and repeats all count. The
 * end step belongs to optimizer visitors; a plain visitor gets only the walk.
 */
#include "SceneToolsPackage/OvOptimizerAction.h"
#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvGroupNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOptimizerActionTestCases {

using namespace OvScene;

::testing::Environment* const gOptimizerEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Writes the names of the nodes it is given, and "end:<name>" for its end step.
class OvRecordingOptimizer : public OvOptimizerVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override { mCalls.push_back(node->getName()); }
  std::vector<std::string> mCalls;

private:
  // Written into the same list as the nodes, so the comparison also shows that the end step comes
  // last and which node it was given.
  void endActionVirtual(OvNodeInterface* root) override { mCalls.push_back("end:" + root->getName()); }
};

class OvRecordingVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface* node) override { mCalls.push_back(node->getName()); }
  std::vector<std::string> mCalls;
};

// top holds root and after; root holds A (holding A1) and B.
struct OvWalkGraph
{
  OvWalkGraph()
  {
    // Walks over the addresses of the members, so each pointer itself is set. All nodes exist
    // before any is named or linked.
    for (auto* entry : {&top, &root, &a, &a1, &b, &after}) {
      *entry = OvGroupNode::create();
    }
    top->setName("top");
    root->setName("root");
    a->setName("A");
    a1->setName("A1");
    b->setName("B");
    after->setName("after");
    top->insertChild(root, ~0u);
    top->insertChild(after, ~0u);
    root->insertChild(a, ~0u);
    root->insertChild(b, ~0u);
    a->insertChild(a1, ~0u);
  }
  // Ending top ends the whole graph, as all the other nodes hang below it.
  ~OvWalkGraph() { top->destroy(true); }
  OvGroupNode* top = nullptr;
  OvGroupNode* root = nullptr;
  OvGroupNode* a = nullptr;
  OvGroupNode* a1 = nullptr;
  OvGroupNode* b = nullptr;
  OvGroupNode* after = nullptr;
};

TEST(OvOptimizerActionTest, WalksTheSubGraphInPreOrderThenEndsOnceWithTheRoot)
{
  typedef std::vector<std::string> Calls;
  struct Case
  {
    const char* name;
    // Sets the graph up; gives the root to walk.
    OvNodeInterface* (*prepare)(OvWalkGraph&);
    Calls expected;
  };
  const Case cases[] = {
      {"the sub-graph only, not the sibling after it",
       [](OvWalkGraph& g) -> OvNodeInterface* { return g.root; },
       {"root", "A", "A1", "B", "end:root"}},
      {"an ignored child is skipped, its children visited",
       [](OvWalkGraph& g) -> OvNodeInterface* {
         g.a->setIgnored(true);
         return g.root;
       },
       {"root", "A1", "B", "end:root"}},
      {"a null root calls nothing", [](OvWalkGraph&) -> OvNodeInterface* { return nullptr; }, {}},
      {"an ignored root calls nothing",
       [](OvWalkGraph& g) -> OvNodeInterface* {
         g.root->setIgnored(true);
         return g.root;
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cloned action has to walk exactly as its source does.
    for (bool cloned : {false, true}) {
      SCOPED_TRACE(cloned ? "cloned action" : "action");
      // A new graph for each run, because preparing a case may mark nodes as ignored.
      OvWalkGraph graph;
      OvNodeInterface* root = c.prepare(graph);
      OvOptimizerAction action;
      std::unique_ptr<OvOptimizerAction> copy(action.clone());
      ASSERT_NE(nullptr, copy);
      OvRecordingOptimizer visitor;
      (cloned ? *copy : action).apply(visitor, root);
      EXPECT_EQ(c.expected, visitor.mCalls);
    }
  }
}

TEST(OvOptimizerActionTest, APlainVisitorGetsTheWalkAlone)
{
  OvWalkGraph graph;
  OvRecordingVisitor plain;
  OvOptimizerAction().apply(plain, graph.root);
  OvRecordingVisitor reference;
  // The plain node action is the reference: with a visitor that has no end step, both actions must
  // give the same list.
  OvNodeAction().apply(reference, graph.root);
  EXPECT_EQ((std::vector<std::string>{"root", "A", "A1", "B"}), plain.mCalls);
  EXPECT_EQ(reference.mCalls, plain.mCalls);
}

TEST(OvOptimizerActionTest, ApplyOptimizerWalksUpToTheStopNodeThenEnds)
{
  OvWalkGraph graph;
  OvRecordingOptimizer visitor;
  OvIterator<OvNodeInterface> iterator;
  // From root, stopping at B: B and what follows are left out; the end step still comes.
  OvOptimizerAction().applyOptimizer(visitor, graph.root, graph.b, iterator);
  // The stop node itself is not visited. The walk ends before B, and the end step still gets the
  // root the walk began at.
  EXPECT_EQ((std::vector<std::string>{"root", "A", "A1", "end:root"}), visitor.mCalls);
  // Emptied so that the list shows the next call alone: a null root brings neither a node nor an
  // end step.
  visitor.mCalls.clear();
  OvOptimizerAction().applyOptimizer(visitor, nullptr, nullptr, iterator);
  EXPECT_TRUE(visitor.mCalls.empty());
}

} // namespace OvOptimizerActionTestCases
