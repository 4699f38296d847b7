/*
 * Pins down what OvObject promises to the classes below it: attributes, containers and methods
 * reached by name, copying between objects, the modification signal, and the answers of an object
 * without name, URL or components. The tests act on OvTestWidget and OvTestNamed objects through
 * the name-based calls, then compare the public members of those objects and the announcements
 * caught by an OvModificationRecorder. Failed lookups are silent and show only in their return
 * values, which is why several tests end by finding the report collector empty. The fixture builds
 * the type registry anew for each test, parents before subclasses, and takes it down in reverse.
 */
#include "OvObjectTestSupport.h"

#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace OvFoundation;
using namespace OvObjectTesting;

namespace {

// Gives each test a fresh registry, so a test may even unregister the classes, provided it
// registers them again before it ends.
class OvObjectTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
    OvFieldManager::initializeClass();
    // Needs the field manager made just above, and comes before the widget type, whose "Mode"
    // attribute is of this enumeration.
    OvFieldManager::get().addEnumerationType<OvTestMode>("OvTestModeField", 3, gTestModeNames);
    OvObject::initializeClass();
    OvTestWidget::initializeType();
    OvTestNamed::initializeType();
  }

  void TearDown() override
  {
    // The subclasses leave before the root they were registered under, and the collector stays
    // installed until the types and the field manager are gone.
    OvTestNamed::finalizeType();
    OvTestWidget::finalizeType();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  // Returns the reports gathered since the last call and empties the collector.
  std::vector<std::string> takeReports() { return mReports.take(); }

  OvFoundation::Testing::OvReportCollector mReports;
};

// Recognises the failure value of the calls that return a field. The type is tested first, so a
// double element of 0.0 is not taken for a failure, nor is an empty field.
bool holdsIntegerZero(const OvField& field)
{
  return field.isOfType<int>() && field.toInt() == 0;
}

} // namespace

TEST_F(OvObjectTest, RootTypeIsRegisteredWithTheDefaultStreamHooks)
{
  ASSERT_NE(nullptr, OvObject::msType);
  EXPECT_EQ(OvObject::msType, OvType::getType("OvObject"));
  EXPECT_EQ(nullptr, OvObject::msType->getParent());
  EXPECT_EQ(0u, OvObject::msType->getVersion());
  // The hooks are compared as function addresses: the root type must hold exactly these three
  // functions.
  EXPECT_EQ(&OvObject::writeObject, OvObject::msType->getWriteObjectMethod());
  EXPECT_EQ(&OvObject::createObject, OvObject::msType->getCreateObjectMethod());
  EXPECT_EQ(&OvObject::readObject, OvObject::msType->getReadObjectMethod());
  // Inherited by every class below the root.
  EXPECT_EQ(&OvObject::readObject, OvTestWidget::msType->getReadObjectMethod());

  OvTestWidget widget;
  EXPECT_EQ("OvTestWidget", widget.getTypeName());
  EXPECT_TRUE(widget.isA(OvObject::getType()));
  EXPECT_TRUE(widget.isA(std::string("OvObject")));
  // Both test classes derive from the root, but neither is a kind of the other. The type form and
  // the name form of isA() must agree on that.
  EXPECT_FALSE(widget.isA(*OvTestNamed::msType));
  EXPECT_FALSE(widget.isA(std::string("OvTestNamed")));
}

TEST_F(OvObjectTest, ClassInitialisationIsIdempotentAndRebuildsAfterFinalisation)
{
  OvType* first = OvObject::msType;
  // A second call must neither replace the type nor publish anything twice, which the method count
  // below would show. That count changes whenever the root publishes one method more or less.
  OvObject::initializeClass();
  EXPECT_EQ(first, OvObject::msType);
  EXPECT_EQ(17u, first->getNbMethods());

  // The subclass types hold on to the root type as their parent, so they are finalized first.
  OvTestNamed::finalizeType();
  OvTestWidget::finalizeType();
  OvObject::finalizeClass();
  EXPECT_EQ(nullptr, OvObject::msType);
  EXPECT_EQ(nullptr, OvObject::msObjectDestroyerTask);
  EXPECT_EQ(nullptr, OvType::getType("OvObject"));
  EXPECT_TRUE(takeReports().empty()) << "every published method was popped by its name";
  // Finalizing a class that is already finalized must do nothing.
  OvObject::finalizeClass();

  OvObject::initializeClass();
  ASSERT_NE(nullptr, OvObject::msType);
  // The destroyer task is rebuilt together with the type, not just the type alone. The new type's
  // address is not compared with the old one, since freed memory may be handed out again.
  EXPECT_NE(nullptr, OvObject::msObjectDestroyerTask);
  EXPECT_NE(nullptr, OvObject::msType->getMethod("getAttributeValue"));
  // Puts back the state SetUp() left, which TearDown() expects.
  OvTestWidget::initializeType();
  OvTestNamed::initializeType();
}

TEST_F(OvObjectTest, AttributesAreReadAndWrittenByNameThroughGettersAndSetters)
{
  OvTestWidget widget;
  EXPECT_TRUE(widget.setAttributeValue("Count", OvField(42)));
  EXPECT_EQ(42, widget.mCount);
  EXPECT_EQ(42, widget.getAttributeValue("Count").toInt());

  // An integer converts to the double parameter; text does not.
  EXPECT_TRUE(widget.setAttributeValue("Ratio", OvField(3)));
  EXPECT_EQ(3.0, widget.mRatio);
  // A refused value must leave the attribute as it was, so the ratio is still the 3.0 set from the
  // integer.
  EXPECT_FALSE(widget.setAttributeValue("Ratio", OvField(std::string("4"))));
  EXPECT_EQ(3.0, widget.mRatio);

  EXPECT_TRUE(widget.setAttributeValue("Label", OvField(std::string("knob"))));
  OvField label;
  // The form with an output field returns whether the attribute could be read, which the form
  // returning a field cannot say directly.
  ASSERT_TRUE(widget.getAttributeValue("Label", label));
  EXPECT_EQ("knob", label.getValue<std::string>());
  OvField edited;
  EXPECT_TRUE(widget.editAttributeValue("Label", edited));
  EXPECT_EQ("knob", edited.getValue<std::string>());

  // Read-only and write-only attributes refuse the missing direction.
  OvField ready;
  EXPECT_TRUE(widget.getAttributeValue("Ready", ready));
  EXPECT_TRUE(ready.getValue<bool>());
  // "Ready" has no setter, so writing fails although reading works. "Secret" is the reverse: the
  // write reaches mSecret, but both read forms fail.
  EXPECT_FALSE(widget.setAttributeValue("Ready", OvField(false)));
  EXPECT_TRUE(widget.setAttributeValue("Secret", OvField(7)));
  EXPECT_EQ(7, widget.mSecret);
  OvField secret;
  EXPECT_FALSE(widget.getAttributeValue("Secret", secret));
  // The same failure through the form without a success flag: a field holding the integer 0
  // instead of the stored 7.
  EXPECT_TRUE(holdsIntegerZero(widget.getAttributeValue("Secret")));

  EXPECT_EQ(widget.getAttribute("Count"), widget.editAttribute("Count"));
  // The attribute belongs to the type, not to the object, so all widgets share it.
  EXPECT_EQ(OvTestWidget::msType->getAttribute("Count"), widget.getAttribute("Count"));
}

TEST_F(OvObjectTest, MissingAttributesFailSilentlyWithTheirFailureValues)
{
  OvTestWidget widget;
  // The field and the count start at values other than zero, and the calls are judged by their
  // return values alone.
  OvField value(5);
  unsigned count = 3;
  EXPECT_EQ(nullptr, widget.getAttribute("Nothing"));
  EXPECT_FALSE(widget.getAttributeValue("Nothing", value));
  EXPECT_FALSE(widget.setAttributeValue("Nothing", value));
  EXPECT_FALSE(widget.editAttributeValue("Nothing", value));
  EXPECT_FALSE(widget.getAttributeContainerNbValues("Nothing", count));
  EXPECT_FALSE(widget.getAttributeContainerValue("Nothing", value, 0));
  EXPECT_FALSE(widget.setAttributeContainerValue("Nothing", value, 0));
  EXPECT_FALSE(widget.addAttributeContainerValue("Nothing", value, 0));
  EXPECT_FALSE(widget.editAttributeContainerValue("Nothing", value, 0));
  EXPECT_FALSE(widget.removeAttributeContainerValue("Nothing", value, 0, true));

  // The field forms give a field holding the integer 0, not an empty field.
  EXPECT_TRUE(holdsIntegerZero(widget.getAttributeValue("Nothing")));
  EXPECT_TRUE(holdsIntegerZero(widget.getAttributeContainerValue("Nothing", 0)));
  EXPECT_TRUE(holdsIntegerZero(widget.removeAttributeContainerValue("Nothing", 0)));
  // The count form fails with the largest unsigned value, not with 0, so a missing attribute can
  // be told from an empty container. A loop running up to this value without a test would hardly
  // end.
  EXPECT_EQ(~0u, widget.getAttributeContainerNbValues("Nothing"));
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvObjectTest, ContainerAttributesByNameAnnounceTheirElementChanges)
{
  OvTestWidget widget;
  OvModificationRecorder recorder;
  // Listening starts before the first change, because the expected list below covers all of them.
  recorder.listen(widget);

  EXPECT_TRUE(widget.addAttributeContainerValue("Values", OvField(1.5), 0));
  // An index past the end appends. The announcement carries the position the element really got,
  // 1, not the index passed in. The integer 2 is converted to the container's double.
  EXPECT_TRUE(widget.addAttributeContainerValue("Values", OvField(2), ~0u));
  // The values go from {1.5, 2} to {1.5, 7.25}.
  EXPECT_TRUE(widget.setAttributeContainerValue("Values", OvField(7.25), 1));
  EXPECT_EQ((std::vector<double>{1.5, 7.25}), widget.mValues);
  EXPECT_EQ(2u, widget.getAttributeContainerNbValues("Values"));
  EXPECT_EQ(7.25, widget.getAttributeContainerValue("Values", 1).toDouble());
  // The form that returns the removed element passes false for the destroy flag, as the recorded
  // removal {0, false} shows.
  OvField removed = widget.removeAttributeContainerValue("Values", 0);
  EXPECT_EQ(1.5, removed.toDouble());
  EXPECT_EQ((std::vector<OvTestWidget::OvRemoval>{{0, false}}), widget.mRemovals);
  // A single attribute counts one value.
  EXPECT_EQ(1u, widget.getAttributeContainerNbValues("Count"));

  // A removal is announced twice, before and after the element leaves, with the same index.
  // Listeners that still need the element must use the first notice.
  const std::vector<OvModification> expected = {
      {&widget, eAttributeValueAdded, "Values", 0},    {&widget, eAttributeValueAdded, "Values", 1},
      {&widget, eAttributeValueModified, "Values", 1}, {&widget, eAttributeValueRemoving, "Values", 0},
      {&widget, eAttributeValueRemoved, "Values", 0},
  };
  EXPECT_EQ(expected, recorder.mModifications);
}

TEST_F(OvObjectTest, ContainerCallsRefuseAnIndexNotBelowTheCountWithoutCallingTheClass)
{
  struct Case
  {
    const char* call;
    // Makes one call at the given index and returns true if it succeeded. The forms that return a
    // field are turned into the same answer by testing for the integer 0.
    std::function<bool(OvTestWidget&, unsigned)> run;
  };
  const std::vector<Case> cases = {
      {"get",
       [](OvTestWidget& w, unsigned i) {
         OvField v(5);
         return w.getAttributeContainerValue("Values", v, i);
       }},
      {"get field",
       [](OvTestWidget& w, unsigned i) { return !holdsIntegerZero(w.getAttributeContainerValue("Values", i)); }},
      {"edit",
       [](OvTestWidget& w, unsigned i) {
         OvField v;
         return w.editAttributeContainerValue("Values", v, i);
       }},
      {"set", [](OvTestWidget& w, unsigned i) { return w.setAttributeContainerValue("Values", OvField(9.5), i); }},
      {"remove",
       [](OvTestWidget& w, unsigned i) {
         OvField v;
         return w.removeAttributeContainerValue("Values", v, i, true);
       }},
      {"remove field",
       [](OvTestWidget& w, unsigned i) { return !holdsIntegerZero(w.removeAttributeContainerValue("Values", i)); }},
      {"invoked get",
       [](OvTestWidget& w, unsigned i) {
         // Invoking by name succeeds even when the index is refused, because the method did run.
         // The refusal appears only in the returned field, so both are tested.
         OvField result;
         return w.invoke("getAttributeContainerValue", result, {OvField(std::string("Values")), OvField(i)}) &&
                !holdsIntegerZero(result);
       }},
  };
  for (const Case& c : cases)
    for (unsigned index : {2u, 3u, 1000000u, ~0u}) {
      // The first refused index is 2, the count itself; the others lie further out, up to the
      // largest unsigned value, which only adding accepts.
      SCOPED_TRACE(std::string(c.call) + " at " + std::to_string(index));
      OvTestWidget widget;
      // Filled directly, not through the attribute, so that no announcement or indexed call is
      // made before the call under test.
      widget.mValues = {1.5, 2.5};
      OvModificationRecorder recorder;
      recorder.listen(widget);
      EXPECT_FALSE(c.run(widget, index));
      // The bounds test belongs to OvObject. The class's own container code must not see an index
      // out of range, so it need not test for one.
      EXPECT_EQ(0u, widget.mIndexedCalls) << "the class is not asked";
      EXPECT_EQ((std::vector<double>{1.5, 2.5}), widget.mValues);
      EXPECT_TRUE(widget.mRemovals.empty());
      EXPECT_TRUE(recorder.mModifications.empty());
    }

  // Below the count the same calls reach the class; adding takes any index.
  OvTestWidget widget;
  widget.mValues = {1.5, 2.5};
  OvField value;
  // Index 1 is the last valid one for two elements, right beside the first refused index above.
  EXPECT_TRUE(widget.getAttributeContainerValue("Values", value, 1));
  EXPECT_EQ(2.5, value.toDouble());
  EXPECT_TRUE(widget.setAttributeContainerValue("Values", OvField(9.5), 1));
  EXPECT_TRUE(widget.addAttributeContainerValue("Values", OvField(4.0), ~0u));
  EXPECT_EQ((std::vector<double>{1.5, 9.5, 4.0}), widget.mValues);
  EXPECT_EQ(4.0, widget.removeAttributeContainerValue("Values", 2).toDouble());
  // The read, the write and the removal count here; the addition does not.
  EXPECT_EQ(3u, widget.mIndexedCalls);
  EXPECT_TRUE(takeReports().empty()) << "a refused index is no report";
}

TEST_F(OvObjectTest, EnumerationAttributeTravelsAsItsValueName)
{
  OvTestWidget widget;
  widget.mMode = eModeOn;
  // The field keeps the enumeration as its own type and is not reduced to a plain integer; the
  // conversions to and from names below depend on this.
  OvField mode = widget.getAttributeValue("Mode");
  ASSERT_TRUE(mode.isOfType<OvTestMode>());
  bool ok = false;
  EXPECT_EQ("On", mode.toString(&ok));
  EXPECT_TRUE(ok);
  ASSERT_NE(nullptr, mode.getEnumerationType());
  EXPECT_STREQ("Auto", mode.getEnumerationType()->getValueName(eModeAuto));
  unsigned value = 0;
  // Gives the number through its second argument and returns whether the name is known.
  EXPECT_TRUE(mode.getEnumerationType()->getValueFromName("Off", value));
  EXPECT_EQ(static_cast<unsigned>(eModeOff), value);

  // Back from a name: the field reads the text as a value of its own type.
  ASSERT_TRUE(mode.fromString("Auto"));
  EXPECT_TRUE(widget.setAttributeValue("Mode", mode));
  EXPECT_EQ(eModeAuto, widget.mMode);
  // A text that names no value of the enumeration is refused.
  EXPECT_FALSE(mode.fromString("Sideways"));
  // An integer is accepted for an enumeration parameter.
  EXPECT_TRUE(widget.setAttributeValue("Mode", OvField(1)));
  // The integer is taken as the value itself, 1 being eModeOn.
  EXPECT_EQ(eModeOn, widget.mMode);
}

TEST_F(OvObjectTest, MethodsAreCalledByNameWithConvertedArguments)
{
  OvTestWidget widget;
  widget.mRatio = 2.0;
  OvField result;
  // The integer is converted to the double parameter: 3 times the ratio 2.0 gives 6.0.
  EXPECT_TRUE(widget.invoke("scale", result, {OvField(3)}));
  EXPECT_EQ(6.0, result.toDouble());
  EXPECT_TRUE(widget.invoke("scale", result, {OvField(0.25)}));
  EXPECT_EQ(0.5, result.toDouble());

  // A marker that no call here would return, so an overwritten result would show.
  result = OvField(99);
  EXPECT_FALSE(widget.invoke("scale", result, {OvField(std::string("3"))}));
  EXPECT_EQ(99, result.toInt()) << "a refused call leaves the result alone";
  // Too few arguments are refused like wrong ones; nothing is filled in for the missing one.
  EXPECT_FALSE(widget.invoke("scale", result, std::vector<OvField>()));
  EXPECT_FALSE(widget.invoke("noSuchMethod", result));
  EXPECT_FALSE(widget.invoke("noSuchMethod", {OvField(1)}));

  // A 64-bit integer is converted to the parameter of setCount. Published constructors are
  // stricter and take plain values of the exact type only.
  EXPECT_TRUE(widget.invoke("setCount", {OvField(int64_t(12))}));
  EXPECT_EQ(12, widget.mCount);
  EXPECT_TRUE(widget.invoke("getCount", result));
  EXPECT_EQ(12, result.toInt());

  EXPECT_EQ(OvTestWidget::msType->getMethod("scale"), widget.getMethod("scale"));
  // A name the widget does not publish itself is looked up in its parent type.
  EXPECT_EQ(OvObject::msType->getMethod("isA"), widget.getMethod("isA"));
  OvObject::OvNamedMethodVector own;
  widget.getAllMethods(own, false);
  OvObject::OvNamedMethodVector all;
  widget.getAllMethods(all, true);
  EXPECT_EQ(OvTestWidget::msType->getNbMethods(), own.size());
  // With true, the inherited methods join the widget's own. The sizes add up exactly, so no method
  // is dropped or listed twice.
  EXPECT_EQ(own.size() + OvObject::msType->getNbMethods(), all.size());
}

TEST_F(OvObjectTest, PublishedRootMethodsWorkOnSubclassObjects)
{
  OvTestWidget widget;
  widget.mValues = {1.0, 2.0, 3.0};
  OvField result;
  const std::string countName = "Count";
  const std::string valuesName = "Values";

  // The return value of invoke() says whether the call was made; the method's own answer is in the
  // result field. Both have to be tested, as a method may run and still answer false.
  ASSERT_TRUE(widget.invoke("isA", result, {OvField(std::string("OvObject"))}));
  EXPECT_TRUE(result.getValue<bool>());
  ASSERT_TRUE(widget.invoke("getTypeName", result));
  EXPECT_EQ("OvTestWidget", result.getValue<std::string>());

  ASSERT_TRUE(widget.invoke("setAttributeValue", result, {OvField(countName), OvField(8)}));
  EXPECT_TRUE(result.getValue<bool>());
  EXPECT_EQ(8, widget.mCount);
  ASSERT_TRUE(widget.invoke("getAttributeValue", result, {OvField(countName)}));
  // The attribute's field comes back as it is, not wrapped in a second field.
  EXPECT_TRUE(result.isOfType<int>());
  EXPECT_EQ(8, result.toInt());

  ASSERT_TRUE(widget.invoke("getAllAttributeNames", result, {OvField(false)}));
  std::vector<std::string> names = result.getValue<std::vector<std::string>>();
  // Sorted because the order of the names is no part of the promise.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"Count", "Label", "Mode", "Ratio", "Ready", "Secret", "Values"}), names);

  ASSERT_TRUE(widget.invoke("getAttributeContainerNbValues", result, {OvField(valuesName)}));
  // Three elements were put in directly above.
  EXPECT_EQ(3, result.toInt());
  ASSERT_TRUE(widget.invoke("getAttributeContainerValue", result, {OvField(valuesName), OvField(2u)}));
  EXPECT_EQ(3.0, result.toDouble());
  ASSERT_TRUE(widget.invoke("setAttributeContainerValue", result, {OvField(valuesName), OvField(9.0), OvField(0u)}));
  ASSERT_TRUE(widget.invoke("addAttributeContainerValue", result, {OvField(valuesName), OvField(4.0), OvField(3u)}));
  ASSERT_TRUE(widget.invoke("removeAttributeContainerValue", result, {OvField(valuesName), OvField(1u)}));
  EXPECT_EQ(2.0, result.toDouble());
  // From {1, 2, 3}: setting index 0 gives {9, 2, 3}, adding at 3 gives {9, 2, 3, 4}, and removing
  // index 1 returns 2 and leaves {9, 3, 4}.
  EXPECT_EQ((std::vector<double>{9.0, 3.0, 4.0}), widget.mValues);

  ASSERT_TRUE(widget.invoke("getNbComponents", result));
  EXPECT_EQ(0, result.toInt());
  // The call goes through although there is no component to remove; the false is the method's
  // answer.
  ASSERT_TRUE(widget.invoke("removeComponentByIndex", result, {OvField(0u), OvField(true)}));
  EXPECT_FALSE(result.getValue<bool>());
  ASSERT_TRUE(widget.invoke("removeComponentByName", result, {OvField(std::string("x")), OvField(false)}));
  EXPECT_FALSE(result.getValue<bool>());

  // A text parameter refuses a number; a bool parameter refuses an integer.
  EXPECT_FALSE(widget.invoke("getAttributeValue", result, {OvField(3)}));
  // The bool parameter is strict, while the double parameter of "scale" converts integers.
  EXPECT_FALSE(widget.invoke("getAllAttributeNames", result, {OvField(1)}));
  // No parameter carries a run-time type.
  const OvMethod* setter = widget.getMethod("setAttributeValue");
  ASSERT_NE(nullptr, setter);
  // A text parameter and a bool result are no reflected classes, so the method has no OvType to
  // give for either.
  EXPECT_EQ(nullptr, setter->getParameterOvType(0));
  EXPECT_EQ(nullptr, setter->getReturnOvType());
}

TEST_F(OvObjectTest, AllAttributesListOwnThenInherited)
{
  OvTestWidget widget;
  EXPECT_EQ(7u, widget.getAllAttributes(false).size());
  EXPECT_EQ(7u, widget.getAllAttributeNames(true).size()) << "the root publishes no attribute";
  // The vector already holds one entry. The seven attributes are added behind it, making eight, so
  // a caller who wants only the new ones must clear the vector first.
  OvObject::OvNamedAttributeVector attributes = {{"kept", nullptr}};
  widget.getAllAttributes(attributes, true);
  EXPECT_EQ(8u, attributes.size()) << "appends";
}

TEST_F(OvObjectTest, SetCommonAttributesCopiesCompatibleNamesakes)
{
  OvTestWidget source;
  source.mCount = 5;
  source.mRatio = 1.25;
  source.mValues = {1.0, 2.0, 3.0};
  OvTestWidget target;
  // Two old elements against three in the source, so the container has to be replaced and not
  // merely overwritten.
  target.mValues = {9.0, 8.0};
  // "Ready" cannot be written and "Secret" cannot be read: the result says so, and the
  // other attributes are copied all the same.
  EXPECT_FALSE(target.setCommonAttributes(&source));
  // The attributes that could be copied have arrived in spite of the false result, so that result
  // does not mean an unchanged target.
  EXPECT_EQ(5, target.mCount);
  EXPECT_EQ(1.25, target.mRatio);
  EXPECT_EQ(source.mValues, target.mValues);
  // The old elements are removed from the front and not marked for destruction.
  EXPECT_EQ((std::vector<OvTestWidget::OvRemoval>{{0, false}, {0, false}}), target.mRemovals);

  // "Count" is text in the other class: refused, while "Ratio" is still copied.
  OvTestNamed named;
  named.mCount = "many";
  named.mRatio = 4.5;
  // Returns false once more, because one shared name could not be copied.
  EXPECT_FALSE(target.setCommonAttributes(&named));
  EXPECT_EQ(5, target.mCount);
  EXPECT_EQ(4.5, target.mRatio);

  OvTestNamed other;
  // Two objects of the same class whose attributes can all be read and written: the one case here
  // where copying between different objects reports full success.
  EXPECT_TRUE(other.setCommonAttributes(&named));
  EXPECT_EQ("many", other.mCount);
  EXPECT_EQ(4.5, other.mRatio);
}

TEST_F(OvObjectTest, SetCommonAttributesFromItselfKeepsTheContainers)
{
  OvTestWidget widget;
  widget.mValues = {1.0, 2.0};
  // Copying from itself must not run the normal path. Removing the old elements first would empty
  // the source too, as it is the same container. The true result shows the difference as well: two
  // distinct widgets give false because of "Ready" and "Secret".
  EXPECT_TRUE(widget.setCommonAttributes(&widget));
  EXPECT_EQ((std::vector<double>{1.0, 2.0}), widget.mValues);
  // A null source is refused without touching the target.
  EXPECT_FALSE(widget.setCommonAttributes(nullptr));
}

TEST_F(OvObjectTest, CopyAllAttributesMatchesTheSourceElementCount)
{
  OvTestWidget source;
  source.mCount = 3;
  source.mValues = {1.0, 2.0};
  OvTestWidget target;
  // Two elements more than the source, so the surplus has to go.
  target.mValues = {7.0, 7.0, 7.0, 7.0};
  target.copyAllAttributes(source);
  EXPECT_EQ(3, target.mCount);
  EXPECT_EQ(source.mValues, target.mValues);
  // The surplus is removed from the back, index 3 and then 2, and marked for destruction; the two
  // that remain take the source's values. setCommonAttributes() differs on both points: it removes
  // from the front and does not mark the elements.
  EXPECT_EQ((std::vector<OvTestWidget::OvRemoval>{{3, true}, {2, true}}), target.mRemovals);

  // Across classes only the namesakes are touched, and a failed copy is silent.
  OvTestNamed named;
  named.mRatio = 0.5;
  named.mCount = "text";
  target.copyAllAttributes(named);
  EXPECT_EQ(0.5, target.mRatio);
  // The text "text" does not fit the integer count, so the value copied earlier stays.
  EXPECT_EQ(3, target.mCount);
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvObjectTest, RootHasNoNameAndNoURL)
{
  OvTestWidget widget;
  EXPECT_EQ("", widget.getName());
  // The root accepts the call and drops the name; a subclass that wants a name has to store it
  // itself.
  widget.setName("ignored");
  EXPECT_EQ("", widget.getName());
  EXPECT_FALSE(widget.hasNameAttribute());
  // Compared by address: the root answers with the shared null URL, not with a copy of it.
  EXPECT_EQ(&OvURL::null, &widget.getURL());
  widget.setURL(OvURL::null);
  EXPECT_FALSE(widget.hasURLAttribute());
}

TEST_F(OvObjectTest, ReadingHooksReportWithTheObjectName)
{
  OvTestNamed named;
  named.setName("dial");
  // The value passed here does not appear in the report, only the attribute and the object's name.
  named.attributeDoesNotExist("Size", OvField(1));
  named.attributeContainerDoesNotExist("Items");
  named.proxyAttributeDoesNotExist("Link");
  // A widget has no name, so the last report shows empty angle brackets.
  OvTestWidget widget;
  widget.proxyAttributeDoesNotExist("Link");
  const std::vector<std::string> expected = {
      "Attribute <Size> of object <dial> could not be set (attribute does not exist or is not compatible)",
      "Attribute <Items> of object <dial> could not be set (attribute does not exist or is not compatible)",
      "Proxy Attribute <Link> of object <dial> could not be set (attribute does not exist)",
      "Proxy Attribute <Link> of object <> could not be set (attribute does not exist)",
  };
  // The reports must come in the order of the calls. Plain and container attributes share one
  // wording; proxy attributes have another.
  EXPECT_EQ(expected, takeReports());
}

TEST_F(OvObjectTest, ModificationSignalIsKnownByNameAndIndexZero)
{
  OvTestWidget widget;
  OvSignal* signal = &widget.editModifiedSignal();
  EXPECT_EQ(signal, widget.editSignal("modifiedSignal"));
  // The name is matched with its case, and neither a near miss nor an empty name finds a signal.
  EXPECT_EQ(nullptr, widget.editSignal("ModifiedSignal"));
  EXPECT_EQ(nullptr, widget.editSignal(""));
  EXPECT_EQ(signal, widget.editSignal(0u));
  EXPECT_EQ(signal, widget.editSignal(5u)) << "the index is not tested at the root";
  const OvTestWidget& constant = widget;
  EXPECT_EQ(signal, constant.getSignal("modifiedSignal"));
  EXPECT_EQ(signal, constant.getSignal(0u));
  EXPECT_EQ(1u, widget.getNbSignals(true));
  // The signal is counted once whichever way the flag is set, since at the root there is no parent
  // to add more.
  EXPECT_EQ(1u, widget.getNbSignals(false));

  OvTestWidget other;
  EXPECT_EQ("modifiedSignal", widget.getSignalName(*signal));
  // Each object has its own signal. One that belongs to another object has no name here, and its
  // access value is 0xFFFFFFFF, not the 0 of a known signal.
  EXPECT_EQ("", widget.getSignalName(other.editModifiedSignal()));
  EXPECT_EQ(0u, widget.getSignalAccess(*signal));
  EXPECT_EQ(0xFFFFFFFFu, widget.getSignalAccess(other.editModifiedSignal()));

  // The four parameters are the emitter, the kind of change, the attribute or component name and
  // the index. Slots rely on this order and on these exact types.
  EXPECT_EQ(4u, signal->getNbParameters());
  EXPECT_EQ(typeid(const OvObject*), signal->getParameterType(0));
  EXPECT_EQ(typeid(OvObjectModificationType), signal->getParameterType(1));
  EXPECT_EQ(typeid(std::string), signal->getParameterType(2));
  EXPECT_EQ(typeid(unsigned), signal->getParameterType(3));
}

TEST_F(OvObjectTest, ModifiedSignalCarriesEveryKindWithItsValue)
{
  struct Kind
  {
    OvObjectModificationType type;
    int value;
    const char* name;
    unsigned index;
  };
  // The numbers are fixed: a kind inserted in the middle would shift those after it and fail here.
  // Note that the "removed" kinds come before their "removing" kinds, although they are announced
  // later.
  const std::vector<Kind> kinds = {
      {eObjectDestroyed, 0, "", 0},
      {eObjectDestroyRequested, 1, "", 0},
      {eAttributeModified, 2, "Count", 0},
      {eAttributeValueModified, 3, "Values", 4},
      {eAttributeValueAdded, 4, "Values", 5},
      {eAttributeValueRemoved, 5, "Values", 6},
      {eAttributeValueRemoving, 6, "Values", 7},
      {eAttributeAdded, 7, "Extra", 0},
      {eAttributeRemoved, 8, "Extra", 0},
      {eComponentAdded, 9, "Part", 2},
      {eComponentRemoved, 10, "Part", 2},
      {eComponentRemoving, 11, "Part", 1},
  };
  OvTestWidget widget;
  // A second object, so that the emitter carried by the signal can be told from the signal's
  // owner.
  OvTestWidget emitter;
  OvModificationRecorder recorder;
  recorder.listen(widget);
  for (const Kind& kind : kinds) {
    EXPECT_EQ(kind.value, static_cast<int>(kind.type));
    // Emptied for each kind, so the comparison below covers exactly one announcement.
    recorder.mModifications.clear();
    // The emitter argument goes through as given, whoever owns the signal.
    widget.modifiedSignal(&emitter, kind.type, kind.name, kind.index);
    EXPECT_EQ((std::vector<OvModification>{{&emitter, kind.type, kind.name, kind.index}}), recorder.mModifications);
  }
  EXPECT_EQ(4u, sizeof(OvObjectModificationType));
}

TEST_F(OvObjectTest, SettersAnnounceAttributeModifiedWithTheAttributeName)
{
  OvTestWidget widget;
  OvModificationRecorder recorder;
  recorder.listen(widget);
  EXPECT_TRUE(widget.setAttributeValue("Count", OvField(1)));
  // A single announcement, and its index is 0 because the attribute is no container.
  EXPECT_EQ((std::vector<OvModification>{{&widget, eAttributeModified, "Count", 0}}), recorder.mModifications);
}

TEST_F(OvObjectTest, DestroyAnnouncesTheRequestThenTheDestruction)
{
  // Declared before the widget is made and alive after it is gone, so it can receive the last
  // announcement.
  OvModificationRecorder recorder;
  OvTestWidget* widget = new OvTestWidget;
  recorder.listen(*widget);
  widget->destroy();
  // The pointer serves only as an address to compare; the widget no longer exists at this point.
  const std::vector<OvModification> expected = {{widget, eObjectDestroyRequested, "", 0},
                                                {widget, eObjectDestroyed, "", 0}};
  EXPECT_EQ(expected, recorder.mModifications);
  EXPECT_TRUE(recorder.getSenderList().isEmpty()) << "the signal left the receiver when it ended";

  recorder.mModifications.clear();
  OvTestWidget* deleted = new OvTestWidget;
  recorder.listen(*deleted);
  // A plain delete skips the request: listeners hear only of the destruction, so code that waits
  // for the request misses objects ended this way.
  delete deleted;
  EXPECT_EQ((std::vector<OvModification>{{deleted, eObjectDestroyed, "", 0}}), recorder.mModifications);
}

TEST_F(OvObjectTest, CopiesTakeNoConnectionsAndAssignmentKeepsThem)
{
  OvTestWidget original;
  original.mCount = 4;
  OvModificationRecorder recorder;
  recorder.listen(original);

  OvTestWidget copy(original);
  EXPECT_EQ(4, copy.mCount);
  // The copy takes the count but not the recorder. Otherwise a listener would hear from objects it
  // never connected to.
  EXPECT_EQ(0u, copy.editModifiedSignal().getNbConnectedSlots());
  EXPECT_EQ(0u, copy.getNbComponents());
  copy.modifiedSignal(&copy, eAttributeModified, "Count", 0);
  EXPECT_TRUE(recorder.mModifications.empty());

  OvTestWidget other;
  // The cast selects the root's assignment, leaving the widget's own members out. The left side
  // keeps its connections and takes none from the right.
  static_cast<OvObject&>(original) = other;
  EXPECT_EQ(1u, original.editModifiedSignal().getNbConnectedSlots());
  original.modifiedSignal(&original, eAttributeModified, "Count", 0);
  // Exactly one announcement arrives, so the connection still works and was not doubled.
  EXPECT_EQ(1u, recorder.mModifications.size());
}

// The modification signal is made by whichever lookup comes first; every way to it must then
// reach that one signal, and announcements made before anyone looked reach nobody.
TEST_F(OvObjectTest, EveryLookupOfTheModificationSignalReachesTheSameSignal)
{
  struct Lookup
  {
    const char* name;
    // Finds the signal in one particular way; the const forms are cast back so that all ways can
    // be compared.
    OvSignal* (*find)(OvTestWidget&);
  };
  const std::vector<Lookup> lookups = {
      {"editModifiedSignal", [](OvTestWidget& w) -> OvSignal* { return &w.editModifiedSignal(); }},
      {"editSignal by name", [](OvTestWidget& w) { return w.editSignal("modifiedSignal"); }},
      {"editSignal by index", [](OvTestWidget& w) { return w.editSignal(0u); }},
      {"getSignal by name",
       [](OvTestWidget& w) {
         return const_cast<OvSignal*>(static_cast<const OvTestWidget&>(w).getSignal("modifiedSignal"));
       }},
      {"getSignal by index",
       [](OvTestWidget& w) { return const_cast<OvSignal*>(static_cast<const OvTestWidget&>(w).getSignal(0u)); }},
  };
  // Each way gets its turn as the first lookup on a fresh widget, because only the first one makes
  // the signal.
  for (const Lookup& first : lookups) {
    SCOPED_TRACE(first.name);
    OvTestWidget* widget = new OvTestWidget;
    OvTestWidget other;
    // Nobody has looked: the signal reads empty, names and access of a stranger's signal
    // are the unknown ones, and an announcement goes nowhere.
    EXPECT_TRUE(static_cast<const OvTestWidget&>(*widget).getModifiedSignal().hasNoEntries());
    // The signal asked about belongs to another widget, and this one has none yet to compare it
    // with, so the answer must be the unknown one and not a match.
    EXPECT_EQ("", widget->getSignalName(other.editModifiedSignal()));
    EXPECT_EQ(0xFFFFFFFFu, widget->getSignalAccess(other.editModifiedSignal()));
    widget->modifiedSignal(widget, eAttributeModified, "Count", 0);

    // From here on the signal exists, and the pointer must stay the same for the rest of the
    // widget's life.
    OvSignal* const signal = first.find(*widget);
    ASSERT_NE(nullptr, signal);
    for (const Lookup& then : lookups)
      EXPECT_EQ(signal, then.find(*widget)) << then.name;
    // The const getter read as empty before the first lookup; now it must return the real signal.
    EXPECT_EQ(signal, &static_cast<const OvTestWidget&>(*widget).getModifiedSignal());
    EXPECT_EQ("modifiedSignal", widget->getSignalName(*signal));
    EXPECT_EQ(0u, widget->getSignalAccess(*signal));
    EXPECT_NE(signal, &other.editModifiedSignal());

    OvModificationRecorder recorder;
    // Connected through the typed form of the pointer that was found, which proves it is the
    // signal the object really emits on.
    ASSERT_TRUE(static_cast<OvObject::OvModifiedSignal*>(signal)->connect(recorder.slot()));
    EXPECT_TRUE(widget->setAttributeValue("Count", OvField(3)));
    widget->destroy();
    // The announcement made before the recorder was connected is missing: it is not kept for later
    // listeners.
    const std::vector<OvModification> expected = {{widget, eAttributeModified, "Count", 0},
                                                  {widget, eObjectDestroyRequested, "", 0},
                                                  {widget, eObjectDestroyed, "", 0}};
    EXPECT_EQ(expected, recorder.mModifications);
    EXPECT_TRUE(recorder.getSenderList().isEmpty());
  }
}

TEST_F(OvObjectTest, ComponentListIsEmptyAndLookupsFail)
{
  OvTestWidget widget;
  // A null component is turned down by adding and by removing alike, without a report.
  EXPECT_FALSE(widget.addComponent(nullptr));
  EXPECT_FALSE(widget.removeComponent(nullptr, true));
  EXPECT_FALSE(widget.removeComponentByIndex(0, true));
  EXPECT_FALSE(widget.removeComponentByName("Part", true));
  EXPECT_EQ(nullptr, widget.getComponent(0));
  EXPECT_EQ(nullptr, widget.getComponentByName("Part"));
  std::vector<OvComponent*> components;
  // The result tells whether the vector holds anything after the search, not whether the search
  // found something. A caller who reuses a vector must empty it first, as the next call shows.
  EXPECT_FALSE(widget.getComponentsByType(OvObject::getType(), components));
  components.push_back(nullptr);
  EXPECT_TRUE(widget.getComponentsByType(OvObject::getType(), components)) << "earlier entries count";
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvObjectTest, ObjectFieldsAnswerTheRunTimeTypeOfTheirObject)
{
  OvTestWidget* widget = new OvTestWidget;
  // Made from a root pointer on purpose, so the static type of the field says nothing about the
  // widget behind it.
  const OvField field(static_cast<OvObject*>(widget));
  EXPECT_EQ(field.getOvType(), OvTestWidget::msType);
  bool ok = false;
  // The field gives back the same pointer, and the flag confirms that it holds an object.
  EXPECT_EQ(field.toOvObject(&ok), widget);
  EXPECT_TRUE(ok);

  const OvField none(static_cast<OvObject*>(nullptr));
  // Without an object there is no run-time type to ask, so the answer falls back to the declared
  // class of the pointer, the root.
  EXPECT_EQ(none.getOvType(), OvObject::msType);
  widget->destroy();
}
