/*
 * Exercises OvDynamicObject through googletest: its attribute table, the announcements it makes,
 * references to objects that end, copies between objects, and listeners that change things in the
 * middle of an operation. A typical test builds an object, connects a recorder to its modified
 * signal, acts on the object, and compares the recorded list with the expected one, order
 * included. Since listeners are called from the last connected to the first, the order of the
 * connections decides what a recorder sees when another listener reacts. Objects held by the
 * owning pointer end through destroy(); tests about the end itself, or about who triggers it, work
 * on raw pointers instead.
 */
#include "OvDynamicTestSupport.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvObjectRefCounted.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvStaticMethod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDynamicObjectTestCases {

using namespace OvFoundation;
using namespace OvObjectTesting;

namespace {

// Ends a dynamic object through destroy() at the end of a test.
struct OvDestroyer
{
  // unique_ptr calls its deleter only when it holds a non-null pointer, so no check is needed
  // here. The parameter is the base class, which lets the same deleter serve the reference-counted
  // objects further down.
  void operator()(OvObject* object) const { object->destroy(); }
};
// Tests that end an object by hand, or let a listener end it, must not hold it in this pointer,
// which would end it a second time when it goes out of scope.
typedef std::unique_ptr<OvDynamicObject, OvDestroyer> OvDynamicObjectPtr;

// The name is set before the caller can connect a listener, so it does not show up in a recorder
// attached afterwards.
OvDynamicObjectPtr makeObject(const std::string& name = std::string())
{
  OvDynamicObjectPtr object(OvDynamicObject::create());
  object->setName(name);
  return object;
}

// Adds nothing to its base; it gives the tests a suite name of their own while they keep the
// set-up and helpers of OvDynamicTest.
class OvDynamicObjectTest : public OvDynamicTest
{
};

} // namespace

TEST_F(OvDynamicObjectTest, TypeIsRegisteredWithItsTables)
{
  // Fatal on failure, because the lines below dereference the type.
  ASSERT_NE(nullptr, OvDynamicObject::msType);
  EXPECT_EQ(OvDynamicObject::msType, OvType::getType("OvDynamicObject"));
  EXPECT_EQ(OvObject::msType, OvDynamicObject::msType->getParent());
  EXPECT_EQ(1u, OvDynamicObject::msType->getVersion());

  // Two ways to create by type: from the type alone, and further down with a list of constructor
  // arguments, left empty there. Both must give an object that casts to the dynamic class.
  OvObject* made = OvObject::create(*OvDynamicObject::msType);
  ASSERT_NE(nullptr, OvDynamicObject::cast(made));
  EXPECT_EQ(OvDynamicObject::msType, &made->getObjectType());
  made->destroy();
  OvObject* constructed = OvObject::create(*OvDynamicObject::msType, std::vector<OvField>());
  ASSERT_NE(nullptr, OvDynamicObject::cast(constructed));
  constructed->destroy();

  OvDynamicObjectPtr object = makeObject();
  OvField result;
  // Calls by name carry their arguments as a vector of fields. The literal is wrapped in
  // std::string so that the field holds a string and not a character pointer.
  ASSERT_TRUE(object->invoke("setName", result, {OvField(std::string("Box"))}));
  EXPECT_EQ("Box", object->getName());
  ASSERT_TRUE(object->invoke("hasAttribute", result, {OvField(std::string("Name"))}));
  EXPECT_TRUE(result.getValue<bool>());
  // Name comes from the class, not from the object's own table: hasAttribute finds it, while
  // isDynamicAttribute answers false for it.
  ASSERT_TRUE(object->invoke("isDynamicAttribute", result, {OvField(std::string("Name"))}));
  EXPECT_FALSE(result.getValue<bool>());
  EXPECT_EQ("Box", object->getAttributeValue("Name").getValue<std::string>());
  EXPECT_TRUE(object->setAttributeValue("Name", OvField(std::string("Crate"))));
  EXPECT_EQ("Crate", object->getName());

  OvMethod* setter = OvDynamicObject::msType->getStaticMethod("setDebugInt");
  OvMethod* getter = OvDynamicObject::msType->getStaticMethod("getDebugInt");
  ASSERT_NE(nullptr, setter);
  ASSERT_NE(nullptr, getter);
  // A static method works without an object, so the target of the call may be null.
  EXPECT_TRUE(setter->invoke(nullptr, result, {OvField(5)}));
  EXPECT_EQ(5, OvDynamicObject::getDebugInt());
  // The value is static and outlives this test, so it is put back to 0.
  OvDynamicObject::setDebugInt(0);
  // Casting null gives null and not a failure.
  EXPECT_EQ(nullptr, OvDynamicObject::cast(nullptr));
}

TEST_F(OvDynamicObjectTest, SetNameAnnouncesOnlyAChange)
{
  OvDynamicObjectPtr object = makeObject("A");
  OvModificationRecorder recorder;
  // Connected after the object was named A, so the list starts empty and the next call tests an
  // unchanged name.
  recorder.listen(*object);
  object->setName("A");
  EXPECT_TRUE(recorder.mModifications.empty());
  object->setName("B");
  // An expected entry gives the object, the kind of change, the attribute's name and an index,
  // which is 0 for an attribute that holds a single value.
  const std::vector<OvModification> expected = {{object.get(), eAttributeModified, "Name", 0}};
  EXPECT_EQ(expected, recorder.mModifications);
  EXPECT_TRUE(object->hasNameAttribute());
}

TEST_F(OvDynamicObjectTest, AttributesAreAddedAndRemovedWithAnnouncements)
{
  OvDynamicObjectPtr object = makeObject();
  OvModificationRecorder recorder;
  recorder.listen(*object);

  // The first flag chooses the variant with signal; the two after the value are read-only and
  // transient. Here they are false and true, as the checks on the interface below confirm.
  ASSERT_TRUE(object->addAttribute(false, "Size", OvField(3), false, true));
  EXPECT_TRUE(object->isDynamicAttribute("Size"));
  EXPECT_TRUE(object->hasAttribute("Size"));
  EXPECT_EQ(3, object->getAttributeValue("Size").getValue<int>());
  const OvAttributeInterface* size = object->getAttribute("Size");
  ASSERT_NE(nullptr, size);
  EXPECT_TRUE(size->isTransient());
  EXPECT_FALSE(size->isReadOnly());
  // The type is that of the field given when the attribute was added.
  EXPECT_EQ(typeid(int), size->getValueRTTIType());

  OvObject::OvNamedAttributeVector all;
  object->getAllAttributes(all, true);
  // Fatal, because the two entries are indexed next: Size from the object's table and Name from
  // the class.
  ASSERT_EQ(2u, all.size());
  EXPECT_EQ("Size", all[0].first) << "dynamic attributes come first";
  EXPECT_EQ("Name", all[1].first);

  // The two refused removals announce nothing, so the recorder ends with one addition and one
  // removal, both of Size.
  EXPECT_FALSE(object->removeAttribute("Missing"));
  EXPECT_FALSE(object->removeAttribute("Name")) << "class attributes are not in the table";
  ASSERT_TRUE(object->removeAttribute("Size"));
  EXPECT_FALSE(object->hasAttribute("Size"));

  const std::vector<OvModification> expected = {{object.get(), eAttributeAdded, "Size", 0},
                                                {object.get(), eAttributeRemoved, "Size", 0}};
  EXPECT_EQ(expected, recorder.mModifications);
}

// A listener that removes each attribute named in an announcement of one of its kinds (its
// addition unless told otherwise), and keeps whether a removal succeeded.
class OvAttributeRemover : public OvHasSlots
{
public:
  // The four parameters match those the modified signal sends: the object, the kind of change, the
  // attribute's name and an index.
  typedef OvSlot4<OvAttributeRemover, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
      OvRemoverSlot;
  // The kinds can be replaced by a test that wants the removal to happen on a change or on the
  // notice before an element goes, instead of on an addition.
  explicit OvAttributeRemover(OvDynamicObject& object, std::vector<OvObjectModificationType> kinds = {eAttributeAdded})
    : mObject(object)
    , mKinds(std::move(kinds))
  {
  }
  void heard(const OvObject*, OvObjectModificationType type, const std::string& name, unsigned)
  {
    // The removal stands to the left of the || on purpose: the other way round, once mRemoved is
    // true the call would be skipped and later attributes would stay.
    if (std::find(mKinds.begin(), mKinds.end(), type) != mKinds.end())
      mRemoved = mObject.removeAttribute(name) || mRemoved;
  }
  // Builds a slot at each call, once for connecting and once more for disconnecting; both name the
  // same listener and the same method.
  OvRemoverSlot slot() { return OvRemoverSlot(this, &OvAttributeRemover::heard); }
  // Held by reference: the object has to be alive whenever heard() is called.
  OvDynamicObject& mObject;
  std::vector<OvObjectModificationType> mKinds;
  // Stays true after the first successful removal, even if later ones fail.
  bool mRemoved = false;
};

// A listener may remove an attribute as it hears of its addition: the listeners after it still
// hear the name it was added under.
TEST_F(OvDynamicObjectTest, AnAttributeRemovedByAListenerOfItsAdditionIsStillNamedToTheOthers)
{
  OvDynamicObjectPtr object = makeObject();
  // Listeners are called from the last connected: the remover hears of the addition first.
  OvModificationRecorder recorder;
  // The recorder is connected before the remover and is therefore called after it, when the
  // attribute is already gone.
  recorder.listen(*object);
  OvAttributeRemover remover(*object);
  ASSERT_TRUE(object->editModifiedSignal().connect(remover.slot()));
  // The length matters: std::string commonly keeps short text inside itself and long text on the
  // heap, so a name read from the removed attribute would show up as freed memory instead of
  // passing by luck.
  ASSERT_TRUE(object->addAttribute(false, "A name longer than any short string", OvField(3), false, true));
  EXPECT_FALSE(object->hasAttribute("A name longer than any short string"));
  // The removal comes first because it is announced from inside the announcement of the addition:
  // the remover reacts, the recorder hears of the removal, and only then does the addition reach
  // the recorder.
  const std::vector<OvModification> expected = {
      {object.get(), eAttributeRemoved, "A name longer than any short string", 0},
      {object.get(), eAttributeAdded, "A name longer than any short string", 0}};
  EXPECT_EQ(expected, recorder.mModifications);
  object->editModifiedSignal().disconnect(remover.slot());
}

// Class attributes, dynamic attributes and components share one set of names, so a name used by
// one of them is refused for a new attribute.
TEST_F(OvDynamicObjectTest, RefusedAttributesStayWithTheCaller)
{
  OvDynamicObjectPtr object = makeObject();
  ASSERT_TRUE(object->addAttribute(true, "Taken", OvField(1), false, false));
  OvComponent* part = new OvTestComponent("Part");
  ASSERT_TRUE(object->addComponent(part));

  OvModificationRecorder recorder;
  recorder.listen(*object);
  struct Case
  {
    const char* name;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"Name", "a class attribute has the name"},
      {"Taken", "a dynamic attribute has the name"},
      {"Part", "a component has the name"},
  };
  for (const Case& c : cases) {
    // Each name is tried through both overloads. The one taking a pointer leaves a refused
    // attribute with the caller, who deletes it here; the one taking a value leaves the caller
    // nothing to free.
    OvDynamicAttribute* attribute = new OvDynamicAttribute(object.get(), c.name, OvField(2), false, false);
    EXPECT_FALSE(object->addAttribute(attribute)) << c.why;
    EXPECT_EQ(c.name, attribute->getName()) << "the caller still owns it";
    delete attribute;
    EXPECT_FALSE(object->addAttribute(false, c.name, OvField(2), false, false)) << c.why;
  }
  // A refused namesake does not overwrite: the value is still the 1 given at the start and not the
  // 2 offered in the loop.
  EXPECT_EQ(1, object->getAttributeValue("Taken").getValue<int>());

  // A class attribute is not a kind a dynamic object keeps.
  EXPECT_FALSE(object->addAttribute(OvTestWidget::msType->editAttribute("Count")));
  // Null is refused like the others, with a plain false and no announcement.
  EXPECT_FALSE(object->addAttribute(nullptr));
  EXPECT_TRUE(recorder.mModifications.empty());
}

TEST_F(OvDynamicObjectTest, SingleAttributeWithSignalReportsOnlyChanges)
{
  OvDynamicObjectPtr object = makeObject();
  ASSERT_TRUE(object->addAttribute(true, "Signalled", OvField(1), false, false));
  ASSERT_TRUE(object->addAttribute(false, "Quiet", OvField(1), false, false));
  OvModificationRecorder recorder;
  recorder.listen(*object);

  // Writing an equal value to a single attribute answers true and stays silent. A container with
  // signal answers false in the same situation, as a later test shows, so callers cannot read the
  // two results alike.
  EXPECT_TRUE(object->setAttributeValue("Signalled", OvField(1))) << "an equal value succeeds";
  EXPECT_TRUE(recorder.mModifications.empty());
  EXPECT_TRUE(object->setAttributeValue("Signalled", OvField(2)));
  // The attribute without signal takes the value but reports nothing, which is why only one entry
  // is expected for two changes.
  EXPECT_TRUE(object->setAttributeValue("Quiet", OvField(2)));
  EXPECT_EQ(2, object->getAttributeValue("Quiet").getValue<int>());

  const std::vector<OvModification> expected = {{object.get(), eAttributeModified, "Signalled", 0}};
  EXPECT_EQ(expected, recorder.mModifications);

  // A single attribute counts one value and cannot grow or shrink.
  unsigned count = 0;
  // The boolean tells whether the question could be answered; the number itself comes back through
  // the argument.
  EXPECT_TRUE(object->getAttributeContainerNbValues("Quiet", count));
  EXPECT_EQ(1u, count);
  EXPECT_FALSE(object->addAttributeContainerValue("Quiet", OvField(3), 0));
  OvField removed;
  EXPECT_FALSE(object->removeAttributeContainerValue("Quiet", removed, 0, false));
}

TEST_F(OvDynamicObjectTest, EmptyAttributeHasVoidTypeAndNoDescriptor)
{
  // Built without a value, so the flags after the name are read-only and transient. With no field
  // to ask, the attribute gives void as its type and has no descriptor.
  OvDynamicAttribute empty(nullptr, "Empty", true, false);
  EXPECT_EQ(typeid(void), empty.getValueRTTIType());
  EXPECT_EQ(nullptr, empty.getValueOvType());
  EXPECT_TRUE(empty.isReadOnly());
  EXPECT_TRUE(empty.isValid());
  EXPECT_FALSE(empty.isWriteOnly());
  EXPECT_TRUE(empty.getValue().isEmpty());

  OvDynamicObjectPtr referenced = makeObject();
  // The cast makes the field hold a pointer to the base class. The descriptor is still taken from
  // the object itself, so it is the dynamic class and not the base.
  OvDynamicAttribute reference(nullptr, "Reference", OvField(static_cast<OvObject*>(referenced.get())), false, false);
  EXPECT_EQ(OvDynamicObject::msType, reference.getValueOvType()) << "the object's own type";
}

// A single attribute that refers to B lets go of B before B ends: a destroy request clears
// it through setValue (reported by the variant with signal), a direct deletion silently.
TEST_F(OvDynamicObjectTest, SingleReferenceIsClearedWhenTheObjectEnds)
{
  struct Case
  {
    bool withSignal;
    bool throughDestroy;
    bool reported;
  };
  // The clearing is reported for just one of the four combinations: an attribute with signal and
  // an end through destroy(). The reference is cleared in all of them.
  const std::vector<Case> cases = {
      {true, true, true},
      {false, true, false},
      {true, false, false},
      {false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "with signal " << c.withSignal << ", destroy " << c.throughDestroy);
    OvDynamicObjectPtr owner = makeObject();
    // A raw pointer, since the test ends this object itself, by destroy() or by delete depending
    // on the row.
    OvDeletableObject* target = new OvDeletableObject;
    ASSERT_TRUE(owner->addAttribute(c.withSignal, "Link", OvField(static_cast<OvObject*>(target)), false, false));
    EXPECT_EQ(target, owner->getAttributeValue("Link").toOvObject());
    OvModificationRecorder recorder;
    // Listens to the owner and not to the target: the report wanted is the one made for the
    // attribute that lets go.
    recorder.listen(*owner);

    if (c.throughDestroy)
      target->destroy();
    else
      delete target;

    // The attribute survives the object it referred to and holds a null object afterwards.
    EXPECT_TRUE(holdsNullObject(owner->getAttributeValue("Link")));
    EXPECT_EQ(c.reported ? 1u : 0u, recorder.mModifications.size());
    if (c.reported) {
      EXPECT_EQ((OvModification{owner.get(), eAttributeModified, "Link", 0}), recorder.mModifications[0]);
    }
  }
}

TEST_F(OvDynamicObjectTest, ReplacedReferenceIsNoLongerWatched)
{
  OvDynamicObjectPtr owner = makeObject();
  OvDeletableObject* first = new OvDeletableObject;
  OvDynamicObjectPtr second = makeObject();
  ASSERT_TRUE(owner->addAttribute(true, "Link", OvField(static_cast<OvObject*>(first)), false, false));
  ASSERT_TRUE(owner->setAttributeValue("Link", OvField(static_cast<OvObject*>(second.get()))));
  // The attribute's watch was the only slot on the first object, so replacing the reference must
  // bring the count to zero.
  EXPECT_EQ(0u, first->editModifiedSignal().getNbConnectedSlots());
  // The end of an object that is no longer referred to must not clear the link, which now leads to
  // the second one.
  delete first;
  EXPECT_EQ(second.get(), owner->getAttributeValue("Link").toOvObject());

  // Removing the attribute takes its slot off the object it watched.
  const unsigned before = second->editModifiedSignal().getNbConnectedSlots();
  ASSERT_TRUE(owner->removeAttribute("Link"));
  // Compared with the count taken just before, so the check holds whatever else is connected to
  // the object.
  EXPECT_EQ(before - 1, second->editModifiedSignal().getNbConnectedSlots());
}

TEST_F(OvDynamicObjectTest, ContainerIndexRules)
{
  // Used directly, without an owner: null is given both here and as the object argument of each
  // call.
  OvDynamicAttributeContainer container(nullptr, "List", OvField(0), false, false);
  OvField value;
  // ~0u stands for the last element. An empty container has none, so reading and removing through
  // it both fail.
  EXPECT_FALSE(container.getValue(nullptr, value, ~0u)) << "the last of none";
  EXPECT_FALSE(container.removeValue(nullptr, value, ~0u, false));
  // Fills the list with 10, 11 and 12 at indices 0 to 2, the state the table of cases counts on.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(container.addValue(nullptr, OvField(10 + i), static_cast<unsigned>(i)));

  struct Case
  {
    unsigned index;
    bool found;
    int value;
  };
  // With three elements, 2 and ~0u both reach 12. Index 3 lies one past the end and fails, and so
  // does ~0u - 1: only the exact value ~0u means the last element, other large numbers are plain
  // indices out of range.
  const std::vector<Case> cases = {{0, true, 10}, {2, true, 12}, {~0u, true, 12}, {3, false, 0}, {~0u - 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    OvField element;
    EXPECT_EQ(c.found, container.getValue(nullptr, element, c.index));
    EXPECT_EQ(c.found, container.editValue(nullptr, element, c.index));
    if (c.found) {
      EXPECT_EQ(c.value, element.getValue<int>());
    }
    // Writes back the value already there, so the list is still 10, 11, 12 after the loop. This
    // container without signal accepts an equal value with true.
    EXPECT_EQ(c.found, container.setValue(nullptr, OvField(c.value), c.index));
  }

  // Insertion before an index, appending past the count.
  ASSERT_TRUE(container.addValue(nullptr, OvField(5), 0));
  // An index beyond the count appends: with 5, 10, 11, 12 in place, 7 puts 99 at index 4.
  ASSERT_TRUE(container.addValue(nullptr, OvField(99), 7));
  std::vector<OvField> values;
  ASSERT_TRUE(container.getValues(nullptr, values));
  std::vector<int> ints;
  for (const OvField& element : values)
    ints.push_back(element.getValue<int>());
  EXPECT_EQ((std::vector<int>{5, 10, 11, 12, 99}), ints);
  // Takes off the 99 at the end, which leaves four of the five elements.
  EXPECT_TRUE(container.removeValue(nullptr, value, ~0u, false));
  unsigned count = 0;
  EXPECT_TRUE(container.getNbValues(nullptr, count));
  EXPECT_EQ(4u, count);
  EXPECT_EQ(typeid(int), container.getValueRTTIType());
  // The default is the field given at construction and does not follow the elements.
  EXPECT_EQ(0, container.getDefaultValue().getValue<int>());
}

TEST_F(OvDynamicObjectTest, ContainerWithSignalReportsTheIndicesItWasGiven)
{
  OvDynamicObjectPtr owner = makeObject();
  // The owner takes the container over, so the test does not delete it.
  ASSERT_TRUE(
      owner->addAttribute(new OvDynamicAttributeContainerWithSignal(owner.get(), "List", OvField(0), false, false)));
  ASSERT_TRUE(owner->addAttributeContainerValue("List", OvField(1), 0));
  ASSERT_TRUE(owner->addAttributeContainerValue("List", OvField(2), 1));
  // Connected once the list holds 1 and 2, so those two additions stay out of the expected
  // reports.
  OvModificationRecorder recorder;
  recorder.listen(*owner);

  // The element lands at index 2, but the report carries the 7 that was passed: an addition is
  // announced with the index it was given.
  EXPECT_TRUE(owner->addAttributeContainerValue("List", OvField(3), 7));
  EXPECT_EQ(3, owner->getAttributeContainerValue("List", 2).getValue<int>()) << "appended at 2";
  EXPECT_FALSE(owner->setAttributeContainerValue("List", OvField(3), ~0u)) << "unchanged element";
  // For a change, ~0u is resolved before the report, which names index 2. Additions and changes
  // therefore differ in the index a listener receives.
  EXPECT_TRUE(owner->setAttributeContainerValue("List", OvField(4), ~0u));
  OvField removed;
  EXPECT_TRUE(owner->removeAttributeContainerValue("List", removed, 0, true));
  // The notice before a removal goes out even though index 5 does not exist. Listeners may hear of
  // a removal about to happen that no report of a completed one follows.
  EXPECT_FALSE(owner->removeAttributeContainerValue("List", removed, 5, true));
  EXPECT_FALSE(owner->setAttributeContainerValue("List", OvField(8), 5));

  OvObject* o = owner.get();
  // Traced: the addition given 7, the change of the last element at 2, the pair for the removal at
  // 0, then the lone notice at 5. The unchanged write and the write to index 5 leave no entry.
  const std::vector<OvModification> expected = {
      {o, eAttributeValueAdded, "List", 7},    {o, eAttributeValueModified, "List", 2},
      {o, eAttributeValueRemoving, "List", 0}, {o, eAttributeValueRemoved, "List", 0},
      {o, eAttributeValueRemoving, "List", 5},
  };
  EXPECT_EQ(expected, recorder.mModifications);
}

TEST_F(OvDynamicObjectTest, ContainerElementsReferringToAnEndingObjectAreCleared)
{
  struct Case
  {
    bool throughDestroy;
    std::vector<OvModification> reports;
  };
  OvDynamicObjectPtr owner = makeObject();
  // The reports name the owner, which is why it is created before the table and shared by both
  // rows.
  const std::vector<Case> cases = {
      {true, {{owner.get(), eAttributeValueModified, "List", 0}, {owner.get(), eAttributeValueModified, "List", 2}}},
      {false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.throughDestroy);
    // The default element is a null object, so the list is one of object references from the
    // start.
    ASSERT_TRUE(owner->addAttribute(
        new OvDynamicAttributeContainerWithSignal(owner.get(), "List", nullObjectField(), false, false)));
    OvDeletableObject* target = new OvDeletableObject;
    OvDynamicObjectPtr other = makeObject();
    const OvField toTarget(static_cast<OvObject*>(target));
    // Adding at ~0u appends, giving target, other, target at indices 0, 1 and 2.
    ASSERT_TRUE(owner->addAttributeContainerValue("List", toTarget, ~0u));
    ASSERT_TRUE(owner->addAttributeContainerValue("List", OvField(static_cast<OvObject*>(other.get())), ~0u));
    ASSERT_TRUE(owner->addAttributeContainerValue("List", toTarget, ~0u));
    // The watch is kept per object and not per element; two slots here would mean clearing the
    // same elements twice.
    EXPECT_EQ(1u, target->editModifiedSignal().getNbConnectedSlots()) << "one watch for both elements";

    OvModificationRecorder recorder;
    recorder.listen(*owner);
    if (c.throughDestroy)
      target->destroy();
    else
      delete target;

    EXPECT_TRUE(holdsNullObject(owner->getAttributeContainerValue("List", 0)));
    // The element between the two cleared ones refers to another object and must be left as it
    // was.
    EXPECT_EQ(other.get(), owner->getAttributeContainerValue("List", 1).toOvObject());
    EXPECT_TRUE(holdsNullObject(owner->getAttributeContainerValue("List", 2)));
    EXPECT_EQ(c.reports, recorder.mModifications);
    // The owner lives on into the next pass while this recorder does not, and the removal below is
    // not part of what is compared.
    recorder.stopListening(*owner);
    // Frees the name for the next pass, where a container already called List would cause the new
    // one to be refused.
    ASSERT_TRUE(owner->removeAttribute("List"));
  }
}

// Replacing or removing one of two elements that refer to the same object keeps the
// watch, so the other element is still cleared when the object ends.
TEST_F(OvDynamicObjectTest, ContainerKeepsWatchingWhileAnElementRefersToTheObject)
{
  // Runs once with a replacement and once with a removal, as both drop one of two references and
  // must keep the watch for the other.
  for (bool remove : {false, true}) {
    SCOPED_TRACE(remove);
    OvDynamicAttributeContainer container(nullptr, "List", nullObjectField(), false, false);
    OvDeletableObject* target = new OvDeletableObject;
    const OvField toTarget(static_cast<OvObject*>(target));
    ASSERT_TRUE(container.addValue(nullptr, toTarget, 0));
    ASSERT_TRUE(container.addValue(nullptr, toTarget, 1));
    OvField scratch;
    if (remove)
      ASSERT_TRUE(container.removeValue(nullptr, scratch, 0, false));
    else
      ASSERT_TRUE(container.setValue(nullptr, nullObjectField(), 0));
    // One slot is left in both passes, since one element still refers to the target. Without it
    // the deletion below would leave a dead address in the list.
    EXPECT_EQ(1u, target->editModifiedSignal().getNbConnectedSlots());
    delete target;
    // The remaining element is the first after a removal, the second after a replacement.
    EXPECT_TRUE(holdsNullObject(container.getValue(remove ? 0u : 1u)));

    // Once no element refers to it, the object is no longer watched.
    OvDeletableObject* other = new OvDeletableObject;
    // Inserted at 0 and overwritten at 0 by the next line, so the object's only reference is gone
    // and its watch must go too.
    ASSERT_TRUE(container.addValue(nullptr, OvField(static_cast<OvObject*>(other)), 0));
    ASSERT_TRUE(container.setValue(nullptr, nullObjectField(), 0));
    EXPECT_EQ(0u, other->editModifiedSignal().getNbConnectedSlots());
    delete other;
  }
}

TEST_F(OvDynamicObjectTest, DestructionRemovesEveryAttributeBeforeTheObjectEnds)
{
  // Held by a raw pointer because destroy() is called below and the announcements it makes are the
  // subject of the test.
  OvDynamicObject* object = OvDynamicObject::create();
  ASSERT_TRUE(object->addAttribute(false, "A", OvField(1), false, false));
  ASSERT_TRUE(object->addAttribute(new OvDynamicAttributeContainer(object, "B", OvField(0), false, false)));
  OvModificationRecorder recorder;
  recorder.listen(*object);
  object->destroy();

  // Four entries: the request, one removal for each of the two attributes, and the end. Their
  // positions show that the attributes go between the two announcements of the end.
  ASSERT_EQ(4u, recorder.mModifications.size());
  EXPECT_EQ(eObjectDestroyRequested, recorder.mModifications[0].type);
  EXPECT_EQ(eAttributeRemoved, recorder.mModifications[1].type);
  EXPECT_EQ(eAttributeRemoved, recorder.mModifications[2].type);
  std::vector<std::string> removed = {recorder.mModifications[1].name, recorder.mModifications[2].name};
  // Sorted so that the test does not depend on which of the two attributes is removed first.
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), removed);
  EXPECT_EQ(eObjectDestroyed, recorder.mModifications[3].type);
}

TEST_F(OvDynamicObjectTest, CopyAttributesFromAPlainObjectCopiesOnlyClassAttributes)
{
  OvTestWidget widget;
  widget.mCount = 4;
  OvDynamicObjectPtr object = makeObject();
  // A dynamic attribute with the same name as a class attribute of the widget, but a different
  // value, so that a copy can be told from no copy.
  ASSERT_TRUE(object->addAttribute(false, "Count", OvField(1), false, false));

  // The three flags ask, in order, for class attributes, for dynamic attributes, and for creating
  // what the target lacks. With only dynamic ones requested, the widget offers nothing and Count
  // keeps its 1.
  object->copyAttributes(widget, false, true, true);
  EXPECT_EQ(1, object->getAttributeValue("Count").getValue<int>());
  EXPECT_FALSE(object->hasAttribute("Ratio"));

  object->copyAttributes(widget, true, false, true);
  EXPECT_EQ(4, object->getAttributeValue("Count").getValue<int>()) << "namesake gets the value";
  EXPECT_FALSE(object->hasAttribute("Ratio")) << "class attributes are never created";

  widget.mCount = 6;
  // With both kinds switched off nothing is copied, so Count keeps the earlier 4 although the
  // widget now holds 6.
  object->copyAttributes(widget, false, false, true);
  EXPECT_EQ(4, object->getAttributeValue("Count").getValue<int>());
}

TEST_F(OvDynamicObjectTest, CopyAttributesRecreatesMissingDynamicAttributes)
{
  OvDynamicObjectPtr source = makeObject("Source");
  OvDynamicObjectPtr target = makeObject();
  OvDynamicObjectPtr linked = makeObject("Linked");
  // Added without signal, read-only and transient, so that the copy can be checked both for the
  // flags it keeps and for the variant it becomes.
  ASSERT_TRUE(source->addAttribute(false, "Single", OvField(7), true, true));
  source->editAttribute("Single")->setMetaData("unit=deg;");
  auto* list = new OvDynamicAttributeContainer(source.get(), "List", OvField(0), false, false);
  ASSERT_TRUE(source->addAttribute(list));
  // The pointer stays usable after the object took the list over, for as long as the attribute is
  // in the object's table.
  list->addValue(source.get(), OvField(1), 0);
  list->addValue(source.get(), OvField(2), 1);
  auto* proxy = new OvProxyAttribute(source.get(), "Proxy", true);
  ASSERT_TRUE(source->addAttribute(proxy));
  // The proxy reads and writes the Name of a third object, so its value is expected to be that
  // object's name.
  proxy->setTarget(linked.get(), "Name");
  ASSERT_TRUE(source->addAttribute(false, "Shared", OvField(3), false, false));
  // The only dynamic attribute the target has beforehand; it receives the value 3 even when
  // nothing may be created.
  ASSERT_TRUE(target->addAttribute(false, "Shared", OvField(0), false, false));

  target->copyAttributes(*source, false, true, false);
  EXPECT_EQ(3, target->getAttributeValue("Shared").getValue<int>());
  EXPECT_FALSE(target->hasAttribute("Single")) << "nothing is created without createMissing";

  OvModificationRecorder recorder;
  recorder.listen(*target);
  // Copies class and dynamic attributes and creates those the target lacks, unlike the call above
  // with its restricted flags.
  target->copyAllAttributes(*source);

  EXPECT_EQ("Source", target->getName()) << "the class attribute Name is copied too";
  // The cast tells the variant: the source attribute has no signal, while the one created on the
  // target has.
  const auto* single = dynamic_cast<const OvDynamicAttributeWithSignal*>(target->getAttribute("Single"));
  ASSERT_NE(nullptr, single) << "recreated with signal";
  EXPECT_EQ(7, single->getValue().getValue<int>());
  EXPECT_TRUE(single->isReadOnly());
  EXPECT_TRUE(single->isTransient());
  EXPECT_EQ("unit=deg;", single->getMetaData());
  // The new attribute belongs to the target and not to the object it was copied from.
  EXPECT_EQ(target.get(), single->getObject());

  const auto* copiedList = dynamic_cast<const OvDynamicAttributeContainerWithSignal*>(target->getAttribute("List"));
  ASSERT_NE(nullptr, copiedList);
  EXPECT_EQ(2u, target->getAttributeContainerNbValues("List"));
  EXPECT_EQ(2, target->getAttributeContainerValue("List", 1).getValue<int>());

  const auto* copiedProxy = dynamic_cast<const OvProxyAttribute*>(target->getAttribute("Proxy"));
  ASSERT_NE(nullptr, copiedProxy);
  // The copied proxy leads to the same object as the original; the object behind it is not
  // duplicated.
  EXPECT_EQ(linked.get(), copiedProxy->getTargetObject());
  EXPECT_TRUE(copiedProxy->isTransient());
  EXPECT_EQ("Linked", target->getAttributeValue("Proxy").getValue<std::string>());

  // Each creation is announced on the target.
  unsigned added = 0;
  for (const OvModification& modification : recorder.mModifications)
    if (modification.type == eAttributeAdded)
      ++added;
  // Single, List and Proxy were created. Shared existed already and Name belongs to the class, so
  // neither counts as an addition.
  EXPECT_EQ(3u, added);
}

TEST_F(OvDynamicObjectTest, StreamsWriteAndReadTheLevelsInOrder)
{
  OvDynamicObjectPtr object = makeObject();
  // A stream that notes which level is asked for, so the test compares the order of calls and not
  // stored data.
  OvLevelStream out;
  object->writeWrapper(out);
  const std::vector<std::string> written = {"version OvDynamicObject", "attributes OvDynamicObject", "dynamic",
                                            "components"};
  EXPECT_EQ(written, out.mCalls);

  OvLevelStream in;
  object->readWrapper(in);
  // Reading must ask for the levels in the order in which writing produced them, hence the same
  // expected list.
  EXPECT_EQ(written, in.mCalls);

  OvLevelStream old;
  // With the version of the dynamic level set to 0, the reader has to stop after the attributes
  // and not ask for components.
  old.mDynamicVersion = 0;
  object->readWrapper(old);
  EXPECT_EQ((std::vector<std::string>{"version OvDynamicObject", "attributes OvDynamicObject", "dynamic"}), old.mCalls)
      << "version 0 files hold no components";
}

TEST_F(OvDynamicObjectTest, ReferenceCountedObjectsEndThroughDestroy)
{
  OvModificationRecorder recorder;
  // The count starts at zero and rises to two below. The first removal answers false, and the
  // second, which brings it back to zero, answers true and ends the object, so the pointer must
  // not be used afterwards.
  auto* counted = new OvObjectRefCounted<OvDynamicObject>();
  recorder.listen(*counted);
  counted->addReference();
  counted->addReference();
  EXPECT_FALSE(counted->removeReference());
  EXPECT_TRUE(counted->removeReference());
  // Without dynamic attributes there are no removals between the request and the end.
  ASSERT_EQ(2u, recorder.mModifications.size());
  EXPECT_EQ(eObjectDestroyRequested, recorder.mModifications[0].type);
  EXPECT_EQ(eObjectDestroyed, recorder.mModifications[1].type);

  recorder.mModifications.clear();
  // The counting wrapper is a template over the class it extends; the base object must end through
  // the same announcements as the dynamic one.
  auto* plain = new OvObjectRefCounted<OvObject>();
  recorder.listen(*plain);
  plain->addReference();
  EXPECT_TRUE(plain->removeReference());
  ASSERT_EQ(2u, recorder.mModifications.size());
  EXPECT_EQ(eObjectDestroyRequested, recorder.mModifications[0].type);
}

TEST_F(OvDynamicObjectTest, CopiedObjectOwnsAttributesOfItsOwn)
{
  typedef OvObjectRefCounted<OvDynamicObject> OvCounted;
  std::unique_ptr<OvCounted, OvDestroyer> source(new OvCounted());
  source->setName("Source");
  ASSERT_TRUE(source->addAttribute(false, "Value", OvField(2), false, false));
  // The copy constructor has to make new attributes: shared ones would belong to two objects and
  // be freed twice when both pointers let go.
  std::unique_ptr<OvCounted, OvDestroyer> copy(new OvCounted(*source));
  EXPECT_EQ("Source", copy->getName());
  EXPECT_EQ(0u, copy->getNbReferences());
  ASSERT_NE(nullptr, copy->getAttribute("Value"));
  EXPECT_NE(source->getAttribute("Value"), copy->getAttribute("Value"));
  // A write through the copy shows the independence by value as well: 5 on one side, still 2 on
  // the other.
  EXPECT_TRUE(copy->setAttributeValue("Value", OvField(5)));
  EXPECT_EQ(2, source->getAttributeValue("Value").getValue<int>());
  EXPECT_EQ(5, copy->getAttributeValue("Value").getValue<int>());
}

// A reference to an object stored while the object announces its end is cleared as one
// stored before is: no attribute keeps the address of a dead object.
TEST_F(OvDynamicObjectTest, AReferenceStoredWhileItsObjectEndsIsCleared)
{
  // Each row gives the state before the end and the way a listener stores the reference during it.
  struct Case
  {
    const char* label;
    // Whether the attribute refers to the ending object before its end.
    bool referredBefore;
    bool container;
    // What the listener of the end does with the attribute.
    std::function<void(OvAttributeInterface&, OvObject&, OvObject*)> store;
  };
  // The store itself must succeed although the object is ending; what is tested is that the
  // reference is cleared afterwards.
  const auto setFirst = [](OvAttributeInterface& attribute, OvObject& owner, OvObject* ending) {
    EXPECT_TRUE(attribute.setValue(&owner, OvField(ending), 0));
  };
  // Appends, so in the last row the list ends up with two references: one stored before the end
  // and one during it.
  const auto addLast = [](OvAttributeInterface& attribute, OvObject& owner, OvObject* ending) {
    EXPECT_TRUE(attribute.addValue(&owner, OvField(ending), ~0u));
  };
  const std::vector<Case> cases = {
      {"single attribute set", false, false, setFirst},
      {"single attribute set again", true, false, setFirst},
      {"container element set", false, true, setFirst},
      {"container element added", false, true, addLast},
      {"container element added beside one referring to it", true, true, addLast},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    OvDynamicObjectPtr owner = makeObject();
    OvTestWidget* target = new OvTestWidget;
    const OvField before = row.referredBefore ? OvField(static_cast<OvObject*>(target)) : nullObjectField();
    // Held through the common interface, so the same two store functions work on single attributes
    // and on containers.
    OvAttributeInterface* attribute = nullptr;
    if (row.container) {
      auto* container = new OvDynamicAttributeContainer(owner.get(), "Link", nullObjectField(), false, false);
      ASSERT_TRUE(container->addValue(owner.get(), before, 0));
      attribute = container;
    } else {
      attribute = new OvDynamicAttribute(owner.get(), "Link", before, false, false);
    }
    ASSERT_TRUE(owner->addAttribute(attribute));
    // Captures by reference: the attribute, the owner and the row all outlive the deletion below,
    // which is when the listener runs.
    OvEndListener listener([&](OvObject* ending) { row.store(*attribute, *owner, ending); });
    listener.listen(*target);

    delete target;

    unsigned count = 1;
    ASSERT_TRUE(attribute->getNbValues(owner.get(), count));
    // Goes through every element, because in the rows that append the new reference sits beside
    // the first one.
    for (unsigned index = 0; index < count; ++index) {
      OvField value;
      ASSERT_TRUE(attribute->getValue(owner.get(), value, index));
      EXPECT_TRUE(holdsNullObject(value)) << index;
    }
    // No connection to a sender may be left on the attribute either. The cast goes across from the
    // attribute interface to the slot-holding base of the concrete class.
    EXPECT_TRUE(dynamic_cast<OvHasSlots*>(attribute)->getSenderList().isEmpty());
  }
}

// Listeners of the copy's announcements may remove attributes of either object meanwhile: what
// is gone is neither read nor written, and what the target lost is made again from the source.
TEST_F(OvDynamicObjectTest, CopyAttributesWhileListenersRemoveAttributes)
{
  class OvCopyListener : public OvHasSlots
  {
  public:
    typedef OvSlot4<OvCopyListener, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvSlotType;
    OvSlotType slot() { return OvSlotType(this, &OvCopyListener::heard); }
    // Reacts to the first announcement of its kind and ignores the rest, so each copy loses
    // exactly one chosen attribute. With A announced and mSameName false, the one removed is B.
    void heard(const OvObject*, OvObjectModificationType type, const std::string& name, unsigned)
    {
      if (type != mType || mDone)
        return;
      mDone = true;
      // The other of the two, or the one named.
      const std::string other = mSameName ? name : (name == "A" ? "B" : "A");
      // The name is held in a local string, so it does not depend on the attribute being removed.
      mFrom->removeAttribute(other);
    }
    OvObjectModificationType mType = eAttributeModified;
    // The object that loses an attribute, source or target. The listener itself is connected to
    // the target in both situations, as that is where the copy is announced.
    OvDynamicObject* mFrom = nullptr;
    bool mSameName = false;
    bool mDone = false;
  };
  struct OvCase
  {
    const char* name;
    OvObjectModificationType type;
    bool fromSource;
    bool sameName;
    bool targetHasBoth; // the target holds A and B before the copy
  };
  // The rows with both attributes present wait for a change; the rows with an empty target wait
  // for a creation.
  const OvCase cases[] = {
      {"the target loses the other during a copy", eAttributeModified, false, false, true},
      {"the source loses the other during a copy", eAttributeModified, true, false, true},
      {"the target loses the one just made", eAttributeAdded, false, true, false},
      {"the source loses the other as one is made", eAttributeAdded, true, false, false},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvDynamicObjectPtr source = makeObject("Source");
    OvDynamicObjectPtr target = makeObject("Target");
    for (const char* name : {"A", "B"}) {
      // The source holds 7 and a target that has the attributes holds 0, so each value shows
      // whether its copy took place.
      ASSERT_TRUE(source->addAttribute(true, name, OvField(7), false, false));
      source->editAttribute(name)->setMetaData("unit=deg;");
      if (entry.targetHasBoth) {
        ASSERT_TRUE(target->addAttribute(true, name, OvField(0), false, false));
      }
    }
    OvCopyListener listener;
    listener.mType = entry.type;
    listener.mFrom = entry.fromSource ? source.get() : target.get();
    listener.mSameName = entry.sameName;
    ASSERT_TRUE(target->editModifiedSignal().connect(listener.slot()));
    target->copyAttributes(*source, false, true, true);
    target->editModifiedSignal().disconnect(listener.slot());
    EXPECT_TRUE(listener.mDone);
    // Whatever each object still holds is whole.
    for (const char* name : {"A", "B"}) {
      // Which attributes remain depends on the row and on the order of the copy, so the values are
      // checked only where the attribute still exists.
      if (source->hasAttribute(name)) {
        EXPECT_EQ(7, source->getAttributeValue(name).getValue<int>()) << name;
      }
      if (target->hasAttribute(name)) {
        const int value = target->getAttributeValue(name).getValue<int>();
        // Both values are legitimate: 7 if it was copied, 0 if the source lost it before its turn.
        // Anything else would mean a read from something removed.
        EXPECT_TRUE(value == 7 || value == 0) << name << " " << value;
      }
    }
    // Example: the copy of A is announced, the listener takes B from the target, and at its turn B
    // is found absent and created with the source's 7.
    if (!entry.fromSource && !entry.sameName) {
      // Removed before its turn came: made again from the source.
      EXPECT_TRUE(target->hasAttribute("A"));
      EXPECT_TRUE(target->hasAttribute("B"));
      EXPECT_EQ(7, target->getAttributeValue("A").getValue<int>());
      EXPECT_EQ(7, target->getAttributeValue("B").getValue<int>());
    }
  }
}

// A listener told of the first element cleared for an ending object may remove the container
// itself: the clearing stops there, and the object still ends cleanly.
TEST_F(OvDynamicObjectTest, ContainerRemovedWhileItsElementsAreCleared)
{
  OvDynamicObjectPtr owner = makeObject();
  ASSERT_TRUE(owner->addAttribute(
      new OvDynamicAttributeContainerWithSignal(owner.get(), "List", nullObjectField(), false, false)));
  OvDeletableObject* target = new OvDeletableObject;
  const OvField toTarget(static_cast<OvObject*>(target));
  // Several elements refer to the target so that there is still work left when the first clearing
  // is announced.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(owner->addAttributeContainerValue("List", toTarget, ~0u));
  }
  OvAttributeRemover remover(*owner, {eAttributeValueModified});
  ASSERT_TRUE(owner->editModifiedSignal().connect(remover.slot()));
  // Ended through destroy(), because that is the way that reports each cleared element; a direct
  // deletion would not call the remover.
  target->destroy();
  EXPECT_TRUE(remover.mRemoved);
  EXPECT_FALSE(owner->hasAttribute("List"));
  owner->editModifiedSignal().disconnect(remover.slot());
}

// A listener told that an element is about to go may remove the whole container: the removal
// then fails, and nothing reports the element removed.
TEST_F(OvDynamicObjectTest, ContainerRemovedWhileItAnnouncesARemoval)
{
  OvDynamicObjectPtr owner = makeObject();
  auto* list = new OvDynamicAttributeContainerWithSignal(owner.get(), "List", OvField(0), false, false);
  ASSERT_TRUE(owner->addAttribute(list));
  // The elements are 0, 1 and 2; the removal below aims at the middle one, which does exist, so
  // only the listener can cause it to fail.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(list->addValue(owner.get(), OvField(i), static_cast<unsigned>(i)));
  }
  OvModificationRecorder recorder;
  recorder.listen(*owner);
  OvAttributeRemover remover(*owner, {eAttributeValueRemoving});
  ASSERT_TRUE(owner->editModifiedSignal().connect(remover.slot()));
  OvField removed;
  // The list is gone when this returns, removed by the listener from inside its own call. From
  // here on the test asks only the owner.
  EXPECT_FALSE(list->removeValue(owner.get(), removed, 1, false));
  EXPECT_FALSE(owner->hasAttribute("List"));
  // The remover hears the notice first, so its removal of the list reaches the recorder ahead of
  // the notice that caused it. No report of a removed element follows.
  const std::vector<OvModification> expected = {{owner.get(), eAttributeRemoved, "List", 0},
                                                {owner.get(), eAttributeValueRemoving, "List", 1}};
  EXPECT_EQ(expected, recorder.mModifications);
  owner->editModifiedSignal().disconnect(remover.slot());
}

// A listener may remove an attribute with signal as it hears of its change: the listeners
// after it still hear the name it changed under.
TEST_F(OvDynamicObjectTest, AnAttributeRemovedByAListenerOfItsChangeIsStillNamedToTheOthers)
{
  const std::string name = "A name longer than any short string";
  for (const bool container : {false, true}) {
    SCOPED_TRACE(container ? "container" : "single");
    OvDynamicObjectPtr owner = makeObject();
    // One branch is cast to the interface because the two concrete pointer types have no common
    // type that the conditional could choose by itself.
    OvAttributeInterface* attribute =
        container ? static_cast<OvAttributeInterface*>(
                        new OvDynamicAttributeContainerWithSignal(owner.get(), name, OvField(0), false, false))
                  : new OvDynamicAttributeWithSignal(owner.get(), name, OvField(0), false, false);
    ASSERT_TRUE(owner->addAttribute(attribute));
    if (container) {
      // A new container is empty, so it needs an element at index 0 for the write below to change
      // something.
      ASSERT_TRUE(attribute->addValue(owner.get(), OvField(0), 0));
    }
    // Listeners are called from the last connected: the remover hears first.
    OvModificationRecorder recorder;
    recorder.listen(*owner);
    OvAttributeRemover remover(*owner, {eAttributeModified, eAttributeValueModified});
    ASSERT_TRUE(owner->editModifiedSignal().connect(remover.slot()));
    // The attribute is removed by the listener during this call, so the pointer is not used again.
    attribute->setValue(owner.get(), OvField(5), 0);
    EXPECT_FALSE(owner->hasAttribute(name));
    // The same two steps for both variants, differing only in the kind of change reported: a whole
    // value for the single attribute, an element for the container.
    const std::vector<OvModification> expected = {
        {owner.get(), eAttributeRemoved, name, 0},
        {owner.get(), container ? eAttributeValueModified : eAttributeModified, name, 0}};
    EXPECT_EQ(expected, recorder.mModifications);
    owner->editModifiedSignal().disconnect(remover.slot());
  }
}

} // namespace OvDynamicObjectTestCases

namespace OvDynamicObjectTestCases {

// The methods published for calls by name (scripts, QML) refuse what is read-only, whether a
// dynamic attribute's flag or a proxy onto one says so: each call reports the attribute,
// answers its failure value and leaves the value as it was. Writable attributes still change,
// and C++ callers (the object streams) still write read-only attributes.
TEST_F(OvDynamicObjectTest, PublishedMethodsRefuseReadOnlyAttributes)
{
  OvDynamicObjectPtr object = makeObject("Holder");
  // A read-only attribute without signal and one with it, to show that the refusal does not depend
  // on the variant.
  ASSERT_TRUE(object->addAttribute(false, "Locked", OvField(1.0), true, false));
  ASSERT_TRUE(object->addAttribute(true, "Sealed", OvField(1.0), true, false));
  ASSERT_TRUE(object->addAttribute(true, "Free", OvField(1.0), false, false));
  auto* proxy = new OvProxyAttribute(object.get(), "Through", false);
  ASSERT_TRUE(object->addAttribute(proxy));
  // The proxy is not read-only by itself; it has to answer for its target, which is.
  proxy->setTarget(object.get(), "Sealed");
  ASSERT_TRUE(object->addAttribute(new OvDynamicAttributeContainer(object.get(), "Fixed", OvField(0.0), true, false)));
  ASSERT_TRUE(object->addAttribute(
      new OvDynamicAttributeContainerWithSignal(object.get(), "List", OvField(0.0), false, false)));
  for (const char* name : {"Fixed", "List"}) {
    // These direct C++ calls also fill the read-only container, which is how it comes to hold 1
    // and 2.
    ASSERT_TRUE(object->addAttributeContainerValue(name, OvField(1.0), 0));
    ASSERT_TRUE(object->addAttributeContainerValue(name, OvField(2.0), 1));
  }
  // Clears what the set-up may have reported, so that each row below sees the reports of its own
  // call alone.
  takeReports();

  const OvField two(2.0);
  struct OvCase
  {
    const char* method;
    std::vector<OvField> arguments;
    const char* report; // empty: the call is accepted
  };
  // The rows on List build on each other: it starts as 1, 2, becomes 5, 2 by the set, then 5, 2, 6
  // by the addition, and 5, 6 when index 1 is removed. Their order must be kept.
  const OvCase cases[] = {
      {"setAttributeValue",
       {OvField(std::string("Locked")), two},
       "OvObject::setAttributeValue() : cannot set read-only attribute Locked"},
      {"setAttributeValue",
       {OvField(std::string("Sealed")), two},
       "OvObject::setAttributeValue() : cannot set read-only attribute Sealed"},
      {"setAttributeValue",
       {OvField(std::string("Through")), two},
       "OvObject::setAttributeValue() : cannot set read-only attribute Through"},
      {"setAttributeContainerValue",
       {OvField(std::string("Fixed")), OvField(5.0), OvField(0u)},
       "OvObject::setAttributeContainerValue() : cannot set read-only attribute Fixed"},
      {"addAttributeContainerValue",
       {OvField(std::string("Fixed")), OvField(5.0), OvField(0u)},
       "OvObject::addAttributeContainerValue() : cannot set read-only attribute Fixed"},
      {"removeAttributeContainerValue",
       {OvField(std::string("Fixed")), OvField(0u)},
       "OvObject::removeAttributeContainerValue() : cannot set read-only attribute Fixed"},
      {"setAttributeValue", {OvField(std::string("Free")), two}, ""},
      {"setAttributeContainerValue", {OvField(std::string("List")), OvField(5.0), OvField(0u)}, ""},
      {"addAttributeContainerValue", {OvField(std::string("List")), OvField(6.0), OvField(2u)}, ""},
      {"removeAttributeContainerValue", {OvField(std::string("List")), OvField(1u)}, ""},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(std::string(entry.method) + " " + entry.arguments[0].getValue<std::string>());
    OvField result;
    // The call by name itself succeeds even when the method refuses: the refusal is found in the
    // result and in the report.
    ASSERT_TRUE(object->invoke(entry.method, result, entry.arguments));
    const bool refused = entry.report[0] != '\0';
    // Setting and adding answer with a boolean. Removing answers with the element, so its failure
    // value is the integer 0, and its success here is the 2 taken from List.
    if (result.isOfType<bool>()) {
      EXPECT_EQ(!refused, result.getValue<bool>());
    } else if (refused) {
      EXPECT_TRUE(result.isOfType<int>() && result.toInt() == 0);
    } else {
      EXPECT_EQ(2.0, result.toDouble()) << "the removed element";
    }
    EXPECT_EQ(refused ? std::vector<std::string>{entry.report} : std::vector<std::string>{}, takeReports());
  }

  for (const char* name : {"Locked", "Sealed", "Through"}) {
    EXPECT_EQ(1.0, object->getAttributeValue(name).toDouble()) << name;
  }
  EXPECT_EQ(2.0, object->getAttributeValue("Free").toDouble());
  // Fixed must be exactly as filled, while List shows the outcome of its three accepted calls.
  const std::pair<const char*, std::vector<double>> containers[] = {{"Fixed", {1.0, 2.0}}, {"List", {5.0, 6.0}}};
  for (const auto& container : containers) {
    std::vector<double> values;
    for (unsigned i = 0; i < object->getAttributeContainerNbValues(container.first); ++i)
      values.push_back(object->getAttributeContainerValue(container.first, i).toDouble());
    EXPECT_EQ(container.second, values) << container.first;
  }

  // The C++ calls keep writing what they are given.
  EXPECT_TRUE(object->setAttributeValue("Locked", two));
  EXPECT_EQ(2.0, object->getAttributeValue("Locked").toDouble());
  // Direct callers are still allowed to extend a read-only container, which grows from two
  // elements to three.
  EXPECT_TRUE(object->addAttributeContainerValue("Fixed", OvField(3.0), 2));
  EXPECT_EQ(3u, object->getAttributeContainerNbValues("Fixed"));
}

} // namespace OvDynamicObjectTestCases

namespace OvDynamicObjectTestCases {

// A removal hands the removed element back, whether through the container, its variant with
// signal, a proxy onto one, or the call by name that returns it; a failed removal leaves the
// field it was given alone.
TEST_F(OvDynamicObjectTest, ContainerRemovalHandsTheElementBack)
{
  OvDynamicObjectPtr object = makeObject();
  ASSERT_TRUE(object->addAttribute(new OvDynamicAttributeContainer(object.get(), "Plain", OvField(0), false, false)));
  ASSERT_TRUE(object->addAttribute(
      new OvDynamicAttributeContainerWithSignal(object.get(), "Signalled", OvField(0), false, false)));
  auto* proxy = new OvProxyAttribute(object.get(), "Through", false);
  ASSERT_TRUE(object->addAttribute(proxy));
  proxy->setTarget(object.get(), "Signalled");

  struct OvCase
  {
    const char* name;
    unsigned index;
    int removed;
    std::vector<int> left;
  };
  // Each row starts from 10, 20, 30. Index 1 takes 20, ~0u takes the last one, 30, and index 2
  // through the proxy takes 30 from the list it leads to.
  const OvCase cases[] = {
      {"Plain", 1, 20, {10, 30}},
      {"Plain", ~0u, 30, {10, 20}},
      {"Signalled", 0, 10, {20, 30}},
      {"Through", 2, 30, {10, 20}},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(std::string(entry.name) + " " + std::to_string(entry.index));
    // The proxy holds no elements of its own, so filling and checking are done on the container
    // behind it.
    const char* stored = std::string(entry.name) == "Through" ? "Signalled" : entry.name;
    for (bool byName : {false, true}) {
      // Empties what the previous pass left, always taking the first element, so that each pass
      // begins with the same three.
      while (object->getAttributeContainerNbValues(stored) > 0)
        object->removeAttributeContainerValue(stored, 0);
      for (int value : {10, 20, 30})
        ASSERT_TRUE(object->addAttributeContainerValue(stored, OvField(value), ~0u));
      OvField removed;
      if (byName) {
        // This overload returns the element itself; the one below fills a field and returns
        // whether it worked. Both must hand back the same element.
        removed = object->removeAttributeContainerValue(entry.name, entry.index);
      } else {
        ASSERT_TRUE(object->removeAttributeContainerValue(entry.name, removed, entry.index, false));
      }
      EXPECT_TRUE(removed.isOfType<int>());
      EXPECT_EQ(entry.removed, removed.toInt()) << (byName ? "by name" : "through the field");
      std::vector<int> left;
      for (unsigned i = 0; i < object->getAttributeContainerNbValues(stored); ++i)
        left.push_back(object->getAttributeContainerValue(stored, i).toInt());
      EXPECT_EQ(entry.left, left);
    }
  }

  OvField untouched(7);
  // Plain holds 10 and 20 after its last row, so index 5 does not exist, and the 7 in the field
  // must survive.
  EXPECT_FALSE(object->removeAttributeContainerValue("Plain", untouched, 5, false));
  EXPECT_EQ(7, untouched.toInt());

  // A reference handed back is no longer watched by the container.
  OvDynamicObjectPtr referenced = makeObject();
  ASSERT_TRUE(object->addAttributeContainerValue("Plain", OvField(static_cast<OvObject*>(referenced.get())), ~0u));
  OvField reference = object->removeAttributeContainerValue("Plain", ~0u);
  EXPECT_EQ(referenced.get(), reference.toOvObject());
  const unsigned count = object->getAttributeContainerNbValues("Plain");
  // The object ends while only the local field still names it. The container gave up the reference
  // earlier, so its number of elements does not change.
  referenced.reset();
  EXPECT_EQ(count, object->getAttributeContainerNbValues("Plain"));
}

} // namespace OvDynamicObjectTestCases

namespace OvDynamicObjectTestCases {

// Takes a reference on the object it hears end, and gives it back at once (a listener that
// hands the object on through an owning pointer).
class OvReferenceTaker : public OvHasSlots
{
public:
  typedef OvObjectRefCounted<OvDynamicObject> OvCounted;
  typedef OvSlot4<OvReferenceTaker, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
      OvTakerSlot;

  void listen(OvCounted& object)
  {
    // The pointer is kept beside the connection because the signal passes the object as a const
    // base pointer, through which no reference can be taken.
    mObject = &object;
    object.editModifiedSignal().connect(OvTakerSlot(this, &OvReferenceTaker::heard));
  }
  void heard(const OvObject*, OvObjectModificationType type, const std::string&, unsigned)
  {
    mHeard.push_back(type);
    if (type == eObjectDestroyRequested || type == eObjectDestroyed) {
      // Raises the count from 0 to 1 and then back to 0, the very step that normally ends the
      // object. During an end it must have no such effect.
      mObject->addReference();
      mCounts.push_back(mObject->getNbReferences());
      mObject->removeReference();
    }
  }

  OvCounted* mObject = nullptr;
  std::vector<OvObjectModificationType> mHeard;
  std::vector<unsigned> mCounts;
};

// A reference taken and given back while a counted object ends, from within the
// announcement of its end, does not end it a second time.
TEST_F(OvDynamicObjectTest, AReferenceTakenWhileACountedObjectEndsDoesNotEndItAgain)
{
  auto* counted = new OvObjectRefCounted<OvDynamicObject>();
  ASSERT_TRUE(counted->addAttribute(true, "Value", OvField(1), false, false));
  OvReferenceTaker taker;
  taker.listen(*counted);
  counted->addReference();
  // Ends the object and calls the listener from within; the raw pointer is dead afterwards and
  // only the listener is examined.
  EXPECT_TRUE(counted->removeReference());
  // Each kind appears once; a second end caused by the returned reference would repeat some of
  // them.
  EXPECT_EQ((std::vector<OvObjectModificationType>{eObjectDestroyRequested, eAttributeRemoved, eObjectDestroyed}),
            taker.mHeard);
  // One count for the request and one for the end, both 1, as the test's own reference was already
  // given back.
  EXPECT_EQ((std::vector<unsigned>{1u, 1u}), taker.mCounts) << "the taken reference alone";
}

} // namespace OvDynamicObjectTestCases

namespace OvDynamicObjectTestCases {

// Ends the object it listens to when it hears of the first removal of one of its attributes.
class OvEnderOnRemoval : public OvHasSlots
{
public:
  typedef OvSlot4<OvEnderOnRemoval, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
      OvEnderSlot;

  void listen(OvDynamicObject& object)
  {
    mObject = &object;
    object.editModifiedSignal().connect(OvEnderSlot(this, &OvEnderOnRemoval::heard));
  }
  void heard(const OvObject*, OvObjectModificationType type, const std::string&, unsigned)
  {
    mHeard.push_back(type);
    // The pointer is cleared before destroy() because destroying announces the remaining removals
    // to this same method. Left in place, it would ask for the end again at each of them.
    if (type == eAttributeRemoved && mObject != nullptr) {
      OvDynamicObject* object = mObject;
      mObject = nullptr;
      object->destroy();
    }
  }

  OvDynamicObject* mObject = nullptr;
  std::vector<OvObjectModificationType> mHeard;
};

// A listener that ends the object as it hears that one of its attributes went, while all of
// them are being removed: the object ends once, every attribute with it, and the removal
// stops there.
TEST_F(OvDynamicObjectTest, AnObjectEndedWhileItsAttributesAreAllRemoved)
{
  // The listener ends this object during the call below, so no owning pointer may hold it.
  OvDynamicObject* object = OvDynamicObject::create();
  for (const char* name : {"A", "B", "C"})
    ASSERT_TRUE(object->addAttribute(true, name, OvField(1), false, false));
  OvEnderOnRemoval ender;
  ender.listen(*object);
  // Answers true although the object no longer exists by the time it returns, so nothing may be
  // read from it afterwards.
  EXPECT_TRUE(object->removeAllDynamicAttributes());
  // The first removal comes from the call itself. The listener then asks for the end, under which
  // the two remaining attributes go, and the end follows. That makes three removals for three
  // attributes.
  const std::vector<OvObjectModificationType> expected = {eAttributeRemoved, eObjectDestroyRequested, eAttributeRemoved,
                                                          eAttributeRemoved, eObjectDestroyed};
  EXPECT_EQ(expected, ender.mHeard);
}

} // namespace OvDynamicObjectTestCases

namespace OvDynamicObjectTestCases {

// Runs an action on the first announcement of a given kind that it hears.
class OvOnceOnNotice : public OvHasSlots
{
public:
  typedef OvSlot4<OvOnceOnNotice, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvOnceSlot;

  OvOnceOnNotice(OvObjectModificationType type, std::function<void()> action)
    : mType(type)
    , mAction(std::move(action))
  {
  }
  void listen(OvObject& object) { object.editModifiedSignal().connect(OvOnceSlot(this, &OvOnceOnNotice::heard)); }
  void heard(const OvObject*, OvObjectModificationType type, const std::string&, unsigned)
  {
    if (type != mType || !mAction)
      return;
    // The action is moved out before it runs, so an announcement it causes finds nothing left to
    // run. The explicit null is needed because a moved-from std::function has an unspecified
    // state.
    const std::function<void()> action = std::move(mAction);
    mAction = nullptr;
    action();
  }

private:
  OvObjectModificationType mType;
  std::function<void()> mAction;
};

// Copying the common attributes while listeners of the copy remove attributes of either
// object: a removed target container takes no more elements and the copy fails, a removed
// source attribute is no longer copied, and the others are copied as before.
TEST_F(OvDynamicObjectTest, CommonAttributesCopiedWhileListenersRemoveAttributes)
{
  struct OvCase
  {
    const char* name;
    OvObjectModificationType heard; // on the target
    bool fromSource;                // the listener empties the source, not the target's list
    bool result;
  };
  const OvCase cases[] = {
      {"the target list removed as it is emptied", eAttributeValueRemoving, false, false},
      {"the target list removed as it is filled", eAttributeValueAdded, false, false},
      {"the source emptied as a value is copied", eAttributeModified, true, true},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvDynamicObjectPtr source = makeObject("S");
    OvDynamicObjectPtr target = makeObject("T");
    for (OvDynamicObject* object : {source.get(), target.get()}) {
      ASSERT_TRUE(
          object->addAttribute(new OvDynamicAttributeContainerWithSignal(object, "List", OvField(0), false, false)));
      for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(object->addAttributeContainerValue("List", OvField(object == source.get() ? 10 + i : i), ~0u));
      for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(object->addAttribute(true, name, OvField(object == source.get() ? 7 : 0), false, false));
    }
    OvDynamicObject* const from = source.get();
    OvDynamicObject* const to = target.get();
    const bool fromSource = entry.fromSource;
    // Captures plain pointers by value; both objects stay alive for the whole pass, and only
    // attributes are removed.
    OvOnceOnNotice remover(entry.heard, [from, to, fromSource]() {
      if (fromSource)
        from->removeAllDynamicAttributes();
      else
        to->removeAttribute("List");
    });
    remover.listen(*target);
    // The result follows what the target lost: a target list gone halfway makes the copy fail,
    // while attributes gone from the source are just no longer common.
    EXPECT_EQ(entry.result, target->setCommonAttributes(source.get()));
    if (!fromSource) {
      EXPECT_FALSE(target->isDynamicAttribute("List"));
      // A failed copy of the list must not stop the others, so all three values have arrived from
      // the source.
      for (const char* name : {"A", "B", "C"}) {
        EXPECT_EQ(7, target->getAttributeValue(name).toInt()) << name;
      }
    }
  }
}

} // namespace OvDynamicObjectTestCases

namespace OvDynamicObjectTestCases {

// Copying a container element by element while a listener of the target's element changes
// removes the container of either object: the copy of that container stops there, the other
// attributes are copied, and nothing removed is reached again.
TEST_F(OvDynamicObjectTest, ContainersCopiedWhileListenersRemoveThem)
{
  struct OvCase
  {
    const char* name;
    OvObjectModificationType heard;
    bool fromSource;
    unsigned targetCount; // elements the target holds before the copy
  };
  // The source holds three elements, so the target's count selects the step: with 2 or 1 some are
  // replaced and the rest added, with 5 the surplus of two is removed.
  const OvCase cases[] = {
      {"the target list removed as an element is replaced", eAttributeValueModified, false, 2},
      {"the source list removed as an element is replaced", eAttributeValueModified, true, 2},
      {"the target list removed as an element is added", eAttributeValueAdded, false, 1},
      {"the source list removed as an element is added", eAttributeValueAdded, true, 1},
      {"the target list removed as an element is removed", eAttributeValueRemoving, false, 5},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvDynamicObjectPtr source = makeObject("S");
    OvDynamicObjectPtr target = makeObject("T");
    for (OvDynamicObject* object : {source.get(), target.get()}) {
      ASSERT_TRUE(
          object->addAttribute(new OvDynamicAttributeContainerWithSignal(object, "List", OvField(0), false, false)));
      const unsigned count = object == source.get() ? 3u : entry.targetCount;
      // The values differ, 10 against 0, so that each replacement is a real change and is
      // announced.
      for (unsigned i = 0; i < count; ++i)
        ASSERT_TRUE(object->addAttributeContainerValue("List", OvField(object == source.get() ? 10 : 0), ~0u));
      ASSERT_TRUE(object->addAttribute(true, "Kept", OvField(object == source.get() ? 7 : 0), false, false));
    }
    OvDynamicObject* const emptied = entry.fromSource ? source.get() : target.get();
    // Listens for one notice only, and removes the list from whichever object the row names.
    OvOnceOnNotice remover(entry.heard, [emptied]() { emptied->removeAttribute("List"); });
    remover.listen(*target);
    target->copyAllAttributes(*source);
    EXPECT_FALSE(emptied->isDynamicAttribute("List"));
    // A further attribute outside the list shows that the copy goes on after the container was
    // given up.
    EXPECT_EQ(7, target->getAttributeValue("Kept").toInt());
  }
}

} // namespace OvDynamicObjectTestCases

namespace OvDynamicObjectTestCases {

// A dynamic object that counts its ends, and may be deleted directly.
class OvCountedEndObject : public OvDynamicObject
{
public:
  // The counter belongs to the test and is held by reference, so it can be read after the object
  // is gone.
  explicit OvCountedEndObject(int& ends)
    : mEnds(ends)
  {
  }
  // Counting in the destructor covers both ways to end, direct deletion and destroy().
  ~OvCountedEndObject() override { ++mEnds; }

private:
  int& mEnds;
};

// Acts on each removal of an attribute that it hears, a bounded number of times.
class OvRemovalReactor : public OvHasSlots
{
public:
  typedef OvSlot4<OvRemovalReactor, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
      OvReactorSlot;

  OvRemovalReactor(OvDynamicObject& object, std::function<void(OvDynamicObject&)> action)
    : mObject(object)
    , mAction(std::move(action))
  {
    object.editModifiedSignal().connect(OvReactorSlot(this, &OvRemovalReactor::heard));
  }
  void heard(const OvObject*, OvObjectModificationType type, const std::string&, unsigned)
  {
    // The limit of 20 turns an endless exchange of removals and new attributes into a failed
    // count.
    if (type != eAttributeRemoved || mTries == 20)
      return;
    // Counted before the action, which may cause further removals and so enter this method again.
    ++mTries;
    mAction(mObject);
  }

  OvDynamicObject& mObject;
  std::function<void(OvDynamicObject&)> mAction;
  int mTries = 0;
};

// An object that ends, deleted directly or through destroy(), while a listener of the
// removal of its attributes tries to end it again or to give it new attributes: it ends
// once, each of its attributes is removed once, and every attribute offered meanwhile is
// refused (and stays with the caller that made it). Each listener tries a bounded number of
// times, so that an object taking the new attributes fails the test instead of never ending.
TEST_F(OvDynamicObjectTest, AnEndingObjectIsNeitherEndedAgainNorGivenAttributes)
{
  enum OvAction
  {
    eEndAgain,
    eAddMade,
    eAddOwned
  };
  struct OvCase
  {
    const char* name;
    bool destroy;
    OvAction action;
  };
  // Two ways to end, each combined with three reactions. The last reaction makes the attribute
  // itself and so must also free it when it is refused.
  const OvCase cases[] = {
      {"deleted, ended again", false, eEndAgain},           {"deleted, given a new attribute", false, eAddMade},
      {"deleted, given one it made", false, eAddOwned},     {"destroyed, ended again", true, eEndAgain},
      {"destroyed, given a new attribute", true, eAddMade}, {"destroyed, given one it made", true, eAddOwned},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    int ends = 0;
    std::vector<bool> added;
    OvCountedEndObject* object = new OvCountedEndObject(ends);
    for (const char* name : {"A", "B"})
      ASSERT_TRUE(object->addAttribute(true, name, OvField(1), false, false));
    unsigned next = 0;
    const OvAction action = entry.action;
    OvRemovalReactor reactor(*object, [&added, &next, action](OvDynamicObject& ending) {
      // A fresh name for each offer, late0 and then late1, so that a refusal cannot be due to a
      // name already used.
      const std::string name = "late" + std::to_string(next++);
      if (action == eEndAgain) {
        ending.destroy();
      } else if (action == eAddMade) {
        added.push_back(ending.addAttribute(true, name, OvField(2), false, false));
      } else {
        auto* attribute = new OvDynamicAttribute(&ending, name, OvField(2), false, false);
        const bool taken = ending.addAttribute(attribute);
        added.push_back(taken);
        // A refused attribute still belongs to the maker, as it does with an object that is not
        // ending.
        if (!taken)
          delete attribute;
      }
    });
    if (entry.destroy)
      object->destroy();
    else
      delete object;
    EXPECT_EQ(ends, 1);
    // One reaction for A and one for B. More would mean that an offered attribute was accepted and
    // removed in its turn.
    EXPECT_EQ(reactor.mTries, 2);
    // Two refused offers, or none where the listener asked for the end instead.
    EXPECT_EQ(added, std::vector<bool>(action == eEndAgain ? 0 : 2, false));
  }
}

} // namespace OvDynamicObjectTestCases

namespace OvDynamicObjectTestCases {

namespace {

// Puts `first` and then `second` into a single attribute with signal and into a container
// with signal of one object, reading each back through the object: every value comes back
// as written, of its own type, and each change is reported once.
template <typename T> void expectDynamicRoundTrips(const T& first, const T& second)
{
  SCOPED_TRACE(typeid(T).name());
  OvDynamicObjectPtr object = makeObject();
  ASSERT_TRUE(object->addAttribute(true, "Value", OvField(first), false, false));
  // The default is a value-initialised T, which gives the list its element type before it holds
  // any element.
  ASSERT_TRUE(object->addAttribute(
      new OvDynamicAttributeContainerWithSignal(object.get(), "List", OvField(T{}), false, false)));
  OvModificationRecorder recorder;
  recorder.listen(*object);

  // A fatal assertion leaves only the function it stands in, here the lambda; the test goes on
  // with the next check.
  const auto expectHolds = [](const OvField& field, const T& value) {
    ASSERT_TRUE(field.isOfType<T>());
    EXPECT_TRUE(field.getValue<T>() == value);
  };
  expectHolds(object->getAttributeValue("Value"), first);
  ASSERT_TRUE(object->setAttributeValue("Value", OvField(second)));
  expectHolds(object->getAttributeValue("Value"), second);
  EXPECT_EQ(typeid(T), object->getAttribute("Value")->getValueRTTIType());

  ASSERT_TRUE(object->addAttributeContainerValue("List", OvField(first), 0));
  ASSERT_TRUE(object->addAttributeContainerValue("List", OvField(first), 1));
  ASSERT_TRUE(object->setAttributeContainerValue("List", OvField(second), 1));
  // Only a type whose fields compare can tell an unchanged element (lists and the types
  // without a table of their own never compare equal).
  if (OvField(second) == OvField(second)) {
    // Neither of these equal writes is announced, though their answers differ: false from the
    // container, true from the single attribute. The expected reports are thus the same whether or
    // not this block runs.
    EXPECT_FALSE(object->setAttributeContainerValue("List", OvField(second), 1)) << "unchanged";
    EXPECT_TRUE(object->setAttributeValue("Value", OvField(second))) << "unchanged";
  }
  ASSERT_EQ(2u, object->getAttributeContainerNbValues("List"));
  expectHolds(object->getAttributeContainerValue("List", 0), first);
  expectHolds(object->getAttributeContainerValue("List", 1), second);
  OvField edited;
  // Reads the last element through ~0u, which is index 1 and holds the second value.
  ASSERT_TRUE(object->editAttributeContainerValue("List", edited, ~0u));
  expectHolds(edited, second);
  EXPECT_EQ(typeid(T), object->getAttribute("List")->getValueRTTIType());

  const std::vector<OvModification> expected = {
      {object.get(), eAttributeModified, "Value", 0},
      {object.get(), eAttributeValueAdded, "List", 0},
      {object.get(), eAttributeValueAdded, "List", 1},
      {object.get(), eAttributeValueModified, "List", 1},
  };
  EXPECT_EQ(expected, recorder.mModifications);
  // Stops listening before the object ends, so the recorder receives none of the announcements of
  // its end.
  recorder.stopListening(*object);
}

} // namespace

TEST_F(OvDynamicObjectTest, EveryFieldTypeComesBackAsWrittenAndEachChangeIsReportedOnce)
{
  expectDynamicRoundTrips(false, true);
  // The integer rows use the limits of their types, where a field stored in a narrower type or
  // with the wrong sign would come back changed.
  expectDynamicRoundTrips(int8_t(-128), int8_t(127));
  expectDynamicRoundTrips(uint8_t(0), uint8_t(255));
  expectDynamicRoundTrips(int16_t(-32768), int16_t(32767));
  expectDynamicRoundTrips(uint16_t(1), uint16_t(65535));
  expectDynamicRoundTrips(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  expectDynamicRoundTrips(uint32_t(7), std::numeric_limits<uint32_t>::max());
  // The largest 64-bit values cannot be held exactly by a double, so a detour through one would
  // show.
  expectDynamicRoundTrips(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  expectDynamicRoundTrips(uint64_t(1), std::numeric_limits<uint64_t>::max());
  expectDynamicRoundTrips(-0.1f, std::numeric_limits<float>::max());
  // The smallest positive double would become zero if it passed through a float.
  expectDynamicRoundTrips(1.0, std::numeric_limits<double>::denorm_min());
  // The length is given because the text contains a zero: 4 characters, the zero and 4 more make
  // 9. Without it the string would end at the zero and equal the first value.
  expectDynamicRoundTrips(std::string("with"), std::string("with\0zero", 9));
  expectDynamicRoundTrips(OvTestMode(eModeOn), OvTestMode(eModeAuto));
  // The last component, 1e300, lies far beyond the range of float, so the vector must keep its
  // doubles.
  expectDynamicRoundTrips(OvVec3<double>(0.0, 0.0, 0.0), OvVec3<double>(1.5, -2.0, 1e300));
  expectDynamicRoundTrips(std::vector<double>{1.0}, std::vector<double>{1.0, -0.5});
  // The empty string in the middle must survive as an element of its own.
  expectDynamicRoundTrips(std::vector<std::string>{"a"}, std::vector<std::string>{"a", "", "b"});
}

} // namespace OvDynamicObjectTestCases
