#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "MathPackage/OvBox.h"

#include <pthread.h>

#include <functional>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvBoundInvalidationTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvVec3;

// Records the nodes that announce their destruction, in order.
class OvDestroyOrder : public OvFoundation::OvHasSlots
{
public:
  typedef OvFoundation::OvSlot4<OvDestroyOrder, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                                const std::string&, unsigned>
      OvRecordSlot;

  void watch(OvFoundation::OvObject& object)
  {
    object.editModifiedSignal().connect(OvRecordSlot(this, &OvDestroyOrder::modified));
  }
  void modified(const OvFoundation::OvObject* emitter, OvFoundation::OvObjectModificationType type, const std::string&,
                unsigned)
  {
    if (type == OvFoundation::eObjectDestroyRequested)
      mDestroyed.push_back(emitter);
  }
  std::vector<const OvFoundation::OvObject*> mDestroyed;
};

// Runs the function on a thread of 64 KiB of stack; false when the thread could not run.
bool runOnSmallStack(std::function<void()> function)
{
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0)
    return false;
  pthread_attr_setstacksize(&attributes, 64 * 1024);
  pthread_t thread;
  auto body = [](void* argument) -> void* {
    (*static_cast<std::function<void()>*>(argument))();
    return nullptr;
  };
  const bool started = pthread_create(&thread, &attributes, body, &function) == 0;
  pthread_attr_destroy(&attributes);
  return started && pthread_join(thread, nullptr) == 0;
}

double maximumX(const OvNodeInterface& node)
{
  return node.getBound().getMaximum().x;
}

// After a first change whose invalidation left the root's bound invalid, a node between is
// read again (its bound becomes valid, the root's stays invalid); a second change below it
// must still reach the root. Each row builds root(between(..., leaf)) in its own way.
struct OvStaleBoundRow
{
  const char* name;
  // Makes the graph below the root and answers the node read between the two changes.
  std::function<OvNodeInterface*(OvGroupNode& root, OvBoxNode& leaf)> build;
};

OvGroupNode* groupHolding(OvNodeInterface* child)
{
  OvGroupNode* group = OvGroupNode::create();
  group->insertChild(child, ~0u);
  return group;
}

const OvStaleBoundRow gStaleBoundRows[] = {
    {"PlainGroups",
     [](OvGroupNode& root, OvBoxNode& leaf) -> OvNodeInterface* {
       OvGroupNode* between = groupHolding(groupHolding(&leaf));
       root.insertChild(between, ~0u);
       root.insertChild(OvBoxNode::create(OvVec3<double>(-5, 0, 0)), ~0u);
       return between;
     }},
    {"TwoDecoratorsOnTheGroupBetween",
     [](OvGroupNode& root, OvBoxNode& leaf) -> OvNodeInterface* {
       OvGroupNode* between = groupHolding(&leaf);
       OvNodeInterface* top = decorate(decorate(between));
       root.insertChild(top, ~0u);
       return top;
     }},
    {"ADecoratedLeaf",
     [](OvGroupNode& root, OvBoxNode& leaf) -> OvNodeInterface* {
       OvGroupNode* between = groupHolding(decorate(&leaf));
       root.insertChild(between, ~0u);
       return between;
     }},
    {"LODGroupDecorator",
     [](OvGroupNode& root, OvBoxNode& leaf) -> OvNodeInterface* {
       OvGroupNode* between = groupHolding(&leaf);
       OvNodeInterface* lod = OvNodeDecorator::create(OvLODGroupDecorator::getType(), between);
       root.insertChild(lod != nullptr ? lod : between, ~0u);
       return between;
     }},
    {"CacheGroupWithChildren",
     [](OvGroupNode& root, OvBoxNode& leaf) -> OvNodeInterface* {
       OvCacheGroupNode* between = OvCacheGroupNode::create();
       between->insertChild(&leaf, ~0u);
       root.insertChild(groupHolding(between), ~0u);
       return between;
     }},
    {"TransformBetween",
     [](OvGroupNode& root, OvBoxNode& leaf) -> OvNodeInterface* {
       OvTransformNode* between = OvTransformNode::create();
       between->insertChild(groupHolding(&leaf), ~0u);
       root.insertChild(between, ~0u);
       return between;
     }},
};

class OvStaleBoundTest : public ::testing::TestWithParam<OvStaleBoundRow>
{
protected:
  OvDecoratorTypeScope mTypes;
};

TEST_P(OvStaleBoundTest, ASecondChangeReachesTheRootAfterANodeBetweenWasRead)
{
  OvGroupNode* root = OvGroupNode::create();
  OvBoxNode* leaf = OvBoxNode::create();
  OvNodeInterface* between = GetParam().build(*root, *leaf);
  EXPECT_EQ(maximumX(*root), 0.5);

  leaf->setBox(OvVec3<double>(10, 0, 0), 1.0);
  EXPECT_EQ(maximumX(*between), 10.5) << "read between the changes";
  leaf->setBox(OvVec3<double>(20, 0, 0), 1.0);
  EXPECT_EQ(maximumX(*root), 20.5);
  EXPECT_EQ(maximumX(*between), 20.5);

  // The same with the whole graph valid before the second change.
  leaf->setBox(OvVec3<double>(30, 0, 0), 1.0);
  EXPECT_EQ(maximumX(*root), 30.5);
  root->destroy();
}

INSTANTIATE_TEST_SUITE_P(Cases, OvStaleBoundTest, ::testing::ValuesIn(gStaleBoundRows),
                         [](const ::testing::TestParamInfo<OvStaleBoundRow>& info) { return info.param.name; });

TEST(OvBoundInvalidationTest, MovesAndFramesKeepEveryReadBoundCurrent)
{
  // A subtree whose bounds are valid moves to another root.
  OvGroupNode* first = OvGroupNode::create();
  OvGroupNode* second = OvGroupNode::create();
  OvBoxNode* leaf = OvBoxNode::create(OvVec3<double>(4, 0, 0));
  OvGroupNode* moved = groupHolding(groupHolding(leaf));
  first->insertChild(moved, ~0u);
  second->insertChild(OvBoxNode::create(), ~0u);
  EXPECT_EQ(maximumX(*first), 4.5);
  EXPECT_EQ(maximumX(*second), 0.5);
  second->insertChild(moved, ~0u);
  EXPECT_TRUE(first->getBound().isNull()) << "the moved subtree left";
  EXPECT_EQ(maximumX(*second), 4.5);
  EXPECT_EQ(maximumX(*moved), 4.5);
  leaf->setBox(OvVec3<double>(8, 0, 0), 1.0);
  EXPECT_EQ(maximumX(*second), 8.5) << "a change below the moved subtree reaches its new root";
  EXPECT_TRUE(first->getBound().isNull());

  // A cache group without children bounds its local box in the world: moving the transform
  // above a group above it moves the root's bound, also when the group between was read last.
  OvGroupNode* root = OvGroupNode::create();
  OvTransformNode* transform = OvTransformNode::create();
  OvCacheGroupNode* cache = OvCacheGroupNode::create();
  cache->setLocalBound(OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 1, 1)));
  OvGroupNode* between = groupHolding(cache);
  transform->insertChild(between, ~0u);
  root->insertChild(transform, ~0u);
  EXPECT_EQ(maximumX(*root), 0.5);
  transform->setPosition(OvVec3<double>(10, 0, 0));
  EXPECT_EQ(maximumX(*between), 10.5);
  transform->setPosition(OvVec3<double>(20, 0, 0));
  EXPECT_EQ(maximumX(*root), 20.5);
  root->destroy();
  first->destroy();
  second->destroy();
}

TEST(OvBoundInvalidationTest, ADeepChainIsBuiltChangedAndDestroyedOnALittleStack)
{
  // 100,000 levels: a walk that recursed once a level would need megabytes of stack.
  const unsigned cDepth = 100000;
  const int liveBefore = OvBoxNode::msLive;
  bool checked = false;
  const bool ran = runOnSmallStack([&]() {
    OvTransformNode* root = OvTransformNode::create();
    std::vector<OvGroupNode*> chain;
    chain.push_back(OvGroupNode::create());
    root->insertChild(chain.back(), ~0u);
    for (unsigned i = 1; i < cDepth; ++i) {
      chain.push_back(OvGroupNode::create());
      chain[i - 1]->insertChild(chain.back(), ~0u);
    }
    OvBoxNode* leaf = OvBoxNode::create();
    chain.back()->insertChild(leaf, ~0u);
    for (auto group = chain.rbegin(); group != chain.rend(); ++group)
      (*group)->getBound();
    if (maximumX(*root) != 0.5)
      return;
    // The change climbs every valid level; the moved transform clears every frame and bound
    // below (the leaf's box stays where it is).
    leaf->setBox(OvVec3<double>(3, 0, 0), 1.0);
    for (auto group = chain.rbegin(); group != chain.rend(); ++group)
      (*group)->getBound();
    if (maximumX(*root) != 3.5)
      return;
    root->setPosition(OvVec3<double>(1, 0, 0));
    for (auto group = chain.rbegin(); group != chain.rend(); ++group)
      (*group)->getBound();
    if (maximumX(*root) != 3.5)
      return;
    // Appending below the end walks neither the chain up nor its bounds.
    chain.back()->insertChild(OvGroupNode::create(), ~0u);
    root->destroy();
    checked = true;
  });
  ASSERT_TRUE(ran) << "the thread did not run";
  EXPECT_TRUE(checked) << "a bound or frame of the chain was wrong";
  EXPECT_EQ(OvBoxNode::msLive, liveBefore) << "the chain's leaf was destroyed";
}

TEST(OvBoundInvalidationTest, ADeepTreeAnnouncesItsDestructionInPreOrder)
{
  // g0(g1(... g119(leaf119) ..., leaf1), leaf0): deeper than the walk's own levels.
  const unsigned cDepth = 120;
  OvDestroyOrder order;
  std::vector<const OvFoundation::OvObject*> groups;
  std::vector<const OvFoundation::OvObject*> leaves;
  OvGroupNode* root = OvGroupNode::create();
  OvGroupNode* group = root;
  for (unsigned i = 0; i < cDepth; ++i) {
    groups.push_back(group);
    order.watch(*group);
    OvGroupNode* next = i + 1 < cDepth ? OvGroupNode::create() : nullptr;
    if (next != nullptr)
      group->insertChild(next, ~0u);
    OvBoxNode* leaf = OvBoxNode::create();
    order.watch(*leaf);
    leaves.push_back(leaf);
    group->insertChild(leaf, ~0u);
    group = next;
  }
  std::vector<const OvFoundation::OvObject*> expected = groups;
  expected.insert(expected.end(), leaves.rbegin(), leaves.rend());
  root->destroy();
  EXPECT_TRUE(order.mDestroyed == expected) << order.mDestroyed.size() << " announcements";
}

} // namespace OvBoundInvalidationTestCases
