/*
 * Exercises proxy attributes, which stand on one object under the name "Alias" and forward reads,
 * writes and metadata to a named attribute of another object. The fixture builds an owner with one
 * proxy; each test then binds it with setTarget, changes, removes or ends the target, and checks
 * what the proxy still answers. Connected slot counts on the target's modified signal show whether
 * a binding was left behind. The later tests close rings of proxies, bind to an object while it is
 * ending, and remove the proxy from inside its own replacement report.
 */
#include "OvDynamicTestSupport.h"

#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvProxyAttributeWithSignal.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace OvFoundation;
using namespace OvObjectTesting;

namespace {

// Deleter for unique_ptr that ends the object through destroy() instead of delete. unique_ptr
// skips the deleter when it holds null, so the call needs no check of its own.
struct OvProxyDestroyer
{
  void operator()(OvObject* object) const { object->destroy(); }
};
typedef std::unique_ptr<OvDynamicObject, OvProxyDestroyer> OvProxyObjectPtr;

// An owner with one proxy "Alias", with or without signal, and a target object.
class OvProxyAttributeTest : public OvDynamicTest
{
protected:
  // Gives a fresh owner holding one new proxy, and returns a plain pointer that the caller must
  // not delete. Resetting mOwner ends the owner of an earlier call, so in a loop the pointer from
  // the previous pass is dead once this is called again.
  OvProxyAttribute* makeProxy(bool withSignal, bool transient = false)
  {
    mOwner.reset(OvDynamicObject::create());
    OvProxyAttribute* proxy = withSignal ? new OvProxyAttributeWithSignal(mOwner.get(), "Alias", transient)
                                         : new OvProxyAttribute(mOwner.get(), "Alias", transient);
    // A fatal ASSERT cannot be used here, since it returns without a value and this function
    // returns a pointer.
    EXPECT_TRUE(mOwner->addAttribute(proxy));
    return proxy;
  }

  // The owner ends while its class is still set up.
  void TearDown() override
  {
    // Without this reset the member would end only with the fixture object, after the base
    // TearDown has already run.
    mOwner.reset();
    OvDynamicTest::TearDown();
  }

  // Null until makeProxy is called; tests that build their own owner or proxy leave it so.
  OvProxyObjectPtr mOwner;
};

} // namespace

TEST_F(OvProxyAttributeTest, UnboundProxyAnswersWithoutATarget)
{
  // Stands on the stack with no owner and is never added to one, so it ends with the scope.
  OvProxyAttribute proxy(nullptr, "Alias", false);
  OvField value;
  unsigned count = 0;
  std::vector<OvField> values;
  EXPECT_FALSE(proxy.getValue(nullptr, value, 0));
  EXPECT_FALSE(proxy.setValue(nullptr, OvField(1), 0));
  EXPECT_FALSE(proxy.editValue(nullptr, value, 0));
  EXPECT_FALSE(proxy.getValues(nullptr, values));
  EXPECT_FALSE(proxy.getNbValues(nullptr, count));
  EXPECT_FALSE(proxy.addValue(nullptr, OvField(1), 0));
  EXPECT_FALSE(proxy.removeValue(nullptr, value, 0, false));
  EXPECT_EQ(nullptr, proxy.getGetterMethod());
  EXPECT_EQ(nullptr, proxy.getSetterMethod());
  // Having no target does not make a proxy invalid: isValid stays true, and isTargetValid is the
  // call that tells the two situations apart. It also counts as read-only, which fits setValue
  // failing above.
  EXPECT_TRUE(proxy.isValid());
  EXPECT_TRUE(proxy.isReadOnly());
  EXPECT_FALSE(proxy.isWriteOnly());
  EXPECT_EQ(OvAttributeInterface::eSingleAttribute, proxy.getType());
  EXPECT_EQ(typeid(void), proxy.getValueRTTIType());
  EXPECT_EQ(nullptr, proxy.getValueOvType());
  EXPECT_FALSE(proxy.isTargetValid());
  EXPECT_TRUE(proxy.isMetadataSynchronized());
  EXPECT_EQ(nullptr, proxy.getTargetObject());
  EXPECT_EQ("", proxy.getTargetAttributeName());
}

TEST_F(OvProxyAttributeTest, ForwardsToAClassAttributeOfTheTarget)
{
  OvProxyAttribute* proxy = makeProxy(false);
  // A local, so it ends before TearDown ends the owner and its proxy.
  OvTestWidget widget;
  widget.mCount = 3;
  proxy->setTarget(&widget, "Count");
  ASSERT_TRUE(proxy->isTargetValid());
  EXPECT_EQ(3, mOwner->getAttributeValue("Alias").getValue<int>());
  EXPECT_TRUE(mOwner->setAttributeValue("Alias", OvField(8)));
  EXPECT_EQ(8, widget.mCount);
  EXPECT_EQ(typeid(int), proxy->getValueRTTIType());
  EXPECT_FALSE(proxy->isReadOnly());
  EXPECT_NE(nullptr, proxy->getGetterMethod());

  // The same proxy is pointed at a container, so its type answer must change from single to
  // container with the target.
  proxy->setTarget(&widget, "Values");
  // Filled after the binding on purpose: the count of 2 below can only come from asking the widget
  // at the time of the call.
  widget.mValues = {1.5, 2.5};
  EXPECT_EQ(OvAttributeInterface::eContainerAttribute, proxy->getType());
  EXPECT_EQ(2u, mOwner->getAttributeContainerNbValues("Alias"));
  // Index 2 is the end of {1.5, 2.5}, so the list becomes {1.5, 2.5, 4.0}: index 1 still reads 2.5
  // and the size is 3.
  EXPECT_TRUE(mOwner->addAttributeContainerValue("Alias", OvField(4.0), 2));
  EXPECT_EQ(2.5, mOwner->getAttributeContainerValue("Alias", 1).getValue<double>());
  EXPECT_EQ(3u, widget.mValues.size());

  // Rebinding leaves the first target's signal.
  EXPECT_EQ(1u, widget.editModifiedSignal().getNbConnectedSlots());
  // Two setTarget calls on the same widget left a single slot, so one reset is enough to bring the
  // count to zero.
  proxy->reset();
  EXPECT_EQ(0u, widget.editModifiedSignal().getNbConnectedSlots());
  EXPECT_EQ(nullptr, proxy->getTargetObject());
}

// Bound but broken until the target object adds the attribute; broken again when it is
// removed, with the target object and name kept.
TEST_F(OvProxyAttributeTest, FollowsTheTargetAttributeAsItComesAndGoes)
{
  OvProxyAttribute* proxy = makeProxy(false);
  OvProxyObjectPtr target(OvDynamicObject::create());
  // The target has no "Speed" yet. The binding is still accepted and remembers object and name,
  // which is what lets the later arrival complete it.
  proxy->setTarget(target.get(), "Speed");
  EXPECT_EQ(target.get(), proxy->getTargetObject());
  EXPECT_EQ("Speed", proxy->getTargetAttributeName());
  EXPECT_FALSE(proxy->isTargetValid());
  OvField value;
  EXPECT_FALSE(proxy->getValue(mOwner.get(), value, 0));

  ASSERT_TRUE(target->addAttribute(false, "Speed", OvField(12), false, false));
  // Set after the attribute was added, and so after the proxy had bound to it. It gives the
  // proxy's metadata something to lose when the attribute is removed.
  target->editAttribute("Speed")->setMetaData("unit=m;");
  ASSERT_TRUE(proxy->isTargetValid()) << "valid as soon as the target adds it";
  EXPECT_EQ(12, mOwner->getAttributeValue("Alias").getValue<int>());
  EXPECT_TRUE(mOwner->setAttributeValue("Alias", OvField(13)));
  EXPECT_EQ(13, target->getAttributeValue("Speed").getValue<int>());

  ASSERT_TRUE(target->removeAttribute("Speed"));
  EXPECT_FALSE(proxy->isTargetValid());
  EXPECT_FALSE(proxy->getValue(mOwner.get(), value, 0));
  EXPECT_EQ("", proxy->getMetaData()) << "synchronized metadata follow the removal";
  EXPECT_EQ(target.get(), proxy->getTargetObject());
  EXPECT_EQ("Speed", proxy->getTargetAttributeName());

  // Another attribute's arrival changes nothing; the name's return binds again.
  ASSERT_TRUE(target->addAttribute(false, "Other", OvField(1), false, false));
  EXPECT_FALSE(proxy->isTargetValid());
  // The value differs from the earlier 13, so reading 20 proves the proxy reached the new
  // attribute.
  ASSERT_TRUE(target->addAttribute(false, "Speed", OvField(20), false, false));
  EXPECT_EQ(20, mOwner->getAttributeValue("Alias").getValue<int>());
}

TEST_F(OvProxyAttributeTest, TargetObjectEndingUnbindsTheProxy)
{
  // The object can end through destroy() or through a plain delete, and both must unbind the
  // proxy. Each pass gets its own owner and proxy.
  for (bool throughDestroy : {true, false}) {
    SCOPED_TRACE(throughDestroy);
    OvProxyAttribute* proxy = makeProxy(false);
    // Held by a plain pointer because the test itself ends it, in one of two ways.
    OvDeletableObject* target = new OvDeletableObject;
    ASSERT_TRUE(target->addAttribute(false, "Speed", OvField(1), false, false));
    proxy->setTarget(target, "Speed");
    ASSERT_TRUE(proxy->isTargetValid());
    if (throughDestroy)
      target->destroy();
    else
      delete target;
    // Unlike the removal of just the attribute, the end of the object clears the object and the
    // name as well, so nothing is left to bind again.
    EXPECT_EQ(nullptr, proxy->getTargetObject());
    EXPECT_EQ(nullptr, proxy->getTargetAttribute());
    EXPECT_EQ("", proxy->getTargetAttributeName());
    OvField value;
    EXPECT_FALSE(proxy->getValue(mOwner.get(), value, 0));
  }
}

TEST_F(OvProxyAttributeTest, RemovedProxyLeavesTheTargetSignal)
{
  OvProxyAttribute* proxy = makeProxy(true);
  OvProxyObjectPtr target(OvDynamicObject::create());
  proxy->setTarget(target.get(), "Name");
  // setTarget connects one slot to the target's modified signal; that is the connection the
  // removal has to undo.
  ASSERT_EQ(1u, target->editModifiedSignal().getNbConnectedSlots());
  ASSERT_TRUE(mOwner->removeAttribute("Alias"));
  EXPECT_EQ(0u, target->editModifiedSignal().getNbConnectedSlots());
  // Changes the target once the proxy is off its owner; a slot left behind would be called for a
  // proxy that was removed.
  target->setName("Still fine");
}

// The variant with signal passes the target attribute's changes on under its own name and
// reports each change of target attribute as a removal and an addition.
TEST_F(OvProxyAttributeTest, WithSignalReportsUnderItsOwnName)
{
  OvProxyAttribute* proxy = makeProxy(true);
  OvProxyObjectPtr target(OvDynamicObject::create());
  ASSERT_TRUE(target->addAttribute(true, "Speed", OvField(1), false, false));
  ASSERT_TRUE(
      target->addAttribute(new OvDynamicAttributeContainerWithSignal(target.get(), "List", OvField(0), false, false)));
  ASSERT_TRUE(target->addAttribute(true, "Unrelated", OvField(1), false, false));

  OvModificationRecorder recorder;
  // Listens before the first setTarget, so the report of that first binding is recorded too.
  recorder.listen(*mOwner);
  OvObject* o = mOwner.get();

  proxy->setTarget(target.get(), "Speed");
  // Even a first binding, with no target before it, is reported as the removed and added pair, in
  // that order.
  std::vector<OvModification> expected = {{o, eAttributeRemoved, "Alias", 0}, {o, eAttributeAdded, "Alias", 0}};
  EXPECT_EQ(expected, recorder.mModifications);
  recorder.mModifications.clear();

  ASSERT_TRUE(target->setAttributeValue("Speed", OvField(2)));
  // This change adds no entry: the expected list holds only the one for "Speed", renamed to
  // "Alias".
  ASSERT_TRUE(target->setAttributeValue("Unrelated", OvField(2)));
  expected = {{o, eAttributeModified, "Alias", 0}};
  EXPECT_EQ(expected, recorder.mModifications);
  recorder.mModifications.clear();

  proxy->setTarget(target.get(), "List");
  // Drops the removed and added pair of the retargeting, so that the list below holds container
  // changes only.
  recorder.mModifications.clear();
  ASSERT_TRUE(target->addAttributeContainerValue("List", OvField(5), 0));
  ASSERT_TRUE(target->setAttributeContainerValue("List", OvField(6), 0));
  OvField removed;
  ASSERT_TRUE(target->removeAttributeContainerValue("List", removed, 0, false));
  expected = {{o, eAttributeValueAdded, "Alias", 0},
              {o, eAttributeValueModified, "Alias", 0},
              {o, eAttributeValueRemoved, "Alias", 0}};
  EXPECT_EQ(expected, recorder.mModifications) << "removing is not passed on";
  recorder.mModifications.clear();

  // The target's removal of the attribute reaches the owner as the proxy replaced.
  ASSERT_TRUE(target->removeAttribute("List"));
  expected = {{o, eAttributeRemoved, "Alias", 0}, {o, eAttributeAdded, "Alias", 0}};
  EXPECT_EQ(expected, recorder.mModifications);
}

TEST_F(OvProxyAttributeTest, SynchronizedMetadataKeepTheProxysOwnTransientFlag)
{
  // One row: the target's metadata text, the proxy's own transient flag, and the text the proxy
  // should show once bound.
  struct Case
  {
    std::string targetText;
    bool proxyTransient;
    std::string expected;
  };
  // Only the value of an existing transient entry is replaced. With a proxy that is not transient,
  // "transient=true;unit=m;" becomes "transient=false;unit=m;", the rest and its order unchanged.
  // Where the text has no such entry, as in "unit=m;", none is added even though the proxy is
  // transient.
  const std::vector<Case> cases = {
      {"transient=true;unit=m;", false, "transient=false;unit=m;"},
      {"unit=m;transient=false", true, "unit=m;transient=true"},
      {"unit=m;", true, "unit=m;"},
      {"", false, ""},
      // Not a valid text: taken as it is.
      {"transient=true;=x;", false, "transient=true;=x;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetText);
    OvProxyAttribute* proxy = makeProxy(false, c.proxyTransient);
    OvProxyObjectPtr target(OvDynamicObject::create());
    ASSERT_TRUE(target->addAttribute(false, "Speed", OvField(1), false, false));
    // Set before the binding, so it is setTarget that has to bring the text over.
    target->editAttribute("Speed")->setMetaData(c.targetText);
    proxy->setTarget(target.get(), "Speed");
    EXPECT_EQ(c.expected, proxy->getMetaData());
    EXPECT_EQ(c.proxyTransient, proxy->isTransient());

    // Switched back on, the text is copied as it is.
    proxy->setMetadataSynchronized(false);
    // A text that differs from every target text, so the check below shows that switching back on
    // overwrites it.
    proxy->setMetaData("own=1;");
    proxy->setMetadataSynchronized(true);
    EXPECT_EQ(c.targetText, proxy->getMetaData());
  }
}

TEST_F(OvProxyAttributeTest, UnsynchronizedMetadataStayTheProxysOwn)
{
  OvProxyAttribute* proxy = makeProxy(false);
  // Must come before the binding: while synchronized, setTarget would replace the proxy's own text
  // with "unit=m;".
  proxy->setMetadataSynchronized(false);
  proxy->setMetaData("own=1;");
  OvProxyObjectPtr target(OvDynamicObject::create());
  ASSERT_TRUE(target->addAttribute(false, "Speed", OvField(1), false, false));
  target->editAttribute("Speed")->setMetaData("unit=m;");
  proxy->setTarget(target.get(), "Speed");
  EXPECT_EQ("own=1;", proxy->getMetaData());
  // A null target unbinds. Own metadata must survive this as it survived the binding.
  proxy->setTarget(nullptr, "");
  EXPECT_EQ("own=1;", proxy->getMetaData());
  // With no target to copy from, switching synchronization on leaves the text empty, and "own=1;"
  // is lost.
  proxy->setMetadataSynchronized(true);
  EXPECT_EQ("", proxy->getMetaData());
}

// A proxy that would stand, directly or through other proxies, for itself has no value to
// reach: every forwarded call would go round for ever. Such a target (as a file may name one)
// is refused with a report, whichever way the ring would close, and the proxy keeps what it had.
TEST_F(OvProxyAttributeTest, ATargetLeadingBackToTheProxyIsRefused)
{
  // The ways a ring can close; they differ in which step closes it and in what the proxy held
  // before.
  enum Ring
  {
    eItself,        // the proxy names its own owner and its own name
    eTwoProxies,    // the proxy names a proxy that already stands for it
    eArrivingProxy, // the named attribute arrives later: a proxy that stands for this one
    eThreeProxies,  // a longer ring, closed by the first proxy
  };
  // Both proxy variants go through all four rings, eight passes, each with new objects.
  for (bool withSignal : {false, true}) {
    for (Ring ring : {eItself, eTwoProxies, eArrivingProxy, eThreeProxies}) {
      SCOPED_TRACE(std::string(withSignal ? "with signal, " : "plain, ") + "ring " + std::to_string(ring));
      OvProxyAttribute* proxy = makeProxy(withSignal);
      OvProxyObjectPtr other(OvDynamicObject::create());
      OvProxyObjectPtr third(OvDynamicObject::create());
      OvObject* const owner = mOwner.get();
      // Discards what was reported so far, so the count of one further down belongs to this pass
      // alone.
      takeReports();
      switch (ring) {
      case eItself:
        proxy->setTarget(owner, "Alias");
        EXPECT_EQ(nullptr, proxy->getTargetObject()) << "the proxy stays unbound";
        break;
      case eTwoProxies: {
        auto* back = new OvProxyAttribute(other.get(), "Back", false);
        ASSERT_TRUE(other->addAttribute(back));
        back->setTarget(owner, "Alias");
        // Valid although "Alias" itself is unbound: the check asks whether the named attribute was
        // found, not whether a value lies at the end of the chain.
        ASSERT_TRUE(back->isTargetValid());
        proxy->setTarget(other.get(), "Back");
        EXPECT_EQ(nullptr, proxy->getTargetObject());
        break;
      }
      // No ring exists when setTarget is called, since "Back" is not on the object yet. It closes
      // inside addAttribute, which still succeeds; only the proxy's link to the arriving attribute
      // is refused. Object and name therefore stay, unlike in the other rings.
      case eArrivingProxy: {
        proxy->setTarget(other.get(), "Back");
        auto* back = new OvProxyAttribute(other.get(), "Back", false);
        back->setTarget(owner, "Alias");
        ASSERT_TRUE(other->addAttribute(back));
        EXPECT_EQ(other.get(), proxy->getTargetObject()) << "bound, as before the arrival";
        EXPECT_EQ("Back", proxy->getTargetAttributeName());
        break;
      }
      // The ring would run Alias, Second, Last, Alias. No two of these proxies name each other, so
      // looking one step ahead would miss it; the whole chain has to be followed.
      case eThreeProxies: {
        auto* second = new OvProxyAttribute(other.get(), "Second", false);
        ASSERT_TRUE(other->addAttribute(second));
        auto* last = new OvProxyAttribute(third.get(), "Last", false);
        ASSERT_TRUE(third->addAttribute(last));
        second->setTarget(third.get(), "Last");
        last->setTarget(owner, "Alias");
        // The links made before this one form an open chain and are accepted, so the single report
        // comes from this call.
        proxy->setTarget(other.get(), "Second");
        EXPECT_EQ(nullptr, proxy->getTargetObject());
        break;
      }
      }
      EXPECT_EQ(nullptr, proxy->getTargetAttribute());
      EXPECT_FALSE(proxy->isTargetValid());
      EXPECT_EQ(1u, takeReports().size()) << "the refusal is reported";
      // Every answer comes back at once.
      OvField value;
      unsigned count = 0;
      EXPECT_FALSE(proxy->getValue(owner, value, 0));
      EXPECT_FALSE(proxy->setValue(owner, OvField(1), 0));
      EXPECT_FALSE(proxy->getNbValues(owner, count));
      // A refused proxy answers like an unbound one, for which isValid is also true.
      EXPECT_TRUE(proxy->isValid());
      EXPECT_EQ(typeid(void), proxy->getValueRTTIType());
    }
  }
}

// A proxy pointed at an object while it announces its end is unbound once the object is
// gone, as one bound before is: it must not keep a dead target.
TEST_F(OvProxyAttributeTest, AProxyTargetedAtAnEndingObjectIsUnbound)
{
  struct Case
  {
    const char* label;
    // The proxy's target before the end, if any.
    bool boundBefore;
  };
  const std::vector<Case> cases = {
      {"unbound proxy bound during the end", false},
      {"bound proxy bound again during the end", true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.label);
    OvProxyAttribute* proxy = makeProxy(false);
    // A plain pointer, since deleting it is the event under test.
    OvTestWidget* target = new OvTestWidget;
    if (row.boundBefore) {
      proxy->setTarget(target, "Count");
      ASSERT_TRUE(proxy->isTargetValid());
    }
    // Runs while the target announces its end and binds the proxy to that very object, at a point
    // where the proxy may already have been dealt with.
    OvEndListener listener([proxy](OvObject* ending) { proxy->setTarget(ending, "Count"); });
    listener.listen(*target);
    delete target;
    EXPECT_EQ(nullptr, proxy->getTargetObject());
    EXPECT_EQ(nullptr, proxy->getTargetAttribute());
    EXPECT_FALSE(proxy->isTargetValid());
    OvField value;
    EXPECT_FALSE(proxy->getValue(mOwner.get(), value, 0));
    // Beyond the cleared target, the proxy must hold no connection to the object that is gone.
    EXPECT_TRUE(proxy->getSenderList().isEmpty());
  }
}

// A listener that removes a proxy with signal as it hears the proxy reported removed (the
// first half of its replacement report): the proxy is gone, nothing reports it added again,
// and the objects it was bound to keep no watch of it.
TEST_F(OvProxyAttributeTest, AProxyRemovedByAListenerOfItsReplacementReport)
{
  // Listens to the owner and takes "Alias" off it from within the signal, while the proxy is still
  // in the middle of its own report.
  class OvRemoveProxy : public OvHasSlots
  {
  public:
    typedef OvSlot4<OvRemoveProxy, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvSlotType;
    explicit OvRemoveProxy(OvDynamicObject& owner)
      : mOwner(owner)
    {
    }
    // Builds an equal slot on each call, so the one passed to disconnect matches the one that was
    // connected.
    OvSlotType slot() { return OvSlotType(this, &OvRemoveProxy::heard); }
    void heard(const OvObject*, OvObjectModificationType type, const std::string& name, unsigned)
    {
      // Reacts to the removal half only, the moment before the addition would be reported.
      if (type == eAttributeRemoved && name == "Alias")
        mOwner.removeAttribute(name);
    }
    OvDynamicObject& mOwner;
  };
  // Each row is an event that makes the proxy report a replacement. The functions receive the
  // target, the other object and the proxy, and use what they need.
  const std::vector<std::pair<const char*, std::function<void(OvDynamicObject&, OvDynamicObject&, OvProxyAttribute&)>>>
      cases = {
          {"target attribute removed",
           [](OvDynamicObject& t, OvDynamicObject&, OvProxyAttribute&) { t.removeAttribute("Value"); }},
          {"target attribute added",
           [](OvDynamicObject& t, OvDynamicObject&, OvProxyAttribute&) {
             t.addAttribute(false, "Later", OvField(2), false, false);
           }},
          {"retargeted",
           [](OvDynamicObject&, OvDynamicObject& other, OvProxyAttribute& p) { p.setTarget(&other, "Value"); }},
          {"target destroyed", [](OvDynamicObject& t, OvDynamicObject&, OvProxyAttribute&) { t.destroy(); }},
      };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.first);
    OvProxyObjectPtr owner(OvDynamicObject::create());
    // A plain pointer, because one row destroys the target itself; the other rows destroy it at
    // the end of the pass.
    OvDynamicObject* target = OvDynamicObject::create();
    OvProxyObjectPtr other(OvDynamicObject::create());
    ASSERT_TRUE(target->addAttribute(false, "Value", OvField(1), false, false));
    ASSERT_TRUE(other->addAttribute(false, "Value", OvField(3), false, false));
    auto* proxy = new OvProxyAttributeWithSignal(owner.get(), "Alias", false);
    ASSERT_TRUE(owner->addAttribute(proxy));
    proxy->setTarget(target, "Value");
    // The row is recognized by its label, here and again after the event, so a changed label must
    // be changed in these comparisons too. This row needs the proxy waiting for "Later", or its
    // arrival would not concern the proxy.
    const bool retargetFirst = std::string(entry.first) == "target attribute added";
    if (retargetFirst)
      proxy->setTarget(target, "Later");
    // Both listeners join after the bindings above; otherwise those reports would already remove
    // the proxy.
    OvModificationRecorder recorder;
    recorder.listen(*owner);
    OvRemoveProxy remover(*owner);
    ASSERT_TRUE(owner->editModifiedSignal().connect(remover.slot()));
    // The proxy is removed during this call, so its pointer is not used afterwards.
    entry.second(*target, *other, *proxy);
    EXPECT_FALSE(owner->hasAttribute("Alias"));
    for (const OvModification& modification : recorder.mModifications) {
      EXPECT_NE(eAttributeAdded, modification.type) << modification.name;
    }
    // Matters most when retargeting: the proxy is removed while setTarget is moving it to this
    // object, and must not end up connected here.
    EXPECT_EQ(0u, other->editModifiedSignal().getNbConnectedSlots());
    // In that row the target no longer exists, so neither its signal may be read nor destroy()
    // called again.
    if (std::string(entry.first) != "target destroyed") {
      EXPECT_EQ(0u, target->editModifiedSignal().getNbConnectedSlots());
      target->destroy();
    }
    // The listener is declared after the owner and so ends first; its slot is taken off before
    // that.
    owner->editModifiedSignal().disconnect(remover.slot());
  }
}
