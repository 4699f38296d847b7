/*
 * Checks how four node decorators appear to reflection. One table drives both a comparison of
 * their registered members and a test that makes each decorator by name on a shared node. Two
 * further tests work on the animation decorator through fields, by method name and through its
 * "Sequences" container, and follow who owns a sequence after each call. Inside these tests the
 * list of sequences carries over from step to step, so the expected counts and indices hold only
 * in the order written.
 */
#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvAnimationDecorator.h"
#include "SceneGraphPackage/OvAttributeDecorator.h"
#include "ScenePassPackage/OvClipDecorator.h"
#include "SceneGraphPackage/OvControllerDecorator.h"

#include "AnimationPackage/OvSequence.h"
#include "FieldPackage/OvField.h"
#include "ViewPackage/OvClipCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvFoundation::OvSequence;
using OvScene::OvNodeDecorator;
using OvScene::OvNodeInterface;

namespace {

// The table feeds both the parameterised suite and the factory test below, so a new row is covered
// by both. Argument types are given as typeid pointers and the last typeid is the result:
// "insertSequence" has none, while "setSequence" and "removeSequence" return a sequence. The
// "Sequences" row names its getter, setter, editor, counter, inserter and remover in that order;
// "Activated" stops after the setter.
const std::vector<OvClassRows> gDecoratorRows = {
    {"OvAnimationDecorator",
     "OvNodeDecorator",
     0,
     true,
     {method("getNbSequences", {}, typeid(unsigned)),
      method("getSequence", {&typeid(unsigned)}, typeid(const OvSequence*)),
      method("editSequence", {&typeid(unsigned)}, typeid(OvSequence*)),
      method("setSequence", {&typeid(OvSequence*), &typeid(unsigned)}, typeid(OvSequence*)),
      method("insertSequence", {&typeid(OvSequence*), &typeid(unsigned)}),
      method("removeSequence", {&typeid(unsigned), &typeid(bool)}, typeid(OvSequence*)), method("start", {}),
      method("goTo", {&typeid(float)}), method("stop", {})},
     {},
     {{"Sequences", "getSequence", "setSequence", "editSequence", "getNbSequences", "insertSequence",
       "removeSequence"}}},
    {"OvAttributeDecorator", "OvNodeDecorator", 0, true, {}, {}, {}},
    {"OvClipDecorator",
     "OvNodeDecorator",
     0,
     true,
     {method("setActivated", {&typeid(bool)}), method("isActivated", {}, typeid(bool)),
      method("editClipCommand", {}, typeid(OvGraphics::OvClipCommand)),
      method("getClipCommand", {}, typeid(OvGraphics::OvClipCommand))},
     {},
     {{"Activated", "isActivated", "setActivated"}}},
    {"OvControllerDecorator", "OvNodeDecorator", 1, true, {}, {}, {}},
};

class OvDecoratorRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

} // namespace

TEST_P(OvDecoratorRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Decorators, OvDecoratorRegistrationTest, ::testing::ValuesIn(gDecoratorRows), classRowsName);

// Each decorator is made by name, for any node, and goes into any node's list of decorators.
TEST(OvDecoratorRegistrationFactoryTest, EachDecoratesAnyNode)
{
  OvScene::OvNode* node = OvScene::OvNode::create();
  for (const OvClassRows& rows : gDecoratorRows) {
    SCOPED_TRACE(rows.name);
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(rows.name);
    ASSERT_NE(type, nullptr);
    // Types are compared by address, as a registered type is represented by one object.
    EXPECT_EQ(&OvNodeDecorator::getAssociatedNodeType(*type), &OvNodeInterface::getType());
    // The question is asked for OvNode while the association is with OvNodeInterface, so the list
    // must also hold decorators registered for a base of the type asked about.
    const auto available = OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvNode::getType());
    EXPECT_NE(std::find(available.begin(), available.end(), type), available.end());
    OvNodeDecorator* decorator = OvNodeDecorator::create(*type, node);
    ASSERT_NE(decorator, nullptr);
    EXPECT_EQ(&decorator->getObjectType(), type);
    EXPECT_EQ(decorator->getReference(), node);
    // Ends the decorator but leaves the node, which the next row decorates again and which is
    // destroyed once, after the loop.
    OvNodeDecorator::destroy(decorator);
  }
  node->destroy();
}

namespace {
// A sequence that counts its ends.
class OvCountedSequence : public OvSequence
{
public:
  // The counter belongs to the test and must outlive the sequence, because the destructor writes
  // through this pointer.
  explicit OvCountedSequence(int* ended)
    : OvSequence(OvSequence::eSingle, 1)
    , mEnded(ended)
  {
  }
  ~OvCountedSequence() override { ++*mEnded; }

private:
  int* mEnded;
};
} // namespace

// A sequence replaced through reflection, where the caller owns nothing, is ended; through the
// member function it is handed back to the caller.
TEST(OvDecoratorRegistrationCallTest, ASequenceReplacedByNameIsEnded)
{
  OvScene::OvNode* node = OvScene::OvNode::create();
  OvScene::OvAnimationDecorator* decorator =
      OvScene::OvAnimationDecorator::cast(OvNodeDecorator::create(OvScene::OvAnimationDecorator::getType(), node));
  ASSERT_NE(decorator, nullptr);
  int ended = 0;
  // The index ~0u appends, so these two sequences take places 0 and 1, the places replaced one
  // after the other below.
  decorator->insertSequence(new OvCountedSequence(&ended), ~0u);
  decorator->insertSequence(new OvCountedSequence(&ended), ~0u);

  OvSequence* byContainer = new OvCountedSequence(&ended);
  ASSERT_TRUE(decorator->setAttributeContainerValue("Sequences",
                                                    OvField(static_cast<OvFoundation::OvObject*>(byContainer)), 0));
  // Only the sequence first put at place 0 has ended; the one at place 1 is untouched.
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(decorator->getSequence(0), byContainer);

  OvSequence* byName = new OvCountedSequence(&ended);
  OvField answer;
  ASSERT_TRUE(
      decorator->invoke("setSequence", answer, {OvField(static_cast<OvFoundation::OvObject*>(byName)), OvField(1u)}));
  // The registered result of "setSequence" is a sequence pointer, but the old sequence at place 1
  // has ended by the time the call returns, so the answer has to be null instead of a dangling
  // pointer.
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(answer.toOvObject(), nullptr) << "no pointer to the ended sequence";
  EXPECT_EQ(decorator->getSequence(1), byName);

  // A sequence that still holds another place stays.
  ASSERT_TRUE(
      decorator->setAttributeContainerValue("Sequences", OvField(static_cast<OvFoundation::OvObject*>(byName)), 0));
  // byName now stands at places 0 and 1, and byContainer, which held only place 0, is the third to
  // end.
  EXPECT_EQ(ended, 3);
  ASSERT_TRUE(
      decorator->setAttributeContainerValue("Sequences", OvField(static_cast<OvFoundation::OvObject*>(nullptr)), 0));
  // Clearing place 0 removes one of the two places of byName, so the count stays at 3. Ending it
  // here would leave place 1 pointing to a destroyed object.
  EXPECT_EQ(ended, 3);
  EXPECT_EQ(decorator->getSequence(1), byName);

  OvSequence* kept = new OvCountedSequence(&ended);
  // byName leaves its last place here, yet the count stays at 3 until the test destroys it: the
  // direct call passes ownership to the caller.
  OvSequence* handed = decorator->setSequence(kept, 1);
  EXPECT_EQ(handed, byName);
  EXPECT_EQ(ended, 3);
  handed->destroy();
  EXPECT_EQ(ended, 4);

  decorator->destroy(true);
  // The decorator ends the sequence it still holds, kept, which makes five: the two inserted at
  // the start, byContainer, byName and kept.
  EXPECT_EQ(ended, 5);
}

// The sequence container and the methods answer by name with field arguments.
TEST(OvDecoratorRegistrationCallTest, SequencesAreReachedByName)
{
  OvScene::OvNode* node = OvScene::OvNode::create();
  OvScene::OvAnimationDecorator* decorator =
      OvScene::OvAnimationDecorator::cast(OvNodeDecorator::create(OvScene::OvAnimationDecorator::getType(), node));
  ASSERT_NE(decorator, nullptr);
  OvSequence* first = new OvSequence(OvSequence::eSingle, 1);
  OvSequence* second = new OvSequence(OvSequence::eSingle, 2);
  OvField ignored;
  // Both insertions use index 0, so inserting second before first pushes second up to index 1,
  // where the container read below expects it.
  EXPECT_TRUE(decorator->invoke("insertSequence", ignored,
                                {OvField(static_cast<OvFoundation::OvObject*>(second)), OvField(0u)}));
  EXPECT_TRUE(decorator->invoke("insertSequence", ignored,
                                {OvField(static_cast<OvFoundation::OvObject*>(first)), OvField(0u)}));
  unsigned count = 0;
  ASSERT_TRUE(decorator->getAttributeContainerNbValues("Sequences", count));
  EXPECT_EQ(count, 2u);
  OvField element;
  ASSERT_TRUE(decorator->getAttributeContainerValue("Sequences", element, 1));
  EXPECT_EQ(element.toOvObject(), second);

  // The flag of "removeSequence" must be a bool field.
  OvField removed;
  // OvField(1) holds an int, which is refused and not converted, and both sequences stay in the
  // list.
  EXPECT_FALSE(decorator->invoke("removeSequence", removed, {OvField(0u), OvField(1)}));
  EXPECT_EQ(decorator->getNbSequences(), 2u);
  // With false the sequence is handed back alive, so the test has to destroy it itself.
  EXPECT_TRUE(decorator->invoke("removeSequence", removed, {OvField(0u), OvField(false)}));
  EXPECT_EQ(removed.toOvObject(), first);
  EXPECT_EQ(decorator->getNbSequences(), 1u);
  first->destroy();

  // An index past the sequences fails the reflected call: the result keeps what it held and
  // nothing is removed; the last index still answers.
  struct IndexCase
  {
    const char* label;
    const char* method;
    std::vector<OvField> arguments;
    bool succeeds;
  };
  // One sequence is left, so index 0 is the last and 1 is just past the end. The index ~0u, which
  // appends on insertion, is an ordinary index out of range when reading or removing.
  const IndexCase indexCases[] = {
      {"read the last", "getSequence", {OvField(0u)}, true},
      {"read past the end", "getSequence", {OvField(1u)}, false},
      {"read far past the end", "getSequence", {OvField(~0u)}, false},
      {"remove past the end", "removeSequence", {OvField(1u), OvField(false)}, false},
      {"remove far past the end", "removeSequence", {OvField(~0u), OvField(true)}, false},
  };
  for (const IndexCase& c : indexCases) {
    SCOPED_TRACE(c.label);
    // The value 7 is a marker: a failing call that wrote to its result would overwrite it.
    OvField answer(7);
    EXPECT_EQ(decorator->invoke(c.method, answer, c.arguments), c.succeeds);
    if (c.succeeds)
      EXPECT_EQ(answer.toOvObject(), second);
    else
      EXPECT_EQ(answer.toInt(), 7) << "the result field is left alone";
    // This also covers the failing removal whose flag is true: the sequence must be neither taken
    // out nor ended.
    EXPECT_EQ(decorator->getNbSequences(), 1u);
    EXPECT_EQ(decorator->getSequence(0), second);
  }
  OvField pastEnd;
  EXPECT_FALSE(decorator->getAttributeContainerValue("Sequences", pastEnd, 1));
  EXPECT_FALSE(decorator->removeAttributeContainerValue("Sequences", pastEnd, 1, false));
  EXPECT_EQ(decorator->getNbSequences(), 1u);
  // The container's remover hands back the sequence it takes out when not told to end it.
  OvField taken;
  ASSERT_TRUE(decorator->removeAttributeContainerValue("Sequences", taken, 0, false));
  EXPECT_EQ(taken.toOvObject(), second);
  EXPECT_EQ(decorator->getNbSequences(), 0u);
  // After the removal the field taken is what still leads to second; adding it again puts the
  // sequence back under the decorator.
  ASSERT_TRUE(decorator->addAttributeContainerValue("Sequences", taken, 0));
  EXPECT_EQ(decorator->getSequence(0), second);

  // A decorator is itself a node interface, so the clip decorator can be put on the animation
  // decorator and not directly on the node.
  OvScene::OvClipDecorator* clip =
      OvScene::OvClipDecorator::cast(OvNodeDecorator::create(OvScene::OvClipDecorator::getType(), decorator));
  ASSERT_NE(clip, nullptr);
  OvField command;
  ASSERT_TRUE(clip->invoke("editClipCommand", command));
  EXPECT_EQ(command.toOvObject(), &clip->editClipCommand()) << "the decorator's own command, not a copy";
  OvField flag;
  ASSERT_TRUE(clip->getAttributeValue("Activated", flag));
  // A new clip decorator is activated, and a true bool field reads "1" as text.
  EXPECT_EQ(flag.toString(), "1");
  decorator->destroy(true);
}
