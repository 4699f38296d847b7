/*
 * Checks how a plain function is called through an OvMethod with its arguments in OvField values:
 * which fields a parameter accepts, how they are converted and how the result is packed. The
 * functions at the top are the call targets; some count their runs in gCalls, which the fixture
 * resets before each test, so a refused call can be told from one that ran. Tests that need an
 * OvType initialize and finalize the class themselves, because the fixture does not.
 */
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// The tests pass these as integers: 1 is eLoop and 2 is ePingPong.
enum OvMethodTestMode
{
  eOnce,
  eLoop,
  ePingPong
};

struct OvPlainThing
{
  int value = 0;
};

// Counts the runs of describe, half and noResult; the other targets leave it alone.
int gCalls = 0;

std::string describe(const std::string& text, bool flag, unsigned count, int delta, float scale, double ratio,
                     OvMethodTestMode mode)
{
  ++gCalls;
  return text + "|" + (flag ? "yes" : "no") + "|" + std::to_string(count) + "|" + std::to_string(delta) + "|" +
         std::to_string(scale) + "|" + std::to_string(ratio) + "|" + std::to_string(static_cast<int>(mode));
}

double half(double value)
{
  ++gCalls;
  return value / 2;
}

// The string is static so that the returned reference outlives the call.
const std::string& name()
{
  static const std::string sName = "constant";
  return sName;
}

void noResult()
{
  ++gCalls;
}

// Needs at least one character: substr(1) throws std::out_of_range on an empty string.
std::vector<std::string> split(const std::string& text)
{
  return {text.substr(0, 1), text.substr(1)};
}

// An OvField parameter gets the argument as it is, without conversion, so even an empty field is
// accepted.
bool isEmptyField(const OvField& field)
{
  return field.isEmpty();
}

int plainValue(OvPlainThing* thing)
{
  return thing != nullptr ? thing->value : -1;
}

double sum(const std::vector<double>& values)
{
  double total = 0;
  for (double value : values)
    total += value;
  return total;
}

// Hands its argument back unchanged, so the result shows what the conversion to unsigned made of
// the field.
unsigned widthOf(unsigned value)
{
  return value;
}

class OvMethodTest : public ::testing::Test
{
protected:
  void SetUp() override { gCalls = 0; }

  // A fresh list that describe accepts, in parameter order, so a test can replace one entry
  // without spoiling the list for the next. The last field is a plain integer for the enumeration.
  static std::vector<OvField> describeArguments()
  {
    return {
        OvField(std::string("t")), OvField(true), OvField(3u), OvField(-4), OvField(1.5), OvField(0.25), OvField(2)};
  }
};

} // namespace

TEST_F(OvMethodTest, CallsWithConvertedArgumentsAndPacksTheResult)
{
  std::unique_ptr<OvMethod> method(createStaticMethod(&describe));
  ASSERT_EQ(7u, method->getNbParameters());

  OvField result(42);
  ASSERT_TRUE(method->invoke(nullptr, result, describeArguments()));
  EXPECT_EQ(1, gCalls);
  ASSERT_TRUE(result.isOfType<std::string>()) << "the old content is replaced";
  EXPECT_EQ("t|yes|3|-4|1.500000|0.250000|2", result.getValue<std::string>());

  // An integer reaches a double parameter as a number.
  std::unique_ptr<OvMethod> halving(createStaticMethod(&half));
  ASSERT_TRUE(halving->invoke(nullptr, result, {OvField(3)}));
  EXPECT_DOUBLE_EQ(1.5, result.getValue<double>());
}

TEST_F(OvMethodTest, ArgumentsAreAcceptedOnlyByTheirParameterRules)
{
  struct Case
  {
    const char* what;
    unsigned index;
    OvField argument;
    bool accepted;
  };
  // Each row swaps one argument of an accepted list, so the outcome depends on that argument
  // alone. The string and bool parameters refuse the other types tried here, while the numeric
  // ones take numbers and booleans but no text. The enumeration takes an integer, not the name of
  // a value.
  const std::vector<Case> cases = {
      {"string from a C string", 0, OvField(static_cast<const char*>("t")), false},
      {"string from a number", 0, OvField(1), false},
      {"bool from an integer", 1, OvField(1), false},
      {"bool from a double", 1, OvField(1.0), false},
      {"unsigned from a bool", 2, OvField(true), true},
      {"unsigned from a double", 2, OvField(2.9), true},
      {"unsigned from a text", 2, OvField(std::string("3")), false},
      {"int from an unsigned", 3, OvField(7u), true},
      {"int from an empty field", 3, OvField(), false},
      {"float from an integer", 4, OvField(2), true},
      {"float from a text", 4, OvField(std::string("2")), false},
      {"double from a bool", 5, OvField(false), true},
      {"enumeration from an integer", 6, OvField(1), true},
      {"enumeration from a text", 6, OvField(std::string("eLoop")), false},
  };
  std::unique_ptr<OvMethod> method(createStaticMethod(&describe));
  for (const Case& c : cases) {
    std::vector<OvField> arguments = describeArguments();
    arguments[c.index] = c.argument;
    OvField result(5);
    // Reset for each row, since the fixture does it only once for the whole test.
    gCalls = 0;
    EXPECT_EQ(c.accepted, method->invoke(nullptr, result, arguments)) << c.what;
    EXPECT_EQ(c.accepted ? 1 : 0, gCalls) << c.what << ": a refusal calls nothing";
    if (!c.accepted) {
      EXPECT_EQ(5, result.getValue<int>()) << c.what << ": a refusal leaves the result alone";
    }
  }
}

TEST_F(OvMethodTest, IntegersAreCutToTheParameterWidth)
{
  std::unique_ptr<OvMethod> method(createStaticMethod(&widthOf));
  OvField result;
  // The value needs 33 bits, and keeping the lower 32 leaves 5. In the same way -1 becomes
  // 0xFFFFFFFF: integers out of range are cut, not refused.
  ASSERT_TRUE(method->invoke(nullptr, result, {OvField(int64_t(0x100000005))}));
  EXPECT_EQ(5u, result.getValue<unsigned>());
  ASSERT_TRUE(method->invoke(nullptr, result, {OvField(-1)}));
  EXPECT_EQ(0xFFFFFFFFu, result.getValue<unsigned>());
}

TEST_F(OvMethodTest, ArgumentCountDecidesBeforeTheInvoker)
{
  std::unique_ptr<OvMethod> method(createStaticMethod(&half));
  OvField result(9);
  EXPECT_FALSE(method->invoke(nullptr, result));
  EXPECT_EQ(0, gCalls);
  EXPECT_EQ(9, result.getValue<int>());

  // Surplus arguments are ignored, even a text that a double parameter would refuse.
  EXPECT_TRUE(method->invoke(nullptr, result, {OvField(4.0), OvField(std::string("extra"))}));
  EXPECT_DOUBLE_EQ(2.0, result.getValue<double>());

  // The overload without a result field drops the result.
  EXPECT_TRUE(method->invoke(nullptr, std::vector<OvField>{OvField(1.0)}));
  // Two calls ran; the one refused for its missing argument is not counted.
  EXPECT_EQ(2, gCalls);
}

TEST_F(OvMethodTest, ResultsOfEveryKindArePackedAsFields)
{
  OvField result(1);
  std::unique_ptr<OvMethod> voidMethod(createStaticMethod(&noResult));
  EXPECT_FALSE(voidMethod->getHasReturn());
  // The field holds 1 up to here, so its emptiness afterwards comes from the call.
  ASSERT_TRUE(voidMethod->invoke(nullptr, result));
  EXPECT_TRUE(result.isEmpty());

  std::unique_ptr<OvMethod> reference(createStaticMethod(&name));
  EXPECT_TRUE(reference->getHasReturn());
  ASSERT_TRUE(reference->invoke(nullptr, result));
  EXPECT_EQ("constant", result.getValue<std::string>());
  // typeid drops the reference and the const, so const std::string& is described as std::string.
  EXPECT_EQ(typeid(std::string), reference->getReturnType());

  std::unique_ptr<OvMethod> list(createStaticMethod(&split));
  ASSERT_TRUE(list->invoke(nullptr, result, {OvField(std::string("abc"))}));
  EXPECT_EQ((std::vector<std::string>{"a", "bc"}), result.getValue<std::vector<std::string>>());
}

TEST_F(OvMethodTest, AFunctionWithoutResultEmptiesOrKeepsTheResultFieldByItsRule)
{
  const struct
  {
    const char* name;
    OvVoidResult rule;
    bool kept;
  } rules[] = {{"empties", OvVoidResult::eEmptiesResult, false}, {"keeps", OvVoidResult::eKeepsResult, true}};
  for (const auto& row : rules) {
    SCOPED_TRACE(row.name);
    // The rule is a template argument and cannot be passed on from the row at run time, so the
    // choice is between two instantiations.
    std::unique_ptr<OvMethod> method(row.rule == OvVoidResult::eKeepsResult
                                         ? createStaticMethod<OvVoidResult::eKeepsResult>(&noResult)
                                         : createStaticMethod<OvVoidResult::eEmptiesResult>(&noResult));
    OvField result(7);
    // gCalls goes on growing from row to row, so each row compares with the count just before its
    // own call.
    const int calls = gCalls;
    ASSERT_TRUE(method->invoke(nullptr, result));
    EXPECT_EQ(gCalls, calls + 1);
    EXPECT_EQ(result.isEmpty(), !row.kept);
  }
}

TEST_F(OvMethodTest, FieldValueClassAndPlainPointerParameters)
{
  std::unique_ptr<OvMethod> fieldMethod(createStaticMethod(&isEmptyField));
  OvField result;
  ASSERT_TRUE(fieldMethod->invoke(nullptr, result, {OvField()}));
  EXPECT_TRUE(result.getValue<bool>());
  ASSERT_TRUE(fieldMethod->invoke(nullptr, result, {OvField(1)}));
  EXPECT_FALSE(result.getValue<bool>());

  std::unique_ptr<OvMethod> sumMethod(createStaticMethod(&sum));
  ASSERT_TRUE(sumMethod->invoke(nullptr, result, {OvField(std::vector<double>{1.0, 2.5})}));
  EXPECT_DOUBLE_EQ(3.5, result.getValue<double>());
  // A single number is not taken for a list of one.
  EXPECT_FALSE(sumMethod->invoke(nullptr, result, {OvField(1.0)}));

  // A class without a run-time type needs a field holding exactly a pointer to it.
  OvPlainThing thing;
  thing.value = 8;
  std::unique_ptr<OvMethod> plain(createStaticMethod(&plainValue));
  ASSERT_TRUE(plain->invoke(nullptr, result, {OvField(&thing)}));
  EXPECT_EQ(8, result.getValue<int>());
  // A pointer to const is a different type, so it is refused; plainValue takes a pointer through
  // which the thing could be changed.
  EXPECT_FALSE(plain->invoke(nullptr, result, {OvField(static_cast<const OvPlainThing*>(&thing))}));
  EXPECT_FALSE(plain->invoke(nullptr, result, {OvField(1)}));
}

TEST_F(OvMethodTest, ParameterTypesPastTheLastAreVoidAndNull)
{
  std::unique_ptr<OvMethod> method(createStaticMethod(&describe));
  EXPECT_EQ(typeid(std::string), method->getParameterType(0));
  EXPECT_EQ(typeid(OvMethodTestMode), method->getParameterType(6));
  // describe has parameters 0 to 6, so 7 is the first index past the end.
  EXPECT_EQ(typeid(void), method->getParameterType(7));
  EXPECT_EQ(typeid(void), method->getParameterType(1000));
  // Null has two meanings here: parameter 0 exists but std::string has no OvType, while parameter
  // 7 does not exist.
  EXPECT_EQ(nullptr, method->getParameterOvType(0));
  EXPECT_EQ(nullptr, method->getParameterOvType(7));
  EXPECT_EQ(typeid(std::string), method->getReturnType());
  EXPECT_EQ(nullptr, method->getReturnOvType());
}

TEST_F(OvMethodTest, AssignmentCopiesTheDescriptor)
{
  // The two differ in parameter count and return type, so both checks would fail if the assignment
  // left either behind.
  std::unique_ptr<OvMethod> halving(createStaticMethod(&half));
  std::unique_ptr<OvMethod> other(createStaticMethod(&noResult));
  *other = *halving;
  EXPECT_EQ(1u, other->getNbParameters());
  EXPECT_EQ(typeid(double), other->getReturnType());
}

// Descriptors made from their parts, each set differing from another in one part only: made
// in turns, each answers with its own parts and calls its own invoker.
namespace {

const std::type_info& textParameter(int32_t index)
{
  return index == 0 ? typeid(std::string) : typeid(void);
}

const std::type_info& numberParameter(int32_t index)
{
  return index == 0 ? typeid(double) : typeid(void);
}

// The index is ignored, and so is it in selfClass; both therefore give the same answer for -1, the
// index that stands for the return type.
const OvType* noClass(int32_t)
{
  return nullptr;
}

// Looks the type up by name on each call, so the test has to keep a type of that name alive while
// it compares answers.
const OvType* selfClass(int32_t)
{
  return OvType::getType("OvMethodTestPartsType");
}

// Each mark makes a separate function with its own address, and the number left in the result
// tells which one ran. The arguments are not looked at.
template <int cMark> bool markedInvoker(const OvMethod*, OvObject*, OvField& result, const std::vector<OvField>&)
{
  result = OvField(cMark);
  return true;
}

} // namespace

TEST_F(OvMethodTest, DescriptorsMadeFromTheirPartsAnswerTheirOwnParts)
{
  // Initialized here because selfClass needs a registered type. The inner block makes sure that
  // the type and the descriptors are destroyed before finalizeClass runs.
  OvType::initializeClass();
  {
    OvType type("OvMethodTestPartsType", nullptr, 0);
    struct OvParts
    {
      uint32_t nbParameters;
      OvMethod::OvGetParameterType getParameterType;
      OvMethod::OvGetParameterOvType getParameterOvType;
      OvMethod::OvInvoker invoker;
      int mark;
    };
    // The first row is the base, and each later one changes one part of it: the count, the
    // parameter types, the classes, and last the invoker with its mark.
    const OvParts cases[] = {
        {1, &textParameter, &noClass, &markedInvoker<1>, 1},   {0, &textParameter, &noClass, &markedInvoker<1>, 1},
        {1, &numberParameter, &noClass, &markedInvoker<1>, 1}, {1, &textParameter, &selfClass, &markedInvoker<1>, 1},
        {1, &textParameter, &noClass, &markedInvoker<2>, 2},
    };
    std::vector<std::unique_ptr<OvMethod>> made;
    // The second round makes each set again after the others, ten descriptors in all, so one that
    // wrongly took over the parts of a similar set would answer wrongly below.
    for (int round = 0; round < 2; ++round)
      for (const OvParts& parts : cases)
        made.emplace_back(
            new OvMethod(parts.nbParameters, parts.getParameterType, parts.getParameterOvType, parts.invoker));
    for (std::size_t index = 0; index < made.size(); ++index) {
      // Maps a descriptor back to its row: with five rows, index 7 belongs to row 2.
      const OvParts& parts = cases[index % (sizeof cases / sizeof cases[0])];
      const OvMethod& method = *made[index];
      SCOPED_TRACE(index);
      EXPECT_EQ(parts.nbParameters, method.getNbParameters());
      // Without parameters the descriptor has to answer void although the callback would not:
      // textParameter(0) still says std::string in row 1.
      EXPECT_EQ(parts.nbParameters == 0 ? typeid(void) : parts.getParameterType(0), method.getParameterType(0));
      EXPECT_EQ(parts.nbParameters == 0 ? nullptr : parts.getParameterOvType(0), method.getParameterOvType(0));
      EXPECT_EQ(parts.getParameterOvType(-1), method.getReturnOvType());
      EXPECT_FALSE(method.hasDirectInvoker());
      OvField result;
      // One argument suits all rows: the row without parameters ignores it as surplus, and the row
      // with a double parameter takes a text because markedInvoker converts nothing.
      ASSERT_TRUE(method.invoke(nullptr, result, {OvField(std::string("x"))}));
      EXPECT_EQ(parts.mark, result.getValue<int>());
    }
  }
  OvType::finalizeClass();
}

TEST_F(OvMethodTest, CalledByNameThroughTheType)
{
  OvType::initializeClass();
  {
    OvType type("OvMethodTestType", nullptr, 0);
    type.pushStaticMethod("half", createStaticMethod(&half));

    const OvMethod* method = type.getStaticMethod("half");
    ASSERT_NE(nullptr, method);
    OvField result;
    ASSERT_TRUE(method->invoke(nullptr, result, {OvField(7)}));
    EXPECT_DOUBLE_EQ(3.5, result.getValue<double>());

    // No conversion from text: the call is refused, and a refusal is only its false result.
    result = OvField(1);
    EXPECT_FALSE(method->invoke(nullptr, result, {OvField(std::string("7"))}));
    // The one call is the successful one above; the refused call never reached half.
    EXPECT_EQ(1, gCalls);
    EXPECT_EQ(1, result.getValue<int>());
  }
  OvType::finalizeClass();
}
