/*
 * Exercises chains of shape modifiers hanging below a root: connecting, moving, refusing,
 * evaluating and destroying them, then saving and loading them in the K3 and K4 formats. A
 * modifier connected at a slot goes in above what the slot already held, and the reference,
 * evaluation and destruction then run down that chain. Several stream tests save a small graph to
 * memory, edit the saved text into a case worth testing, load it again and check what is linked
 * and what is still alive. Static counters in two helper classes carry that evidence, so a test
 * must destroy what it makes. The closing tests compare the registered type and its reflected
 * constructors with expected rows.
 */
#include "SceneGraphPackage/OvModifier.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvShapeCommand.h"

#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using OvGraphics::OvShapeCommand;
using OvScene::OvShapeModifier;

namespace {

// Brings the engine up before the first test and down after the last one. The test framework takes
// ownership of the instance registered below, so nothing here deletes it.
class OvSceneToolsEnvironment : public ::testing::Environment
{
public:
  void SetUp() override
  {
    // Must run before a test touches a type or a stream. Work done at namespace scope happens
    // earlier than this call, so it cannot count on a running engine.
    OvFoundation::Engine::initialize();
    // RTLD_NOLOAD means that no library gets loaded here: dlopen finds only what is already in the
    // process, and RTLD_NODELETE then keeps it mapped until the process ends. A null result just
    // means that the library is not loaded, so the results are ignored. The loop follows
    // initialize() so that a driver loaded by that call is found too.
    for (const char* name : {"swrast_dri.so", "kms_swrast_dri.so", "libgallium_dri.so"})
      dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
  void TearDown() override { OvFoundation::Engine::finalize(); }
};

::testing::Environment* const gSceneToolsEnvironment = ::testing::AddGlobalTestEnvironment(new OvSceneToolsEnvironment);

// A pass-through modifier that counts its live instances and its evaluations.
class OvCountedModifier : public OvShapeModifier
{
public:
  OvCountedModifier() { ++msLive; }
  // Counts first and then defers to the base class, so the answer is that of an ordinary modifier.
  // The count is kept per instance, which lets a test tell which links of a chain an evaluation
  // reached.
  const OvShapeCommand* evaluateModified(const OvScene::OvNodeRendererContext* context) override
  {
    ++mEvaluations;
    return OvShapeModifier::evaluateModified(context);
  }
  int mEvaluations = 0;
  // Shared by all instances and carried from test to test. The fixture expects it to be back at
  // zero after each test.
  static int msLive;

protected:
  // Protected, so a test cannot put an instance on the stack or delete it directly; it has to go
  // through destroy() or be ended by the chain that holds it.
  ~OvCountedModifier() override { --msLive; }
};
int OvCountedModifier::msLive = 0;

// A root object that counts its live instances, with a type of its own while a scope lives.
class OvCountedObject : public OvFoundation::OvObject
{
public:
  OvCountedObject()
  {
    ++msLive;
    // Goes up and never comes down, unlike msLive. The pair tells an object that was made and then
    // destroyed from one that was never made.
    ++msMade;
  }
  // Dereferences msTestType, which is null outside a type scope, so an instance may be asked for
  // its type only while an OvCountedObjectTypeScope lives.
  const OvFoundation::OvType& getObjectType() const override { return *msTestType; }
  static int msLive;
  static int msMade;
  static OvFoundation::OvType* msTestType;

protected:
  ~OvCountedObject() override { --msLive; }
};
int OvCountedObject::msLive = 0;
int OvCountedObject::msMade = 0;
OvFoundation::OvType* OvCountedObject::msTestType = nullptr;

// Registers the counted object's type for as long as the scope lives. Declare it before the
// objects and streams that use it, so that it is destroyed after them. Two scopes must not
// overlap, since both write the same static pointer.
class OvCountedObjectTypeScope
{
public:
  OvCountedObjectTypeScope()
  {
    OvCountedObject::msTestType = new OvFoundation::OvType(
        "OvCountedObject", const_cast<OvFoundation::OvType*>(&OvFoundation::OvObject::getType()), 0);
    // The factory is what allows a load to build the object from a record that names its class.
    // Instances made this way pass through the counting constructor like those made by hand.
    OvCountedObject::msTestType->setObjectFactoryMethod(
        []() -> OvFoundation::OvObject* { return new OvCountedObject; });
  }
  ~OvCountedObjectTypeScope()
  {
    // The type goes first and the pointer is cleared after it, so that no dangling type stays
    // reachable between two scopes.
    delete OvCountedObject::msTestType;
    OvCountedObject::msTestType = nullptr;
  }
};

using OvFoundation::Testing::loadFromMemory;
using OvFoundation::Testing::saveToMemory;

// Turns the first modifier record of a K3 text file into a version 1 record whose reference
// node field, first, holds `field`.
bool giveReferenceNodeField(std::string& text, const std::string& field)
{
  // Finds the first record only, and expects its slot to be empty: with a nested modifier, the
  // first footer found after the header would be the nested one's. Returns false when a piece is
  // missing, at which point the header may already be rewritten, so callers stop on false.
  const std::size_t header = text.find("<OvShapeModifier.2");
  if (header == std::string::npos)
    return false;
  // The tag is 18 characters long before and after, so the text keeps its length. The same holds
  // for the two replacements of 20 characters below, which is why positions found before them stay
  // valid.
  text.replace(header, 18, "<OvShapeModifier.1");
  const std::size_t footer = text.find("</OvShapeModifier.2>", header);
  const std::size_t version = text.find("<OvShapeModifier>\n2\n", header);
  const std::size_t slot = text.find("<slot>", header);
  if (footer == std::string::npos || version == std::string::npos || slot == std::string::npos)
    return false;
  text.replace(footer, 20, "</OvShapeModifier.1>");
  text.replace(version, 20, "<OvShapeModifier>\n1\n");
  // Inserted last because it is the one edit that changes the length. It lands right before the
  // slot field, which makes the reference node the first field of the record.
  text.insert(slot, "<referenceNode>\n" + field + "\n</referenceNode>\n");
  return true;
}

class OvModifierTest : public ::testing::Test
{
protected:
  // Catches counted modifiers that a test, or the chain it destroyed, left alive. Plain
  // OvShapeModifier instances are not counted.
  void TearDown() override { EXPECT_EQ(OvCountedModifier::msLive, 0); }
  // Its contents do not matter here: the tests compare its address, through mCommand, to see that
  // the same command comes back.
  OvShapeCommand mShape;
  const OvShapeCommand* mCommand = &mShape;
};

} // namespace

// Covers the state that the other tests start from: one slot, no modifier in it, no parent and no
// reference. A null context is enough, both here and in the other evaluations of these tests.
TEST_F(OvModifierTest, NewRootHasOneEmptySlotAndEvaluatesToItsReference)
{
  OvShapeModifier* root = new OvShapeModifier;
  EXPECT_EQ(root->getNbModifiedSlots(), 1u);
  ASSERT_EQ(root->getModifiedSlots().size(), 1u);
  EXPECT_EQ(root->getModifier(0), nullptr);
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(root->getReferenceNode(), nullptr);
  EXPECT_EQ(root->evaluateModified(nullptr), nullptr);
  root->setReference(mCommand);
  EXPECT_EQ(root->evaluateModified(nullptr), mCommand);
  // Setting the reference also fills the command of the empty slot, so an evaluation with nothing
  // connected answers the reference itself.
  EXPECT_EQ(root->getModifiedSlots()[0].first, mCommand);
  root->destroy();
}

// Connecting m1 gives root -> m1, and connecting m2 at the same slot gives root -> m2 -> m1: the
// newcomer takes the slot and the former occupant moves below it.
TEST_F(OvModifierTest, ConnectingAtSlotZeroPutsTheNewestDirectlyUnderTheRoot)
{
  OvShapeModifier* root = new OvShapeModifier;
  root->setReference(mCommand);
  OvCountedModifier* m1 = new OvCountedModifier;
  OvCountedModifier* m2 = new OvCountedModifier;
  EXPECT_TRUE(root->connectModifier(m1, 0));
  EXPECT_TRUE(root->connectModifier(m2, 0));
  EXPECT_EQ(root->getModifier(0), m2);
  EXPECT_EQ(m2->getModifier(0), m1);
  EXPECT_EQ(m2->getParent(), root);
  EXPECT_EQ(m1->getParent(), m2);
  // Checked before the first evaluation: the reference is handed down while connecting, not later
  // when the chain is evaluated.
  EXPECT_EQ(m2->getReference(), mCommand);
  EXPECT_EQ(m1->getReference(), mCommand);
  EXPECT_EQ(root->evaluateModified(nullptr), mCommand);
  // One evaluation of the root passes once through each link, so both counts are exactly 1.
  EXPECT_EQ(m1->mEvaluations, 1);
  EXPECT_EQ(m2->mEvaluations, 1);

  // Removing M2 leaves M1 below it; the root answers its own reference again.
  EXPECT_TRUE(root->removeModifier(m2));
  EXPECT_EQ(root->getModifier(0), nullptr);
  EXPECT_EQ(root->getModifiedSlots()[0].first, mCommand);
  EXPECT_EQ(m2->getParent(), nullptr);
  // The removed modifier loses the reference that it had from the root but keeps its own child, so
  // the piece taken out is still a chain.
  EXPECT_EQ(m2->getReference(), nullptr);
  EXPECT_EQ(m2->getModifier(0), m1);
  EXPECT_EQ(m1->getParent(), m2);
  EXPECT_EQ(root->evaluateModified(nullptr), mCommand);
  // Still 1 after a second evaluation of the root, which shows that the removed chain is no longer
  // entered.
  EXPECT_EQ(m1->mEvaluations, 1);
  // The index is looked up among a holder's own slots: -1 means not connected here, while m1 sits
  // in slot 0 of m2.
  EXPECT_EQ(root->getModifiedSlotIndex(m2), -1);
  EXPECT_EQ(m2->getModifiedSlotIndex(m1), 0);

  root->destroy();
  // The root no longer holds the removed chain, so both counted modifiers outlive it. Destroying
  // m2 then takes m1 along, which TearDown confirms.
  EXPECT_EQ(OvCountedModifier::msLive, 2);
  m2->destroy();
}

// Each refused call has to leave the whole chain untouched, since the following rows run against
// the same objects and would otherwise start from a different graph.
TEST_F(OvModifierTest, RefusedConnectionsAndRemovalsChangeNothing)
{
  // root -> a -> b
  OvShapeModifier* root = new OvShapeModifier;
  root->setReference(mCommand);
  OvCountedModifier* a = new OvCountedModifier;
  OvCountedModifier* b = new OvCountedModifier;
  OvCountedModifier* loose = new OvCountedModifier;
  // The lower one is connected first, because each connection at slot 0 goes in directly below the
  // root: b, then a above it, gives root -> a -> b.
  ASSERT_TRUE(root->connectModifier(b, 0));
  ASSERT_TRUE(root->connectModifier(a, 0));

  struct Case
  {
    const char* name;
    OvShapeModifier* holder;
    OvShapeModifier* modifier;
    unsigned slot;
  };
  // The root has a single slot, so index 1 is already out of range. The last three rows would
  // close a loop, of one, two and three links, in which evaluation and destruction would not end.
  const Case connections[] = {
      {"null modifier", root, nullptr, 0}, {"slot out of range", root, loose, 1}, {"below itself", a, a, 0},
      {"below its child", a, root, 0},     {"below its grandchild", b, root, 0},
  };
  for (const Case& c : connections) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.holder->connectModifier(c.modifier, c.slot));
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(root->getModifier(0), a);
    EXPECT_EQ(a->getModifier(0), b);
    EXPECT_EQ(b->getModifier(0), nullptr);
    EXPECT_EQ(loose->getParent(), nullptr);
  }

  // Removal looks only at the holder's own slots. The root therefore refuses b, which is in its
  // chain but is connected to a.
  const struct
  {
    const char* name;
    OvShapeModifier* holder;
    OvShapeModifier* modifier;
  } removals[] = {{"null", root, nullptr}, {"not connected", root, loose}, {"connected deeper", root, b}};
  for (const auto& c : removals) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.holder->removeModifier(c.modifier));
    EXPECT_EQ(root->getModifier(0), a);
    EXPECT_EQ(a->getModifier(0), b);
  }
  EXPECT_EQ(root->getModifiedSlotIndex(nullptr), -1);
  EXPECT_EQ(root->getModifiedSlotIndex(loose), -1);

  // Takes a and b with it. The loose modifier was refused everywhere and belongs to nobody, so it
  // needs a destroy of its own.
  root->destroy();
  loose->destroy();
}

// A modifier has one parent at a time. Connecting it to a second root has to empty its slot in the
// first, or two roots would both hold it and destroy it twice.
TEST_F(OvModifierTest, ModifierConnectedElsewhereIsRemovedThereFirst)
{
  OvShapeModifier* first = new OvShapeModifier;
  OvShapeModifier* second = new OvShapeModifier;
  second->setReference(mCommand);
  OvCountedModifier* m = new OvCountedModifier;
  OvCountedModifier* below = new OvCountedModifier;
  ASSERT_TRUE(first->connectModifier(m, 0));
  ASSERT_TRUE(m->connectModifier(below, 0));

  EXPECT_TRUE(second->connectModifier(m, 0));
  EXPECT_EQ(first->getModifier(0), nullptr);
  EXPECT_EQ(second->getModifier(0), m);
  EXPECT_EQ(m->getParent(), second);
  EXPECT_EQ(m->getModifier(0), below);
  // The move reaches below the moved modifier: its child receives the reference of the new root,
  // although it was connected before that root was involved.
  EXPECT_EQ(below->getReference(), mCommand);

  // Connecting a modifier again at its own slot keeps the chain as it is.
  EXPECT_TRUE(second->connectModifier(m, 0));
  EXPECT_EQ(second->getModifier(0), m);
  EXPECT_EQ(m->getModifier(0), below);

  // Destroying the first root no longer reaches the moved chain.
  first->destroy();
  // The count of 2 covers m and below, which now belong to the second root and end with it.
  EXPECT_EQ(OvCountedModifier::msLive, 2);
  second->destroy();
}

// With root -> middle -> bottom, ending the middle one works in both directions: upwards it clears
// the slot that held it, so the root keeps no dangling pointer, and downwards it ends bottom.
TEST_F(OvModifierTest, DestroyingAConnectedModifierEmptiesItsSlotAndDestroysItsChain)
{
  OvShapeModifier* root = new OvShapeModifier;
  OvCountedModifier* middle = new OvCountedModifier;
  OvCountedModifier* bottom = new OvCountedModifier;
  ASSERT_TRUE(root->connectModifier(bottom, 0));
  ASSERT_TRUE(root->connectModifier(middle, 0));
  middle->destroy();
  EXPECT_EQ(root->getModifier(0), nullptr);
  // Checked before the root is destroyed, so the zero is the work of middle->destroy() alone.
  EXPECT_EQ(OvCountedModifier::msLive, 0);
  root->destroy();
}

// Runs each of its tests once per stream class while keeping the TearDown check of the base
// fixture. TypeParam names the stream of the current run.
template <class Stream> class OvModifierStreamTest : public OvModifierTest
{
};
// One binary and two text streams. The tests that edit the saved text name a text stream
// themselves instead of using this list.
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream, OvFoundation::OvK4TextStream>
    OvModifierStreams;
TYPED_TEST_SUITE(OvModifierStreamTest, OvModifierStreams);

TYPED_TEST(OvModifierStreamTest, EmptyRootStreamsAnEmptySlotAndReadsBackNothing)
{
  OvShapeModifier* root = new OvShapeModifier;
  const std::string bytes = saveToMemory<TypeParam>(root);
  OvShapeModifier* copy = OvShapeModifier::cast(loadFromMemory<TypeParam>(bytes));
  // The load answers a plain object. The cast gives null for another class, so this assertion
  // covers both a failed load and a wrong type.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getModifier(0), nullptr);
  EXPECT_EQ(copy->getParent(), nullptr);
  root->destroy();
  copy->destroy();
}

// Builds root -> m2 -> m1 and checks on the copy that both parent pointers are restored and that
// the chain stops after two links. The modifiers carry no mark, so what is compared is the shape
// of the chain and not which one is which.
TYPED_TEST(OvModifierStreamTest, ChainRoundTripsBelowTheRoot)
{
  OvShapeModifier* root = new OvShapeModifier;
  OvShapeModifier* m1 = new OvShapeModifier;
  OvShapeModifier* m2 = new OvShapeModifier;
  ASSERT_TRUE(root->connectModifier(m1, 0));
  ASSERT_TRUE(root->connectModifier(m2, 0));
  const std::string bytes = saveToMemory<TypeParam>(root);
  OvShapeModifier* copy = OvShapeModifier::cast(loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(copy, nullptr);
  const OvShapeModifier* first = copy->getModifier(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getParent(), copy);
  ASSERT_NE(first->getModifier(0), nullptr);
  EXPECT_EQ(first->getModifier(0)->getParent(), first);
  EXPECT_EQ(first->getModifier(0)->getModifier(0), nullptr);
  root->destroy();
  copy->destroy();
}

TEST_F(OvModifierTest, StreamedSlotOfAnotherClassIsDestroyed)
{
  // Declared first so that it outlives the counted objects, the one made by the load included.
  OvCountedObjectTypeScope scope;
  OvShapeModifier* root = new OvShapeModifier;
  OvShapeModifier* inner = new OvShapeModifier;
  ASSERT_TRUE(root->connectModifier(inner, 0));
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(root);
  root->destroy();
  OvCountedObject* counted = new OvCountedObject;
  std::string other = saveToMemory<OvFoundation::OvK3TextStream>(counted);
  counted->destroy();
  // The record of the inner modifier is replaced by the counted object's record.
  const std::string innerBegin = "<OvShapeModifier.2 def=\" 2 \"", innerEnd = "</OvShapeModifier.2>";
  const std::size_t begin = text.find(innerBegin);
  ASSERT_NE(begin, std::string::npos);
  const std::size_t end = text.find(innerEnd, begin);
  ASSERT_NE(end, std::string::npos);
  const std::size_t otherBegin = other.find("<OvCountedObject.0");
  const std::size_t otherEnd = other.find("</OvCountedObject.0>");
  ASSERT_NE(otherBegin, std::string::npos);
  ASSERT_NE(otherEnd, std::string::npos);
  std::string record = other.substr(otherBegin, otherEnd + std::string("</OvCountedObject.0>").size() - otherBegin);
  const std::size_t identifier = record.find("def=\" 1 \"");
  ASSERT_NE(identifier, std::string::npos);
  // Saved alone, the counted object is number 1, which the root already has in the target file. It
  // takes over number 2 from the record it replaces.
  record.replace(identifier, 9, "def=\" 2 \"");
  text.replace(begin, end + innerEnd.size() - begin, record);

  const int made = OvCountedObject::msMade;
  OvShapeModifier* copy = OvShapeModifier::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(copy, nullptr);
  // One more object made and none alive means that the load did build the foreign object and then
  // ended it. A record that was merely skipped would leave the made count unchanged.
  EXPECT_EQ(OvCountedObject::msMade, made + 1);
  EXPECT_EQ(copy->getModifier(0), nullptr);
  EXPECT_EQ(OvCountedObject::msLive, 0);
  copy->destroy();
}

// In a K4 file, a slot naming an object of another class drops it, and a reference node of an
// older record that no other reader takes is ended with the load (the modifier then holds
// none): nothing is left that nobody holds.
// A file whose child modifier names the root in its slot: the root then refuses the child,
// which holds it. The root leaves the child, which is ended (by the K4 load when it ends);
// the root comes back whole, without a parent.
TEST_F(OvModifierTest, ASlotThatLoopsBackLeavesTheRootAndNothingThatNobodyHolds)
{
  OvShapeModifier* root = new OvShapeModifier;
  ASSERT_TRUE(root->connectModifier(new OvShapeModifier, 0));
  std::string k3 = saveToMemory<OvFoundation::OvK3TextStream>(root);
  // Both formats are saved before the root is destroyed; each block below edits and loads its own
  // text.
  std::string k4 = saveToMemory<OvFoundation::OvK4TextStream>(root);
  root->destroy();

  {
    SCOPED_TRACE("K3");
    // The child, defined inside the root's slot, names the root (identifier 1).
    const std::size_t child = k3.find("<OvShapeModifier.2 def=\" 2 \"");
    ASSERT_NE(child, std::string::npos) << k3;
    // The child's slot is empty, so the first "null" after the start of its record is the slot's
    // value. Replacing it with a use of identifier 1 closes the loop root -> child -> root.
    const std::size_t null = k3.find("null", child);
    ASSERT_NE(null, std::string::npos) << k3;
    k3.replace(null, 4, "<OvShapeModifier.2 use=\" 1 \" >\n</OvShapeModifier.2>");
    OvShapeModifier* copy = OvShapeModifier::cast(loadFromMemory<OvFoundation::OvK3TextStream>(k3));
    ASSERT_NE(copy, nullptr) << k3;
    EXPECT_EQ(copy->getModifier(0), nullptr);
    EXPECT_EQ(copy->getParent(), nullptr) << "the refused modifier is left alive, holding the root";
    copy->destroy();
  }
  {
    SCOPED_TRACE("K4");
    // The child's data come first; the root is object 0.
    ASSERT_TRUE(OvFoundation::Testing::setK4Field(k4, "slot", "0")) << k4;
    // Receives the objects still living after the load, apart from the one returned. An empty list
    // therefore means that nothing was left behind.
    std::vector<const OvFoundation::OvObject*> alive;
    OvShapeModifier* copy = OvShapeModifier::cast(loadFromMemory<OvFoundation::OvK4TextStream>(k4, alive));
    ASSERT_NE(copy, nullptr) << k4;
    EXPECT_EQ(copy->getModifier(0), nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_TRUE(alive.empty()) << "the refused modifier is left alive";
    copy->destroy();
  }
}

// In a K4 file, a shape node's modifier whose child names it in its slot, the child's data
// first: the child takes the modifier, which then refuses the child and leaves it. The modifier,
// held by nobody then, is the node's when the node's field names it next; nothing else is left.
TEST_F(OvModifierTest, AModifierLeftByAChildThatLoopsBackGoesToTheNodeNamingItNext)
{
  OvScene::OvShapeNode* node = OvScene::OvShapeNode::create();
  ASSERT_TRUE(node->editShapeModifier().connectModifier(new OvShapeModifier, 0));
  std::string k4 = saveToMemory<OvFoundation::OvK4TextStream>(node);
  node->destroy();
  const std::string key = "_modifier\":";
  // Field names carry a numbered prefix, as in Raw0_slot, so the key starts at the underscore.
  // Searching from the data section on skips earlier text that might match.
  const std::size_t at = k4.find(key, k4.find("\"Data\":["));
  ASSERT_NE(at, std::string::npos) << k4;
  const std::size_t from = at + key.size();
  // The value runs up to the next comma or closing bracket, so "_modifier":1, would give "1". It
  // is the identifier that the child's slot is then made to name.
  const std::string modifier = k4.substr(from, k4.find_first_of(",]", from) - from);
  // The child's slot is the first of the data.
  ASSERT_TRUE(OvFoundation::Testing::setK4Field(k4, "slot", modifier)) << k4;

  std::vector<const OvFoundation::OvObject*> alive;
  OvScene::OvShapeNode* copy =
      dynamic_cast<OvScene::OvShapeNode*>(loadFromMemory<OvFoundation::OvK4TextStream>(k4, alive));
  ASSERT_NE(copy, nullptr) << k4;
  ASSERT_EQ(alive.size(), 1u) << "only the node's modifier is left";
  // Compared by address: the surviving modifier must be the very one that the node holds, not a
  // second one beside it.
  EXPECT_EQ(alive[0], &copy->getShapeModifier()) << "the modifier read is not the node's";
  EXPECT_EQ(copy->getShapeModifier().getModifier(0), nullptr);
  EXPECT_EQ(copy->getShapeModifier().getParent(), nullptr);
  copy->destroy();
}

TEST_F(OvModifierTest, AK4RecordLeavesNothingThatNobodyHolds)
{
  OvCountedObjectTypeScope scope;
  OvShapeModifier* root = new OvShapeModifier;
  // Saved once; each row edits its own copy, so one row's changes do not show in the next.
  const std::string bytes = saveToMemory<OvFoundation::OvK4TextStream>(root);
  root->destroy();
  struct Row
  {
    const char* name;
    bool olderRecordWithANode;
  };
  for (const Row& row : {Row{"SlotNamingAnotherClass", false}, Row{"ReferenceNodeOfAnOlderRecord", true}}) {
    SCOPED_TRACE(row.name);
    std::string text = bytes;
    if (row.olderRecordWithANode) {
      const std::string version = "\"OvShapeModifier\":{\n\t\t\t\"Version\":2,";
      const std::size_t at = text.find(version);
      ASSERT_NE(at, std::string::npos) << text;
      // The searched text ends in "2,", so its last character but one is the version digit. Only
      // that digit changes, which turns the record into an older one.
      text.replace(at + version.size() - 2, 1, "1");
      const std::string slot = "\"Raw0_slot\":";
      const std::size_t field = text.find(slot);
      ASSERT_NE(field, std::string::npos) << text;
      // Goes in front of the slot field, since the older record has the reference node first. The
      // value 900 is the identifier given to the node added on the next line.
      text.insert(field, "\"Raw9_referenceNode\":900,\n\t\t\t\t");
      ASSERT_TRUE(OvFoundation::Testing::addK4Object(text, "OvNode", "900")) << text;
    } else {
      ASSERT_TRUE(OvFoundation::Testing::addK4Object(text, "OvCountedObject", "900")) << text;
      ASSERT_TRUE(OvFoundation::Testing::setK4Field(text, "slot", "900")) << text;
    }
    const int made = OvCountedObject::msMade;
    std::vector<const OvFoundation::OvObject*> alive;
    OvShapeModifier* copy = OvShapeModifier::cast(loadFromMemory<OvFoundation::OvK4TextStream>(text, alive));
    ASSERT_NE(copy, nullptr) << text;
    EXPECT_EQ(copy->getModifier(0), nullptr);
    EXPECT_EQ(copy->getReferenceNode(), nullptr);
    // The older record adds a node and no counted object, so the made count must not move in that
    // row. Whether the node itself is left over is what the alive list tells.
    EXPECT_EQ(OvCountedObject::msMade, made + (row.olderRecordWithANode ? 0 : 1)) << text;
    EXPECT_EQ(OvCountedObject::msLive, 0);
    // The message is built only when the check fails, that is when the list has an element, so
    // front() is not called on an empty vector.
    EXPECT_TRUE(alive.empty()) << alive.front()->getTypeName() << " is left alive";
    copy->destroy();
  }
}

// A modifier does not own the reference node of its older records, and a load leaves nothing
// owned by nobody: a node, or an object of another kind, defined inside the field alone goes to
// the caller after the roots; a reference to an unknown identifier makes nothing.
TEST_F(OvModifierTest, AReferenceNodeReadForTheModifierAloneIsHandedToTheCallerOrDropped)
{
  OvCountedObjectTypeScope scope;
  // The record of the object, saved alone, under another identifier.
  auto recordOf = [](OvFoundation::OvObject* object, const std::string& className) {
    // Consumes the object passed in: it is destroyed as soon as its text is taken. The checks in
    // here are EXPECT ones because an ASSERT needs a function that returns void.
    std::string text = saveToMemory<OvFoundation::OvK3TextStream>(object);
    object->destroy();
    const std::size_t begin = text.find("<" + className + ".");
    EXPECT_NE(begin, std::string::npos) << text;
    // Reads the tag up to the first blank, so "<OvNode.3 def=" gives "OvNode.3" and the caller
    // need not know the number behind the class name.
    const std::string tag = text.substr(begin + 1, text.find(' ', begin) - begin - 1);
    const std::size_t end = text.find("</" + tag + ">", begin);
    EXPECT_NE(end, std::string::npos) << text;
    // The closing tag is the name plus three characters, "</" and ">", hence the + 3 to include
    // it.
    std::string record = text.substr(begin, end + tag.size() + 3 - begin);
    // An object saved alone is number 1, like the root of the file it goes into. Number 7 is not
    // used there.
    const std::size_t identifier = record.find("def=\" 1 \"");
    if (identifier != std::string::npos)
      record.replace(identifier, 9, "def=\" 7 \"");
    return record;
  };
  struct Row
  {
    const char* name;
    std::string field;
    bool nodeKept;
    int countedLive;
  };
  // The objects made for the first two rows are already destroyed when the array is complete, so
  // the counted objects start from zero alive in the loop.
  const Row rows[] = {
      {"NodeDefinedInTheFieldOnly", recordOf(OvScene::OvNode::create(), "OvNode"), true, 0},
      {"AnotherKindDefinedInTheFieldOnly", recordOf(new OvCountedObject, "OvCountedObject"), false, 1},
      {"UseOfAnUnknownIdentifier", "<OvNode.3 use=\" 4242 \" >\n</OvNode.3>", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvShapeModifier* root = new OvShapeModifier;
    std::string text = saveToMemory<OvFoundation::OvK3TextStream>(root);
    root->destroy();
    ASSERT_TRUE(giveReferenceNodeField(text, row.field)) << text;

    std::stringbuf input(text);
    // Loads through the stream itself because the test needs the whole list of loaded objects, not
    // just the first root.
    OvFoundation::OvK3TextStream stream(&input);
    std::vector<OvFoundation::OvObject*> loaded;
    EXPECT_TRUE(stream.load("", loaded, nullptr)) << text;
    ASSERT_FALSE(loaded.empty()) << text;
    OvShapeModifier* read = OvShapeModifier::cast(loaded[0]);
    ASSERT_NE(read, nullptr);
    // A field that defines an object adds it to the list behind the root, giving 2. A field that
    // only uses an identifier adds nothing, giving 1.
    EXPECT_EQ(loaded.size(), row.field.find("use=") == std::string::npos ? 2u : 1u);
    if (row.nodeKept) {
      ASSERT_EQ(loaded.size(), 2u);
      EXPECT_EQ(static_cast<void*>(read->getReferenceNode()),
                static_cast<void*>(dynamic_cast<OvScene::OvNode*>(loaded[1])));
      // The caller owns the node and may end it first: the modifier then holds none, and
      // connecting or ending its chain reaches no destroyed node (it did, found by fuzzing).
      loaded[1]->destroy();
      // Taken off the list at once, or the loop at the end would destroy the node a second time.
      loaded.pop_back();
      EXPECT_EQ(read->getReferenceNode(), nullptr);
      EXPECT_TRUE(read->connectModifier(new OvShapeModifier, 0));
    } else {
      EXPECT_EQ(read->getReferenceNode(), nullptr);
    }
    // The foreign object is still alive at this point, held by the list alone. It ends in the loop
    // below, after which the count must be zero.
    EXPECT_EQ(OvCountedObject::msLive, row.countedLive);
    for (OvFoundation::OvObject* object : loaded)
      object->destroy();
    EXPECT_EQ(OvCountedObject::msLive, 0);
  }
}

// A node that a modifier's reference node field alone defines stays nobody's when a later
// record names it where another kind of object belongs (a shape's geometry or shader): that
// field drops it, and the load still hands it to the caller.
TEST_F(OvModifierTest, AReferenceNodeNamedLaterWhereItDoesNotBelongStillGoesToTheCaller)
{
  const char* const fields[] = {"geometry", "shader"};
  for (const char* field : fields) {
    SCOPED_TRACE(field);
    OvShapeModifier* root = new OvShapeModifier;
    // Saved as a second root behind the modifier, so its record comes later in the file than the
    // node defined in the modifier's field.
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    std::stringbuf output;
    {
      // The braces end the stream before its buffer is read.
      OvFoundation::OvK3TextStream stream(&output);
      ASSERT_TRUE(stream.save("", std::vector<const OvFoundation::OvObject*>{root, shape}));
    }
    root->destroy();
    shape->destroy();
    std::string text = output.str();
    OvScene::OvNode* node = OvScene::OvNode::create();
    std::string record = saveToMemory<OvFoundation::OvK3TextStream>(node);
    node->destroy();
    const std::size_t begin = record.find("<OvNode.");
    const std::size_t end = record.rfind("</OvNode.");
    ASSERT_NE(begin, std::string::npos) << record;
    ASSERT_NE(end, std::string::npos) << record;
    // Cuts from the opening tag to the end of the last closing OvNode tag, whatever number follows
    // the class name there.
    record = record.substr(begin, record.find('>', end) + 1 - begin);
    const std::size_t identifier = record.find("def=\" 1 \"");
    ASSERT_NE(identifier, std::string::npos) << record;
    record.replace(identifier, 9, "def=\" 7 \"");
    ASSERT_TRUE(giveReferenceNodeField(text, record)) << text;
    const std::string open = std::string("<") + field + ">\nnull\n";
    // The search starts at the shape node's record, so the field found is the shape's. An empty
    // field reads "<geometry>", then "null" on its own line.
    const std::size_t named = text.find(open, text.find("<OvShapeNode."));
    ASSERT_NE(named, std::string::npos) << text;
    // Names the node by identifier 7, which the modifier's record has defined by then. The use
    // therefore refers back to an existing object and does not create one.
    text.replace(named, open.size(), std::string("<") + field + ">\n<OvNode.3 use=\" 7 \" >\n</OvNode.3>\n");

    std::stringbuf input(text);
    OvFoundation::OvK3TextStream stream(&input);
    std::vector<OvFoundation::OvObject*> loaded;
    EXPECT_TRUE(stream.load("", loaded, nullptr)) << text;
    // The two roots come in the order they were saved and the node that nobody owns follows them,
    // which is why it is looked for at index 2.
    ASSERT_EQ(loaded.size(), 3u) << text;
    OvShapeModifier* read = OvShapeModifier::cast(loaded[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(OvScene::OvShapeNode::cast(loaded[1]), nullptr);
    ASSERT_NE(dynamic_cast<OvScene::OvNode*>(loaded[2]), nullptr);
    EXPECT_EQ(static_cast<void*>(read->getReferenceNode()),
              static_cast<void*>(dynamic_cast<OvScene::OvNode*>(loaded[2])));
    for (OvFoundation::OvObject* object : loaded)
      object->destroy();
  }
}

namespace {
using namespace OvGraphics::Testing;
// Two constructors are expected, one without parameters and one that takes a node. The constructor
// test at the end relies on this count and on the number of parameters.
const std::vector<OvClassRows> gModifierRows = {
    {"OvShapeModifier",
     "OvObject",
     2,
     true,
     {constructor({}, typeid(OvShapeModifier*), "OvModifier"),
      constructor({&typeid(OvScene::OvNodeInterface*)}, typeid(OvShapeModifier*), "OvModifier")},
     {},
     {}},
};
class OvModifierRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvModifierRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// Makes one test per row, named by classRowsName, so another class is covered by adding a row.
INSTANTIATE_TEST_SUITE_P(Modifiers, OvModifierRegistrationTest, ::testing::ValuesIn(gModifierRows), classRowsName);

// The reflected constructor of a node takes an empty field (no reference node) or a node; an
// object of another class, or a value that is no object, makes nothing.
TEST(OvModifierConstructorTest, TheNodeConstructorTakesNothingOrANode)
{
  OvFoundation::OvType::OvNamedMethodVector constructors;
  ASSERT_EQ(OvShapeModifier::getType().getConstructors(constructors), 2u);
  const OvFoundation::OvMethod* withNode = nullptr;
  // Picks the constructor by its number of parameters, so the test does not depend on the order of
  // registration.
  for (const auto& constructor : constructors)
    if (constructor.second->getNbParameters() == 1)
      withNode = constructor.second;
  ASSERT_NE(withNode, nullptr);
  // The rows below hold plain pointers to these two objects, so both have to live until the loop
  // is over.
  OvScene::OvNode* node = OvScene::OvNode::create();
  OvShapeModifier* other = new OvShapeModifier;
  const struct
  {
    const char* name;
    OvFoundation::OvField argument;
    bool created;
    OvScene::OvNodeInterface* referenceNode;
  } rows[] = {
      {"an empty field", OvFoundation::OvField(), true, nullptr},
      {"a node", OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(node)), true, node},
      {"a modifier", OvFoundation::OvField(static_cast<OvFoundation::OvObject*>(other)), false, nullptr},
      {"an integer", OvFoundation::OvField(3), false, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts with a marker value so that a refused call can be seen to leave the result alone,
    // rather than clearing it or writing half an answer.
    OvFoundation::OvField result(std::string("kept"));
    // A constructor has no object to be called on, hence the null first argument.
    ASSERT_EQ(withNode->invoke(nullptr, result, {row.argument}), row.created);
    if (!row.created) {
      EXPECT_EQ(result, OvFoundation::OvField(std::string("kept")));
      continue;
    }
    OvShapeModifier* made = OvShapeModifier::cast(result.toOvObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getReferenceNode(), row.referenceNode);
    EXPECT_EQ(made->getNbModifiedSlots(), 1u);
    EXPECT_EQ(made->getModifier(0), nullptr);
    // Ends the new modifier before the node that it refers to, which is destroyed after the loop.
    made->destroy();
  }
  other->destroy();
  node->destroy();
}
