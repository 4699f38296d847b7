/*
 * Compares what the render-state classes register in the type system with a table written by hand,
 * then exercises the registered records themselves. One parameterized test checks a class against
 * its row, and the remaining tests create objects and call methods and constructors by name, as
 * code without the C++ headers would. Types are shared by the whole program, so the test that
 * removes the alpha function's registration must restore it before it ends. Objects made by name
 * are held in a unique_ptr that destroys them. The constructor tests pick records by position, so
 * their numbers depend on the order given in the table.
 */
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvCanvasUnitState.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvState.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "GraphicsPackage/OvStencilFunction.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ObjectPackage/OvFieldManager.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"
#include "ObjectPackage/OvObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvRect;
using OvFoundation::OvType;

namespace {

// A row gives the class name, the parent's name, the type version, whether the type can create
// objects by itself, the constructors and methods, the enumerations, and the attributes with their
// getter and setter. Enumerations include their closing count entry. An attribute need not match
// its methods by name: Function of the alpha function is written by setAlphaFunc. The alpha
// function must stay the first row, because the test that registers it again compares it with
// front().
const std::vector<OvClassRows> gRenderStateRows = {
    {"OvAlphaFunction",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvAlphaFunction*)),
      constructor({&typeid(float), &typeid(OvAlphaFunction::OvAlphaFunc)}, typeid(OvAlphaFunction*)),
      method("setReferenceValue", {&typeid(float)}), method("getReferenceValue", {}, typeid(float)),
      method("getFunction", {}, typeid(OvAlphaFunction::OvAlphaFunc)),
      method("setAlphaFunc", {&typeid(OvAlphaFunction::OvAlphaFunc)})},
     {{"OvAlphaFunc",
       {{"eNever", 0},
        {"eLess", 1},
        {"eEqual", 2},
        {"eLessEqual", 3},
        {"eGreater", 4},
        {"eNotEqual", 5},
        {"eGreaterEqual", 6},
        {"eAlways", 7},
        {"eNbAlphaFuncs", 8}}}},
     {{"ReferenceValue", "getReferenceValue", "setReferenceValue"}, {"Function", "getFunction", "setAlphaFunc"}}},
    {"OvBlendFunction",
     "OvGraphicsObject",
     2,
     true,
     {constructor({}, typeid(OvBlendFunction*)),
      constructor({&typeid(OvBlendFunction)}, typeid(OvBlendFunction*)),
      constructor({&typeid(OvBlendFunction::OvBlendArg), &typeid(OvBlendFunction::OvBlendArg),
                   &typeid(OvBlendFunction::OvBlendOp)},
                  typeid(OvBlendFunction*)),
      constructor({&typeid(OvBlendFunction::OvBlendArg), &typeid(OvBlendFunction::OvBlendArg),
                   &typeid(OvBlendFunction::OvBlendOp), &typeid(OvColor)},
                  typeid(OvBlendFunction*)),
      method("setSource", {&typeid(OvBlendFunction::OvBlendArg)}),
      method("getSource", {}, typeid(OvBlendFunction::OvBlendArg)),
      method("setDestination", {&typeid(OvBlendFunction::OvBlendArg)}),
      method("getDestination", {}, typeid(OvBlendFunction::OvBlendArg)),
      method("setOperation", {&typeid(OvBlendFunction::OvBlendOp)}),
      method("getOperation", {}, typeid(OvBlendFunction::OvBlendOp)),
      method("setConstantColor", {&typeid(OvColor)}),
      method("getConstantColor", {}, typeid(OvColor)),
      method("setSeparateBlending", {&typeid(bool)}),
      method("isSeparateBlending", {}, typeid(bool)),
      method("setSeparateAlphaSource", {&typeid(OvBlendFunction::OvBlendArg)}),
      method("getSeparateAlphaSource", {}, typeid(OvBlendFunction::OvBlendArg)),
      method("setSeparateAlphaDestination", {&typeid(OvBlendFunction::OvBlendArg)}),
      method("getSeparateAlphaDestination", {}, typeid(OvBlendFunction::OvBlendArg)),
      method("setSeparateAlphaOperation", {&typeid(OvBlendFunction::OvBlendOp)}),
      method("getSeparateAlphaOperation", {}, typeid(OvBlendFunction::OvBlendOp))},
     {{"OvBlendOp",
       {{"eMin", 0}, {"eMax", 1}, {"eAdd", 2}, {"eSubtract", 3}, {"eSubtractReverse", 4}, {"eNbBlendOps", 5}}},
      {"OvBlendArg",
       {{"eZero", 0},
        {"eOne", 1},
        {"eSrcColor", 2},
        {"eInvSrcColor", 3},
        {"eSrcAlpha", 4},
        {"eInvSrcAlpha", 5},
        {"eDstAlpha", 6},
        {"eInvDstAlpha", 7},
        {"eDstColor", 8},
        {"eInvDstColor", 9},
        {"eSrcAlphaSaturate", 10},
        {"eConstColor", 11},
        {"eInvConstColor", 12},
        {"eConstAlpha", 13},
        {"eInvConstAlpha", 14},
        {"eNbBlendArgs", 15}}}},
     {{"Source", "getSource", "setSource"},
      {"Destination", "getDestination", "setDestination"},
      {"Operation", "getOperation", "setOperation"},
      {"ConstantColor", "getConstantColor", "setConstantColor"},
      {"SeparateBlending", "isSeparateBlending", "setSeparateBlending"},
      {"SeparateAlphaSource", "getSeparateAlphaSource", "setSeparateAlphaSource"},
      {"SeparateAlphaDestination", "getSeparateAlphaDestination", "setSeparateAlphaDestination"},
      {"SeparateAlphaOperation", "getSeparateAlphaOperation", "setSeparateAlphaOperation"}}},
    {"OvCanvasUnitState", "OvGraphicsObject", 0, false, {}, {}, {}},
    {"OvColorCanvasUnitState",
     "OvCanvasUnitState",
     0,
     true,
     {constructor({}, typeid(OvColorCanvasUnitState*)),
      constructor({&typeid(OvColor)}, typeid(OvColorCanvasUnitState*)),
      constructor({&typeid(OvColorCanvasUnitState)}, typeid(OvColorCanvasUnitState*))},
     {},
     {}},
    {"OvColorFunction",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvColorFunction*)), constructor({&typeid(OvColorFunction)}, typeid(OvColorFunction*)),
      constructor({&typeid(unsigned int)}, typeid(OvColorFunction*)), method("setWritingMask", {&typeid(unsigned int)}),
      method("getWritingMask", {}, typeid(unsigned int))},
     {},
     {{"WritingMask", "getWritingMask", "setWritingMask"}}},
    {"OvDepthCanvasUnitState",
     "OvCanvasUnitState",
     0,
     true,
     {constructor({}, typeid(OvDepthCanvasUnitState*)),
      constructor({&typeid(OvDepthCanvasUnitState)}, typeid(OvDepthCanvasUnitState*)),
      constructor({&typeid(float)}, typeid(OvDepthCanvasUnitState*))},
     {},
     {}},
    {"OvDepthFunction",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvDepthFunction*)),
      constructor({&typeid(OvDepthFunction::OvDepthFunc), &typeid(bool)}, typeid(OvDepthFunction*)),
      constructor({&typeid(OvDepthFunction)}, typeid(OvDepthFunction*)),
      method("setFunction", {&typeid(OvDepthFunction::OvDepthFunc)}),
      method("getFunction", {}, typeid(OvDepthFunction::OvDepthFunc)), method("setWritingMask", {&typeid(bool)}),
      method("getWritingMask", {}, typeid(bool))},
     {{"OvDepthFunc",
       {{"eNever", 0},
        {"eLess", 1},
        {"eEqual", 2},
        {"eLessEqual", 3},
        {"eGreater", 4},
        {"eNotEqual", 5},
        {"eGreaterEqual", 6},
        {"eAlways", 7},
        {"eNbDepthFuncs", 8}}}},
     {{"Function", "getFunction", "setFunction"}, {"WritingMask", "getWritingMask", "setWritingMask"}}},
    {"OvEnvironment", "OvGraphicsObject", 0, true, {constructor({}, typeid(OvEnvironment*), "create")}, {}, {}},
    {"OvFogFunction",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvFogFunction*)),
      constructor({&typeid(OvFogFunction::OvFogMode), &typeid(OvColor), &typeid(float), &typeid(float), &typeid(float)},
                  typeid(OvFogFunction*)),
      constructor({&typeid(OvFogFunction)}, typeid(OvFogFunction*)),
      method("setMode", {&typeid(OvFogFunction::OvFogMode)}), method("setFogColor", {&typeid(OvColor)}),
      method("setDensity", {&typeid(float)}), method("setStartDistance", {&typeid(float)}),
      method("setEndDistance", {&typeid(float)}), method("getMode", {}, typeid(OvFogFunction::OvFogMode)),
      method("getColor", {}, typeid(OvColor)), method("getDensity", {}, typeid(float)),
      method("getStartDistance", {}, typeid(float)), method("getEndDistance", {}, typeid(float))},
     {{"OvFogMode", {{"eLinear", 0}, {"eExp", 1}, {"eExp2", 2}, {"eNbFogModes", 3}}}},
     {{"Mode", "getMode", "setMode"},
      {"Density", "getDensity", "setDensity"},
      {"StartDistance", "getStartDistance", "setStartDistance"},
      {"EndDistance", "getEndDistance", "setEndDistance"},
      {"FogColor", "getColor", "setFogColor"}}},
    {"OvLabelActivation", "OvObject", 0, true, {constructor({}, typeid(OvLabelActivation*))}, {}, {}},
    {"OvOffsetFunction",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvOffsetFunction*)),
      constructor({&typeid(OvOffsetFunction::OvOffsetMode), &typeid(float), &typeid(float)}, typeid(OvOffsetFunction*)),
      constructor({&typeid(OvOffsetFunction)}, typeid(OvOffsetFunction*)), method("setOffset", {&typeid(float)}),
      method("getOffset", {}, typeid(float)), method("setBias", {&typeid(float)}), method("getBias", {}, typeid(float)),
      method("setMode", {&typeid(OvOffsetFunction::OvOffsetMode)}),
      method("getMode", {}, typeid(OvOffsetFunction::OvOffsetMode))},
     {{"OvOffsetMode", {{"ePolygonFill", 0}, {"ePolygonLine", 1}, {"ePolygonPoint", 2}, {"eNbOffsetModes", 3}}}},
     {{"Offset", "getOffset", "setOffset"}, {"Bias", "getBias", "setBias"}, {"Mode", "getMode", "setMode"}}},
    {"OvScissorFunction",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvScissorFunction*)), constructor({&typeid(OvRect<int>)}, typeid(OvScissorFunction*))},
     {},
     {}},
    {"OvState", "OvObject", 0, false, {}, {}, {}},
    {"OvStencilCanvasUnitState",
     "OvCanvasUnitState",
     0,
     true,
     {constructor({}, typeid(OvStencilCanvasUnitState*)),
      constructor({&typeid(unsigned int)}, typeid(OvStencilCanvasUnitState*)),
      constructor({&typeid(OvStencilCanvasUnitState)}, typeid(OvStencilCanvasUnitState*))},
     {},
     {}},
    {"OvStencilFunction",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvStencilFunction*)),
      constructor({&typeid(OvStencilFunction::OvStencilFunc), &typeid(OvStencilFunction::OvStencilOp),
                   &typeid(OvStencilFunction::OvStencilOp), &typeid(OvStencilFunction::OvStencilOp),
                   &typeid(unsigned int), &typeid(unsigned int)},
                  typeid(OvStencilFunction*)),
      constructor({&typeid(OvStencilFunction)}, typeid(OvStencilFunction*)),
      method("getFunction", {}, typeid(OvStencilFunction::OvStencilFunc)),
      method("setFunction", {&typeid(OvStencilFunction::OvStencilFunc)}),
      method("getOperation", {}, typeid(OvStencilFunction::OvStencilOp)),
      method("setOperation", {&typeid(OvStencilFunction::OvStencilOp)}),
      method("getOperationFailed", {}, typeid(OvStencilFunction::OvStencilOp)),
      method("setOperationFailed", {&typeid(OvStencilFunction::OvStencilOp)}),
      method("getOperationZFailed", {}, typeid(OvStencilFunction::OvStencilOp)),
      method("setOperationZFailed", {&typeid(OvStencilFunction::OvStencilOp)}),
      method("setMask", {&typeid(unsigned int)}), method("getMask", {}, typeid(unsigned int)),
      method("setReferenceValue", {&typeid(int)}), method("getReferenceValue", {}, typeid(int)),
      method("setWritingMask", {&typeid(unsigned int)}), method("getWritingMask", {}, typeid(unsigned int))},
     {{"OvStencilFunc",
       {{"eNever", 0},
        {"eLess", 1},
        {"eEqual", 2},
        {"eLessEqual", 3},
        {"eGreater", 4},
        {"eNotEqual", 5},
        {"eGreaterEqual", 6},
        {"eAlways", 7},
        {"eNbStencilFuncs", 8}}},
      {"OvStencilOp",
       {{"eKeep", 0},
        {"eZero", 1},
        {"eReplace", 2},
        {"eInvert", 3},
        {"eIncrement", 4},
        {"eDecrement", 5},
        {"eNbStencilOps", 6}}}},
     {{"Function", "getFunction", "setFunction"},
      {"Operation", "getOperation", "setOperation"},
      {"OperationFailed", "getOperationFailed", "setOperationFailed"},
      {"OperationZFailed", "getOperationZFailed", "setOperationZFailed"},
      {"Mask", "getMask", "setMask"},
      {"ReferenceValue", "getReferenceValue", "setReferenceValue"},
      {"WritingMask", "getWritingMask", "setWritingMask"}}},
    {"OvTransform", "OvGraphicsObject", 1, true, {constructor({}, typeid(OvTransform*), "create")}, {}, {}}};

// Holds nothing; it only ties the row type to the parameterized test.
class OvRenderStateRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvRenderStateRegistrationTest, RegistersExactlyItsRows)
{
  // The same comparison serves the test that registers the alpha function again, so both hold a
  // type to the same standard.
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(RenderStates, OvRenderStateRegistrationTest, ::testing::ValuesIn(gRenderStateRows),
                         classRowsName);

// Destroys an object made by name (nothing holds a reference to it).
struct OvObjectDeleter
{
  // No test for null is needed: unique_ptr does not call its deleter for an empty pointer.
  void operator()(OvObject* object) const { object->destroy(); }
};
typedef std::unique_ptr<OvObject, OvObjectDeleter> OvMadeObject;

// Answers null both for a name that is not registered and for a type that cannot create objects. A
// test that must tell the two apart looks the type up first.
OvMadeObject createByName(const char* name, const std::vector<OvField>& arguments = {})
{
  const OvType* type = OvType::getType(name);
  if (type == nullptr)
    return nullptr;
  // A call without arguments uses the type's own factory, the other form a constructor that fits
  // the arguments.
  return OvMadeObject(arguments.empty() ? OvObject::create(*type) : OvObject::create(*type, arguments));
}

TEST(OvRenderStateBlockTest, RegisteringTwiceKeepsOneTypeAndFinalizingRemovesTheName)
{
  // Kept to show that registering again leaves the same type object in place and does not put a
  // second one under the name.
  OvType* registered = OvAlphaFunction::msType;
  ASSERT_NE(registered, nullptr);
  OvAlphaFunction::initializeClass();
  OvAlphaFunction::initializeClass();
  // The pointer must be unchanged after two more calls, and the lookup by name must lead to the
  // same object.
  EXPECT_EQ(OvAlphaFunction::msType, registered);
  EXPECT_EQ(OvType::getType("OvAlphaFunction"), registered);
  EXPECT_EQ(registered->getParent(), OvGraphicsObject::msType);

  // Registration ends for both ways of reaching the type: the static pointer becomes null and the
  // name is no longer found. From here on the old pointer is not used again, since a new
  // registration may make a new type object.
  OvAlphaFunction::finalizeClass();
  EXPECT_EQ(OvAlphaFunction::msType, nullptr);
  EXPECT_EQ(OvType::getType("OvAlphaFunction"), nullptr);
  // A second call meets a class that is already finalized and has to cope with the null pointer.
  OvAlphaFunction::finalizeClass();

  // Registers the class again, because other tests in the same process create OvAlphaFunction by
  // name and read msType.
  OvAlphaFunction::initializeClass();
  ASSERT_NE(OvAlphaFunction::msType, nullptr);
  EXPECT_EQ(OvType::getType("OvAlphaFunction"), OvAlphaFunction::msType);
  // A type under the right name is not enough: its methods, constructors, enumerations and
  // attributes must be back as well.
  expectRegisteredAsTabled(gRenderStateRows.front());
}

// One invocation of a registered member with one argument, on a fresh target.
struct OvInvokeCase
{
  const char* name;
  const char* targetType;
  const char* method;
  // The value as the caller supplies it, often of another type than the parameter; the method must
  // convert or refuse it.
  OvField argument;
  // The expected answer of invoke(): true if the argument could be converted and the method ran.
  bool accepted;
  const char* check; // attribute read back after success, or null
  OvField expected;
};

// The callers below use the result without a check, so the name must be one that the alpha
// function registers.
const OvFoundation::OvMethod* alphaMethod(const char* name)
{
  return OvAlphaFunction::getType().getMethod(name);
}

TEST(OvRenderStateBlockTest, InvokersConvertOrRefuseArgumentsAndLeaveTheResultOnRefusal)
{
  // An object of another class, passed further down as the target of alpha function methods.
  OvBlendFunction other;
  // Conversion depends on the direction: a bool is taken for a float (true becomes 1), but an
  // integer is refused for a bool. The string "3" is refused for a float although it spells a
  // number. An integer stands for the enumerator of that value, so 3 sets the stencil function to
  // eLessEqual.
  const OvInvokeCase cases[] = {
      {"an integer for a float", "OvAlphaFunction", "setReferenceValue", OvField(3), true, "ReferenceValue",
       OvField(3.0f)},
      {"a bool for a float", "OvAlphaFunction", "setReferenceValue", OvField(true), true, "ReferenceValue",
       OvField(1.0f)},
      {"a string for a float", "OvAlphaFunction", "setReferenceValue", OvField(std::string("3")), false, nullptr,
       OvField()},
      {"an integer for a bool", "OvBlendFunction", "setSeparateBlending", OvField(1), false, nullptr, OvField()},
      {"a bool for a bool", "OvBlendFunction", "setSeparateBlending", OvField(true), true, "SeparateBlending",
       OvField(true)},
      {"an integer for an enumeration", "OvStencilFunction", "setFunction", OvField(3), true, "Function",
       OvField(OvStencilFunction::eLessEqual)},
      {"an integer for a colour", "OvFogFunction", "setFogColor", OvField(3), false, nullptr, OvField()},
      {"a colour for a colour", "OvFogFunction", "setFogColor", OvField(OvColor(0.5f, 0.25f, 1.0f, 1.0f)), true,
       "FogColor", OvField(OvColor(0.5f, 0.25f, 1.0f, 1.0f))},
      {"a negative integer for an int", "OvStencilFunction", "setReferenceValue", OvField(-7), true, "ReferenceValue",
       OvField(-7)},
  };
  for (const OvInvokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new target for each case, so that the attribute read back cannot come from an earlier
    // call.
    OvMadeObject target = createByName(c.targetType);
    ASSERT_NE(target, nullptr);
    const OvFoundation::OvMethod* method = target->getObjectType().getMethod(c.method);
    ASSERT_NE(method, nullptr);
    // A value that none of the methods called here would produce, so any write to the result field
    // shows.
    OvField result(std::string("kept"));
    EXPECT_EQ(method->invoke(target.get(), result, {c.argument}), c.accepted);
    // A setter leaves the result field as it was, refused or not.
    EXPECT_EQ(result, OvField(std::string("kept")));
    if (c.check != nullptr) {
      // The text forms are compared, so the attribute and the expected value need not be held in
      // the same field type.
      EXPECT_EQ(target->getAttributeValue(c.check).toString(), c.expected.toString());
    }
  }

  // The wrong object, and no object at all.
  OvField result(7);
  // The target's class is checked before the call: a blend function is refused where an alpha
  // function is needed, although both are graphics objects. A null target is refused in the same
  // way.
  EXPECT_FALSE(alphaMethod("setReferenceValue")->invoke(&other, result, {OvField(3)}));
  EXPECT_FALSE(alphaMethod("setReferenceValue")->invoke(nullptr, result, {OvField(3)}));
  // A getter would normally overwrite the result, so this call shows that a refusal happens before
  // anything is written; the 7 is still there.
  EXPECT_FALSE(alphaMethod("getReferenceValue")->invoke(&other, result));
  EXPECT_EQ(result, OvField(7));

  // A getter replaces what the result field held.
  OvAlphaFunction alpha(0.25f, OvAlphaFunction::eGreater);
  // The field held the integer 7 and now holds the float 0.25: the getter replaces the type along
  // with the value.
  ASSERT_TRUE(alphaMethod("getReferenceValue")->invoke(&alpha, result));
  EXPECT_EQ(result, OvField(0.25f));
  // An index past the last parameter answers typeid(void). The getter has no parameter and the
  // setter has one float, so index 1 is already outside for both, and 7 is no different.
  EXPECT_EQ(alphaMethod("getReferenceValue")->getParameterType(1), typeid(void));
  EXPECT_EQ(alphaMethod("setReferenceValue")->getParameterType(1), typeid(void));
  EXPECT_EQ(alphaMethod("setReferenceValue")->getParameterType(7), typeid(void));
}

// The constructor records of a type, in push order.
const OvFoundation::OvMethod* constructorAt(const char* typeName, unsigned index)
{
  OvType::OvNamedMethodVector constructors;
  const OvType* type = OvType::getType(typeName);
  // getConstructors() fills the vector and answers how many records there are; index 1 needs at
  // least two. An unknown type and an index out of range both give null, which the caller asserts
  // against.
  if (type == nullptr || type->getConstructors(constructors) <= index)
    return nullptr;
  return constructors[index].second;
}

TEST(OvRenderStateBlockTest, ConstructorRecordsConvertOrRefuseTheirArguments)
{
  // The sources of the copy cases. They live on the stack until the test ends, and the fields only
  // point to them.
  OvBlendFunction blend(OvBlendFunction::eOne, OvBlendFunction::eZero, OvBlendFunction::eAdd);
  OvColorFunction colorMask(5u);
  struct OvConstructCase
  {
    const char* name;
    const char* type;
    // Follows the constructors of the type's row in gRenderStateRows: for OvColorFunction 0 is the
    // default, 1 the copy and 2 the one from an integer. Reordering a registration means changing
    // these numbers.
    unsigned constructor; // push order
    std::vector<OvField> arguments;
    bool created;
    const char* check;
    OvField expected;
  };
  // A copy needs an object of the very class: an empty field, a null pointer, an integer and an
  // object of another class are all refused. One bad argument refuses the whole call: in the
  // colour constant row 11, 12 and 2 are valid enumeration values, but the last parameter is a
  // colour and 3 cannot become one. The objects are cast to OvObject* so that the record has to
  // find out the class at run time.
  const OvConstructCase cases[] = {
      {"alpha from value then function",
       "OvAlphaFunction",
       1,
       {OvField(0.5f), OvField(1)},
       true,
       "ReferenceValue",
       OvField(0.5f)},
      {"blend copy",
       "OvBlendFunction",
       1,
       {OvField(static_cast<OvObject*>(&blend))},
       true,
       "Source",
       OvField(OvBlendFunction::eOne)},
      {"blend copy from an empty field", "OvBlendFunction", 1, {OvField()}, false, nullptr, OvField()},
      {"blend copy from a null object",
       "OvBlendFunction",
       1,
       {OvField(static_cast<OvObject*>(nullptr))},
       false,
       nullptr,
       OvField()},
      {"blend copy from another class",
       "OvBlendFunction",
       1,
       {OvField(static_cast<OvObject*>(&colorMask))},
       false,
       nullptr,
       OvField()},
      {"blend from a colour constant",
       "OvBlendFunction",
       3,
       {OvField(11), OvField(12), OvField(2), OvField(3)},
       false,
       nullptr,
       OvField()},
      {"colour mask copy from an integer", "OvColorFunction", 1, {OvField(3)}, false, nullptr, OvField()},
      {"colour mask from an integer", "OvColorFunction", 2, {OvField(3)}, true, "WritingMask", OvField(3u)},
      {"colour mask from an object",
       "OvColorFunction",
       2,
       {OvField(static_cast<OvObject*>(&colorMask))},
       false,
       nullptr,
       OvField()},
      {"colour mask copy",
       "OvColorFunction",
       1,
       {OvField(static_cast<OvObject*>(&colorMask))},
       true,
       "WritingMask",
       OvField(5u)},
      {"depth clear value from an integer", "OvDepthCanvasUnitState", 2, {OvField(1)}, true, nullptr, OvField()},
      {"depth copy from an integer", "OvDepthCanvasUnitState", 1, {OvField(1)}, false, nullptr, OvField()},
      {"stencil clear value from an object",
       "OvStencilCanvasUnitState",
       1,
       {OvField(static_cast<OvObject*>(&colorMask))},
       false,
       nullptr,
       OvField()},
      {"stencil clear value from an integer", "OvStencilCanvasUnitState", 1, {OvField(2)}, true, nullptr, OvField()},
      {"scissor from a rectangle",
       "OvScissorFunction",
       1,
       {OvField(OvRect<int>(1, 2, 3, 4))},
       true,
       nullptr,
       OvField()},
      {"scissor from an integer", "OvScissorFunction", 1, {OvField(1)}, false, nullptr, OvField()},
      {"environment by its creation function", "OvEnvironment", 0, {}, true, nullptr, OvField()},
  };
  for (const OvConstructCase& c : cases) {
    SCOPED_TRACE(c.name);
    const OvFoundation::OvMethod* constructor = constructorAt(c.type, c.constructor);
    ASSERT_NE(constructor, nullptr);
    OvField result(std::string("kept"));
    // The target is null because there is no object yet; the new one comes back through the result
    // field.
    EXPECT_EQ(constructor->invoke(nullptr, result, c.arguments), c.created);
    if (!c.created) {
      // A refused constructor leaves the field as it was, so a caller cannot mistake old content
      // for a new object unless it ignores the answer.
      EXPECT_EQ(result, OvField(std::string("kept")));
      continue;
    }
    // The caller owns the object in the result field; from here it is destroyed at the end of the
    // iteration.
    OvMadeObject made(result.toOvObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getObjectType().getName(), c.type);
    // The record names the type it makes, and that must be the registered type itself, found by
    // pointer comparison.
    EXPECT_EQ(constructor->getReturnOvType(), OvType::getType(c.type));
    // Rows without an attribute, such as the clear values and the scissor, check only that an
    // object of the right type was made.
    if (c.check != nullptr) {
      EXPECT_EQ(made->getAttributeValue(c.check).toString(), c.expected.toString());
    }
  }
}

TEST(OvRenderStateBlockTest, AbstractAndFactorylessTypesAreNotCreatedByName)
{
  for (const char* name : {"OvCanvasUnitState", "OvState", "OvGraphicsObject"}) {
    SCOPED_TRACE(name);
    // Proves that the type is known, so the null below comes from the refusal to create and not
    // from a failed lookup.
    ASSERT_NE(OvType::getType(name), nullptr);
    EXPECT_EQ(createByName(name), nullptr);
  }
  // The contrast: this class registers a creation function named create in place of a plain
  // constructor, and it can still be made by name.
  OvMadeObject environment = createByName("OvEnvironment");
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->getObjectType().getName(), "OvEnvironment");
}

TEST(OvRenderStateBlockTest, EnumerationsAreOrderedByNameWithTheirCounts)
{
  const OvType::OvEnumValueMap* alpha = OvAlphaFunction::getType().getEnum("OvAlphaFunc");
  ASSERT_NE(alpha, nullptr);
  // The map is sorted by enumerator name and not by value: eAlways comes first although its value
  // is 7.
  EXPECT_EQ(alpha->begin()->first, "eAlways");
  // The type pointers are read when the test runs and not at program start, so they are right even
  // after the alpha function has been registered anew.
  const struct
  {
    const OvType* type;
    const char* enumeration;
    const char* count;
    int32_t value;
  } counts[] = {
      {OvAlphaFunction::msType, "OvAlphaFunc", "eNbAlphaFuncs", 8},
      {OvBlendFunction::msType, "OvBlendArg", "eNbBlendArgs", 15},
      {OvBlendFunction::msType, "OvBlendOp", "eNbBlendOps", 5},
      {OvDepthFunction::msType, "OvDepthFunc", "eNbDepthFuncs", 8},
      {OvFogFunction::msType, "OvFogMode", "eNbFogModes", 3},
      {OvOffsetFunction::msType, "OvOffsetMode", "eNbOffsetModes", 3},
      {OvStencilFunction::msType, "OvStencilFunc", "eNbStencilFuncs", 8},
      {OvStencilFunction::msType, "OvStencilOp", "eNbStencilOps", 6},
  };
  for (const auto& row : counts) {
    SCOPED_TRACE(row.count);
    const OvType::OvEnumValueMap* values = row.type->getEnum(row.enumeration);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->at(row.count), row.value);
    // The values 0 to count - 1 plus the count entry itself make count + 1 names. The alpha
    // function has 8 functions and so 9 entries; an enumerator added in the class but left out of
    // the registration breaks this.
    EXPECT_EQ(values->size(), static_cast<size_t>(row.value) + 1) << "no gaps";
  }
}

TEST(OvRenderStateBlockTest, EnumerationResultsComeBackInTheirFieldTypes)
{
  const OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
  // Each row owns its object. Such rows can be moved but not copied, so they are built in place
  // and the loop takes them by reference.
  const struct
  {
    OvMadeObject object;
    const char* attribute;
    // The identifier under which the field type is registered, compared letter by letter. The two
    // stencil enumerations share the identifier NonSerializableField, while the others have one of
    // their own.
    const char* identifier;
  } rows[] = {
      {createByName("OvAlphaFunction"), "Function", "OvAlphaFuncField"},
      {createByName("OvBlendFunction"), "Operation", "OvBlendOpField"},
      {createByName("OvBlendFunction"), "Source", "OvBlendArgField"},
      {createByName("OvDepthFunction"), "Function", "OvDephFuncField"},
      {createByName("OvOffsetFunction"), "Mode", "OvOffsetModeField"},
      {createByName("OvFogFunction"), "Mode", "OvFogModeField"},
      {createByName("OvStencilFunction"), "Function", "NonSerializableField"},
      {createByName("OvStencilFunction"), "Operation", "NonSerializableField"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.identifier);
    // Checked here because createByName() answers null, and does not fail the test, when the
    // object cannot be made.
    ASSERT_NE(row.object, nullptr);
    OvField value;
    // This form hands over the field itself, so its type can be asked for; the text form used by
    // the other tests would lose it.
    ASSERT_TRUE(row.object->getAttributeValue(row.attribute, value));
    EXPECT_EQ(fields.getIdentifier(value), row.identifier);
  }
  OvField alwaysName;
  // The object lives only until the end of this statement, while the field is read after it.
  ASSERT_TRUE(createByName("OvAlphaFunction")->getAttributeValue("Function", alwaysName));
  // A new alpha function starts with eAlways, and its field turns into the name without the
  // leading e, not into the number 7.
  EXPECT_EQ(alwaysName.toString(), "Always");
}

} // namespace
