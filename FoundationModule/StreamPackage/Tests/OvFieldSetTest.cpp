/*
 * Exercises a set of named, typed values: how parameters are added, replaced, converted, copied
 * and stored. Pushing may change a parameter's type, while setting a value demands the stored
 * type. Refused operations answer a default and leave one label with the fixture's handler, so the
 * cases check the result together with the exact report. The later cases write sets through the
 * version 3 binary and text streams and read them back, either as bare contents or as whole
 * objects created from their type.
 */
#include "FieldPackage/Tests/OvFieldTestFixture.h"

#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

// Adds the object and field set types to the field manager that the base fixture sets up.
class OvFieldSetTest : public OvFieldManagerFixture
{
protected:
  void SetUp() override
  {
    OvFieldManagerFixture::SetUp();
    // The order matters: the field set's type has the object type as its parent, so the parent is
    // registered first.
    OvObject::initializeClass();
    OvFieldSet::initializeClass();
  }

  void TearDown() override
  {
    // Undone before the base teardown, in the reverse of the set-up order.
    OvFieldSet::finalizeClass();
    OvFieldManagerFixture::TearDown();
  }

  bool reported(const std::string& text) const
  {
    for (const std::string& label : reports())
      if (label == text)
        return true;
    return false;
  }
};

TEST_F(OvFieldSetTest, parametersAreKeptInNameOrderAndPushReplacesWhateverTheType)
{
  OvFieldSet set;
  set.pushParameter("b", OvField(1));
  set.pushParameter("a", OvField(2.5));
  ASSERT_EQ(set.getNbParameters(), 2u);
  EXPECT_EQ(set.getParameterName(0), "a");
  EXPECT_EQ(set.getParameterName(1), "b");

  // The parameter held an integer. Pushing a string under the same name replaces both value and
  // type, and the count stays at 2.
  set.pushParameter("b", OvField(std::string("text")));
  EXPECT_EQ(set.getNbParameters(), 2u);
  EXPECT_EQ(set.getValueAsString("b"), "text");

  set.removeParameter("a");
  // Removing a name that is not in the set does nothing and reports nothing, as the last check of
  // this case shows.
  set.removeParameter("missing");
  EXPECT_EQ(set.getNbParameters(), 1u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvFieldSetTest, setValueAcceptsOnlyTheStoredTypeAndReportsOtherwise)
{
  OvFieldSet set;
  set.pushParameter("count", OvField(3));
  set.pushParameter("empty", OvField());

  set.setValue("count", OvField(7));
  EXPECT_EQ(set.getValueAsInt("count"), 7);
  // An empty field counts as a type of its own here: empty over empty is accepted, while an
  // integer over empty is refused below.
  set.setValue("empty", OvField());
  EXPECT_TRUE(reports().empty());

  struct Case
  {
    const char* name;
    OvField value;
  };
  const std::vector<Case> cases = {
      {"count", OvField(9.5)}, {"count", OvField()}, {"missing", OvField(1)}, {"empty", OvField(1)}};
  for (const Case& c : cases) {
    // Labels pile up across calls, so they are cleared before each case for the count of one to
    // mean this call.
    mHandler->mLabels.clear();
    set.setValue(c.name, c.value);
    ASSERT_EQ(reports().size(), 1u) << c.name;
    EXPECT_EQ(reports()[0],
              std::string("OvFieldSet::setValue: Unexpected parameter type for field named ") + c.name + ".");
  }
  // The refused calls neither changed the value set earlier nor added the missing name.
  EXPECT_EQ(set.getValueAsInt("count"), 7);
  EXPECT_EQ(set.getNbParameters(), 2u);
}

TEST_F(OvFieldSetTest, typedGettersConvertWhatTheyAcceptAndReportTheRest)
{
  OvFieldSet set;
  set.pushParameter("int", OvField(3));
  set.pushParameter("double", OvField(2.9));
  set.pushParameter("negative", OvField(-2.9f));
  // This is 2 to the power 32, plus 1. Read as a 32-bit integer it keeps the low bits and gives 1,
  // without a report.
  set.pushParameter("wide", OvField(static_cast<int64_t>(4294967297LL)));
  set.pushParameter("flag", OvField(true));
  set.pushParameter("text", OvField(std::string("hello")));
  set.pushParameter("empty", OvField());

  struct Case
  {
    const char* name;
    const char* getter;
    std::string expected;
    bool refused;
  };
  // Turns the answer of the chosen getter into text, so that one table can hold results of five
  // types. The classic locale keeps the digits free of local separators, and booleans print as 1
  // or 0.
  auto get = [&](const Case& c) -> std::string {
    const std::string getter = c.getter;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    if (getter == "Boolean")
      out << set.getValueAsBoolean(c.name);
    else if (getter == "Double")
      out << set.getValueAsDouble(c.name);
    else if (getter == "Float")
      out << set.getValueAsFloat(c.name);
    else if (getter == "Int")
      out << set.getValueAsInt(c.name);
    else
      out << set.getValueAsString(c.name);
    return out.str();
  };
  // Numbers convert to one another and fractions are cut towards zero: 2.9 gives 2 and -2.9 gives
  // -2. The conversion between flag and integer goes one way: a flag reads as an integer, but an
  // integer is refused as a flag. Refused reads answer 0, false or an empty string.
  const std::vector<Case> cases = {
      {"int", "Double", "3", false},    {"int", "Float", "3", false},       {"int", "Int", "3", false},
      {"int", "Boolean", "0", true},    {"int", "String", "", true},        {"double", "Int", "2", false},
      {"negative", "Int", "-2", false}, {"wide", "Int", "1", false},        {"flag", "Boolean", "1", false},
      {"flag", "Int", "1", false},      {"text", "String", "hello", false}, {"text", "Double", "0", true},
      {"text", "Int", "0", true},       {"text", "Float", "0", true},       {"empty", "Int", "0", true},
      {"empty", "Boolean", "0", true},  {"empty", "String", "", true},      {"empty", "Double", "0", true},
  };
  // The report names the wanted type, not the getter, so the expected message needs this mapping.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Boolean", "OvBoolean"}, {"Double", "OvDouble"}, {"Float", "OvFloat"}, {"Int", "OvInt"}, {"String", "OvString"}};
  for (const Case& c : cases) {
    mHandler->mLabels.clear();
    EXPECT_EQ(get(c), c.expected) << c.name << " as " << c.getter;
    if (!c.refused) {
      EXPECT_TRUE(reports().empty()) << c.name << " as " << c.getter;
      continue;
    }
    std::string typeName;
    for (const auto& entry : names)
      if (entry.first == c.getter)
        typeName = entry.second;
    ASSERT_EQ(reports().size(), 1u) << c.name << " as " << c.getter;
    EXPECT_EQ(reports()[0], std::string("OvFieldSet::getValueAs") + c.getter + ": Cannot cast to " + typeName +
                                " for field named " + c.name + ".");
  }
}

TEST_F(OvFieldSetTest, anUnknownNameIsReportedOnceAndAnswersNothing)
{
  const OvFieldSet set;
  EXPECT_EQ(set.getValue("nope"), nullptr);
  EXPECT_EQ(set.getValueAsInt("nope"), 0);
  EXPECT_EQ(set.getValueAsString("nope"), "");
  // Three lookups give three reports. The typed getters pass on the lookup's own report and add no
  // message about a failed cast.
  ASSERT_EQ(reports().size(), 3u);
  for (const std::string& label : reports())
    EXPECT_EQ(label, "OvFieldSet::getValue: Unknown parameter name nope.");
}

TEST_F(OvFieldSetTest, setCompatibleValueTakesOverSameTypedNamesOnly)
{
  OvFieldSet source;
  source.pushParameter("a", OvField(10));
  source.pushParameter("b", OvField(1.5f));
  source.pushParameter("c", OvField(30));
  OvFieldSet target;
  target.pushParameter("a", OvField(1));
  target.pushParameter("b", OvField(2));

  // Only "a" has the same type on both sides and takes 10. "b" is a float in the source and an
  // integer in the target, so it keeps 2, and "c" is not added because the target lacks it. The
  // result counts the values taken over.
  EXPECT_EQ(target.setCompatibleValue(source), 1u);
  EXPECT_EQ(target.getValueAsInt("a"), 10);
  EXPECT_EQ(target.getValueAsInt("b"), 2);
  EXPECT_EQ(target.getNbParameters(), 2u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(OvFieldSetTest, copiesTakeTheParametersAndAssignmentKeepsTheObjectPart)
{
  OvFieldSet source;
  source.pushParameter("x", OvField(1));
  OvFieldSet target;
  target.pushParameter("y", OvField(2));
  // Assignment replaces the whole content: "y" is gone afterwards, not merged with "x".
  target = source;
  ASSERT_EQ(target.getNbParameters(), 1u);
  EXPECT_EQ(target.getParameterName(0), "x");
  // Assigning a set to itself must not empty it.
  target = target;
  EXPECT_EQ(target.getNbParameters(), 1u);

  const OvFieldSet copy(source);
  EXPECT_EQ(copy.getValueAsInt("x"), 1);
  EXPECT_EQ(&copy.getObjectType(), OvFieldSet::msType);
  EXPECT_EQ(OvFieldSet::cast(&target), &target);
}

TEST_F(OvFieldSetTest, theTypePublishesAFactoryAndBothConstructors)
{
  const OvType* type = OvType::getType("OvFieldSet");
  ASSERT_EQ(type, OvFieldSet::msType);
  EXPECT_EQ(type->getParent(), OvObject::msType);
  EXPECT_EQ(type->getVersion(), 0u);

  OvObject* made = OvObject::create(*type);
  ASSERT_NE(OvFieldSet::cast(made), nullptr);
  made->destroy();

  OvType::OvNamedMethodVector constructors;
  ASSERT_EQ(type->getConstructors(constructors), 2u);
  EXPECT_EQ(constructors[0].first, "OvFieldSet");
  EXPECT_EQ(constructors[1].first, "OvFieldSet");

  OvFieldSet* source = new OvFieldSet;
  source->pushParameter("k", OvField(4));
  // The source travels as a pointer to its base class inside the field, and the copy constructor
  // is chosen by that argument. The new set is separate, so both are destroyed below.
  OvObject* copy = OvObject::create(*type, {OvField(static_cast<OvObject*>(source))});
  ASSERT_NE(OvFieldSet::cast(copy), nullptr);
  EXPECT_EQ(OvFieldSet::cast(copy)->getValueAsInt("k"), 4);
  copy->destroy();
  source->destroy();

  // The copy constructor refuses an empty field and a null object.
  OvField result;
  // The copy constructor is the second entry of the list. Both calls return false, so there is no
  // object to destroy.
  EXPECT_FALSE(constructors[1].second->invoke(nullptr, result, {OvField()}));
  EXPECT_FALSE(constructors[1].second->invoke(nullptr, result, {OvField(static_cast<OvObject*>(nullptr))}));
}

TEST_F(OvFieldSetTest, readingMergesTheStoredParametersIntoTheSet)
{
  OvFieldSet stored;
  stored.pushParameter("shared", OvField(5));
  stored.pushParameter("new", OvField(std::string("n")));
  std::stringbuf buffer;
  {
    // The inner scope ends the stream before the buffer's bytes are taken.
    OvK3BinaryStream stream(&buffer);
    stored.writeWrapper(stream);
  }

  OvFieldSet target;
  // Stored as an integer but held here as a double: reading replaces the type too, as a push does.
  // "kept" is absent from the stored data and survives.
  target.pushParameter("shared", OvField(1.0));
  target.pushParameter("kept", OvField(true));
  std::stringbuf input(buffer.str(), std::ios_base::in);
  OvK3BinaryStream stream(&input);
  target.readWrapper(stream);
  // Reading stops exactly at the end of what was written, with nothing left over.
  EXPECT_TRUE(stream.isEOF());
  ASSERT_EQ(target.getNbParameters(), 3u);
  EXPECT_EQ(target.getParameterName(0), "kept");
  EXPECT_EQ(target.getParameterName(1), "new");
  EXPECT_EQ(target.getParameterName(2), "shared");
  EXPECT_EQ(target.getValueAsString("new"), "n");
  EXPECT_EQ(target.getValue("shared")->getRTTIType(), typeid(int));
  EXPECT_EQ(target.getValueAsInt("shared"), 5);
  EXPECT_TRUE(target.getValueAsBoolean("kept"));
  EXPECT_TRUE(reports().empty()) << reports().front();
}

// Stored files hold this layout: a "fields" array of name and value pairs in name order,
// each pair followed by the array's separator.
TEST_F(OvFieldSetTest, theTextLayoutIsAFieldsArrayOfNamesAndValues)
{
  OvFieldSet set;
  // Pushed in reverse order on purpose: the expected text has "alpha" first, because the set
  // writes in name order.
  set.pushParameter("zeta", OvField(int32_t(7)));
  set.pushParameter("alpha", OvField(std::string("two words")));
  std::stringbuf buffer;
  {
    OvK3TextStream stream(&buffer);
    set.writeWrapper(stream);
  }
  // Quoted strings of the text form begin with the byte 1.
  const std::string expected = "\n<fields>\n<array>\n"
                               "<name>\n\x01\"alpha\"\n</name>\n"
                               "<value>\n<FieldIdentifier>\n\x01\"OvStringField\"\n</FieldIdentifier>\n"
                               "<FieldValue>\n\x01\"two words\"\n</FieldValue>\n</value>\n \n"
                               "<name>\n\x01\"zeta\"\n</name>\n"
                               "<value>\n<FieldIdentifier>\n\x01\"OvInt32Field\"\n</FieldIdentifier>\n"
                               "<FieldValue>\n7\n</FieldValue>\n</value>\n \n"
                               "</array>\n</fields>\n";
  EXPECT_EQ(buffer.str(), expected);

  OvFieldSet read;
  std::stringbuf input(buffer.str());
  OvK3TextStream stream(&input);
  // The text is also read back, so the layout is checked in both directions.
  read.readWrapper(stream);
  ASSERT_EQ(read.getNbParameters(), 2u);
  EXPECT_EQ(read.getValueAsString("alpha"), "two words");
  EXPECT_EQ(read.getValueAsInt("zeta"), 7);
  EXPECT_TRUE(reports().empty()) << reports().front();
}

// A plain type that is not registered with the field manager in this test, so a field can hold it
// but a stream has no form for it.
struct OvOpaqueValue
{
  int mValue;
};

TEST_F(OvFieldSetTest, aStoredSetDropsValuesWithoutAFormAndKeepsTheOthersAndWhatFollows)
{
  OvFieldSet first;
  first.pushParameter("a", OvField(1));
  // The empty field and the opaque one below sit between two storable values, so dropping them
  // must not disturb the value that follows.
  first.pushParameter("b", OvField());
  first.pushParameter("c", OvField(OvOpaqueValue{3}));
  first.pushParameter("d", OvField(std::string("four")));
  OvFieldSet second;
  second.pushParameter("e", OvField(5.0f));
  std::stringbuf buffer;
  {
    OvK3BinaryStream stream(&buffer);
    stream.writeObject(&first);
    stream.writeObject(&second);
  }

  std::stringbuf input(buffer.str(), std::ios_base::in);
  OvK3BinaryStream stream(&input);
  OvFieldSet* readFirst = OvFieldSet::cast(stream.createObject(OvFieldSet::msType));
  // The second object reads correctly only if the first record was consumed to its exact end, so
  // this also checks that the dropped values left no stray bytes.
  OvFieldSet* readSecond = OvFieldSet::cast(stream.createObject(OvFieldSet::msType));
  ASSERT_NE(readFirst, nullptr);
  ASSERT_NE(readSecond, nullptr);
  EXPECT_TRUE(stream.isEOF());
  // Of four parameters only "a" and "d" return. The loss is silent, since no report is expected on
  // writing or reading.
  ASSERT_EQ(readFirst->getNbParameters(), 2u);
  EXPECT_EQ(readFirst->getValueAsInt("a"), 1);
  EXPECT_EQ(readFirst->getValueAsString("d"), "four");
  ASSERT_EQ(readSecond->getNbParameters(), 1u);
  EXPECT_EQ(readSecond->getValueAsFloat("e"), 5.0f);
  EXPECT_TRUE(reports().empty()) << reports().front();
  // Objects created from a stream belong to the caller, who has to destroy them.
  readFirst->destroy();
  readSecond->destroy();
}

} // namespace
} // namespace OvFoundation
