/*
 * Checks how a scene keeps its list of updatable nodes and how its updater walks that list, above
 * all when a node's own update changes the list or ends the scene. Inserting a node, setting its
 * flag or swapping groups changes the list; an update then passes the scene time along it in
 * priority order, and the test nodes record what they receive. Other tests cover the scene engine,
 * which holds one manager per scene, and the scene's passes, modified shapes, membership and
 * origin. The tests share the one scene engine of the process, so they compare task counts with a
 * count taken earlier instead of a fixed number.
 */
#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "SceneGraphPackage/OvModifier.h"
#include "ViewPackage/OvGraphicsPass.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;

namespace {

// A node that records the times it is updated with and runs an optional action in update.
class OvTimedNode : public OvNode
{
public:
  // Priority and flag are both set before the node is handed out, so inserting it into a scene is
  // enough to register it, already in its right place.
  static OvTimedNode* make(int priority = 0)
  {
    OvTimedNode* node = new OvTimedNode;
    node->mPriority = priority;
    node->initialize();
    node->setUpdatable(true);
    return node;
  }
  int getUpdatablePriority() const override { return mPriority; }
  void update(double time) override
  {
    // The time is stored before the action runs, so an action that unlists this node still leaves
    // the current update on record.
    mTimes.push_back(time);
    if (mAction)
      mAction();
  }
  std::vector<double> mTimes;
  std::function<void()> mAction;
  int mPriority = 0;
};

// Looks at the direct children only, in task order, and returns the first with that name. A task
// nested deeper gives null, just as a missing one does.
const OvFoundation::OvTask* findChildTask(const OvFoundation::OvCompositeTask& parent, const std::string& name)
{
  for (unsigned i = 0; i < parent.getNbTasks(); ++i) {
    if (parent.getTask(i)->getName() == name)
      return parent.getTask(i);
  }
  return nullptr;
}

// Gives each test a fresh scene. mUpdater is borrowed and fetched once, so a test that removes the
// scene's manager has to finish with it first.
class OvSceneNodeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mScene = OvSceneNode::create();
    mUpdater = &mScene->editSceneUpdater();
  }
  void TearDown() override
  {
    // Nodes still inserted end with the scene, so tests need to destroy by hand only what is
    // outside it.
    if (mScene != nullptr)
      mScene->destroy();
  }
  OvSceneNode* mScene = nullptr;
  OvSceneUpdater* mUpdater = nullptr;
};

} // namespace

TEST_F(OvSceneNodeTest, EngineHoldsOneManagerWithOneUpdaterPerScene)
{
  ASSERT_NE(OvSceneEngine::get(), nullptr);
  EXPECT_EQ(findChildTask(OvFoundation::OvMainTaskManager::get(), "OvSceneEngineTask"), OvSceneEngine::get());
  // The fixture's scene already has its manager in this count, so the second scene must add
  // exactly one.
  const unsigned before = OvSceneEngine::get()->getNbTasks();
  OvSceneNode* second = OvSceneNode::create();
  ASSERT_EQ(OvSceneEngine::get()->getNbTasks(), before + 1);
  OvSceneManager* first = OvSceneEngine::get()->editSceneManager(mScene);
  OvSceneManager* other = OvSceneEngine::get()->editSceneManager(second);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(first, other);
  for (OvSceneManager* manager : {first, other}) {
    ASSERT_EQ(manager->getNbTasks(), 1u);
    EXPECT_EQ(manager->getTask(0), &manager->getSceneUpdater());
  }
  EXPECT_EQ(other->getSceneUpdater().getScene(), second);
  OvGroupNode* group = OvGroupNode::create();
  // The engine makes a missing manager on demand for a scene, but a plain group must get null and
  // leave no manager behind.
  EXPECT_EQ(OvSceneEngine::get()->editSceneManager(group), nullptr) << "not a scene node";
  group->destroy();

  second->destroy();
  EXPECT_EQ(OvSceneEngine::get()->getNbTasks(), before) << "finalising the scene removes its manager";
  // The count alone would also match if the wrong manager had been removed, so the remaining ones
  // are checked by scene.
  for (OvSceneManager* manager : OvSceneEngine::get()->getSceneManagers())
    EXPECT_NE(manager->getScene(), second);
}

TEST_F(OvSceneNodeTest, UpdaterPassesTheSceneTimeToEnabledUpdatableNodes)
{
  OvTimedNode* node = OvTimedNode::make();
  OvTimedNode* disabled = OvTimedNode::make();
  // The updatable flag stays on here, so the enabled flag alone has to keep this node from being
  // updated.
  disabled->setEnabled(false);
  ASSERT_TRUE(mScene->insertChild(node, ~0u));
  ASSERT_TRUE(mScene->insertChild(disabled, ~0u));

  // With real time off the time stands still between updates, so two updates pass 2.5 twice.
  mUpdater->setRealTimeEnabled(false);
  mUpdater->setTime(2.5);
  mUpdater->update();
  mUpdater->update();
  EXPECT_EQ(node->mTimes, (std::vector<double>{2.5, 2.5}));
  EXPECT_TRUE(disabled->mTimes.empty());

  // Real time: 0.0 is passed once, then the timer's time again.
  node->mTimes.clear();
  mUpdater->setRealTimeEnabled(true);
  mUpdater->setTime(0.0);
  mUpdater->update();
  mUpdater->update();
  ASSERT_EQ(node->mTimes.size(), 2u);
  EXPECT_EQ(node->mTimes[0], 0.0);
  // The timer's value can't be predicted, so it is compared with what the updater itself reports.
  EXPECT_EQ(node->mTimes[1], mUpdater->getTime());
  EXPECT_GE(node->mTimes[1], 0.0);
}

TEST_F(OvSceneNodeTest, UpdatableNodesFollowTheirFlagAndSortByPriority)
{
  OvTimedNode* five = OvTimedNode::make(5);
  OvTimedNode* minusOne = OvTimedNode::make(-1);
  OvTimedNode* two = OvTimedNode::make(2);
  for (OvTimedNode* node : {five, minusOne, two})
    ASSERT_TRUE(mScene->insertChild(node, ~0u));
  // Inserted as 5, -1, 2 and listed as -1, 2, 5: the lowest priority comes first, whatever the
  // order of insertion.
  EXPECT_EQ(mScene->getUpdatableNodes(), (std::vector<OvNodeInterface*>{minusOne, two, five}));

  // The node remains a child of the scene throughout. Switching the flag back on must return it to
  // its place between -1 and 5, not to the end of the list.
  two->setUpdatable(false);
  EXPECT_EQ(mScene->getUpdatableNodes(), (std::vector<OvNodeInterface*>{minusOne, five}));
  two->setUpdatable(true);
  EXPECT_EQ(mScene->getUpdatableNodes(), (std::vector<OvNodeInterface*>{minusOne, two, five}));

  // Leaving the scene unregisters; a node joining through a group is registered.
  mScene->removeChild(*five, false);
  EXPECT_EQ(mScene->getUpdatableNodes(), (std::vector<OvNodeInterface*>{minusOne, two}));
  OvGroupNode* group = OvGroupNode::create();
  // Removal with false left the node alive and without a parent, so it can go into the group. The
  // group is still outside the scene here, so it is the group's insertion that has to register the
  // node below it.
  ASSERT_TRUE(group->insertChild(five, 0));
  ASSERT_TRUE(mScene->insertChild(group, ~0u));
  EXPECT_EQ(mScene->getUpdatableNodes(), (std::vector<OvNodeInterface*>{minusOne, two, five}));
}

TEST_F(OvSceneNodeTest, NodesLeavingTheListDuringTheUpdateAreSkipped)
{
  OvTimedNode* first = OvTimedNode::make(0);
  OvTimedNode* second = OvTimedNode::make(1);
  OvTimedNode* third = OvTimedNode::make(2);
  for (OvTimedNode* node : {first, second, third})
    ASSERT_TRUE(mScene->insertChild(node, ~0u));
  // The first unregisters itself and destroys the second.
  bool destroyed = false;
  first->mAction = [&]() {
    // A second run would call destroy() on a node that is already gone.
    if (destroyed)
      return;
    destroyed = true;
    first->setUpdatable(false);
    second->destroy();
  };
  mUpdater->setRealTimeEnabled(false);
  mUpdater->setTime(1.0);
  mUpdater->update();
  // The first node keeps the update it was in when it unlisted itself. The third must get exactly
  // one, although two entries ahead of it vanished during the pass. The second can't be read any
  // more, so only the final list shows that it left.
  EXPECT_EQ(first->mTimes.size(), 1u);
  EXPECT_EQ(third->mTimes, (std::vector<double>{1.0}));
  EXPECT_EQ(mScene->getUpdatableNodes(), (std::vector<OvNodeInterface*>{third}));
}

// Nodes that join the updatable list during an update wait for the next one; a node that
// leaves and joins again during its own update is updated once per update, in the order of
// the priorities.
TEST_F(OvSceneNodeTest, NodesJoiningTheListDuringTheUpdateWaitForTheNextOne)
{
  // Priority -5 sorts ahead of the running node and 3 behind it, so the test covers joiners on
  // both sides of the point the pass has reached.
  OvTimedNode* first = OvTimedNode::make(0);
  OvTimedNode* joining = OvTimedNode::make(-5);
  OvTimedNode* flagged = OvTimedNode::make(3);
  flagged->setUpdatable(false);
  ASSERT_TRUE(mScene->insertChild(first, ~0u));
  ASSERT_TRUE(mScene->insertChild(flagged, ~0u));
  first->mAction = [&]() {
    // The action runs again in the second pass, when the node already has its parent and must not
    // be inserted twice.
    if (joining->getParent() == nullptr)
      mScene->insertChild(joining, ~0u);
    flagged->setUpdatable(true);
    // Off and on again takes the node out of the list and puts it back while its own update is
    // running. If the pass picked up the new entry, 1.0 would appear twice in mTimes.
    first->setUpdatable(false);
    first->setUpdatable(true);
  };
  mUpdater->setRealTimeEnabled(false);
  mUpdater->setTime(1.0);
  mUpdater->update();
  EXPECT_EQ(first->mTimes, (std::vector<double>{1.0}));
  EXPECT_TRUE(joining->mTimes.empty()) << "joined by a child inserted during the update";
  EXPECT_TRUE(flagged->mTimes.empty()) << "joined by its flag during the update";
  mUpdater->setTime(2.0);
  mUpdater->update();
  EXPECT_EQ(first->mTimes, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(joining->mTimes, (std::vector<double>{2.0}));
  EXPECT_EQ(flagged->mTimes, (std::vector<double>{2.0}));
  // Both joiners are now listed by priority: -5, 0, 3.
  EXPECT_EQ(mScene->getUpdatableNodes(), (std::vector<OvNodeInterface*>{joining, first, flagged}));
}

// The scene engine's class starts once: starting it again keeps the one engine task in the
// main task tree and its managers.
TEST_F(OvSceneNodeTest, StartingTheEngineAgainKeepsOneEngineAndItsManagers)
{
  OvSceneEngine* engine = OvSceneEngine::get();
  ASSERT_NE(engine, nullptr);
  const unsigned managers = engine->getNbTasks();
  OvSceneEngine::initializeClass();
  EXPECT_EQ(OvSceneEngine::get(), engine);
  EXPECT_EQ(engine->getNbTasks(), managers);
  // A second engine task could sit in the tree without OvSceneEngine::get() ever returning it, so
  // the tree is searched by name.
  unsigned engines = 0;
  const OvFoundation::OvCompositeTask& tree = OvFoundation::OvMainTaskManager::get();
  for (unsigned i = 0; i < tree.getNbTasks(); ++i)
    engines += tree.getTask(i)->getName() == "OvSceneEngineTask" ? 1 : 0;
  EXPECT_EQ(engines, 1u);
  EXPECT_EQ(OvSceneEngine::get()->editSceneManager(mScene)->getSceneUpdater().getScene(), mScene);
}

// A node whose update ends its scene, or takes the scene's manager away, ends the pass there,
// whether the updater runs alone or with the engine: the nodes after it are not updated, and
// the manager, gone from the engine at once, ends after the pass.
TEST(OvSceneUpdaterTest, ANodeThatEndsItsSceneOrManagerEndsThePass)
{
  // Crosses the two ways of ending a pass with the two ways of starting one. Each case builds its
  // own scene, because half of them destroy it.
  const struct
  {
    const char* name;
    bool endsTheScene;
    bool throughTheEngine;
  } cases[] = {
      {"the scene ends, the updater runs", true, false},
      {"the scene ends, the engine runs", true, true},
      {"the manager leaves, the updater runs", false, false},
      {"the manager leaves, the engine runs", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvSceneNode* scene = OvSceneNode::create();
    OvSceneManager* manager = OvSceneEngine::get()->editSceneManager(scene);
    // The guard does not keep the manager alive. It turns false once the manager has ended, so the
    // test can ask about it without touching a dead pointer.
    OvFoundation::OvGuardedObject managerGuard(manager);
    OvSceneUpdater& updater = manager->editSceneUpdater();
    updater.setRealTimeEnabled(false);
    updater.setTime(1.0);
    OvTimedNode* first = OvTimedNode::make(0);
    // Priority 1 puts the ending node between the other two, so one node is updated before the
    // pass ends and one is still waiting.
    OvTimedNode* ender = OvTimedNode::make(1);
    OvTimedNode* last = OvTimedNode::make(2);
    for (OvTimedNode* node : {first, ender, last})
      ASSERT_TRUE(scene->insertChild(node, ~0u));
    OvFoundation::OvGuardedObject lastGuard(last);
    ender->mAction = [&]() {
      if (c.endsTheScene)
        scene->destroy();
      else
        OvSceneEngine::get()->removeSceneManager(scene);
    };
    // Taken once this case's scene exists, so its manager is included and the expected count
    // afterwards is one less.
    const unsigned managers = OvSceneEngine::get()->getNbTasks();
    if (c.throughTheEngine)
      OvSceneEngine::get()->update();
    else
      updater.update();
    EXPECT_EQ(OvSceneEngine::get()->getNbTasks(), managers - 1);
    // When the scene has ended its nodes are gone too, and their recorded times can't be read.
    // Only the guard can then tell what became of the last node.
    if (c.endsTheScene) {
      EXPECT_FALSE(lastGuard) << "ended with the scene";
    } else {
      EXPECT_EQ(first->mTimes, std::vector<double>{1.0});
      EXPECT_TRUE(last->mTimes.empty());
    }
    // The manager's end is put off beyond the pass, so the guard is tested only after the main
    // task tree has been updated.
    OvFoundation::OvMainTaskManager::get().update();
    EXPECT_FALSE(managerGuard) << "the manager ends once the pass is over";
    // Removing the manager leaves the scene alive, so those cases still have to destroy it.
    if (!c.endsTheScene)
      scene->destroy();
  }
}

TEST(OvSceneUpdaterTest, UpdaterWithoutSceneReportsAndDoesNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvSceneUpdater updater;
  updater.update();
  ASSERT_EQ(reports.getHandler()->getNbExceptionStored(), 1u);
  // The level has to be read from the stored exception, since take() returns nothing but the
  // texts.
  const OvFoundation::OvError* error =
      dynamic_cast<const OvFoundation::OvError*>(reports.getHandler()->getException(0));
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->getLevel(), OvFoundation::OvError::eNormal);
  EXPECT_EQ(reports.take(), (std::vector<std::string>{"Scene node invalid for the current scene controller."}));
}

TEST_F(OvSceneNodeTest, PassesAreListedOnceWithOneReference)
{
  OvGraphics::OvGraphicsPass* pass = OvGraphics::OvGraphicsPass::create();
  // The test holds a reference of its own, so the pass outlives its removal from the scene. The
  // count is 1 here and 2 while the scene lists the pass, and the refused second addPass() must
  // not raise it to 3.
  pass->addReference();
  EXPECT_TRUE(mScene->addPass(pass));
  EXPECT_FALSE(mScene->addPass(pass));
  EXPECT_FALSE(mScene->addPass(nullptr));
  EXPECT_EQ(mScene->getNbPasses(), 1u);
  EXPECT_EQ(pass->getNbReferences(), 2);

  EXPECT_EQ(mScene->removePass(pass, false), pass);
  EXPECT_EQ(pass->getNbReferences(), 2) << "the caller inherits the scene's reference";
  EXPECT_EQ(mScene->removePass(pass, false), nullptr) << "not listed any more";
  // Gives up the reference inherited from the scene, bringing the count from 2 back to 1. Without
  // this the pass would end the test with one reference too many.
  pass->removeReference();
  EXPECT_TRUE(mScene->addPass(pass));
  // With true the scene drops its reference itself and hands nothing back. Null is also the answer
  // for a pass that isn't listed, so the count falling to 1 is what shows that the removal took
  // place.
  EXPECT_EQ(mScene->removePass(pass, true), nullptr);
  EXPECT_EQ(pass->getNbReferences(), 1);
  EXPECT_EQ(mScene->getNbPasses(), 0u);
  pass->removeReference();
  pass->destroy();
}

TEST_F(OvSceneNodeTest, ModifierConnectionsListTheShapeNode)
{
  OvShapeNode* shape = OvShapeNode::create();
  ASSERT_TRUE(mScene->insertChild(shape, ~0u));
  EXPECT_EQ(mScene->getNbModifiedShapeNode(), 0u);
  OvShapeModifier* modifier = new OvShapeModifier;
  ASSERT_TRUE(shape->editShapeModifier().connectModifier(modifier, 0));
  // The modifier is connected through the shape, with no call on the scene, yet the scene's list
  // has to follow.
  ASSERT_EQ(mScene->getNbModifiedShapeNode(), 1u);
  EXPECT_EQ(mScene->getModifiedShapeNode(0), shape);
  ASSERT_TRUE(shape->editShapeModifier().removeModifier(modifier));
  EXPECT_EQ(mScene->getNbModifiedShapeNode(), 0u);

  // A shape joining with a modifier in effect is listed; leaving the scene unlists it.
  ASSERT_TRUE(shape->editShapeModifier().connectModifier(modifier, 0));
  // The modifier stays connected while the shape is outside, so inserting the shape again is
  // enough to list it.
  mScene->removeChild(*shape, false);
  EXPECT_EQ(mScene->getNbModifiedShapeNode(), 0u);
  ASSERT_TRUE(mScene->insertChild(shape, ~0u));
  EXPECT_EQ(mScene->getNbModifiedShapeNode(), 1u);
}

TEST_F(OvSceneNodeTest, SceneMembershipReachesOnlySceneNodes)
{
  OvGroupNode* group = OvGroupNode::create();
  OvNode* leaf = OvNode::create();
  ASSERT_TRUE(group->insertChild(leaf, 0));
  EXPECT_EQ(leaf->getScene(), nullptr);
  // The call is made with a group that is not a scene, and getScene() must go on returning null.
  group->setScene(group);
  EXPECT_EQ(group->getScene(), nullptr) << "a group is no scene";
  ASSERT_TRUE(mScene->insertChild(group, ~0u));
  EXPECT_EQ(group->getScene(), mScene);
  // The leaf was never inserted into the scene directly; it gets its scene through the group above
  // it.
  EXPECT_EQ(leaf->getScene(), mScene);
  EXPECT_EQ(mScene->getScene(), mScene);
  mScene->removeChild(*group, false);
  EXPECT_EQ(leaf->getScene(), nullptr);
  // The group was taken out alive, so the fixture's scene no longer ends it or its leaf.
  group->destroy();
}

// Children swapped between a group of the scene and a free group change scenes with their
// subtrees: those that left are no longer updated (and may end), those that came are.
TEST_F(OvSceneNodeTest, SwappedChildrenChangeScenesWithTheirSubtrees)
{
  OvGroupNode* inScene = OvGroupNode::create();
  ASSERT_TRUE(mScene->insertChild(inScene, ~0u));
  OvTimedNode* leaving = OvTimedNode::make();
  OvGroupNode* leavingGroup = OvGroupNode::create();
  // This node sits one level below the child that is swapped, so it shows whether the change of
  // scene reaches the whole subtree.
  OvTimedNode* leavingBelow = OvTimedNode::make();
  ASSERT_TRUE(leavingGroup->insertChild(leavingBelow, ~0u));
  ASSERT_TRUE(inScene->insertChild(leaving, ~0u));
  ASSERT_TRUE(inScene->insertChild(leavingGroup, ~0u));
  OvGroupNode* free = OvGroupNode::create();
  OvTimedNode* coming = OvTimedNode::make();
  ASSERT_TRUE(free->insertChild(coming, ~0u));

  inScene->swap(free);
  for (const OvTimedNode* node : {leaving, leavingBelow}) {
    EXPECT_EQ(node->getScene(), nullptr);
    EXPECT_FALSE(mScene->isUpdatableNodeRegistered(node));
  }
  EXPECT_EQ(coming->getScene(), mScene);
  EXPECT_TRUE(mScene->isUpdatableNodeRegistered(coming));
  // After the swap this group holds the nodes that left, and they end with it. The update below
  // would run into a destroyed node if the scene still listed one of them.
  free->destroy();
  mUpdater->setRealTimeEnabled(false);
  mUpdater->setTime(2.5);
  mUpdater->update();
  EXPECT_EQ(coming->mTimes, std::vector<double>{2.5});
  EXPECT_EQ(mScene->getUpdatableNodes(), std::vector<OvNodeInterface*>{coming});
}

TEST_F(OvSceneNodeTest, OriginMovesTheWorldFrame)
{
  const OvFoundation::OvVec3<double> origin(10.0, -2.0, 3.0);
  mScene->setOrigin(origin);
  // The world frame moves opposite to the origin: (10, -2, 3) gives a translation of (-10, 2, -3).
  // A leaf without a position of its own takes over the same shift.
  EXPECT_EQ(mScene->getWorldFrame().getTranslation()[0], -10.0);
  EXPECT_EQ(mScene->getWorldFrame().getTranslation()[1], 2.0);
  EXPECT_EQ(mScene->getWorldFrame().getTranslation()[2], -3.0);
  OvNode* leaf = OvNode::create();
  ASSERT_TRUE(mScene->insertChild(leaf, 0));
  EXPECT_EQ(leaf->getWorldFrame().getTranslation()[0], -10.0);
}

TEST_F(OvSceneNodeTest, PausedUpdaterStopsItsTaskAndAMissingManagerIsMadeOnDemand)
{
  mUpdater->pause();
  EXPECT_TRUE(mUpdater->isPaused());
  // Naming the base class reads the flag of the task itself, even if a derived class has an
  // isEnabled() of its own.
  EXPECT_FALSE(mUpdater->OvFoundation::OvUpdatable::isEnabled());
  mUpdater->resume();
  EXPECT_FALSE(mUpdater->isPaused());
  EXPECT_TRUE(mUpdater->OvFoundation::OvUpdatable::isEnabled());

  const unsigned before = OvSceneEngine::get()->getNbTasks();
  // From here on the test leaves mUpdater alone and works with the engine and the new manager.
  OvSceneEngine::get()->removeSceneManager(mScene);
  EXPECT_EQ(OvSceneEngine::get()->getNbTasks(), before - 1);
  OvSceneManager* made = OvSceneEngine::get()->editSceneManager(mScene);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getScene(), mScene);
  EXPECT_EQ(OvSceneEngine::get()->getNbTasks(), before);
  // A second request must find the manager just made instead of adding another.
  EXPECT_EQ(OvSceneEngine::get()->editSceneManager(mScene), made);
}
