/*
 * Runs the bound evaluator and the callback visitor over small trees whose right answers are
 * known. The bound cases describe a tree as nested entries, build it, apply the action and compare
 * the x extent of the answer, with one type of leaf left out or not. The callback cases collect
 * the nodes that a slot is called with, in the order of the walk, and then let the slot destroy,
 * take out or decorate nodes while the walk is still running. Each test ends its own tree, and
 * must not end again what a slot has already destroyed.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvBoundEvaluatorVisitor.h"
#include "SceneGraphPackage/OvCallbackVisitor.h"

#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvVec3;

namespace {

// One node of a tree described by text: a group ("g", with children), a kept leaf ("k") or
// a leaf of the skipped type ("s", an OvPickLeaf), each leaf a unit box at its x.
struct OvTreeEntry
{
  // Any letter other than 'g' and 'k' builds a leaf of the skipped type.
  char kind;
  double x;
  std::vector<OvTreeEntry> children;
  // Read only for leaves of the skipped type; setting it on another kind has no effect.
  bool decorated = false;
};

OvTreeEntry kept(double x)
{
  return {'k', x, {}};
}
OvTreeEntry skipped(double x, bool decorated = false)
{
  return {'s', x, {}, decorated};
}
OvTreeEntry group(std::vector<OvTreeEntry> children)
{
  return {'g', 0.0, std::move(children)};
}

struct OvBoundCase
{
  const char* name;
  OvTreeEntry tree;
  // When false, the visitor gets no types to skip, even if the tree holds such leaves.
  bool skipPickLeaves;
  // Expected x extent of the answer; a null answer when `isNull`.
  bool isNull;
  // Each leaf reaches half a unit to both sides of its x, so leaves at 0 and 10 give -0.5 to 10.5.
  // Both values are ignored when a null answer is expected.
  double minX;
  double maxX;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the bytes
// of the struct.
void PrintTo(const OvBoundCase& c, std::ostream* out)
{
  *out << c.name;
}

class OvBoundEvaluatorTest : public ::testing::TestWithParam<OvBoundCase>
{
protected:
  // Works from the root down by recursion and hands the whole tree to the caller, who ends it with
  // destroy(true).
  OvNodeInterface* build(const OvTreeEntry& entry)
  {
    switch (entry.kind) {
    case 'g': {
      OvGroupNode* node = OvGroupNode::create();
      for (const OvTreeEntry& child : entry.children)
        node->insertChild(build(child), ~0u);
      return node;
    }
    case 'k':
      return OvBoxNode::create(OvVec3<double>(entry.x, 0, 0), 1.0);
    default: {
      OvPickLeaf* leaf = OvPickLeaf::make("skipped", OvVec3<double>(entry.x, 0, 0), mLog);
      // The decorator is returned in place of the leaf, so the parent takes the decorator as its
      // child. The cast gives both branches one common pointer type.
      return entry.decorated ? static_cast<OvNodeInterface*>(decorate(leaf)) : leaf;
    }
    }
  }

  // The two type scopes are members so that they span the whole test body, from build() to the
  // destruction of the tree.
  OvPickLeafTypeScope mPickLeafType;
  OvDecoratorTypeScope mDecoratorType;
  std::vector<std::string> mLog;
};

} // namespace

TEST_P(OvBoundEvaluatorTest, AnswersTheBoundWithoutTheSkippedTypes)
{
  const OvBoundCase& c = GetParam();
  OvNodeInterface* root = build(c.tree);
  OvBoundEvaluatorVisitor visitor;
  if (c.skipPickLeaves)
    visitor.setSkipNodes({OvPickLeaf::msTestType});
  OvBoundEvaluatorAction action;
  action.apply(visitor, static_cast<const OvNodeInterface*>(root));
  const OvFoundation::OvVolume<double>& bound = visitor.getBound();
  if (c.isNull) {
    EXPECT_TRUE(bound.isNull());
  } else {
    // The extents are read only after the bound is known to be finite, so a null answer stops the
    // test here.
    ASSERT_TRUE(bound.isFinite());
    EXPECT_DOUBLE_EQ(bound.getMinimum().x, c.minX);
    EXPECT_DOUBLE_EQ(bound.getMaximum().x, c.maxX);
  }
  // Nothing met, nothing built: the answer is the root's own cached bound.
  if (visitor.isNodeBoundValid()) {
    // The addresses are compared, not the values: no copy may be made when nothing was left out.
    EXPECT_EQ(&bound, &root->getBound());
  }

  // The same through the node action's entry, on a reused visitor.
  visitor.initialize();
  // The call goes through the base class, so it also checks that the base entry reaches the
  // evaluator's own handling.
  static_cast<OvNodeAction&>(action).apply(visitor, root);
  EXPECT_EQ(visitor.getBound().isNull(), c.isNull);
  if (!c.isNull) {
    EXPECT_DOUBLE_EQ(visitor.getBound().getMinimum().x, c.minX);
    EXPECT_DOUBLE_EQ(visitor.getBound().getMaximum().x, c.maxX);
  }
  // The tree ends last, because the answer may be a reference to the root's own bound.
  root->destroy(true);
}

// In MiddleChildLeftOut the kept leaves at 0 and -5 cover -0.5 to 0.5 and -5.5 to -4.5, together
// -5.5 to 0.5, while those at 10 and 20 add nothing. The last argument makes each case name part
// of the test name, so the names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Trees, OvBoundEvaluatorTest,
    ::testing::Values(
        OvBoundCase{"NoSkipTypesGiveTheCachedBound", group({kept(0), skipped(10)}), false, false, -0.5, 10.5},
        OvBoundCase{"NoSkippedNodeGivesTheCachedBound", group({kept(0), group({kept(4)})}), true, false, -0.5, 4.5},
        OvBoundCase{"SkippedStartNodeIsNull", skipped(3), true, true, 0, 0},
        OvBoundCase{"MiddleChildLeftOut", group({kept(0), skipped(10), group({kept(-5), skipped(20)})}), true, false,
                    -5.5, 0.5},
        OvBoundCase{"FirstChildLeftOut", group({skipped(-9), kept(2), group({kept(3)})}), true, false, 1.5, 3.5},
        OvBoundCase{"DeepSkippedNodeLeftOut", group({group({kept(1), group({skipped(50), kept(6)})}), kept(-2)}), true,
                    false, -2.5, 6.5},
        OvBoundCase{"DecoratedSkippedNodeLeftOut", group({kept(0), skipped(30, true)}), true, false, -0.5, 0.5},
        OvBoundCase{"OnlyPieceAtEveryLevelIsNull", group({group({skipped(7)})}), true, true, 0, 0},
        OvBoundCase{"EverythingSkippedIsNull", group({skipped(1), group({skipped(2)})}), true, true, 0, 0}),
    [](const ::testing::TestParamInfo<OvBoundCase>& info) { return std::string(info.param.name); });

namespace {
// Stands for any visitor that is not a bound evaluator; its count shows whether the action let it
// reach a node.
class OvCountingVisitor : public OvNodeVisitor
{
public:
  void applyTo(const OvNodeInterface*) override { ++mCount; }
  int mCount = 0;
};
} // namespace

TEST(OvBoundEvaluatorActionTest, AnotherVisitorIsRefusedWithAReport)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvGroupNode* root = OvGroupNode::create();
  root->insertChild(OvBoxNode::create(), ~0u);
  OvCountingVisitor visitor;
  OvBoundEvaluatorAction action;
  static_cast<OvNodeAction&>(action).apply(visitor, root);
  EXPECT_EQ(visitor.mCount, 0);
  // Comparing the whole list also checks that there is exactly one report.
  EXPECT_EQ(reports.take(), std::vector<std::string>{"OvBoundEvaluatorAction::apply() : Do not use the "
                                                     "OvBoundEvaluatorAction with anything that isn't a "
                                                     "OvBoundEvaluatorVisitor."});
  root->destroy(true);
}

TEST(OvBoundEvaluatorVisitorTest, MergeTakesTheKindOfTheFirstAnswerAndSplitKeepsOnlyTheSkipTypes)
{
  OvPickLeafTypeScope pickLeafType;
  OvBoxNode* box = OvBoxNode::create(OvVec3<double>(1, 0, 0), 2.0);
  OvBoundEvaluatorVisitor source({OvPickLeaf::msTestType});
  // Setting the source node is enough to give this visitor an answer without a walk: the bound of
  // the box, centred at x = 1 with size 2, so from 0 to 2.
  source.setSourceNode(box);
  OvBoundEvaluatorVisitor target;
  target.merge(source);
  EXPECT_EQ(target.getBound().getType(), OvFoundation::eBox);
  EXPECT_DOUBLE_EQ(target.getBound().getMaximum().x, 2.0);

  // The caller owns the split visitor. It takes over the types to skip, but neither the source
  // node nor the bound, so that its part of the work starts empty.
  OvBoundEvaluatorVisitor* split = source.splitVisitor();
  EXPECT_EQ(split->getSkipNodes(), source.getSkipNodes());
  EXPECT_EQ(split->getSourceNode(), nullptr);
  EXPECT_TRUE(split->isNodeBoundValid());
  EXPECT_TRUE(split->getBound().isNull());
  delete split;

  target.setNullBound();
  EXPECT_TRUE(target.getBound().isNull());
  target.initialize();
  EXPECT_TRUE(target.getBound().isNull()) << "no computed bound, no source node";
  box->destroy();
}

namespace {

// Keeps the nodes in the order of the calls, so a test can check the order of the walk as well as
// the choice of nodes.
class OvNodeReceiver : public OvFoundation::OvHasSlots
{
public:
  void onNode(OvNodeInterface* node) { mNodes.push_back(node); }
  std::vector<OvNodeInterface*> mNodes;
};

} // namespace

TEST(OvCallbackVisitorTest, CallsTheSlotWithTheReferenceOfEveryMatchingNode)
{
  OvPickLeafTypeScope pickLeafType;
  OvDecoratorTypeScope decoratorType;
  std::vector<std::string> log;
  OvGroupNode* root = OvGroupNode::create();
  OvBoxNode* plain = OvBoxNode::create();
  OvPickLeaf* wrapped = OvPickLeaf::make("wrapped", OvVec3<double>(1, 0, 0), log);
  OvPickLeaf* bare = OvPickLeaf::make("bare", OvVec3<double>(2, 0, 0), log);
  root->insertChild(plain, ~0u);
  root->insertChild(wrapped, ~0u);
  root->insertChild(bare, ~0u);
  // Decorated after it was inserted, so the decorator now stands between the root and the leaf.
  // The expected lists still name the leaf itself.
  decorate(wrapped);

  struct
  {
    const char* name;
    std::vector<const OvFoundation::OvType*> types;
    // In the order of the walk, a parent before its children. In the last case the decorator in
    // the tree is of a listed type, yet only the root is expected: a decorator is not reported as
    // a node of its own.
    std::vector<OvNodeInterface*> expected;
  } const cases[] = {
      {"no types: every node", {}, {root, plain, wrapped, bare}},
      {"one type: its nodes, undecorated", {OvPickLeaf::msTestType}, {wrapped, bare}},
      {"a base type: its derived nodes too", {&OvGroupNode::getType(), &OvNodeDecorator::getType()}, {root}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvNodeReceiver receiver;
    OvCallbackVisitor visitor(
        c.types, OvFoundation::OvSlot1<OvNodeReceiver, OvNodeInterface*>(&receiver, &OvNodeReceiver::onNode));
    OvNodeAction().apply(visitor, root);
    EXPECT_EQ(receiver.mNodes, c.expected);
    receiver.mNodes.clear();
    visitor.applyCallback(plain);
    EXPECT_EQ(receiver.mNodes, std::vector<OvNodeInterface*>{plain}) << "applyCallback calls whatever the type";
  }
  root->destroy(true);
}

// A receiver that ends before the visitor leaves it no slot to call.
TEST(OvCallbackVisitorTest, AReceiverThatEndsFirstIsNotCalled)
{
  OvGroupNode* root = OvGroupNode::create();
  auto* receiver = new OvNodeReceiver;
  OvCallbackVisitor visitor({},
                            OvFoundation::OvSlot1<OvNodeReceiver, OvNodeInterface*>(receiver, &OvNodeReceiver::onNode));
  // The visitor outlives its receiver here. There is no EXPECT: the test passes if the walk ends
  // without a call into the freed object.
  delete receiver;
  OvNodeAction().apply(visitor, root);
  root->destroy(true);
}

namespace {

// Names every node it is called with; the node named `target` is then ended or taken out
// by `act`.
class OvEndingReceiver : public OvFoundation::OvHasSlots
{
public:
  void onNode(OvNodeInterface* node)
  {
    // The name and the pointer are stored before mAct runs, because the node may be freed by it;
    // nothing reads the node afterwards.
    mNames += node->getName() + " ";
    if (node->getName() == mTarget) {
      mActed = node;
      mAct(node);
    }
  }
  std::string mNames;
  // Still valid after the walk only when the node was taken out, not when it was destroyed.
  OvNodeInterface* mActed = nullptr;
  std::string mTarget;
  void (*mAct)(OvNodeInterface*) = nullptr;
};

} // namespace

// A slot that ends or takes out the node it is called with lets the walk go on with the
// node's next sibling, never into the node's own subtree or its freed memory.
TEST(OvCallbackVisitorTest, AWalkGoesOnPastANodeThatItsSlotEnds)
{
  OvDecoratorTypeScope decoratorType;
  auto destroyIt = [](OvNodeInterface* node) { node->destroy(true); };
  auto takeItOut = [](OvNodeInterface* node) {
    // The parent's child is the outermost decorator, not the node, so that is what must be
    // removed. With false the node stays alive, and the test destroys it later.
    OvNodeInterface* top = node->editTopDecorator();
    top->editParent()->removeChild(*top, false);
  };
  // A decorator added during the walk must make the walk neither repeat nor miss a node.
  auto decorateIt = [](OvNodeInterface* node) { decorate(node); };
  struct
  {
    const char* target;
    void (*act)(OvNodeInterface*);
    bool removed;
    // When A is destroyed or taken out, its children A1 and A2 are not visited and the walk goes
    // on with B. When A1 is destroyed, only A1 is gone, and A2 comes next.
    const char* expected;
  } const cases[] = {
      {"A", destroyIt, false, "R A B C "},         {"A", takeItOut, true, "R A B C "},
      {"A1", destroyIt, false, "R A A1 A2 B C "},  {"A2", destroyIt, false, "R A A1 A2 B C "},
      {"A2", takeItOut, true, "R A A1 A2 B C "},   {"B", destroyIt, false, "R A A1 A2 B C "},
      {"C", destroyIt, false, "R A A1 A2 B C "},   {"R", destroyIt, false, "R "},
      {"A1", decorateIt, false, "R A A1 A2 B C "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.removed ? " taken out" : ""));
    // R(A(A1, A2), B, C), with B decorated.
    OvGroupNode* root = OvGroupNode::create();
    OvGroupNode* a = OvGroupNode::create();
    OvNode* a1 = OvNode::create();
    OvNode* a2 = OvNode::create();
    OvNode* b = OvNode::create();
    OvNode* cc = OvNode::create();
    root->setName("R");
    a->setName("A");
    a1->setName("A1");
    a2->setName("A2");
    b->setName("B");
    cc->setName("C");
    root->insertChild(a, ~0u);
    a->insertChild(a1, ~0u);
    a->insertChild(a2, ~0u);
    root->insertChild(b, ~0u);
    root->insertChild(cc, ~0u);
    decorate(b);

    OvEndingReceiver receiver;
    receiver.mTarget = c.target;
    receiver.mAct = c.act;
    OvCallbackVisitor visitor(
        {}, OvFoundation::OvSlot1<OvEndingReceiver, OvNodeInterface*>(&receiver, &OvEndingReceiver::onNode));
    OvNodeAction().apply(visitor, root);
    EXPECT_EQ(receiver.mNames, c.expected);
    // A node that was taken out no longer belongs to the root's tree, so it needs its own
    // destroy().
    if (c.removed)
      receiver.mActed->destroy(true);
    // When the target is R, the slot has already destroyed the whole tree.
    if (std::string(c.target) != "R")
      root->destroy(true);
  }
}

namespace {

// Builds R(A(A1(X1, X2), A2), B, C) of groups and leaves, each node listed by its name; returns R.
OvNodeInterface* buildNamedTree(std::map<std::string, OvNodeInterface*>& nodes)
{
  // Names a node and lists it under that name, so that a table row can pick its nodes by text.
  auto make = [&nodes](OvNodeInterface* node, const char* name) {
    node->setName(name);
    nodes[name] = node;
    return node;
  };
  OvNodeInterface* root = make(OvGroupNode::create(), "R");
  OvNodeInterface* a = make(OvGroupNode::create(), "A");
  OvNodeInterface* a1 = make(OvGroupNode::create(), "A1");
  root->insertChild(a, ~0u);
  a->insertChild(a1, ~0u);
  a1->insertChild(make(OvNode::create(), "X1"), ~0u);
  a1->insertChild(make(OvNode::create(), "X2"), ~0u);
  a->insertChild(make(OvNode::create(), "A2"), ~0u);
  root->insertChild(make(OvNode::create(), "B"), ~0u);
  root->insertChild(make(OvNode::create(), "C"), ~0u);
  return root;
}

} // namespace

// A slot that ends an ancestor of the node it is called with, the walk's own root among them,
// or the node where the walk stops, lets the walk go on after the ended subtree, never
// reading a freed node nor leaving the subtree it was given.
TEST(OvCallbackVisitorTest, AWalkGoesOnPastAnAncestorThatItsSlotEnds)
{
  OvDecoratorTypeScope decoratorType;
  struct
  {
    const char* start;
    const char* target;
    const char* ended;
    bool decorateA1;
    // With X1 ending A1, X2 goes too and the walk continues at A2. In the last two rows the ended
    // node is the one that follows the walked subtree: a walk from A1 ends after X2 although A2 is
    // gone, and must neither read A2 nor run on to B.
    const char* expected;
  } const cases[] = {
      {"R", "A1", "A", false, "R A A1 B C "},       {"R", "X1", "A1", false, "R A A1 X1 A2 B C "},
      {"R", "X1", "A1", true, "R A A1 X1 A2 B C "}, {"R", "X1", "A", true, "R A A1 X1 B C "},
      {"R", "X2", "A", false, "R A A1 X1 X2 B C "}, {"R", "A2", "A", false, "R A A1 X1 X2 A2 B C "},
      {"R", "X2", "R", false, "R A A1 X1 X2 "},     {"R", "B", "R", true, "R A A1 X1 X2 A2 B "},
      {"A", "X1", "R", false, "A A1 X1 "},          {"A1", "X1", "A", true, "A1 X1 "},
      {"A1", "X1", "A2", false, "A1 X1 X2 "},       {"A", "X2", "B", false, "A A1 X1 X2 A2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("walk from ") + c.start + ", " + c.target + " ends " + c.ended +
                 (c.decorateA1 ? ", A1 decorated" : ""));
    // R(A(A1(X1, X2), A2), B, C), with B decorated.
    std::map<std::string, OvNodeInterface*> nodes;
    OvNodeInterface* root = buildNamedTree(nodes);
    decorate(nodes["B"]);
    if (c.decorateA1)
      decorate(nodes["A1"]);

    OvEndingReceiver receiver;
    receiver.mTarget = c.target;
    // The slot's action is a plain function pointer, so its lambda cannot capture; a static
    // variable can be used without a capture. It is assigned on a line of its own because an
    // initializer would run only in the first pass.
    static OvNodeInterface* sEnded;
    sEnded = nodes[c.ended];
    receiver.mAct = [](OvNodeInterface*) { sEnded->destroy(true); };
    OvCallbackVisitor visitor(
        {}, OvFoundation::OvSlot1<OvEndingReceiver, OvNodeInterface*>(&receiver, &OvEndingReceiver::onNode));
    OvNodeAction().apply(visitor, nodes[c.start]);
    EXPECT_EQ(receiver.mNames, c.expected);
    // Ending R in the slot has already destroyed the whole tree, whichever node the walk started
    // from.
    if (std::string(c.ended) != "R")
      root->destroy(true);
  }
}

// A slot that takes an ancestor of the node it is called with out of the graph, the walk's
// own root among them, lets the walk finish the subtree it is in, then go on after the place
// the ancestor left, up to where the walk stops.
TEST(OvCallbackVisitorTest, AWalkGoesOnPastAnAncestorThatItsSlotTakesOut)
{
  struct
  {
    const char* start;
    const char* target;
    const char* takenOut;
    // Unlike a destroyed subtree, one that is taken out is still alive and is walked to its end:
    // when X1 takes out A, the walk still visits X2 and A2, then goes on with B. A walk that
    // started at A1 stops after X2 as usual.
    const char* expected;
  } const cases[] = {
      {"R", "X1", "A", "R A A1 X1 X2 A2 B C "},  {"R", "A2", "A", "R A A1 X1 X2 A2 B C "},
      {"R", "X2", "A1", "R A A1 X1 X2 A2 B C "}, {"A", "X1", "A1", "A A1 X1 X2 A2 "},
      {"A", "X1", "A", "A A1 X1 X2 A2 "},        {"A1", "X1", "A", "A1 X1 X2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("walk from ") + c.start + ", " + c.target + " takes out " + c.takenOut);
    // R(A(A1(X1, X2), A2), B, C).
    std::map<std::string, OvNodeInterface*> nodes;
    OvNodeInterface* root = buildNamedTree(nodes);

    OvEndingReceiver receiver;
    receiver.mTarget = c.target;
    static OvNodeInterface* sTakenOut;
    sTakenOut = nodes[c.takenOut];
    // No node is decorated in this tree, so the node itself is its parent's child and can be
    // removed directly.
    receiver.mAct = [](OvNodeInterface*) { sTakenOut->editParent()->removeChild(*sTakenOut, false); };
    OvCallbackVisitor visitor(
        {}, OvFoundation::OvSlot1<OvEndingReceiver, OvNodeInterface*>(&receiver, &OvEndingReceiver::onNode));
    OvNodeAction().apply(visitor, nodes[c.start]);
    EXPECT_EQ(receiver.mNames, c.expected);
    EXPECT_EQ(nodes[c.takenOut]->getParent(), nullptr);
    // The tree is now in two parts, and destroying the root does not reach the part that was taken
    // out.
    nodes[c.takenOut]->destroy(true);
    root->destroy(true);
  }
}
