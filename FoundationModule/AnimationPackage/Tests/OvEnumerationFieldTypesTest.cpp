/*
 * Checks how enumerations registered with the field manager behave as field values: their
 * identifiers, counts and names, parsing from text and conversion to numbers. The fixture starts
 * the manager and registers the animation types before each test, then shuts the manager down.
 * Names go by position, so the number of an enumerator is also its index in the name array.
 */
#include "AnimationPackage/OvActivationState.h"
#include "AnimationPackage/OvEasingEnums.h"
#include "AnimationPackage/OvEnumerationFieldTypes.h"
#include "AnimationPackage/OvSequence.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvException.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace OvFoundation {
namespace {

class OvEnumerationFieldTypesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Clears the default handler, so that one left by an earlier test in the same process does not
    // stay in force here.
    OvException::setDefaultExceptionHandler(nullptr);
    OvFieldManager::initializeClass();
    initializeEnumerationFieldTypes(OvFieldManager::get());
  }
  void TearDown() override { OvFieldManager::finalizeClass(); }
};

struct OvRegistrationCase
{
  const char* identifier;
  const std::type_info* type;
  unsigned nbValues;
  OvField lastValue;
  const char* lastName;
};

TEST_F(OvEnumerationFieldTypesTest, theFourEnumerationsAreRegisteredWithTheirNames)
{
  // Built in the test body, after SetUp, because the fields hold enumerations that must already be
  // registered. Each lastValue is the highest one: with 11 easing functions eSine has to be 10, so
  // a wrong count or a gap in the numbering fails.
  const std::vector<OvRegistrationCase> cases = {
      {"OvActivationStateField", &typeid(OvActivationState), 3, OvField(eDefaultActivation), "DefaultActivation"},
      {"OvSequenceModeField", &typeid(OvSequence::OvMode), 3, OvField(OvSequence::eLoop), "Loop"},
      {"OvEasingFunctionField", &typeid(OvEasingEnums::OvEasingFunction), 11, OvField(OvEasingEnums::eSine), "Sine"},
      {"OvEasingModeField", &typeid(OvEasingEnums::OvEasingMode), 3, OvField(OvEasingEnums::eInOut), "InOut"},
  };
  for (const OvRegistrationCase& c : cases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(OvFieldManager::get().getIdentifier(*c.type), c.identifier);
    const OvEnumerationType* enumeration = c.lastValue.getEnumerationType();
    ASSERT_NE(enumeration, nullptr);
    EXPECT_EQ(enumeration->getNbValues(), c.nbValues);
    EXPECT_EQ(c.lastValue.toInt(), static_cast<int64_t>(c.nbValues - 1));
    bool ok = false;
    EXPECT_EQ(c.lastValue.toString(&ok), c.lastName);
    EXPECT_TRUE(ok);
  }
}

TEST_F(OvEnumerationFieldTypesTest, anEasingFunctionFieldHoldingTenPrintsSine)
{
  const OvField field(static_cast<OvEasingEnums::OvEasingFunction>(10));
  EXPECT_EQ(field.toString(), "Sine");
  // The order of this list is the numbering: Back is 0, Linear is 6 and Sine is 10. An enumerator
  // inserted in the middle would shift the later names and fail here.
  const std::vector<std::string> names = {"Back",   "Bounce", "Circ",  "Cubic", "Elastic", "Expo",
                                          "Linear", "Quad",   "Quart", "Quint", "Sine"};
  for (unsigned value = 0; value < names.size(); ++value)
    EXPECT_EQ(OvField(static_cast<OvEasingEnums::OvEasingFunction>(value)).toString(), names[value]);
}

TEST_F(OvEnumerationFieldTypesTest, sequenceModesParseByExactNameOnly)
{
  struct OvCase
  {
    const char* text;
    bool parsed;
    int64_t value;
  };
  const std::vector<OvCase> cases = {
      {"PingPong", true, 1}, {"pingpong", false, 2}, {"", false, 2}, {"Single", true, 0}, {"Loop ", false, 2}};
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The field starts at eLoop, which is 2, so 2 after a failed parse means the old value was
    // kept. Wrong case, a trailing space and empty text are all refused.
    OvField field(OvSequence::eLoop);
    EXPECT_EQ(field.fromString(c.text, 6), c.parsed);
    EXPECT_EQ(field.toInt(), c.value);
  }
}

TEST_F(OvEnumerationFieldTypesTest, aValueWithoutANamePrintsEmptyAndClearsTheFlag)
{
  // The three modes are numbered 0 to 2, so 3 is the first number without a name. The flag below
  // starts true so that the test can see toString clear it.
  const OvField field(static_cast<OvSequence::OvMode>(3));
  bool ok = true;
  EXPECT_EQ(field.toString(&ok), "");
  EXPECT_FALSE(ok);
  const OvEnumerationType* enumeration = field.getEnumerationType();
  ASSERT_NE(enumeration, nullptr);
  EXPECT_EQ(enumeration->getValueName(3), nullptr);
  EXPECT_FALSE(enumeration->isValueValid(3));
}

// An enumeration whose names repeat a text.
enum OvRepeatedNames
{
  eFirstSame,
  eOther,
  eSecondSame,
  eNbRepeatedNames
};
// Indexed by enumerator and sized by the count that closes the enumeration. Static storage keeps
// the array alive beyond the test that registers it.
const char* gRepeatedNames[eNbRepeatedNames] = {"Same", "Other", "Same"};

// The value operations of an enumeration field: a name parses to the first value that has
// it; the value is an integer and only an integer (other conversions give 0 and fail); two
// fields are equal when their numbers are.
TEST_F(OvEnumerationFieldTypesTest, aFieldParsesARepeatedNameToItsFirstValueAndConvertsOnlyToAnInteger)
{
  OvFieldManager::get().addEnumerationType<OvRepeatedNames>("OvRepeatedNamesField", eNbRepeatedNames, gRepeatedNames);
  struct OvCase
  {
    const char* text;
    bool parsed;
    int64_t value;
  };
  const std::vector<OvCase> cases = {{"Same", true, eFirstSame}, {"Other", true, eOther}, {"same", false, eSecondSame}};
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from 2 tells the outcomes apart: "Same" must move the field to 0 although 2 has
    // that name as well, while the refused "same" leaves 2.
    OvField field(eSecondSame);
    EXPECT_EQ(field.fromString(c.text, 6), c.parsed);
    bool ok = false;
    EXPECT_EQ(field.toInt(&ok), c.value);
    EXPECT_TRUE(ok);
  }

  // Text does not identify the value here: 2 prints as Same, yet Same parses back to 0. Equality
  // therefore has to compare numbers.
  const OvField second(eSecondSame);
  bool ok = false;
  EXPECT_EQ(second.toString(&ok), "Same") << "the text form is the name at the value, repeated or not";
  EXPECT_TRUE(ok);
  ok = true;
  EXPECT_EQ(second.toDouble(&ok), 0.0);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(second == OvField(eSecondSame));
  EXPECT_FALSE(second == OvField(eFirstSame)) << "equal names, different numbers";
}

} // namespace
} // namespace OvFoundation
