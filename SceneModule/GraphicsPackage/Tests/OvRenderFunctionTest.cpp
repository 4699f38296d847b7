/*
 * Checks the render-state value classes for registration, copying, assignment, change counting and
 * storage in K3 streams. A table holds one row per tested class, and the callables in a row hide
 * the concrete type, so the same parameterized tests run on objects seen only as OvGraphicsObject.
 * The save and load helpers turn an object into bytes and back in either encoding, and the objects
 * that load returns must be destroyed by its caller. The parameterized fixture installs a report
 * collector before a test and expects it to be empty afterwards. Separate tests cover the stencil
 * function's constructor order, setters, text form and behaviour on damaged input.
 */
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "GraphicsPackage/OvStencilFunction.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvRenderFunctionTestCases {

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvObject;
using OvFoundation::OvRect;

namespace {

typedef OvStencilFunction S;

enum class Encoding
{
  eText,
  eBinary
};

// Both K3 streams are driven the same way, so the stream class is the only thing that varies. A
// failed save is recorded with EXPECT because ASSERT needs a function that returns void; the
// string is returned in either case.
template <class Stream> std::string saveWith(const OvObject& object)
{
  std::stringbuf buffer;
  {
    // The inner block destroys the stream before the buffer is read, so whatever the stream still
    // writes on destruction is part of the returned string.
    Stream stream(&buffer);
    EXPECT_TRUE(stream.save("K3T_File_1.0", {&object}));
  }
  return buffer.str();
}

std::string save(const OvObject& object, Encoding encoding)
{
  return encoding == Encoding::eText ? saveWith<OvFoundation::OvK3TextStream>(object)
                                     : saveWith<OvFoundation::OvK3BinaryStream>(object);
}

// The objects a K3 file holds; the caller destroys them.
std::vector<OvObject*> load(const std::string& bytes, Encoding encoding)
{
  std::stringbuf buffer(bytes, std::ios_base::in);
  // A failed load marks the test as failed but still returns what was filled in, so callers check
  // the size before they use the first element.
  std::vector<OvObject*> objects;
  if (encoding == Encoding::eText) {
    OvFoundation::OvK3TextStream stream(&buffer);
    EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    EXPECT_TRUE(stream.load("K3T_File_1.0", objects, nullptr));
  }
  return objects;
}

// These objects end through destroy() and not through delete, so a plain unique_ptr would release
// them the wrong way. With this deleter an object is also released when a failed ASSERT leaves the
// test early.
struct Destroyer
{
  void operator()(OvGraphicsObject* object) const
  {
    if (object != nullptr)
      object->destroy();
  }
};
typedef std::unique_ptr<OvGraphicsObject, Destroyer> Owned;

// One render-state class: an object that differs from the class defaults in every field,
// how to assign one object of the class to another, and how to change one field.
struct FunctionRow
{
  // Becomes the last part of the test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Compared with the name of the registered type, which for the last row differs from the row's
  // own name.
  const char* typeName;
  std::function<OvGraphicsObject*()> makeDefault;
  std::function<OvGraphicsObject*()> makeChanged;
  // Goes through the concrete class, so that its own assignment operator runs and not the one of
  // the base.
  std::function<void(OvGraphicsObject&, const OvGraphicsObject&)> assign;
  std::function<OvGraphicsObject*(const OvGraphicsObject&)> copy;
  // The version the type must be registered with: 0 unless a row says otherwise, as the blend
  // function does with 2.
  uint8_t classVersion;
};

// T has to be written out by the caller, since a lambda does not let the compiler deduce it from a
// std::function parameter. Once the row is built T is gone from its type and lives on only inside
// the lambdas.
template <class T>
FunctionRow row(const char* name, const char* typeName, std::function<T*()> makeChanged, uint8_t classVersion = 0)
{
  return {name,
          typeName,
          [] { return new T; },
          [makeChanged] { return makeChanged(); },
          [](OvGraphicsObject& target, const OvGraphicsObject& source) {
            // The casts are unchecked: both objects must really be of class T, which holds as long
            // as they come from the same row.
            static_cast<T&>(target) = static_cast<const T&>(source);
          },
          [](const OvGraphicsObject& source) { return new T(static_cast<const T&>(source)); },
          classVersion};
}

// Negative numbers such as -3, -1.5 and -5 and the full 32-bit value 0xDEADBEEF show that sign and
// high bits survive both encodings. The fractions 0.25, 0.5 and -1.5 are exact in binary, so a
// round trip can be compared with ==.
const FunctionRow gFunctionRows[] = {
    row<OvAlphaFunction>("AlphaFunction", "OvAlphaFunction",
                         [] { return new OvAlphaFunction(0.25f, OvAlphaFunction::eGreaterEqual); }),
    row<OvBlendFunction>(
        "BlendFunction", "OvBlendFunction",
        [] {
          auto* f = new OvBlendFunction(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha,
                                        OvBlendFunction::eSubtract, OvColor(0.5f, 0.25f, 1, 1));
          // The alpha settings differ from the colour settings given above (destination alpha
          // against source alpha, maximum against subtract), so a field copied or stored in the
          // place of its counterpart breaks the equality.
          f->setSeparateBlending(true);
          f->setSeparateAlphaSource(OvBlendFunction::eDstAlpha);
          f->setSeparateAlphaDestination(OvBlendFunction::eConstAlpha);
          f->setSeparateAlphaOperation(OvBlendFunction::eMax);
          return f;
        },
        2),
    row<OvColorFunction>("ColorFunction", "OvColorFunction", [] { return new OvColorFunction(0x0F0Fu); }),
    row<OvDepthFunction>("DepthFunction", "OvDepthFunction",
                         [] { return new OvDepthFunction(OvDepthFunction::eNotEqual, false); }),
    row<OvOffsetFunction>("OffsetFunction", "OvOffsetFunction",
                          [] { return new OvOffsetFunction(OvOffsetFunction::ePolygonPoint, -1.5f, 4.0f); }),
    row<OvScissorFunction>("ScissorFunction", "OvScissorFunction",
                           [] { return new OvScissorFunction(OvRect<int>(-3, 7, 640, 2)); }),
    row<OvStencilFunction>("StencilFunction", "OvStencilFunction",
                           [] {
                             auto* f = new S(S::eLessEqual, S::eInvert, S::eDecrement, S::eReplace, 0xF0u, 0x3Cu);
                             // The constructor has no parameter for the reference value. Setting
                             // it here counts as a change, so this object starts the tests at
                             // version 1 and not at 0.
                             f->setReferenceValue(-5);
                             return f;
                           }),
    row<OvStencilCanvasUnitState>("StencilClearValue", "OvStencilCanvasUnitState",
                                  [] { return new OvStencilCanvasUnitState(0xDEADBEEFu); }),
};

class OvRenderFunctionTest : public ::testing::TestWithParam<FunctionRow>
{
protected:
  void SetUp() override { mReports.install(16); }
  // A report made anywhere in a parameterized test fails it, even if the values compare equal.
  void TearDown() override { EXPECT_TRUE(mReports.take().empty()); }

  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_P(OvRenderFunctionTest, RegistersItsTypeUnderTheClassNameWithItsVersion)
{
  Owned object(GetParam().makeDefault());
  EXPECT_EQ(object->getObjectType().getName(), GetParam().typeName);
  EXPECT_EQ(object->getObjectType().getVersion(), GetParam().classVersion);
  // create() answers a plain OvObject, so the cast also proves that the factory made a graphics
  // object.
  Owned created(dynamic_cast<OvGraphicsObject*>(OvObject::create(object->getObjectType())));
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(*created == *object) << "the factory makes the class defaults";
}

TEST_P(OvRenderFunctionTest, ACopyIsANewObjectWithEveryValue)
{
  Owned source(GetParam().makeChanged());
  Owned fresh(GetParam().makeDefault());
  ASSERT_FALSE(*source == *fresh) << "the changed object differs from the defaults";
  // Self-assignment raises the version each time without touching the values, for example from 0
  // to 3 for the alpha function. The copy's version of 0 below then proves that a copy starts its
  // own count.
  for (int i = 0; i < 3; ++i)
    GetParam().assign(*source, *source);
  ASSERT_GT(source->getVersion(), 0u);
  source->setName("named");

  Owned copy(GetParam().copy(*source));
  EXPECT_EQ(copy->getVersion(), 0u);
  EXPECT_TRUE(copy->getName().empty()) << "the name belongs to the object, not its values";
  // The source has a name and the copy has none, so this also shows that equality ignores the
  // name.
  EXPECT_TRUE(*copy == *source);

  // clone() needs no knowledge of the class, so the type name is checked as well: the result must
  // be of the source's class and not of a base.
  Owned clone(source->clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->getObjectType().getName(), source->getObjectType().getName());
  EXPECT_TRUE(*clone == *source);
}

TEST_P(OvRenderFunctionTest, AssignmentCopiesTheValuesAndRaisesTheVersionByOne)
{
  Owned source(GetParam().makeChanged());
  Owned target(GetParam().makeDefault());
  target->setName("target");
  // The source's count need not be 0, because some rows call setters while they build the object;
  // it is compared with itself before and after.
  const uint32_t sourceVersion = source->getVersion();
  // Read after setName(), so the count checked below covers the assignment alone.
  const uint32_t version = target->getVersion();
  GetParam().assign(*target, *source);
  EXPECT_TRUE(*target == *source);
  EXPECT_EQ(target->getVersion(), version + 1);
  EXPECT_EQ(source->getVersion(), sourceVersion);
  EXPECT_EQ(target->getName(), "target");

  // Assigning an object to itself is still a change that units must see.
  GetParam().assign(*target, *target);
  EXPECT_EQ(target->getVersion(), version + 2);
  EXPECT_TRUE(*target == *source);
}

TEST_P(OvRenderFunctionTest, RoundTripsThroughBothEncodings)
{
  for (Encoding encoding : {Encoding::eText, Encoding::eBinary}) {
    SCOPED_TRACE(encoding == Encoding::eText ? "text" : "binary");
    Owned source(GetParam().makeChanged());
    std::vector<OvObject*> objects = load(save(*source, encoding), encoding);
    ASSERT_EQ(objects.size(), 1u);
    // Takes over the object that load() handed out, which would otherwise have to be destroyed by
    // hand.
    Owned read(dynamic_cast<OvGraphicsObject*>(objects[0]));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == *source);
    // Only a lower bound is checked, so a reader may count one change per object or one per field.
    EXPECT_GE(read->getVersion(), 1u) << "reading is a change";
  }
}

// The generator replaces the row number by the row's name, which gives test names ending in
// /AlphaFunction or /StencilClearValue.
INSTANTIATE_TEST_SUITE_P(Classes, OvRenderFunctionTest, ::testing::ValuesIn(gFunctionRows),
                         [](const ::testing::TestParamInfo<FunctionRow>& info) {
                           return std::string(info.param.name);
                         });

TEST(OvStencilFunctionTest, DefaultsAndTheOrderOfTheConstructorsOperations)
{
  const S defaults;
  EXPECT_EQ(defaults.getMask(), 1u);
  EXPECT_EQ(defaults.getWritingMask(), 0xFFFFu);
  EXPECT_EQ(defaults.getReferenceValue(), 0);
  EXPECT_EQ(defaults.getFunction(), S::eAlways);
  EXPECT_EQ(defaults.getOperation(), S::eKeep);
  EXPECT_EQ(defaults.getOperationFailed(), S::eKeep);
  EXPECT_EQ(defaults.getOperationZFailed(), S::eKeep);

  // Both tests passed, depth failed, stencil failed.
  const S f(S::eEqual, S::eIncrement, S::eZero, S::eInvert, 0x7u, 0x8u);
  // The three operations are all different, so a swap shows. The third argument lands in the
  // depth-failed field and the fourth in the stencil-failed field.
  EXPECT_EQ(f.getFunction(), S::eEqual);
  EXPECT_EQ(f.getOperation(), S::eIncrement);
  EXPECT_EQ(f.getOperationZFailed(), S::eZero);
  EXPECT_EQ(f.getOperationFailed(), S::eInvert);
  EXPECT_EQ(f.getMask(), 0x7u);
  EXPECT_EQ(f.getWritingMask(), 0x8u);
  EXPECT_EQ(f.getReferenceValue(), 0);
  // Filling the fields in a constructor is not a change; the count starts at 0.
  EXPECT_EQ(f.getVersion(), 0u);

  // Assignment keeps each operation in its own field.
  S target;
  target = f;
  EXPECT_EQ(target.getOperation(), S::eIncrement);
  EXPECT_EQ(target.getOperationZFailed(), S::eZero);
  EXPECT_EQ(target.getOperationFailed(), S::eInvert);
}

TEST(OvStencilFunctionTest, ASetterRaisesTheVersionOnlyForANewValue)
{
  struct Setter
  {
    const char* name;
    // Writes the value a default object already holds, so it must leave the version alone.
    std::function<void(S&)> setCurrent;
    // Writes a value other than the default, so it must raise the version by exactly one.
    std::function<void(S&)> setNew;
    std::function<bool(const S&)> holdsNew;
  };
  const Setter setters[] = {
      {"Mask", [](S& s) { s.setMask(1); }, [](S& s) { s.setMask(0xFF); },
       [](const S& s) { return s.getMask() == 0xFFu; }},
      {"WritingMask", [](S& s) { s.setWritingMask(0xFFFF); }, [](S& s) { s.setWritingMask(0); },
       [](const S& s) { return s.getWritingMask() == 0u; }},
      {"ReferenceValue", [](S& s) { s.setReferenceValue(0); }, [](S& s) { s.setReferenceValue(-1); },
       [](const S& s) { return s.getReferenceValue() == -1; }},
      {"Function", [](S& s) { s.setFunction(S::eAlways); }, [](S& s) { s.setFunction(S::eNever); },
       [](const S& s) { return s.getFunction() == S::eNever; }},
      {"Operation", [](S& s) { s.setOperation(S::eKeep); }, [](S& s) { s.setOperation(S::eReplace); },
       [](const S& s) { return s.getOperation() == S::eReplace; }},
      {"OperationFailed", [](S& s) { s.setOperationFailed(S::eKeep); }, [](S& s) { s.setOperationFailed(S::eZero); },
       [](const S& s) { return s.getOperationFailed() == S::eZero; }},
      {"OperationZFailed", [](S& s) { s.setOperationZFailed(S::eKeep); },
       [](S& s) { s.setOperationZFailed(S::eDecrement); },
       [](const S& s) { return s.getOperationZFailed() == S::eDecrement; }},
  };
  for (const Setter& setter : setters) {
    SCOPED_TRACE(setter.name);
    // A new object for each row keeps the count readable: 0 after the current value, 1 after the
    // new one. It also means that the inequality below can come from this one field only.
    S f;
    setter.setCurrent(f);
    EXPECT_EQ(f.getVersion(), 0u);
    setter.setNew(f);
    EXPECT_EQ(f.getVersion(), 1u);
    EXPECT_TRUE(setter.holdsNew(f));
    EXPECT_TRUE(f != S()) << "the value reaches the stream form";
  }
  // The stencil clear state, like the depth and colour ones, raises its version on every call.
  OvStencilCanvasUnitState state;
  state.setClearValue(0);
  EXPECT_EQ(state.getVersion(), 1u);
  state.setClearValue(3);
  EXPECT_EQ(state.getVersion(), 2u);
  EXPECT_EQ(state.getClearValue(), 3u);
}

TEST(OvStencilFunctionTest, TheTextFormNamesEveryFieldAndItsValue)
{
  // Function, operations and masks have values of their own, so that each expected name can be
  // traced to one argument. The text form drops the leading e of an enumerator: eGreater is
  // written as Greater.
  const S f(S::eGreater, S::eZero, S::eDecrement, S::eInvert, 0x12u, 0x34u);
  const std::string text = save(f, Encoding::eText);
  for (const char* expected : {"function", "Greater", "operation", "Zero", "operationFailed", "Invert",
                               "operationZFailed", "Decrement", "referenceValue", "mask", "writingMask"}) {
    SCOPED_TRACE(expected);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
  const OvScissorFunction scissor(OvRect<int>(11, 22, 33, 44));
  const std::string scissorText = save(scissor, Encoding::eText);
  EXPECT_NE(scissorText.find("area"), std::string::npos) << scissorText;
  std::vector<OvObject*> objects = load(scissorText, Encoding::eText);
  ASSERT_EQ(objects.size(), 1u);
  const OvScissorFunction* read = dynamic_cast<OvScissorFunction*>(objects[0]);
  ASSERT_NE(read, nullptr);
  // The rectangle's four numbers are origin x and y, then width and height; 11, 22, 33 and 44
  // differ so that no swap goes unseen.
  EXPECT_EQ(read->getScissorArea().getOrigin(), OvFoundation::OvVec2<int>(11, 22));
  EXPECT_EQ(read->getScissorArea().getSize(), OvFoundation::OvVec2<int>(33, 44));
  objects[0]->destroy();
}

// A stored stencil function with a damaged or missing field: the field keeps its value, a
// damaged name is reported, the other fields are read.
TEST(OvStencilFunctionTest, AnUnknownNameIsReportedAndTheFieldKept)
{
  // This test has no fixture, and unlike the parameterized ones it expects reports, so it installs
  // a collector of its own.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  const S f(S::eLess, S::eReplace, S::eIncrement, S::eInvert, 0x3u, 0x5u);
  std::string text = save(f, Encoding::eText);

  struct Damage
  {
    // Selects which expectation changes in the loop below, besides labelling the trace; renaming a
    // row means changing those comparisons too.
    const char* name;
    const char* from;
    const char* to;
    // The complete list expected from one load, in order; an empty list means that nothing may be
    // reported.
    std::vector<std::string> reports;
  };
  // Lesser and Replaced begin with a valid name, so the reader must compare whole names and not
  // prefixes. The third row removes the complete mask element, which is accepted in silence.
  const Damage damages[] = {
      {"UnknownFunction",
       "Less",
       "Lesser",
       {"OvStencilFunction::read() : The field \"function\" holds an unknown name; the value is kept."}},
      {"UnknownOperation",
       "Replace",
       "Replaced",
       {"OvStencilFunction::read() : The field \"operation\" holds an unknown name; the value is kept."}},
      {"MissingMask", "<mask>\n3\n</mask>\n", "", {}},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::string damaged = text;
    // Only the first match is replaced, and the stored text must contain it: a change to the
    // layout of the text form stops the test here and does not let it pass on undamaged text.
    const size_t at = damaged.find(damage.from);
    ASSERT_NE(at, std::string::npos) << text;
    damaged.replace(at, std::string(damage.from).size(), damage.to);
    std::vector<OvObject*> objects = load(damaged, Encoding::eText);
    ASSERT_EQ(objects.size(), 1u) << damaged;
    const S* read = dynamic_cast<S*>(objects[0]);
    ASSERT_NE(read, nullptr);
    const S defaults;
    // The object being read starts with the class defaults, so a kept field shows the default and
    // not the stored value: eAlways instead of eLess, or a mask of 1 instead of 3.
    EXPECT_EQ(read->getFunction(), std::string(damage.name) == "UnknownFunction" ? defaults.getFunction() : S::eLess);
    EXPECT_EQ(read->getOperation(),
              std::string(damage.name) == "UnknownOperation" ? defaults.getOperation() : S::eReplace);
    EXPECT_EQ(read->getMask(), std::string(damage.name) == "MissingMask" ? defaults.getMask() : 0x3u);
    EXPECT_EQ(read->getOperationFailed(), S::eInvert);
    EXPECT_EQ(read->getWritingMask(), 0x5u);
    objects[0]->destroy();
    // The last row expects no reports after two rows that cause one each, so take() has to empty
    // the collector as well as return its content.
    EXPECT_EQ(reports.take(), damage.reports);
  }
}

} // namespace

} // namespace OvRenderFunctionTestCases
