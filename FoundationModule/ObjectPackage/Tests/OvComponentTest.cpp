/*
 * Exercises how objects own components: adding, finding, renaming, removing and ending them. A
 * typical test attaches OvTestComponent parts to an owner, connects an OvModificationRecorder to
 * the modified signals, acts, and compares the announcements heard with an expected sequence;
 * refusals are read through takeReports. Deleting an owner, or letting one on the stack go out of
 * scope, does not end its components, so the tests remove or destroy what is left. OvNoticeAction
 * and OvLateOfferer act from inside an announcement, which covers ends and additions that arrive
 * while an object is already ending.
 */
#include "OvDynamicTestSupport.h"

#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace OvFoundation;
using namespace OvObjectTesting;

namespace {

// Ends a held object through destroy() because that announces the request and the end, and lets an
// owner announce the removal by name, which a direct delete of a component cannot do.
struct OvDestroyer
{
  // A unique_ptr skips its deleter when it holds nothing, so object is not null here.
  void operator()(OvObject* object) const { object->destroy(); }
};
typedef std::unique_ptr<OvDynamicObject, OvDestroyer> OvDynamicObjectPtr;

class OvComponentTest : public OvDynamicTest
{
protected:
  // An owner holding components of the given names, in order.
  std::vector<OvTestComponent*> attach(OvObject& owner, const std::vector<std::string>& names)
  {
    std::vector<OvTestComponent*> components;
    for (const std::string& name : names) {
      components.push_back(new OvTestComponent(name));
      // A refused addition fails the test but does not stop the loop, so the result has one entry
      // per name and an index in names is also an index in the result.
      EXPECT_TRUE(owner.addComponent(components.back()));
    }
    return components;
  }
};

} // namespace

TEST_F(OvComponentTest, TypeAndConstruction)
{
  ASSERT_NE(nullptr, OvComponent::msType);
  EXPECT_EQ(OvComponent::msType, OvType::getType("OvComponent"));
  EXPECT_EQ(OvDynamicObject::msType, OvComponent::msType->getParent());
  EXPECT_EQ(0u, OvComponent::msType->getVersion());
  // Builds the component from its type alone. The cast below also proves that made is not null
  // before its name is read, since casting null gives null.
  OvObject* made = OvObject::create(*OvComponent::msType);
  ASSERT_NE(nullptr, OvComponent::cast(made));
  EXPECT_EQ("", made->getName());
  made->destroy();

  std::unique_ptr<OvComponent, OvDestroyer> component(new OvTestComponent("Part"));
  EXPECT_EQ("Part", component->getName());
  EXPECT_EQ(nullptr, component->getOwner());
  EXPECT_FALSE(component->isTransient());
  EXPECT_TRUE(component->setTransient(true));
  EXPECT_TRUE(component->isTransient());
  // The answer follows the requested flag in both calls, true above and false here, so false does
  // not mean that the call was refused.
  EXPECT_FALSE(component->setTransient(false));
  EXPECT_EQ(nullptr, OvComponent::cast(nullptr));

  // Guarded set-up: a second initialisation keeps the type, finalisation then rebuilds.
  OvType* type = OvComponent::msType;
  OvComponent::initializeClass();
  EXPECT_EQ(type, OvComponent::msType);
  // The live component has to end first, because the next call removes the type it belongs to.
  component.reset();
  OvComponent::finalizeClass();
  EXPECT_EQ(nullptr, OvComponent::msType);
  // This call finds msType already null and must leave the class able to initialise again.
  OvComponent::finalizeClass();
  OvComponent::initializeClass();
  EXPECT_NE(nullptr, OvComponent::msType);
}

TEST_F(OvComponentTest, RefusedComponentsAreReportedAndLeftDetached)
{
  OvDynamicObjectPtr owner(OvDynamicObject::create());
  // Size and the component Taken set up two of the name clashes in the table. The row for Name
  // needs no preparation, because the owner already has an attribute of that name.
  ASSERT_TRUE(owner->addAttribute(false, "Size", OvField(1), false, false));
  attach(*owner, {"Taken"});

  struct Case
  {
    std::string name;
    // The component's own two vetoes: accept false produces the report about the parent, agree
    // false the one about registering. The rows about names leave both true, so that the name
    // alone causes the refusal.
    bool accept;
    bool agree;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"Fresh", false, true, "OvObject::addComponent() : The component did not accept this object as a parent"},
      {"", true, true, "OvObject::addComponent() : The component must have a name"},
      {"Size", true, true, "OvObject::addComponent() : Can't add component, there is an attribute with this name"},
      {"Name", true, true, "OvObject::addComponent() : Can't add component, there is an attribute with this name"},
      {"Taken", true, true, "OvObject::addComponent() : Can't add component, there is a component with this name"},
      {"Fresh", true, false, "OvObject::addComponent() : Component disagrees to register to this OvObject"},
  };
  OvModificationRecorder recorder;
  recorder.listen(*owner);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // The owner does not take a refused component, so the row keeps ownership and destroys it at
    // the end of the iteration.
    std::unique_ptr<OvTestComponent, OvDestroyer> component(new OvTestComponent(c.name));
    component->mAccept = c.accept;
    component->mAgree = c.agree;
    EXPECT_FALSE(owner->addComponent(component.get()));
    // Exactly one report is expected per row, so the checks stop at the first that fails, and
    // taking the reports must also empty them for the next row.
    EXPECT_EQ(std::vector<std::string>{c.report}, takeReports());
    EXPECT_EQ(nullptr, component->getOwner());
    // A slot left connected would keep the refused component announcing its changes to an object
    // that does not own it.
    EXPECT_EQ(0u, component->editModifiedSignal().getNbConnectedSlots());
  }
  EXPECT_FALSE(owner->addComponent(nullptr));
  EXPECT_TRUE(takeReports().empty()) << "a null component is refused silently";
  EXPECT_TRUE(recorder.mModifications.empty());
  EXPECT_EQ(1u, owner->getNbComponents());
}

TEST_F(OvComponentTest, ComponentsAreFoundByIndexNameAndType)
{
  OvTestWidget owner;
  OvModificationRecorder recorder;
  recorder.listen(owner);
  const std::vector<OvTestComponent*> parts = attach(owner, {"A", "B", "C"});
  const std::vector<OvModification> expected = {
      {&owner, eComponentAdded, "A", 0}, {&owner, eComponentAdded, "B", 1}, {&owner, eComponentAdded, "C", 2}};
  EXPECT_EQ(expected, recorder.mModifications);

  EXPECT_EQ(&owner, parts[1]->getOwner());
  EXPECT_EQ(parts[2], owner.getComponent(2));
  EXPECT_EQ(nullptr, owner.getComponent(3));
  EXPECT_EQ(parts[1], owner.getComponentByName("B"));
  EXPECT_EQ(nullptr, owner.getComponentByName("b")) << "names compare exactly";

  std::vector<OvComponent*> found;
  EXPECT_FALSE(owner.getComponentsByType(*OvTestWidget::msType, found));
  // The components match through their parent type and come out in list order. The comparison is
  // exact, so the failed search before it must not leave an entry behind in found.
  EXPECT_TRUE(owner.getComponentsByType(*OvDynamicObject::msType, found));
  EXPECT_EQ((std::vector<OvComponent*>(parts.begin(), parts.end())), found);
  // Removing index 0 three times empties the list, because the remaining components move down
  // after each removal. The flag also destroys them, which the end of an owner on the stack would
  // not do.
  owner.removeComponentByIndex(0, true);
  owner.removeComponentByIndex(0, true);
  owner.removeComponentByIndex(0, true);
}

TEST_F(OvComponentTest, RemovalAnnouncesDetachesAndDestroysOnRequest)
{
  OvTestWidget owner;
  std::vector<OvTestComponent*> parts = attach(owner, {"A", "B", "C", "D"});
  OvModificationRecorder ownerRecorder;
  ownerRecorder.listen(owner);
  OvModificationRecorder partRecorder;
  for (OvTestComponent* part : parts)
    partRecorder.listen(*part);

  // The list starts as A, B, C, D. Taking B out moves C to index 1, and taking C out moves D
  // there, so all the expected notices carry index 1. The later request for index 2 is refused
  // because only A and D remain by then.
  ASSERT_TRUE(owner.removeComponentByIndex(1, false));
  EXPECT_EQ(nullptr, parts[1]->getOwner());
  EXPECT_EQ(1u, parts[1]->editModifiedSignal().getNbConnectedSlots()) << "only the recorder is left";
  ASSERT_TRUE(owner.removeComponentByName("C", true));
  EXPECT_FALSE(owner.removeComponentByName("C", true));
  EXPECT_FALSE(owner.removeComponentByIndex(2, true));
  EXPECT_FALSE(owner.removeComponent(parts[1], true)) << "no longer in the list";
  ASSERT_TRUE(owner.removeComponent(parts[3], false));

  const std::vector<OvModification> expected = {
      {&owner, eComponentRemoving, "B", 1}, {&owner, eComponentRemoved, "B", 1},  {&owner, eComponentRemoving, "C", 1},
      {&owner, eComponentRemoved, "C", 1},  {&owner, eComponentRemoving, "D", 1}, {&owner, eComponentRemoved, "D", 1},
  };
  EXPECT_EQ(expected, ownerRecorder.mModifications);
  const std::vector<OvModification> destroyed = {{parts[2], eObjectDestroyRequested, "", 0},
                                                 {parts[2], eObjectDestroyed, "", 0}};
  EXPECT_EQ(destroyed, partRecorder.mModifications) << "only C was destroyed";
  EXPECT_EQ(1u, owner.getNbComponents());

  // Renamed after removal, B may take a name of the owner's components.
  parts[1]->setName("A");
  EXPECT_EQ("A", parts[1]->getName());
  // B and D were removed without being destroyed, so the test has to end them itself; A still
  // belongs to the owner and ends through it.
  parts[1]->destroy();
  parts[3]->destroy();
  owner.removeComponentByIndex(0, true);
}

TEST_F(OvComponentTest, DestroyEndsTheComponentsInListOrder)
{
  OvDynamicObject* owner = OvDynamicObject::create();
  const std::vector<OvTestComponent*> parts = attach(*owner, {"A", "B", "C"});
  OvModificationRecorder ownerRecorder;
  ownerRecorder.listen(*owner);
  OvModificationRecorder partRecorder;
  for (OvTestComponent* part : parts)
    partRecorder.listen(*part);

  owner->destroy();

  // The owner is gone by now and only its address is compared. Each component is announced at
  // index 0 because the one before it has already left the list. The owner's request precedes the
  // first removal, and its final notice follows the last.
  const std::vector<OvModification> expected = {
      {owner, eObjectDestroyRequested, "", 0}, {owner, eComponentRemoving, "A", 0}, {owner, eComponentRemoved, "A", 0},
      {owner, eComponentRemoving, "B", 0},     {owner, eComponentRemoved, "B", 0},  {owner, eComponentRemoving, "C", 0},
      {owner, eComponentRemoved, "C", 0},      {owner, eObjectDestroyed, "", 0},
  };
  EXPECT_EQ(expected, ownerRecorder.mModifications);
  // Two notices per component put those of part i at 2i and 2i + 1, so C has entries 4 and 5. This
  // holds only if one component ends completely before the next begins. The size must be right
  // before the loop indexes the list.
  ASSERT_EQ(6u, partRecorder.mModifications.size());
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ((OvModification{parts[i], eObjectDestroyRequested, "", 0}), partRecorder.mModifications[2 * i]);
    EXPECT_EQ((OvModification{parts[i], eObjectDestroyed, "", 0}), partRecorder.mModifications[2 * i + 1]);
  }
}

TEST_F(OvComponentTest, ComponentDestroyedOnItsOwnLeavesTheListOnce)
{
  OvTestWidget owner;
  const std::vector<OvTestComponent*> parts = attach(owner, {"A", "B"});
  OvModificationRecorder ownerRecorder;
  ownerRecorder.listen(owner);
  OvModificationRecorder partRecorder;
  partRecorder.listen(*parts[0]);

  // The end starts from the component this time. The owner must announce the removal but not
  // destroy the component a second time, which would show as four part notices instead of two.
  parts[0]->destroy();

  const std::vector<OvModification> expected = {{&owner, eComponentRemoving, "A", 0},
                                                {&owner, eComponentRemoved, "A", 0}};
  EXPECT_EQ(expected, ownerRecorder.mModifications);
  EXPECT_EQ(2u, partRecorder.mModifications.size()) << "destroy requested, destroyed: once each";
  ASSERT_EQ(1u, owner.getNbComponents());
  EXPECT_EQ(parts[1], owner.getComponent(0));
  owner.removeComponentByIndex(0, true);
}

// A component deleted without destroy() cannot be asked for its name any more: the owner
// only forgets it, and a later destroy() of the owner does not reach the dead component.
TEST_F(OvComponentTest, ComponentDeletedDirectlyIsForgotten)
{
  OvDynamicObject* owner = OvDynamicObject::create();
  const std::vector<OvTestComponent*> parts = attach(*owner, {"A", "B"});
  // The pointer in parts[0] dangles from here on, so the checks below use only the other component
  // and the owner.
  delete parts[0];
  ASSERT_EQ(1u, owner->getNbComponents());
  EXPECT_EQ(parts[1], owner->getComponent(0));
  EXPECT_EQ(nullptr, owner->getComponentByName("A"));
  OvModificationRecorder recorder;
  recorder.listen(*owner);
  owner->destroy();
  // The four notices are the request, the two for the removal of B, and the end. A dead component
  // still in the list would add two more. Entry 1 is therefore the start of B's removal.
  ASSERT_EQ(4u, recorder.mModifications.size());
  EXPECT_EQ("B", recorder.mModifications[1].name);
}

// An owner deleted without destroy() leaves its components alive and in nobody's list; they
// must not go on naming the dead owner, whose list a rename would search. A component that
// another object took as owner meanwhile keeps that one.
TEST_F(OvComponentTest, ComponentsOutlivingTheirOwnerNameNoOwner)
{
  struct Case
  {
    const char* label;
    std::vector<std::string> names;
    // Components (by place) that a second owner takes over from the first.
    std::vector<unsigned> takenOver;
  };
  const std::vector<Case> cases = {
      {"one component", {"A"}, {}},
      {"several components", {"A", "B", "C"}, {}},
      {"one taken over by another owner", {"A", "B"}, {1}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    OvTestWidget other;
    std::vector<OvTestComponent*> parts;
    {
      // Leaving this block runs the owner's destructor without destroy(), while the parts live on.
      // The other owner is declared outside so that it outlives this one.
      OvTestWidget owner;
      parts = attach(owner, row.names);
      for (unsigned place : row.takenOver) {
        ASSERT_TRUE(other.addComponent(parts[place]));
      }
    }
    for (unsigned place = 0; place < parts.size(); ++place) {
      // With names A, B and takenOver {1}, place 0 must have no owner and place 1 must have the
      // other one.
      const bool taken = std::find(row.takenOver.begin(), row.takenOver.end(), place) != row.takenOver.end();
      EXPECT_EQ(taken ? &other : nullptr, parts[place]->getOwner()) << row.names[place];
      // The suffix makes the name really different, as in A to A2, so the call cannot pass merely
      // by finding the name already set.
      parts[place]->setName(row.names[place] + "2");
      EXPECT_EQ(row.names[place] + "2", parts[place]->getName());
    }
    for (unsigned place : row.takenOver) {
      // Detached without being destroyed, so that the loop below can end taken and free components
      // alike, once each.
      EXPECT_TRUE(other.removeComponent(parts[place], false));
    }
    for (OvTestComponent* part : parts)
      part->destroy();
  }
}

// A component that another owner takes over leaves its first owner's list as a removal there
// (announced, no longer watched), then joins the second; a take-over that the second owner
// refuses leaves it where it was.
TEST_F(OvComponentTest, AComponentTakenOverLeavesItsFirstOwner)
{
  OvDynamicObjectPtr first(OvDynamicObject::create());
  OvDynamicObjectPtr second(OvDynamicObject::create());
  ASSERT_TRUE(second->addAttribute(false, "Size", OvField(1), false, false));
  const std::vector<OvTestComponent*> parts = attach(*first, {"A", "B", "Size"});
  OvModificationRecorder recorder;
  recorder.listen(*first);
  recorder.listen(*second);

  EXPECT_FALSE(second->addComponent(parts[2])) << "named like an attribute of the second owner";
  EXPECT_EQ(first.get(), parts[2]->getOwner());
  EXPECT_EQ(3u, first->getNbComponents());
  EXPECT_TRUE(recorder.mModifications.empty());
  // Drops the report of the refused take-over, so that the empty list expected further down speaks
  // for the accepted one alone.
  takeReports();

  ASSERT_TRUE(second->addComponent(parts[1]));
  EXPECT_EQ(second.get(), parts[1]->getOwner());
  EXPECT_EQ(nullptr, first->getComponentByName("B"));
  EXPECT_EQ(2u, first->getNbComponents());
  EXPECT_EQ(parts[1], second->getComponentByName("B"));
  // B had index 1 in the first list and gets index 0 in the second, which was empty. The removal
  // is announced completely before the addition, so a listener does not hear of the component in
  // two lists at once.
  const std::vector<OvModification> expected = {
      {first.get(), eComponentRemoving, "B", 1},
      {first.get(), eComponentRemoved, "B", 1},
      {second.get(), eComponentAdded, "B", 0},
  };
  EXPECT_EQ(expected, recorder.mModifications);
  EXPECT_EQ(std::vector<std::string>{}, takeReports());

  // Only the second owner answers for it now: its rename is checked against its new
  // siblings, and its end takes it from the second list alone.
  parts[1]->setName("A");
  // The first owner still holds a component named A, so the rename would have been refused if that
  // list were still consulted.
  EXPECT_EQ("A", parts[1]->getName());
  recorder.mModifications.clear();
  parts[1]->destroy();
  const std::vector<OvModification> ended = {
      {second.get(), eComponentRemoving, "A", 0},
      {second.get(), eComponentRemoved, "A", 0},
  };
  EXPECT_EQ(ended, recorder.mModifications);
  EXPECT_EQ(0u, second->getNbComponents());
  EXPECT_EQ(2u, first->getNbComponents());
  // Locals end in reverse order, so both owners are destroyed after the recorder, and the first
  // still has A and Size to announce. Disconnecting here separates them beforehand.
  recorder.stopListening(*first);
  recorder.stopListening(*second);
}

// Runs an action when the object it listens to announces a given change.
class OvNoticeAction : public OvHasSlots
{
public:
  // The four types are the arguments of the modified signal, and the signature of heard has to
  // match them.
  typedef OvSlot4<OvNoticeAction, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvNoticeSlot;

  OvNoticeAction(OvObjectModificationType type, std::function<void(const std::string&)> action)
    : mType(type)
    , mAction(std::move(action))
  {
  }

  void listen(OvObject& object) { object.editModifiedSignal().connect(OvNoticeSlot(this, &OvNoticeAction::heard)); }
  void heard(const OvObject*, OvObjectModificationType type, const std::string& name, unsigned)
  {
    // The action runs inside the announcement and may end the object that sent it, so nothing of
    // that object is used afterwards. Calling an empty std::function would throw, hence the second
    // test.
    if (type == mType && mAction)
      mAction(name);
  }

private:
  OvObjectModificationType mType;
  std::function<void(const std::string&)> mAction;
};

// A component that the owner removes to destroy it, and that a listener of the removal
// destroys first (an editor ending what leaves its object): it ends once, and the owner's
// removal, or its own end, goes on with the other components.
TEST_F(OvComponentTest, AComponentDestroyedByAListenerOfItsRemovalEndsOnce)
{
  for (bool byOwnerEnd : {false, true}) {
    SCOPED_TRACE(byOwnerEnd ? "the owner ends" : "the owner removes it");
    OvDynamicObject* owner = OvDynamicObject::create();
    const std::vector<OvTestComponent*> parts = attach(*owner, {"A", "B"});
    OvModificationRecorder partRecorder;
    for (OvTestComponent* part : parts)
      partRecorder.listen(*part);
    std::map<std::string, OvTestComponent*> alive = {{"A", parts[0]}, {"B", parts[1]}};
    OvNoticeAction ender(eComponentRemoved, [&alive](const std::string& name) {
      const auto it = alive.find(name);
      if (it == alive.end())
        return;
      OvTestComponent* part = it->second;
      // The entry goes before the call, because destroy() can announce again from within and a
      // repeated notice for this name must then find nothing.
      alive.erase(it);
      part->destroy();
    });
    ender.listen(*owner);
    if (byOwnerEnd) {
      owner->destroy();
    } else {
      // The removal is asked to destroy A, but the listener has already done so by the time
      // eComponentRemoved returns. The call must still succeed and leave B in the list.
      EXPECT_TRUE(owner->removeComponent(parts[0], true));
      EXPECT_EQ(1u, owner->getNbComponents());
      owner->destroy();
    }
    // Both ways of ending give the same four notices, A's pair and then B's. A component destroyed
    // twice would add to them.
    std::vector<OvModification> expected;
    for (OvTestComponent* part : parts) {
      expected.push_back({part, eObjectDestroyRequested, "", 0});
      expected.push_back({part, eObjectDestroyed, "", 0});
    }
    EXPECT_EQ(expected, partRecorder.mModifications);
  }
}

// An object whose end a listener of its own announcements asks for again, or carries out at
// once (deleting it), ends once: the end under way is not repeated, and nothing of the object
// is touched after it is gone.
TEST_F(OvComponentTest, AnObjectEndedAgainFromWithinItsOwnEndEndsOnce)
{
  struct OvCase
  {
    const char* name;
    OvObjectModificationType heard; // the owner's announcement the listener acts on
    bool deletes;                   // deletes the owner rather than calling destroy()
  };
  const OvCase cases[] = {
      {"destroy() on its destroy request", eObjectDestroyRequested, false},
      {"destroy() on a component's removal", eComponentRemoved, false},
      {"delete on its destroy request", eObjectDestroyRequested, true},
      {"delete on a component's removal", eComponentRemoving, true},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    // No smart pointer holds the owner, because in half of the rows the listener deletes it while
    // its own destroy() is running.
    auto* owner = new OvDeletableObject;
    const std::vector<OvTestComponent*> parts = attach(*owner, {"A", "B"});
    OvModificationRecorder recorder;
    recorder.listen(*owner);
    OvModificationRecorder partRecorder;
    for (OvTestComponent* part : parts)
      partRecorder.listen(*part);
    bool acted = false;
    const bool deletes = entry.deletes;
    OvNoticeAction again(entry.heard, [owner, &acted, deletes](const std::string&) {
      // Limits the action to the first matching notice. Without it, the removal of B would trigger
      // the action again after that of A, and in the delete rows a second run could reach an
      // object already gone.
      if (acted)
        return;
      // Set before the owner is ended, because the nested end sends notices of its own that can
      // come back here.
      acted = true;
      if (deletes)
        delete owner;
      else
        owner->destroy();
    });
    again.listen(*owner);
    // The owner is gone when this returns, whichever row runs, so the checks below read only the
    // recorders and the parts.
    owner->destroy();
    EXPECT_TRUE(acted);
    unsigned requested = 0;
    unsigned destroyed = 0;
    for (const OvModification& heard : recorder.mModifications) {
      requested += heard.type == eObjectDestroyRequested ? 1u : 0u;
      destroyed += heard.type == eObjectDestroyed ? 1u : 0u;
    }
    // A listener after the one that deleted the object hears no more of the request.
    EXPECT_LE(requested, 1u);
    // Holds for the delete rows too, so an object deleted directly also announces its end, and
    // does it once.
    EXPECT_EQ(1u, destroyed);
    // The components that a deleted owner did not reach are left, detached, to the caller.
    for (OvTestComponent* part : parts) {
      // The recorded notices tell whether the part still exists; an ended part cannot be asked, so
      // it is looked for by address.
      const bool ended = std::find(partRecorder.mModifications.begin(), partRecorder.mModifications.end(),
                                   OvModification{part, eObjectDestroyed, "", 0}) != partRecorder.mModifications.end();
      EXPECT_EQ(!deletes, ended) << part->getName();
      if (!ended) {
        EXPECT_EQ(nullptr, part->getOwner());
        part->destroy();
      }
    }
  }
}

TEST_F(OvComponentTest, RenamingKeepsSiblingNamesUnique)
{
  OvTestWidget owner;
  const std::vector<OvTestComponent*> parts = attach(owner, {"A", "B"});
  OvModificationRecorder recorder;
  recorder.listen(*parts[1]);

  parts[1]->setName("A");
  EXPECT_EQ("B", parts[1]->getName());
  parts[1]->setName("B");
  // Two calls are covered here: a sibling's name is refused and the component's own name changes
  // nothing, and neither is announced.
  EXPECT_TRUE(recorder.mModifications.empty());
  parts[1]->setName("C");
  EXPECT_EQ("C", parts[1]->getName());
  EXPECT_EQ(parts[1], owner.getComponentByName("C"));

  std::unique_ptr<OvComponent, OvDestroyer> loose(new OvTestComponent("Loose"));
  OvModificationRecorder looseRecorder;
  looseRecorder.listen(*loose);
  loose->setName("A");
  EXPECT_EQ("A", loose->getName()) << "without owner any other name is taken";

  // Three renames were asked of this part but only the one from B to C took effect, so a single
  // notice is expected. A rename is announced as a change of the attribute Name.
  const std::vector<OvModification> expected = {{parts[1], eAttributeModified, "Name", 0}};
  EXPECT_EQ(expected, recorder.mModifications);
  EXPECT_EQ((std::vector<OvModification>{{loose.get(), eAttributeModified, "Name", 0}}), looseRecorder.mModifications);
  owner.removeComponentByIndex(0, true);
  owner.removeComponentByIndex(0, true);
}

TEST_F(OvComponentTest, PublishedComponentMethods)
{
  OvTestWidget owner;
  OvTestComponent* part = new OvTestComponent("Part");
  OvField result;
  const OvField partField(static_cast<OvObject*>(part));

  const OvMethod* add = owner.getMethod("addComponent");
  ASSERT_NE(nullptr, add);
  EXPECT_EQ(OvComponent::msType, add->getParameterOvType(0));
  const OvMethod* get = owner.getMethod("getComponent");
  ASSERT_NE(nullptr, get);
  EXPECT_EQ(OvComponent::msType, get->getReturnOvType());
  ASSERT_NE(nullptr, owner.getMethod("getComponentByName"));
  ASSERT_NE(nullptr, owner.getMethod("removeComponent"));
  // Parameter 1 is the flag asking for destruction, a plain bool with no OvType, so null is the
  // right answer. The assertion above makes this dereference possible.
  EXPECT_EQ(nullptr, owner.getMethod("removeComponent")->getParameterOvType(1));

  // There are two answers to check: what invoke returns says whether the call was made, and the
  // result field holds what the method itself returned.
  ASSERT_TRUE(owner.invoke("addComponent", result, {partField}));
  EXPECT_TRUE(result.getValue<bool>());
  ASSERT_TRUE(owner.invoke("getComponentByName", result, {OvField(std::string("Part"))}));
  EXPECT_EQ(part, result.toOvObject());
  ASSERT_TRUE(owner.invoke("getComponent", result, {OvField(0u)}));
  EXPECT_EQ(part, result.toOvObject());
  // An index past the end does not make the call fail: it runs and yields a null object.
  ASSERT_TRUE(owner.invoke("getComponent", result, {OvField(4u)}));
  EXPECT_EQ(nullptr, result.toOvObject());

  OvTestWidget notAComponent;
  // The widget is an object but not a component, so the argument is rejected and invoke itself
  // returns false, unlike a method that runs and answers false.
  EXPECT_FALSE(owner.invoke("addComponent", result, {OvField(static_cast<OvObject*>(&notAComponent))}));

  OvModificationRecorder partRecorder;
  partRecorder.listen(*part);
  // The second argument asks for destruction, so afterwards part and the field made from it hold
  // only the address of a dead component.
  ASSERT_TRUE(owner.invoke("removeComponent", result, {partField, OvField(true)}));
  EXPECT_TRUE(result.getValue<bool>());
  EXPECT_EQ(0u, owner.getNbComponents());
  ASSERT_EQ(2u, partRecorder.mModifications.size());
  EXPECT_EQ(eObjectDestroyed, partRecorder.mModifications[1].type);
}

TEST_F(OvComponentTest, StreamsWriteTheComponentLevelAroundTheDynamicOne)
{
  std::unique_ptr<OvComponent, OvDestroyer> component(new OvTestComponent("Part"));
  OvLevelStream out;
  component->writeWrapper(out);
  // OvComponent opens the sequence with its version and closes it with its attributes, with the
  // dynamic level in between. The same list is checked for writing and reading, because a reader
  // that took the levels in another order would not match what was written.
  const std::vector<std::string> levels = {
      "version OvComponent", "version OvDynamicObject", "attributes OvDynamicObject", "dynamic",
      "components",          "attributes OvComponent"};
  EXPECT_EQ(levels, out.mCalls);
  OvLevelStream in;
  component->readWrapper(in);
  EXPECT_EQ(levels, in.mCalls);
}

namespace OvComponentEndingOwnerCases {

const char* const cOwnerEnding = "OvObject::addComponent() : Can't add component, the object is being destroyed";

// Offers a new component to an object each time it announces a notice of one kind, a bounded
// number of times; keeps what each offer answered.
class OvLateOfferer : public OvHasSlots
{
public:
  typedef OvSlot4<OvLateOfferer, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvOfferSlot;

  OvLateOfferer(OvObject& owner, OvObjectModificationType type)
    : mOwner(owner)
    , mType(type)
  {
    owner.editModifiedSignal().connect(OvOfferSlot(this, &OvLateOfferer::heard));
  }
  void heard(const OvObject*, OvObjectModificationType type, const std::string&, unsigned)
  {
    // The cap makes a failure finite. An owner that accepted each offer and then removed it would
    // send another removal notice, and so another offer, without end; with the cap the counts are
    // wrong instead.
    if (type != mType || mOffered.size() == 20)
      return;
    // Numbering from the current size gives late0, late1 and so on, so a name clash cannot be the
    // cause of a refusal.
    mOffered.push_back(new OvTestComponent("late" + std::to_string(mOffered.size())));
    mTaken.push_back(mOwner.addComponent(mOffered.back()));
  }

  // Used only while the owner is announcing, since the object is gone once the test goes on to
  // read the results.
  OvObject& mOwner;
  OvObjectModificationType mType;
  std::vector<OvTestComponent*> mOffered;
  // Grows together with mOffered, so entry i is the answer to offer i.
  std::vector<bool> mTaken;
};

// An object whose end is under way, through destroy() or deleted directly, refuses with a
// report every component that a listener of its end offers it: it would never end it, and a
// listener that offers one on each removal of a component would keep destroy() from ending.
// The refused components stay with the caller, with no owner.
TEST_F(OvComponentTest, AnEndingOwnerRefusesNewComponents)
{
  struct OvCase
  {
    const char* name;
    // Chooses how the owner ends: through destroy() when true, by a direct delete when false.
    bool destroy;
    OvObjectModificationType notice;
    // One offer is made per notice of the chosen kind. The two components A and B give 2 removals,
    // while the single added attribute Size gives 1.
    std::size_t offers;
  };
  const OvCase cases[] = {
      {"destroyed, offered one on each removal", true, eComponentRemoved, 2},
      {"destroyed, offered one as it is asked to end", true, eObjectDestroyRequested, 1},
      {"destroyed, offered one as it ends", true, eObjectDestroyed, 1},
      {"deleted, offered one on each removal of an attribute", false, eAttributeRemoved, 1},
      {"deleted, offered one as it ends", false, eObjectDestroyed, 1},
  };
  for (const OvCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    OvDeletableObject* owner = new OvDeletableObject;
    ASSERT_TRUE(owner->addAttribute(true, "Size", OvField(1), false, false));
    const std::vector<OvTestComponent*> parts = attach(*owner, {"A", "B"});
    OvLateOfferer offerer(*owner, entry.notice);
    // Discards whatever the set-up reported, because the comparison below expects one report per
    // offer and nothing else.
    takeReports();
    if (entry.destroy)
      owner->destroy();
    else
      delete owner;
    ASSERT_EQ(offerer.mOffered.size(), entry.offers);
    EXPECT_EQ(offerer.mTaken, std::vector<bool>(entry.offers, false));
    EXPECT_EQ(takeReports(), std::vector<std::string>(entry.offers, cOwnerEnding));
    for (std::size_t i = 0; i < offerer.mOffered.size(); ++i) {
      // A component that was accepted may already have been ended by its owner, so only refused
      // ones are examined and deleted here.
      if (offerer.mTaken[i])
        continue;
      EXPECT_EQ(offerer.mOffered[i]->getOwner(), nullptr);
      delete offerer.mOffered[i];
    }
    // An owner deleted directly leaves its components alive, with no owner.
    if (!entry.destroy)
      for (OvTestComponent* part : parts)
        delete part;
  }
}

} // namespace OvComponentEndingOwnerCases
