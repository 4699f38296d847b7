/*
 * Tests the attributes that tie a getter, setter, editor, counter, adder and remover of a class
 * together, as single values or as containers. The fixture sets up the descriptors of the two test
 * classes; most tests fetch methods from them by name, build an attribute over those methods, and
 * read or change an object through it, comparing the outcome with the object's own members. Other
 * tests cover copying between objects, metadata, equality and the ownership of attributes by a
 * type. The last part sends values of many field types through every form of accessor and back.
 */
#include "OvObjectTestSupport.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <typeinfo>
#include <utility>
#include <string>
#include <vector>

using namespace OvFoundation;
using namespace OvObjectTesting;

namespace {

// Adders with the result kinds a container must judge.
class OvAdderProbe : public OvObject
{
public:
  ~OvAdderProbe() override = default;
  // Together with getNbElements this only makes the probe's container valid, since a container
  // needs both a getter and a counter.
  double getElement(unsigned) const { return 0.0; }
  unsigned getNbElements() const { return 0; }
  // Each adder counts its calls, so the test can tell an adder that ran and reported failure from
  // one that was never called.
  void addNothing(double, unsigned) { ++mCalls; }
  bool addRefused(double, unsigned)
  {
    ++mCalls;
    return false;
  }
  int64_t addHighBitsOnly(double, unsigned)
  {
    ++mCalls;
    // Not zero as a 64-bit number, but its low 32 bits are all zero.
    return int64_t(1) << 32;
  }
  int64_t addLowBit(double, unsigned)
  {
    ++mCalls;
    // The value above with its lowest bit set, so its low 32 bits are 1.
    return (int64_t(1) << 32) | 1;
  }
  std::string addText(double, unsigned)
  {
    ++mCalls;
    return "done";
  }
  int mCalls = 0;
};

// Counts the attribute objects that end.
class OvCountedAttribute : public OvClassAttribute
{
public:
  OvCountedAttribute(const OvMethod* getter, const OvMethod* setter, int& deletions)
    : OvClassAttribute(getter, setter, nullptr)
    , mDeletions(deletions)
  {
  }
  ~OvCountedAttribute() override { ++mDeletions; }

private:
  // Refers to a counter of the test, which must outlive every attribute built on it.
  int& mDeletions;
};

class OvClassAttributeTest : public ::testing::Test
{
protected:
  // The descriptors of the test classes come last because they build on OvType and OvObject. The
  // collector is installed once OvException is initialized, and TearDown removes it before
  // OvException ends.
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(16);
    OvObject::initializeClass();
    OvTestWidget::initializeType();
    OvTestNamed::initializeType();
  }

  void TearDown() override
  {
    OvTestNamed::finalizeType();
    OvTestWidget::finalizeType();
    OvObject::finalizeClass();
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  std::vector<std::string> takeReports() { return mReports.take(); }

  // Reads the descriptor at each call, so it works only between SetUp and TearDown. The tables use
  // null for a missing method and test for it before calling this.
  static const OvMethod* method(const char* name) { return OvTestWidget::msType->getMethod(name); }

  OvFoundation::Testing::OvReportCollector mReports;
};

// The methods are passed in the order getter, setter, editor, counter, adder, remover. Without its
// counter the container has every other method and still is not valid, which is the case the
// refusal test and the copy test need.
std::unique_ptr<OvClassAttributeContainer> makeValuesContainer(bool withCounter = true)
{
  OvType& type = *OvTestWidget::msType;
  return std::make_unique<OvClassAttributeContainer>(type.getMethod("getValue"), type.getMethod("setValue"),
                                                     type.getMethod("editValue"),
                                                     withCounter ? type.getMethod("getNbValues") : nullptr,
                                                     type.getMethod("insertValue"), type.getMethod("removeValue"));
}

} // namespace

TEST_F(OvClassAttributeTest, SingleAttributeFlagsAndValueTypeFollowItsMethods)
{
  struct Case
  {
    const char* getter;
    const char* setter;
    const char* editor;
    bool valid, readOnly, writeOnly, transient;
    const std::type_info& valueType;
  };
  // An attribute is valid with a getter or a setter, read-only without setter and editor,
  // write-only with a setter but no getter, and transient unless it has both getter and setter.
  // The value type comes from the editor first: getCount with editLabel gives text, not int. A
  // setter alone gives void.
  const std::vector<Case> cases = {
      {"getCount", "setCount", nullptr, true, false, false, false, typeid(int)},
      {"getCount", nullptr, nullptr, true, true, false, true, typeid(int)},
      {nullptr, "setCount", nullptr, true, false, true, true, typeid(void)},
      {nullptr, nullptr, "editLabel", false, false, false, true, typeid(std::string)},
      {"getCount", nullptr, "editLabel", true, false, false, true, typeid(std::string)},
      {nullptr, nullptr, nullptr, false, true, false, true, typeid(void)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.getter ? c.getter : "-") + "/" + (c.setter ? c.setter : "-") + "/" +
                 (c.editor ? c.editor : "-"));
    const OvClassAttribute attribute(c.getter ? method(c.getter) : nullptr, c.setter ? method(c.setter) : nullptr,
                                     c.editor ? method(c.editor) : nullptr);
    EXPECT_EQ(OvAttributeInterface::eSingleAttribute, attribute.getType());
    EXPECT_EQ(c.valid, attribute.isValid());
    EXPECT_EQ(c.readOnly, attribute.isReadOnly());
    EXPECT_EQ(c.writeOnly, attribute.isWriteOnly());
    EXPECT_EQ(c.transient, attribute.isTransient());
    EXPECT_EQ(c.valueType, attribute.getValueRTTIType());
    EXPECT_EQ(nullptr, attribute.getValueOvType());
    // The attribute must hand back the very method objects it was given, so the pointers are
    // compared.
    EXPECT_EQ(c.getter ? method(c.getter) : nullptr, attribute.getGetterMethod());
    EXPECT_EQ(c.setter ? method(c.setter) : nullptr, attribute.getSetterMethod());
  }
}

TEST_F(OvClassAttributeTest, SingleAttributeValueAccessNeedsTheMatchingMethod)
{
  OvTestWidget widget;
  widget.mLabel = "plain";
  const OvClassAttribute getterOnly(method("getLabel"), nullptr, nullptr);
  const OvClassAttribute setterOnly(nullptr, method("setLabel"), nullptr);
  const OvClassAttribute editorOnly(nullptr, nullptr, method("editLabel"));

  OvField value;
  EXPECT_TRUE(getterOnly.getValue(&widget, value, 7)) << "the index is ignored";
  EXPECT_EQ("plain", value.getValue<std::string>());
  EXPECT_FALSE(getterOnly.setValue(&widget, OvField(std::string("x")), 0));
  EXPECT_FALSE(getterOnly.editValue(&widget, value, 0));

  EXPECT_FALSE(setterOnly.getValue(&widget, value, 0));
  EXPECT_TRUE(setterOnly.setValue(&widget, OvField(std::string("set")), 3));
  EXPECT_EQ("set", widget.mLabel);
  // An integer field does not convert to the text the setter takes, so the label keeps "set",
  // which the editor reads just below.
  EXPECT_FALSE(setterOnly.setValue(&widget, OvField(5), 0)) << "an invocation failure comes back as false";

  OvField edited;
  EXPECT_TRUE(editorOnly.editValue(&widget, edited, 0));
  EXPECT_EQ("set", edited.getValue<std::string>());

  // Another class's object is refused by the methods' checked down-cast.
  OvTestNamed named;
  EXPECT_FALSE(getterOnly.getValue(&named, value, 0));

  // A single attribute has exactly one value and nothing to add or remove.
  unsigned count = 9;
  EXPECT_TRUE(getterOnly.getNbValues(&widget, count));
  EXPECT_EQ(1u, count);
  EXPECT_FALSE(getterOnly.addValue(&widget, value, 0));
  EXPECT_FALSE(getterOnly.removeValue(&widget, value, 0, true));
  // The list starts with one field to show that getValues appends: the label lands at index 1. The
  // failing call further down must leave the size at 2.
  std::vector<OvField> values = {OvField(1)};
  EXPECT_TRUE(getterOnly.getValues(&widget, values));
  ASSERT_EQ(2u, values.size());
  EXPECT_EQ("set", values[1].getValue<std::string>());
  EXPECT_FALSE(setterOnly.getValues(&widget, values));
  EXPECT_EQ(2u, values.size());
}

// A widget behind another polymorphic base: its OvObject part does not start the object.
class OvSideData
{
public:
  virtual ~OvSideData() = default;
  // As this class is the first base, its data lies ahead of the widget part. A call that took the
  // start of the object for the widget would hit these numbers.
  double mSide[3] = {1.0, 2.0, 3.0};
};

class OvSidedWidget : public OvSideData, public OvTestWidget
{
};

// An object with two object parts: a call may come through either.
class OvNamedWidget : public OvTestNamed, public OvTestWidget
{
public:
  // Whichever object part is asked, the answer is the widget type, while the name comes from the
  // named part.
  const OvType& getObjectType() const override { return *OvTestWidget::msType; }
  const std::string& getName() const override { return OvTestNamed::getName(); }
  void setName(const std::string& name) override { OvTestNamed::setName(name); }
  bool hasNameAttribute() const override { return true; }
};

TEST_F(OvClassAttributeTest, TypedAccessAgreesWithTheFieldsAndRefusesWhatTheyRefuse)
{
  OvTestWidget widget;
  OvSidedWidget sided;
  OvTestNamed named;
  const OvClassAttribute ratio(method("getRatio"), method("setRatio"), nullptr);
  const OvClassAttribute label(method("getLabel"), method("setLabel"), nullptr);

  // Objects of the class, of a subclass laid out differently and of another class, in
  // turns: each call answers for its own object.
  for (int round = 0; round < 3; ++round) {
    // The three objects take turns so that something remembered from the previous call, such as a
    // class or an offset, would give a wrong result on the next one. The values change each round
    // (0.5, 1.5, 2.5 and 10.5, 11.5, 12.5), so a value left from the round before cannot pass.
    SCOPED_TRACE(round);
    EXPECT_TRUE(ratio.setValueAs(&widget, 0.5 + round, 0));
    EXPECT_TRUE(ratio.setValueAs(static_cast<OvTestWidget*>(&sided), 10.5 + round, 0));
    EXPECT_FALSE(ratio.setValueAs(&named, 99.0, 0)) << "another class's object is refused";
    double read = 0.0;
    EXPECT_TRUE(ratio.getValueAs(&widget, read, 0));
    EXPECT_EQ(0.5 + round, read);
    EXPECT_TRUE(ratio.getValueAs(static_cast<OvTestWidget*>(&sided), read, 0));
    EXPECT_EQ(10.5 + round, read);
    EXPECT_EQ(10.5 + round, sided.getRatio());
    EXPECT_FALSE(ratio.getValueAs(&named, read, 0));
    // The refused write of 99.0 must not have reached the other class's own ratio.
    EXPECT_EQ(0.0, named.getRatio());
    EXPECT_EQ(1.0, sided.mSide[0]) << "the other base is left alone";
  }

  // Through the named part's object, then the widget part's: both reach the widget part.
  OvNamedWidget both;
  // The casts choose one of the two object parts; a direct conversion to OvObject would be
  // ambiguous.
  OvObject* throughNamed = static_cast<OvTestNamed*>(&both);
  OvObject* throughWidget = static_cast<OvTestWidget*>(&both);
  // A value no later step writes, so that a write landing in the wrong part shows.
  both.OvTestNamed::setRatio(-1.0);
  for (int round = 0; round < 2; ++round) {
    // The pointer is to the named part, so the call has to cross over to the widget part of the
    // same object before it can run the setter.
    EXPECT_TRUE(ratio.setValueAs(throughNamed, 4.0 + round, 0));
    EXPECT_EQ(4.0 + round, both.OvTestWidget::getRatio());
    double read = 0.0;
    EXPECT_TRUE(ratio.getValueAs(throughWidget, read, 0));
    EXPECT_EQ(4.0 + round, read);
    EXPECT_TRUE(ratio.setValueAs(throughWidget, 6.0 + round, 0));
    EXPECT_TRUE(ratio.getValueAs(throughNamed, read, 0));
    EXPECT_EQ(6.0 + round, read);
    EXPECT_EQ(-1.0, both.OvTestNamed::getRatio()) << "the named part's own ratio is left alone";
  }

  // A value of another type goes through a field, as setValue and getValue take it.
  EXPECT_EQ(ratio.setValue(&widget, OvField(3), 0), ratio.setValueAs(&widget, 3, 0));
  float narrow = 7.0f;
  OvField field;
  ASSERT_TRUE(ratio.getValue(&widget, field, 0));
  // The read succeeds exactly when the field holds a float, as no conversion is made on the way
  // out.
  EXPECT_EQ(field.isOfType<float>(), ratio.getValueAs(&widget, narrow, 0));
  EXPECT_EQ(7.0f, narrow) << "a failed read leaves the target";

  std::string text;
  EXPECT_TRUE(label.setValueAs(&widget, std::string("typed"), 0));
  EXPECT_TRUE(label.getValueAs(&widget, text, 0));
  EXPECT_EQ("typed", text);
  const OvClassAttribute getterOnly(method("getLabel"), nullptr, nullptr);
  EXPECT_FALSE(getterOnly.setValueAs(&widget, std::string("x"), 0));
  EXPECT_EQ("typed", widget.mLabel);
  // A null object gives false instead of a call on it.
  EXPECT_FALSE(ratio.getValueAs(nullptr, text, 0));
}

TEST_F(OvClassAttributeTest, ContainerFlagsAndValueTypeFollowItsMethods)
{
  struct Case
  {
    const char* getter;
    const char* setter;
    const char* editor;
    const char* counter;
    const char* adder;
    bool valid, readOnly, writeOnly, transient;
    const std::type_info& valueType;
  };
  // A container is valid with a getter and a counter, and transient unless it has getter, counter
  // and adder; a setter is not needed for that, as the seventh row shows. Some rows mix methods of
  // int, text and double on purpose, so that the value type reveals which method it was taken
  // from.
  const std::vector<Case> cases = {
      {"getValue", "setValue", "editValue", "getNbValues", "insertValue", true, false, false, false, typeid(double)},
      {"getValue", "setValue", "editValue", nullptr, "insertValue", false, false, false, true, typeid(double)},
      {"getValue", nullptr, nullptr, "getNbValues", nullptr, true, true, false, true, typeid(double)},
      {nullptr, "setValue", nullptr, "getNbValues", "insertValue", false, false, true, true, typeid(double)},
      // The value type: editor, then the setter's element, then the adder's, then the getter's result.
      {"getCount", "setLabel", "editValue", "getNbValues", "insertValue", true, false, false, false, typeid(double)},
      {"getCount", "setLabel", nullptr, "getNbValues", "insertValue", true, false, false, false, typeid(std::string)},
      {"getCount", nullptr, nullptr, "getNbValues", "insertValue", true, true, false, false, typeid(double)},
      {"getCount", nullptr, nullptr, "getNbValues", nullptr, true, true, false, true, typeid(int)},
      {nullptr, nullptr, nullptr, nullptr, nullptr, false, true, false, true, typeid(void)},
  };
  auto find = [](const char* name) { return name ? method(name) : nullptr; };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases.data()));
    // The rows are walked by reference, which is why the subtraction in the trace gives the row
    // number. The remover is the same in every row and affects none of the flags.
    const OvClassAttributeContainer container(find(c.getter), find(c.setter), find(c.editor), find(c.counter),
                                              find(c.adder), method("removeValue"));
    EXPECT_EQ(OvAttributeInterface::eContainerAttribute, container.getType());
    EXPECT_EQ(c.valid, container.isValid());
    EXPECT_EQ(c.readOnly, container.isReadOnly());
    EXPECT_EQ(c.writeOnly, container.isWriteOnly());
    EXPECT_EQ(c.transient, container.isTransient());
    EXPECT_EQ(c.valueType, container.getValueRTTIType());
  }
}

TEST_F(OvClassAttributeTest, ContainerWithoutCounterRefusesEveryValueOperation)
{
  OvTestWidget widget;
  widget.mValues = {1.0, 2.0};
  const auto container = makeValuesContainer(false);
  OvField value;
  // Any value other than the real count of 2 would do: a failed count must leave the output alone.
  unsigned count = 5;
  std::vector<OvField> values;
  EXPECT_FALSE(container->getNbValues(&widget, count));
  EXPECT_EQ(5u, count);
  EXPECT_FALSE(container->getValue(&widget, value, 0));
  EXPECT_FALSE(container->setValue(&widget, OvField(3.0), 0));
  EXPECT_FALSE(container->editValue(&widget, value, 0));
  EXPECT_FALSE(container->addValue(&widget, OvField(3.0), 0));
  EXPECT_FALSE(container->removeValue(&widget, value, 0, false));
  EXPECT_FALSE(container->getValues(&widget, values));
  EXPECT_TRUE(values.empty());
  // The adder, setter and remover are all present, so unchanged elements show that the missing
  // counter stops the calls before they run.
  EXPECT_EQ((std::vector<double>{1.0, 2.0}), widget.mValues);
}

TEST_F(OvClassAttributeTest, ContainerPassesIndicesAndFlagToItsMethods)
{
  OvTestWidget widget;
  widget.mValues = {1.0, 2.0, 3.0};
  const auto container = makeValuesContainer();
  OvField value;
  unsigned count = 0;
  EXPECT_TRUE(container->getNbValues(&widget, count));
  EXPECT_EQ(3u, count);
  EXPECT_TRUE(container->getValue(&widget, value, 2));
  EXPECT_EQ(3.0, value.toDouble());
  EXPECT_TRUE(container->setValue(&widget, OvField(8), 0)) << "an integer element converts to double";
  EXPECT_TRUE(container->editValue(&widget, value, 0));
  EXPECT_EQ(8.0, value.toDouble());
  // The index is where the new element goes: {8, 2, 3} becomes {8, 4, 2, 3}. The element 2 is then
  // at index 2, where the next line removes it.
  EXPECT_TRUE(container->addValue(&widget, OvField(4.0), 1));
  EXPECT_TRUE(container->removeValue(&widget, value, 2, true));
  EXPECT_EQ(2.0, value.toDouble()) << "the removed element comes back";
  // The index and the flag must reach the remover unchanged, and in a single call.
  EXPECT_EQ((std::vector<OvTestWidget::OvRemoval>{{2, true}}), widget.mRemovals);
  EXPECT_EQ((std::vector<double>{8.0, 4.0, 3.0}), widget.mValues);
  EXPECT_FALSE(container->setValue(&widget, OvField(std::string("x")), 0));

  // Getter and remover present, but no setter, editor or adder.
  const OvClassAttributeContainer readOnly(method("getValue"), nullptr, nullptr, method("getNbValues"), nullptr,
                                           nullptr);
  // This container has only a getter and a counter, so each of these changing calls fails for want
  // of its own method.
  EXPECT_FALSE(readOnly.setValue(&widget, OvField(1.0), 0));
  EXPECT_FALSE(readOnly.editValue(&widget, value, 0));
  EXPECT_FALSE(readOnly.addValue(&widget, OvField(1.0), 0));
  EXPECT_FALSE(readOnly.removeValue(&widget, value, 0, false));
}

// A widget whose element setter is declared (index, element), as fixed-size containers have.
class OvIndexFirstWidget : public OvTestWidget
{
public:
  void setValueAt(unsigned index, double value)
  {
    // An index beyond the end is ignored without a sign, as the method returns nothing.
    if (index < mValues.size())
      mValues[index] = value;
  }
};

TEST_F(OvClassAttributeTest, IndexFirstContainerCallsItsSetterWithTheIndexFirst)
{
  OvIndexFirstWidget widget;
  widget.mValues = {1.0, 2.0};
  // The container is given a plain pointer, so this owner is declared first and ends after it.
  const std::unique_ptr<OvMethod> setter(
      OvFoundation::createMemberMethod<OvIndexFirstWidget>(&OvIndexFirstWidget::setValueAt));
  // The final argument tells the container that the setter takes the index before the element. It
  // must match the declaration of setValueAt, or index and value would change places.
  const OvClassAttributeContainer container(method("getValue"), setter.get(), nullptr, method("getNbValues"), nullptr,
                                            nullptr, true);
  EXPECT_TRUE(container.isSetterIndexFirst());
  EXPECT_EQ(typeid(double), container.getValueRTTIType()) << "the element, not the index";
  EXPECT_TRUE(container.setValue(&widget, OvField(7.5), 1));
  EXPECT_EQ((std::vector<double>{1.0, 7.5}), widget.mValues);
  // The text cannot become a double, so the setter does not run and the elements stay as they
  // were.
  EXPECT_FALSE(container.setValue(&widget, OvField(std::string("x")), 0));
  EXPECT_EQ((std::vector<double>{1.0, 7.5}), widget.mValues);

  // Element first stays the rule unless the container is told otherwise.
  EXPECT_FALSE(makeValuesContainer()->isSetterIndexFirst());
}

TEST_F(OvClassAttributeTest, ContainerGetValuesAppendsEveryElement)
{
  OvTestWidget widget;
  widget.mValues = {1.0, 2.0, 3.0};
  const auto container = makeValuesContainer();
  // Two fields are there beforehand. The three elements follow them at indices 2 to 4, which makes
  // five, and the first two stay untouched.
  std::vector<OvField> values = {OvField(std::string("a")), OvField(std::string("b"))};
  EXPECT_TRUE(container->getValues(&widget, values));
  ASSERT_EQ(5u, values.size());
  EXPECT_EQ("b", values[1].getValue<std::string>());
  EXPECT_EQ(1.0, values[2].toDouble());
  EXPECT_EQ(3.0, values[4].toDouble());
}

TEST_F(OvClassAttributeTest, AdderResultDecidesTheSuccess)
{
  OvAdderProbe probe;
  std::unique_ptr<OvMethod> getter(createMemberMethod<OvAdderProbe>(&OvAdderProbe::getElement));
  std::unique_ptr<OvMethod> counter(createMemberMethod<OvAdderProbe>(&OvAdderProbe::getNbElements));
  struct Case
  {
    std::unique_ptr<OvMethod> adder;
    bool success;
  };
  // An adder that returns nothing succeeds, and one that returns false fails. For an integer the
  // low 32 bits decide: 2^32 fails while 2^32 + 1 succeeds. A text result says nothing about
  // success and counts as failure.
  Case cases[] = {
      {std::unique_ptr<OvMethod>(createMemberMethod<OvAdderProbe>(&OvAdderProbe::addNothing)), true},
      {std::unique_ptr<OvMethod>(createMemberMethod<OvAdderProbe>(&OvAdderProbe::addRefused)), false},
      {std::unique_ptr<OvMethod>(createMemberMethod<OvAdderProbe>(&OvAdderProbe::addHighBitsOnly)), false},
      {std::unique_ptr<OvMethod>(createMemberMethod<OvAdderProbe>(&OvAdderProbe::addLowBit)), true},
      {std::unique_ptr<OvMethod>(createMemberMethod<OvAdderProbe>(&OvAdderProbe::addText)), false},
  };
  int calls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    const OvClassAttributeContainer container(getter.get(), nullptr, nullptr, counter.get(), c.adder.get(), nullptr);
    // Getter, counter and adder all stay owned by the test, so the getter and counter can serve
    // every container built in the loop.
    EXPECT_EQ(c.success, container.addValue(&probe, OvField(1.0), 0));
    // The adder must run exactly once for each row, also where its result is judged a failure.
    EXPECT_EQ(++calls, probe.mCalls);
  }
}

TEST_F(OvClassAttributeTest, CopyMakesTheTargetHoldTheSourceElements)
{
  const auto container = makeValuesContainer();

  // Fewer source elements: common ones set, surplus removed from the back.
  OvTestWidget source;
  source.mValues = {1.0, 2.0, 3.0};
  OvTestWidget target;
  target.mValues = {9.0, 9.0, 9.0, 9.0, 9.0};
  // Indices 0 to 2 are set to the source's values, then 4 and 3 are removed. Going from the back
  // keeps the remaining indices valid; removing 3 first would move the last element down to 3.
  OvAttributeInterface::copy(&source, container.get(), &target, container.get());
  EXPECT_EQ(source.mValues, target.mValues);
  EXPECT_EQ((std::vector<OvTestWidget::OvRemoval>{{4, true}, {3, true}}), target.mRemovals);

  // More source elements: the missing ones are added at their own indices, in order.
  OvTestWidget longer;
  longer.mValues = {1.0, 2.0, 3.0, 4.0, 5.0};
  OvTestWidget shorter;
  shorter.mValues = {0.0, 0.0, 0.0};
  OvModificationRecorder recorder;
  // Listening starts after the elements are filled in, so the record holds only what the copy
  // does.
  recorder.listen(shorter);
  OvAttributeInterface::copy(&longer, container.get(), &shorter, container.get());
  EXPECT_EQ(longer.mValues, shorter.mValues);
  // Each step of the copy notifies with its own index: 0 to 2 exist already and are modified, 3
  // and 4 are added. A copy that cleared the target and filled it again would end with the same
  // elements but fail here.
  const std::vector<OvModification> expected = {
      {&shorter, eAttributeValueModified, "Values", 0}, {&shorter, eAttributeValueModified, "Values", 1},
      {&shorter, eAttributeValueModified, "Values", 2}, {&shorter, eAttributeValueAdded, "Values", 3},
      {&shorter, eAttributeValueAdded, "Values", 4},
  };
  EXPECT_EQ(expected, recorder.mModifications);

  // A source whose count cannot be read counts as empty.
  const auto uncounted = makeValuesContainer(false);
  // With the source's count taken as 0, all five elements of the target are surplus and are
  // removed.
  OvAttributeInterface::copy(&longer, uncounted.get(), &shorter, container.get());
  EXPECT_TRUE(shorter.mValues.empty());

  // A single attribute copies its one value.
  source.mCount = 11;
  const OvAttributeInterface* count = OvTestWidget::msType->getAttribute("Count");
  // The same attribute serves both ends, since both objects are widgets; only the objects differ.
  OvAttributeInterface::copy(&source, count, &target, count);
  EXPECT_EQ(11, target.mCount);
}

TEST_F(OvClassAttributeTest, MetadataTextIsStoredUntilAMetadataObjectExists)
{
  OvClassAttribute attribute(method("getCount"), method("setCount"), nullptr);
  EXPECT_EQ("", attribute.getMetaData());
  attribute.setMetaData("min=0;max=10");
  EXPECT_EQ("min=0;max=10", attribute.getMetaData());
  // The call gives a reference to the stored text, so a change made through it must show in the
  // next getMetaData.
  attribute.editMetaData() += ";step=1";
  EXPECT_EQ("min=0;max=10;step=1", attribute.getMetaData());

  const OvClassAttribute copy(attribute);
  EXPECT_EQ(attribute.getMetaData(), copy.getMetaData());
  ASSERT_NE(nullptr, attribute.getMetaDataObject());
  // The copy has equal text but an object of its own, so a later change to one attribute's
  // metadata object cannot reach the other.
  EXPECT_NE(attribute.getMetaDataObject(), copy.getMetaDataObject()) << "a copy never shares the metadata object";
}

// Assigned attributes take the source's text, an empty one included, whatever they held.
TEST_F(OvClassAttributeTest, AssignmentTakesTheSourceMetadataEvenWhenItHasNone)
{
  const OvClassAttribute none(method("getCount"), method("setCount"), nullptr);
  OvClassAttribute some(method("getCount"), method("setCount"), nullptr);
  some.setMetaData("min=0");
  struct Case
  {
    const char* held;
    const OvClassAttribute* source;
    const char* expected;
  };
  // The four pairs of an empty or filled target with an empty or filled source. The third is the
  // critical one: "max=9" must give way to an empty text, not stay because the source has nothing
  // to offer.
  const Case cases[] = {{"", &none, ""}, {"", &some, "min=0"}, {"max=9", &none, ""}, {"max=9", &some, "min=0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held) + " <- " + c.source->getMetaData());
    OvClassAttribute target(method("getCount"), nullptr, nullptr);
    target.setMetaData(c.held);
    target = *c.source;
    EXPECT_EQ(c.expected, target.getMetaData());
    // Copying the assigned attribute checks that the new text is also what a further copy takes,
    // not just what getMetaData shows.
    const OvClassAttribute copy(target);
    EXPECT_EQ(c.expected, copy.getMetaData());
  }
  OvClassAttribute edited(method("getCount"), nullptr, nullptr);
  // Assigning through the reference must work on an attribute that never had a text.
  edited.editMetaData() = "step=2";
  EXPECT_EQ("step=2", edited.getMetaData());
}

TEST_F(OvClassAttributeTest, EqualityComparesMetadataKindAndValueTypes)
{
  const OvType& widget = *OvTestWidget::msType;
  const OvType& named = *OvTestNamed::msType;
  OvClassAttribute widgetRatio(widget.getMethod("getRatio"), widget.getMethod("setRatio"), nullptr);
  // It has no setter while the widget's attribute has one, so the equality expected below also
  // shows that being read-only plays no part in it.
  OvClassAttribute namedRatio(named.getMethod("getRatio"), nullptr, nullptr);
  OvClassAttribute namedCount(named.getMethod("getCount"), named.getMethod("setCount"), nullptr);
  const auto values = makeValuesContainer();

  EXPECT_TRUE(widgetRatio == namedRatio) << "classes and methods may differ";
  EXPECT_FALSE(widgetRatio != namedRatio);
  EXPECT_FALSE(widgetRatio == namedCount) << "double against text";
  EXPECT_FALSE(widgetRatio == *values) << "single against container, both double";
  // Metadata on one side only breaks the equality; the same text on the other side restores it.
  namedRatio.setMetaData("unit=m");
  EXPECT_FALSE(widgetRatio == namedRatio);
  widgetRatio.setMetaData("unit=m");
  EXPECT_TRUE(widgetRatio == namedRatio);
}

TEST_F(OvClassAttributeTest, TypeTakesOnlyValidAttributesAndDeletesWhatItOwns)
{
  int deletions = 0;
  const OvMethod* getter = method("getCount");
  // The inner scope ends the descriptor before the final count, so that what it deletes can be
  // seen.
  const OvMethod* setter = method("setCount");
  {
    OvType type("OvAttributeOwner", nullptr, 0);
    // Without getter and setter the attribute is not valid. It can live on the stack because the
    // type refuses it and so never deletes it.
    OvCountedAttribute invalid(nullptr, nullptr, deletions);
    type.pushAttribute("Broken", &invalid);
    type.pushAttribute("Null", nullptr);
    EXPECT_EQ(nullptr, type.getAttribute("Broken"));
    EXPECT_EQ(nullptr, type.getAttribute("Null"));

    // An accepted attribute belongs to the type from here on, so it must come from new. The type
    // deletes it when it is popped or when the type itself ends.
    type.pushAttribute("Kept", new OvCountedAttribute(getter, setter, deletions));
    type.pushAttribute("Popped", new OvCountedAttribute(getter, setter, deletions));
    // Valid in itself but offered under a name already taken: the first attribute stays, and this
    // one remains with the test.
    OvCountedAttribute duplicate(getter, setter, deletions);
    type.pushAttribute("Kept", &duplicate);
    EXPECT_EQ(2u, type.getNbAttributes());
    EXPECT_NE(&duplicate, type.getAttribute("Kept"));

    type.popAttribute("Popped");
    // Popping deletes at once, without waiting for the type to end.
    EXPECT_EQ(1, deletions);
    EXPECT_EQ(nullptr, type.getAttribute("Popped"));
    // Nothing is left under this name, so the call only reports and the counter does not move.
    type.popAttribute("Popped");

    // One report for each refusal, in the order of the calls: the two invalid attributes, the
    // duplicate name and the second pop.
    const std::vector<std::string> expected = {
        "Attribute Broken is not properly defined, its methods are not correct.\n The attribute is not added to "
        "OvAttributeOwner type.\n",
        "Attribute Null is not properly defined, its methods are not correct.\n The attribute is not added to "
        "OvAttributeOwner type.\n",
        "An attribute with the same name \"Kept\" has already be defined in this class. So, this will not be added.\n",
        "There isn't attribute \"Popped\". So, it's impossible to pop it.\n",
    };
    EXPECT_EQ(expected, takeReports());
    // Counting starts again before the scope closes. The duplicate and the invalid attribute end
    // first, then the descriptor with "Kept", which takes the counter from 0 to 3.
    deletions = 0;
  }
  // The descriptor deleted "Kept"; the refused ones stayed with their owner and end here.
  EXPECT_EQ(3, deletions);
}

namespace {

// One value of a field type behind every form of accessor the tables publish: by value, by
// constant reference, and an editor returning the value to change in place.
template <typename T> class OvValueHolder : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }
  T get() const { return mValue; }
  void set(T value) { mValue = value; }
  const T& getRef() const { return mValue; }
  void setRef(const T& value) { mValue = value; }
  T& edit() { return mValue; }

  static void initializeType()
  {
    // The type's name from typeid keeps the descriptors of different holders apart. Being static,
    // the string lasts for the whole run, so the pointer passed on stays valid.
    static const std::string sName = std::string("OvValueHolder") + typeid(T).name();
    msType = new OvType(sName.c_str(), OvObject::msType, 0);
    // Each method is registered under the name that expectRoundTrips looks up; the two lists must
    // stay in step.
    for (const auto& [name, method] : std::vector<std::pair<const char*, OvMethod*>>{
             {"get", createMemberMethod<OvValueHolder>(&OvValueHolder::get)},
             {"set", createMemberMethod<OvValueHolder>(&OvValueHolder::set)},
             {"getRef", createMemberMethod<OvValueHolder>(&OvValueHolder::getRef)},
             {"setRef", createMemberMethod<OvValueHolder>(&OvValueHolder::setRef)},
             {"edit", createMemberMethod<OvValueHolder>(&OvValueHolder::edit)}})
      msType->pushMethod(name, method);
  }
  static void finalizeType()
  {
    delete msType;
    // Cleared so that no later call finds the deleted descriptor; initializeType can then build a
    // new one for the same type.
    msType = nullptr;
  }

  // One pointer for each T, so holders of different types never share a descriptor.
  inline static OvType* msType = nullptr;
  // The braces give numbers and bool a zero start instead of an undefined value.
  T mValue{};
};

// Writes `value` through each accessor form and reads it back through each, on a fresh holder.
template <typename T> void expectRoundTrips(const T& value)
{
  SCOPED_TRACE(typeid(T).name());
  // The descriptor must exist before the attributes are built, as their methods are fetched from
  // it.
  OvValueHolder<T>::initializeType();
  const OvType& type = *OvValueHolder<T>::msType;
  const OvClassAttribute byValue(type.getMethod("get"), type.getMethod("set"), nullptr);
  const OvClassAttribute byReference(type.getMethod("getRef"), type.getMethod("setRef"), nullptr);
  const OvClassAttribute editable(type.getMethod("get"), nullptr, type.getMethod("edit"));
  // All four pairs are tried, so a value written by copy is also read by reference and the other
  // way round.
  for (const OvClassAttribute* writer : {&byValue, &byReference}) {
    for (const OvClassAttribute* reader : {&byValue, &byReference}) {
      OvValueHolder<T> holder;
      ASSERT_TRUE(writer->setValue(&holder, OvField(value), 0));
      // Looking at the member directly separates a fault in writing from one in reading. The
      // comparison sits inside EXPECT_TRUE, so T needs only an equality operator.
      EXPECT_TRUE(holder.mValue == value);
      OvField read;
      ASSERT_TRUE(reader->getValue(&holder, read, 0));
      ASSERT_TRUE(read.isOfType<T>());
      EXPECT_TRUE(read.getValue<T>() == value);
    }
  }
  OvValueHolder<T> holder;
  OvField edited;
  // Only the success of the edit is checked; the value of the field is not compared here.
  ASSERT_TRUE(editable.editValue(&holder, edited, 0));
  // An editor is enough to make the attribute changeable, yet it does not stand in for the setter
  // in the next check.
  EXPECT_FALSE(editable.isReadOnly());
  EXPECT_FALSE(editable.setValue(&holder, OvField(value), 0)) << "no setter";
  OvValueHolder<T>::finalizeType();
}

} // namespace

// Every kind of value the reflected classes publish goes in and comes back unchanged, the
// extremes of each integer width included.
TEST_F(OvClassAttributeTest, EveryFieldTypeComesBackAsWritten)
{
  expectRoundTrips(true);
  expectRoundTrips(int8_t(-128));
  expectRoundTrips(uint8_t(255));
  expectRoundTrips(int16_t(-32768));
  expectRoundTrips(uint16_t(65535));
  expectRoundTrips(std::numeric_limits<int32_t>::min());
  expectRoundTrips(std::numeric_limits<uint32_t>::max());
  expectRoundTrips(std::numeric_limits<int64_t>::min());
  expectRoundTrips(std::numeric_limits<uint64_t>::max());
  expectRoundTrips(-0.1f);
  // The smallest positive double, which would come back as 0 if tiny values were flushed on the
  // way.
  expectRoundTrips(std::numeric_limits<double>::denorm_min());
  // The length 9 counts the zero byte: four letters, the zero and four more. Handling the text as
  // a C string would cut it to "with".
  expectRoundTrips(std::string("with\0zero", 9));
  expectRoundTrips(OvTestMode(eModeAuto));
  expectRoundTrips(OvVec3<double>(1.5, -2.0, 1e300));
  expectRoundTrips(std::vector<double>{1.0, -0.5});
  expectRoundTrips(std::vector<std::string>{"a", "", "b"});
  // None of the round trips may leave a report, and neither may the setValue calls refused for
  // want of a setter.
  EXPECT_EQ(std::vector<std::string>{}, takeReports());
}
