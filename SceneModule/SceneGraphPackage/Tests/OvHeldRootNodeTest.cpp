#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvHeldRootNode.h"

#include <functional>
#include <string>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvHeldRootNodeTestCases {

using namespace OvScene;

// What the owner's hook does once the held root has ended.
enum OvHookAction
{
  eNoHook,
  eHookDoesNothing,
  eHookHoldsTheEndingNode,
  eHookHoldsAnotherNode,
};

// A held group ends by destroy (after one of its children, in one case): afterwards the
// holder holds null or the other node, never the one that ended, and the hook ran once, for
// the end of the held root only.
TEST(OvHeldRootNodeTest, EndingRootIsLetGoOfWhateverTheHookDoes)
{
  struct Case
  {
    const char* name;
    OvHookAction action;
    bool childEnds;
    unsigned calls;
    bool holdsOther;
  };
  const Case cases[] = {
      {"no hook", eNoHook, false, 0, false},
      {"a hook that does nothing", eHookDoesNothing, false, 1, false},
      {"a hook that holds the ending node again", eHookHoldsTheEndingNode, false, 1, false},
      {"a hook that holds another node", eHookHoldsAnotherNode, false, 1, true},
      {"a child of the root ends first", eHookHoldsAnotherNode, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* root = OvGroupNode::create();
    OvNode* child = OvNode::create();
    ASSERT_TRUE(root->insertChild(child, 0));
    OvNode* other = OvNode::create();
    unsigned calls = 0;
    OvHeldRootNode* heldPointer = nullptr;
    OvHeldRootNode::OvEndedHook hook;
    if (c.action != eNoHook)
      hook = [&]() {
        ++calls;
        if (c.action == eHookHoldsTheEndingNode)
          heldPointer->set(root);
        else if (c.action == eHookHoldsAnotherNode)
          heldPointer->set(other);
      };
    OvHeldRootNode held(hook);
    heldPointer = &held;
    held.set(root);
    EXPECT_EQ(held.get(), root);
    if (c.childEnds) {
      child->destroy();
      EXPECT_EQ(held.get(), root);
      EXPECT_EQ(calls, 0u);
    }
    root->destroy();
    EXPECT_EQ(held.get(), c.holdsOther ? static_cast<OvNodeInterface*>(other) : nullptr);
    EXPECT_EQ(calls, c.calls);
    // Whatever it holds now is alive: ending it is heard too.
    other->destroy();
    EXPECT_EQ(held.get(), nullptr);
  }
}

// Modifications other than an end change nothing; a holder that ends first leaves the
// root's signal, so the root's later end reaches nobody.
TEST(OvHeldRootNodeTest, OtherModificationsKeepTheRootAndTheHolderMayEndFirst)
{
  OvNode* root = OvNode::create();
  unsigned calls = 0;
  {
    OvHeldRootNode held([&]() { ++calls; });
    held.set(root);
    root->setName("renamed");
    held.rootModified(root, OvFoundation::eAttributeModified, "Name", 0);
    EXPECT_EQ(held.get(), root);
    held.set(root);
    EXPECT_EQ(held.get(), root) << "the same root again";
  }
  EXPECT_TRUE(root->getModifiedSignal().hasNoEntries());
  root->destroy();
  EXPECT_EQ(calls, 0u);
}

} // namespace OvHeldRootNodeTestCases
