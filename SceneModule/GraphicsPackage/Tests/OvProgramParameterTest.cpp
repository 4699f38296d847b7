/*
 * Tests program parameters with gtest: named sets that hold them, automatic parameters that keep
 * typed values in a byte buffer, attributes that resolve vertex and texture semantics, and the
 * states a parameter can track. A typical test builds a parameter with makeParameter, changes it
 * through its public calls, then reads the whole buffer back as floats or integers, so a stray
 * write to a neighbouring element shows up too. The helper sets name and metadata before
 * initialize, and defaults and tracked states are read only after that. What a test makes on the
 * heap and no set has taken, the test destroys itself.
 */
#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvAutoAttribute.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvState.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <limits>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvObject;

namespace {

typedef OvAutoParameter P;

// Returns an initialized parameter that belongs to the caller until a set accepts it. The size
// counts elements of the type, not bytes: eVec3f with size 2 gives a buffer of six floats.
OvAutoParameter* makeParameter(const std::string& name, P::OvParameterType type, uint32_t size,
                               const std::string& metaData = std::string())
{
  OvAutoParameter* parameter = new OvAutoParameter(type, size);
  parameter->setParameterName(name);
  parameter->setMetaData(metaData);
  parameter->initialize(true);
  return parameter;
}

// Copies the whole buffer out as 32-bit floats. The count is the byte size over four: eVec4f with
// size 3 has 48 bytes and gives 12 values. It makes sense only for types stored as floats.
std::vector<float> floats(const OvAutoParameter& parameter)
{
  std::vector<float> values(parameter.getDataSize() / 4);
  std::memcpy(values.data(), parameter.getData(), values.size() * 4);
  return values;
}

// Reads the same bytes as 32-bit integers, for eInt and eBoolean. A flag takes a full four-byte
// word, so two flags come back as two values.
std::vector<int32_t> ints(const OvAutoParameter& parameter)
{
  std::vector<int32_t> values(parameter.getDataSize() / 4);
  std::memcpy(values.data(), parameter.getData(), values.size() * 4);
  return values;
}

// Lists the names in the set's own order, so a comparison checks order as well as content.
std::vector<std::string> names(const OvProgramParameterSet& set)
{
  std::vector<std::string> result;
  for (unsigned i = 0; i < set.getNbParameters(); ++i)
    result.push_back(set.getParameter(i)->getParameterName());
  return result;
}

TEST(OvProgramParameterSetTest, KeepsItsParametersSortedAndUniqueByName)
{
  OvStructParameter set;
  EXPECT_TRUE(set.insertParameter(makeParameter("uZeta", P::eFloat, 1), 0));
  // The index passed here does not decide the place: 7 lies far past the single entry present, yet
  // uAlpha ends up first because the order goes by name.
  EXPECT_TRUE(set.insertParameter(makeParameter("uAlpha", P::eFloat, 1), 7));
  EXPECT_TRUE(set.insertParameter(makeParameter("uMid", P::eFloat, 1), 0));
  // Another type under a name already present: the name alone makes it a duplicate. A refused
  // insert takes no ownership, so the test destroys the object.
  OvAutoParameter* duplicate = makeParameter("uMid", P::eInt, 1);
  EXPECT_FALSE(set.insertParameter(duplicate, 0));
  duplicate->destroy();
  EXPECT_FALSE(set.insertParameter(nullptr, 0));
  EXPECT_EQ(names(set), (std::vector<std::string>{"uAlpha", "uMid", "uZeta"}));
  EXPECT_EQ(set.getParameterIndexByName("uMid"), 1u);
  // An unknown name gives the largest 32-bit unsigned value instead of an index, so callers have
  // to compare with it before using the result.
  EXPECT_EQ(set.getParameterIndexByName("uNothing"), 0xFFFFFFFFu);
  EXPECT_EQ(set.getParameter("uNothing"), nullptr);
}

TEST(OvProgramParameterSetTest, RemovedAndDestroyedParametersLeaveTheSet)
{
  OvStructParameter set;
  set.insertParameter(makeParameter("a", P::eFloat, 1), 0);
  set.insertParameter(makeParameter("b", P::eFloat, 1), 0);
  set.insertParameter(makeParameter("c", P::eFloat, 1), 0);

  // Index 0 is "a", the first by name. With false the object comes back alive and without a
  // parent, and destroying it is then up to the caller.
  OvProgramParameter* taken = set.removeParameter(0u, false);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->getParent(), nullptr);
  // Taken after the removal, which may itself change the version, so that only the destruction of
  // the removed object is measured.
  const uint32_t version = set.getVersion();
  taken->destroy();
  EXPECT_EQ(set.getVersion(), version) << "a removed parameter is no longer watched";

  // Destroying a parameter that a set still holds takes it out of that set without a
  // removeParameter call, and the set's version rises.
  set.editParameter("b")->destroy();
  EXPECT_EQ(names(set), (std::vector<std::string>{"c"}));
  EXPECT_GT(set.getVersion(), version);
  // Removal past the count answers null, whereas getParameter and editParameter assert on such an
  // index.
  EXPECT_EQ(set.removeParameter(5u, true), nullptr);
}

TEST(OvProgramParameterSetTest, FullNamesAndVersionsFollowTheStructureChain)
{
  OvStructParameter top;
  OvStructParameter* light = new OvStructParameter;
  light->setParameterName("uLight");
  OvAutoParameter* color = makeParameter("color", P::eVec4f, 1);
  light->insertParameter(color, 0);
  OvAutoParameter* plain = makeParameter("uPlain", P::eFloat, 1);
  top.insertParameter(light, 0);
  top.insertParameter(plain, 0);

  // The full name joins the names of the enclosing structures with dots. The outermost set was
  // given no name and adds nothing, so uPlain stays as it is.
  EXPECT_EQ(color->getFullName(), "uLight.color");
  EXPECT_EQ(plain->getFullName(), "uPlain");

  // All three levels are recorded, because one change to the innermost parameter has to raise the
  // version of every holder up to the top.
  const uint32_t versions[3] = {color->getVersion(), light->getVersion(), top.getVersion()};
  color->setHandle(3);
  EXPECT_EQ(color->getHandle(), 3u);
  EXPECT_GT(color->getVersion(), versions[0]);
  EXPECT_GT(light->getVersion(), versions[1]);
  EXPECT_GT(top.getVersion(), versions[2]);
}

// A parameter belongs to one set, and no set holds itself or a holder of itself: a cycle
// would send every change notice round it for ever.
TEST(OvProgramParameterSetTest, AParameterHasOneSetAndNoSetHoldsItsHolder)
{
  OvStructParameter top;
  OvStructParameter* light = new OvStructParameter;
  light->setParameterName("uLight");
  ASSERT_TRUE(top.insertParameter(light, 0));
  // Three ways to close a cycle: a set put into itself while it is outermost, into itself while it
  // is held, and a holder put into the set it holds.
  EXPECT_FALSE(top.insertParameter(&top, 0));
  EXPECT_FALSE(light->insertParameter(light, 0));
  EXPECT_FALSE(light->insertParameter(&top, 0));
  OvStructParameter other;
  EXPECT_FALSE(other.insertParameter(light, 0));
  EXPECT_EQ(light->getParent(), &top);
  EXPECT_EQ(other.getNbParameters(), 0u);
  EXPECT_EQ(top.getParent(), nullptr);
  // The refused inserts must not have damaged the one valid link: a change to light still reaches
  // top.
  const uint32_t version = top.getVersion();
  light->setHandle(1);
  EXPECT_GT(top.getVersion(), version);

  // The same refusals when a file lists a structure inside itself: the load ends.
  const char* const text = "{\n\"Header\":{\"FormatVersion\":[4,0,0,0],\"Encoding\":\"UTF-8\",},\n"
                           "\"Types\":{\"OvStructParameter\":{\"Version\":0,},},\n"
                           "\"Objects\":{\"OvStructParameter\":0,\"OvStructParameter\":1,},\n"
                           "\"References\":[],\n\"RootObjects\":[0,],\n\"Data\":[\n"
                           "{\"Id\":0,\"Attributes\":{\"Raw0_name\":\"\",\"Raw1_parameters\":[0,1,0,],}},\n"
                           "{\"Id\":1,\"Attributes\":{\"Raw0_name\":\"inner\",\"Raw1_parameters\":[0,1,],}},\n"
                           "],\n}\n";
  // In the text, object 0 lists itself, object 1 and itself again, while object 1 lists object 0
  // and itself. Only the link from 0 to 1 survives; the other entries are dropped and the load
  // still succeeds.
  std::stringbuf buffer(text, std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&buffer);
  std::vector<OvObject*> objects;
  EXPECT_TRUE(stream.load("", objects, nullptr));
  // Only the object named under RootObjects comes back, here id 0; object 1 is reached through it.
  ASSERT_EQ(objects.size(), 1u);
  OvStructParameter* loaded = dynamic_cast<OvStructParameter*>(objects[0]);
  ASSERT_NE(loaded, nullptr);
  // Has to stop the test on failure, since getParameter by index asserts when the index is not
  // below the count.
  ASSERT_EQ(loaded->getNbParameters(), 1u);
  const OvProgramParameterSet* inner = dynamic_cast<const OvProgramParameterSet*>(loaded->getParameter(0u));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->getParameterName(), "inner");
  EXPECT_EQ(inner->getNbParameters(), 0u);
  loaded->destroy();
}

TEST(OvProgramParameterSetTest, ACopyHoldsIndependentClones)
{
  OvStructParameter source;
  source.insertParameter(makeParameter("a", P::eFloat, 1), 0);
  source.insertParameter(makeParameter("b", P::eFloat, 1), 0);
  OvStructParameter* copy = static_cast<OvStructParameter*>(source.clone());
  // If the clone shared its parameters with the source, this would remove "a" from both sets.
  copy->editParameter("a")->destroy();
  EXPECT_EQ(names(*copy), (std::vector<std::string>{"b"}));
  EXPECT_EQ(names(source), (std::vector<std::string>{"a", "b"}));
  copy->destroy();
}

// ---- Automatic parameters: defaults and tracked states from the metadata.

struct DefaultRow
{
  // Becomes the last part of the generated test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  P::OvParameterType type;
  uint32_t size;
  const char* metaData;
  // The whole buffer: size times the number of components of the type.
  std::vector<float> expected;
};

// Has no state of its own; it only ties the row type to the parameterized test.
class OvAutoParameterDefaultTest : public ::testing::TestWithParam<DefaultRow>
{
};

TEST_P(OvAutoParameterDefaultTest, WritesTheMetadataDefaults)
{
  const DefaultRow& row = GetParam();
  OvAutoParameter* parameter = makeParameter("u", row.type, row.size, row.metaData);
  EXPECT_EQ(floats(*parameter), row.expected);
  parameter->destroy();
}

// Stands above the table because the table copies it during static initialization, which runs from
// top to bottom within a file.
const std::vector<float> cIdentity3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// How the count of numbers in a default decides the result. Enough numbers for the whole buffer
// fill it in order; enough for one element are repeated, so 1 2 3 4 over three eVec4f gives twelve
// values. Other counts depend on the type: two numbers for a single eVec4f leave zeros, a lone 5
// sets the first component of each eVec3f, and eight numbers for eMat3f give the identity.
const DefaultRow gDefaultRows[] = {
    {"FloatScalar", P::eFloat, 1, "default=0.25;", {0.25f}},
    {"FloatArrayOneValue", P::eFloat, 3, "default=2;", {2, 2, 2}},
    {"FloatArrayElementWise", P::eFloat, 3, "default=1 2 3;", {1, 2, 3}},
    {"Vec4TooFewGivesZero", P::eVec4f, 1, "default=1 2;", {0, 0, 0, 0}},
    {"Vec4TemplateForEveryElement", P::eVec4f, 3, "default=1 2 3 4;", {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
    {"Vec4ElementWise", P::eVec4f, 3, "default=1 2 3 4 5 6 7 8 9 10 11 12;", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"Vec3PartialTemplate", P::eVec3f, 2, "default=5;", {5, 0, 0, 5, 0, 0}},
    {"Mat3WrongCountIsIdentity", P::eMat3f, 1, "default=1 2 3 4 5 6 7 8;", cIdentity3},
    {"NoDefault", P::eFloat, 2, "", {0, 0}},
};

// The generator puts the row's name into the test name where gtest would otherwise use a running
// number, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Metadata, OvAutoParameterDefaultTest, ::testing::ValuesIn(gDefaultRows),
                         [](const ::testing::TestParamInfo<DefaultRow>& info) { return std::string(info.param.name); });

TEST(OvAutoParameterTest, TracksOnlyAStateOfItsOwnType)
{
  struct Row
  {
    const char* name;
    P::OvParameterType type;
    const char* metaData;
    // -1 means that nothing is tracked. A missing key, the name None, an unknown state and a state
    // of another type all end there.
    int trackedId;
  } rows[] = {
      {"Tracked", P::eFloat, "tracked_state=LODFadeValue;", 94},
      {"None", P::eFloat, "tracked_state=None;", -1},
      {"NoKey", P::eFloat, "default=1;", -1},
      {"OtherType", P::eInt, "tracked_state=FrameTime;default=7;", -1},
      {"Unknown", P::eFloat, "tracked_state=NoSuchState;", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvAutoParameter* parameter = makeParameter("u", row.type, 1, row.metaData);
    EXPECT_EQ(parameter->getTrackedStateId(), row.trackedId);
    parameter->destroy();
  }
  // Refusing the tracked state must not discard the rest of the metadata: the 7 still reaches the
  // buffer.
  OvAutoParameter* mistyped = makeParameter("u", P::eInt, 1, "tracked_state=FrameTime;default=7;");
  EXPECT_EQ(ints(*mistyped), std::vector<int32_t>{7}) << "an untracked parameter keeps its default";
  mistyped->destroy();
}

TEST(OvAutoParameterTest, ColourArraysReadBackAsColours)
{
  // With this reinterpret_type the three floats are read together as one colour at index 0, and
  // the alpha they lack is filled with 1.
  OvAutoParameter* parameter = makeParameter("u", P::eFloat, 3, "reinterpret_type=OvColor;default=0.5 0.25 1;");
  const OvField first = parameter->getValueAsOvField(0);
  ASSERT_TRUE(first.isOfType<OvColor>());
  EXPECT_EQ(first.getValue<OvColor>(), OvColor(0.5f, 0.25f, 1.0f, 1.0f));
  // Only index 0 gives the colour; index 1 reads a single float as usual.
  EXPECT_TRUE(parameter->getValueAsOvField(1).isOfType<float>());
  parameter->destroy();

  // This type has no field form, and reading it gives an empty field, not a failure.
  OvAutoParameter* vec4i = makeParameter("u", P::eVec4i, 1);
  EXPECT_TRUE(vec4i->getValueAsOvField(0).isEmpty());
  vec4i->destroy();
}

TEST(OvAutoParameterTest, ValuesConvertByTypeAndNeverWritePastTheBuffer)
{
  OvAutoParameter* color3 = makeParameter("u", P::eVec3f, 2);
  // A colour or vector is placed by element: index 1 of an eVec3f parameter starts at the fourth
  // float.
  color3->setValue(OvColor(0.1f, 0.2f, 0.3f, 0.4f), 1);
  EXPECT_EQ(floats(*color3), (std::vector<float>{0, 0, 0, 0.1f, 0.2f, 0.3f})) << "alpha dropped";
  // Index 2 is the first one past the two elements. The next call uses 1000000000, which at 12
  // bytes an element comes to more than 32 bits can hold, so an offset that wraps is covered too.
  color3->setValue(OvColor(9, 9, 9, 9), 2);
  color3->setValue(OvFoundation::OvVec3<float>(9, 9, 9), 1000000000u);
  EXPECT_EQ(floats(*color3), (std::vector<float>{0, 0, 0, 0.1f, 0.2f, 0.3f})) << "indices past the end";
  color3->destroy();

  OvAutoParameter* scalar = makeParameter("u", P::eFloat, 1);
  scalar->setValue(OvColor(0.75f, 0.5f, 0.25f, 1.0f), 0);
  EXPECT_EQ(floats(*scalar), std::vector<float>{0.75f}) << "red only";
  scalar->setValue(OvField(int(5)), 0);
  EXPECT_EQ(floats(*scalar), std::vector<float>{5.0f});
  scalar->destroy();

  OvAutoParameter* integer = makeParameter("u", P::eInt, 1);
  integer->setValue(OvField(int(5)), 0);
  EXPECT_EQ(ints(*integer), std::vector<int32_t>{5});
  integer->destroy();

  OvAutoParameter* flag = makeParameter("u", P::eBoolean, 1);
  flag->setValue(7, 0);
  EXPECT_EQ(ints(*flag), std::vector<int32_t>{1});
  flag->destroy();
}

// A number of the other kind than the parameter's is converted to it: an integer parameter
// never holds a float's bits, a float parameter takes an integer, a flag holds 0 or 1.
TEST(OvAutoParameterTest, ANumberOfTheOtherKindIsConvertedToTheParametersType)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct IntRow
  {
    float given;
    int32_t held;
  };
  // Fractions are cut towards zero, so 2.75 gives 2 and -2.75 gives -2. Values outside the 32-bit
  // range stop at its nearer end, infinity included, and NaN gives 0; a bare C++ cast is undefined
  // for these. The smallest integer is written as a subtraction because 2147483648 does not fit an
  // int before the minus applies.
  for (const IntRow& row : std::vector<IntRow>{{1.0f, 1},
                                               {2.75f, 2},
                                               {-2.75f, -2},
                                               {0.0f, 0},
                                               {3e9f, 2147483647},
                                               {-3e9f, -2147483647 - 1},
                                               {inf, 2147483647},
                                               {nan, 0}}) {
    SCOPED_TRACE(row.given);
    OvAutoParameter* integer = makeParameter("u", P::eInt, 2);
    // Writing index 1 of two leaves element 0 to show that the neighbour keeps its zero.
    integer->setValue(row.given, 1);
    EXPECT_EQ(ints(*integer), (std::vector<int32_t>{0, row.held}));
    integer->destroy();
  }
  OvAutoParameter* flag = makeParameter("u", P::eBoolean, 2);
  // Any value but zero sets a flag. Cutting 0.5 to an integer first would give 0 and lose it.
  flag->setValue(0.5f, 0);
  flag->setValue(0.0f, 1);
  EXPECT_EQ(ints(*flag), (std::vector<int32_t>{1, 0}));
  flag->destroy();
  OvAutoParameter* scalar = makeParameter("u", P::eFloat, 2);
  scalar->setValue(3, 1);
  scalar->setValue(-7, 0);
  EXPECT_EQ(floats(*scalar), (std::vector<float>{-7.0f, 3.0f}));
  scalar->destroy();
  OvAutoParameter* vector = makeParameter("u", P::eVec2f, 1);
  // A single float counts words, not elements: index 1 is the second component of the only eVec2f
  // here, while index 1 with a colour means the second element.
  vector->setValue(0.25f, 1);
  EXPECT_EQ(floats(*vector), (std::vector<float>{0.0f, 0.25f})) << "a float goes to its word of a float vector";
  vector->destroy();
}

TEST(OvAutoParameterTest, AnElementCountWhoseByteSizeWrapsGetsNoBuffer)
{
  // 0x04000001 matrices of 64 bytes need 0x100000040 bytes, which wraps to 64 in 32 bits. A buffer
  // of that size would hold one matrix while the parameter claims 67108865.
  OvAutoParameter* huge = makeParameter("u", P::eMat4f, 0x04000001u);
  EXPECT_EQ(huge->getDataSize(), 0u);
  EXPECT_EQ(huge->getData(), nullptr);
  // With no buffer the call must return without writing. Index 1 would start at byte 64, just past
  // the end of a buffer of the wrapped size.
  huge->setValue(OvFoundation::OvMat4<float>(), 1);
  huge->destroy();
}

TEST(OvAutoParameterTest, TextureSlotsHoldOneReference)
{
  // Only slot 0 is ever filled, so cloning and destroying also have to cope with an empty slot.
  OvAutoParameter* parameter = makeParameter("u", P::eTexture, 2);
  OvStructParameter* texture = new OvStructParameter; // any graphics object serves as a texture here
  // The test's own reference keeps the texture alive while the slots take and release theirs.
  texture->addReference();
  parameter->setValue(texture, 0);
  EXPECT_EQ(texture->getNbReferences(), 2u);
  parameter->setValue(texture, 0);
  EXPECT_EQ(texture->getNbReferences(), 2u) << "the same texture again";
  OvAutoParameter* copy = static_cast<OvAutoParameter*>(parameter->clone());
  EXPECT_EQ(texture->getNbReferences(), 3u);
  copy->destroy();
  // The cast gives the null pointer a type, which selects the overload for graphics objects. The
  // destroyed copy has already given back its reference, so emptying the slot takes the count from
  // 2 to 1, the test's own.
  parameter->setValue(static_cast<const OvGraphicsObject*>(nullptr), 0);
  EXPECT_EQ(texture->getNbReferences(), 1u);
  parameter->destroy();
  // The last reference is given up before the object is destroyed.
  texture->removeReference();
  texture->destroy(true);
}

TEST(OvAutoParameterTest, StreamsItsDescriptionAndValues)
{
  // Gathers what is reported during the round trip; the test ends by expecting nothing.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvAutoParameter* parameter = makeParameter("uTint", P::eVec3f, 2, "default=1 2 3;");
  // The second element now differs from the metadata default, so the loaded parameter can be equal
  // only if the values were streamed and not rebuilt from the default.
  parameter->setValue(OvFoundation::OvVec3<float>(4, 5, 6), 1);
  std::stringbuf buffer;
  {
    // The inner scope ends the writing stream before its text is taken from the buffer.
    OvFoundation::OvK4TextStream stream(&buffer);
    ASSERT_TRUE(stream.save("", std::vector<const OvObject*>{parameter}));
  }
  std::stringbuf input(buffer.str(), std::ios_base::in);
  OvFoundation::OvK4TextStream stream(&input);
  std::vector<OvObject*> objects;
  ASSERT_TRUE(stream.load("", objects, nullptr));
  ASSERT_EQ(objects.size(), 1u);
  OvAutoParameter* read = OvAutoParameter::cast(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getParameterName(), "uTint");
  EXPECT_EQ(read->getSize(), 2u);
  EXPECT_EQ(read->getMetaData(), "default=1 2 3;");
  EXPECT_TRUE(read->isEqual(*parameter));
  read->destroy();
  parameter->destroy();
  EXPECT_TRUE(reports.take().empty());
}

TEST(OvAutoAttributeTest, ResolvesTheAttributeSemantics)
{
  // The tracked state decides which semantic the value names, and the other one keeps its default.
  // Without a value the texture semantic is User. A state that is not meant for attributes, such
  // as ModelMatrix, leaves -1.
  struct Row
  {
    const char* name;
    const char* metaData;
    int trackedId;
    bool vertexSemantic;
    // The name whose number the texture unit states give the texture semantic.
    const char* textureSemantic;
  } rows[] = {
      {"AttributeSemanticDefaultsToPosition", "tracked_state=AttributeSemantic;", 71, true, "User"},
      {"TextureSemanticDefaultsToUser", "tracked_state=AttributeTextureSemantic;", 70, false, "User"},
      {"TextureSemanticByName", "tracked_state=AttributeTextureSemantic;tracked_state_value=DiffuseMap1;", 70, false,
       "DiffuseMap1"},
      {"UniformStateIsNotAnAttributeState", "tracked_state=ModelMatrix;", -1, false, "User"},
      {"None", "tracked_state=None;", -1, false, "User"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvAutoAttribute attribute(5, 1);
    attribute.setMetaData(row.metaData);
    attribute.initialize();
    EXPECT_EQ(attribute.getTrackedStateId(), row.trackedId);
    EXPECT_EQ(attribute.getVertexAttributeSemantic() != 0, row.vertexSemantic);
    EXPECT_EQ(attribute.getTextureSemantic(),
              OvTextureSemanticManager::get().addOrRetrieveSemantic(row.textureSemantic));
  }
  // One leaves the value out and the other names Position, so equal semantics show that Position
  // is the default.
  OvAutoAttribute a(5, 1), b(5, 1);
  a.setMetaData("tracked_state=AttributeSemantic;");
  b.setMetaData("tracked_state=AttributeSemantic;tracked_state_value=Position;");
  a.initialize();
  b.initialize();
  EXPECT_EQ(a.getVertexAttributeSemantic(), b.getVertexAttributeSemantic());
  // Text that does not parse as metadata is refused and the earlier text stays.
  a.setMetaData("not metadata");
  EXPECT_EQ(a.getMetaData(), "tracked_state=AttributeSemantic;");
  // This description and the handle are set directly and do not come from the metadata, so the
  // clone has to copy them itself.
  a.setVertexAttribParam(OvAutoAttribute::OvVertexAttribParam(3, 4, false, nullptr));
  a.setHandle(2);
  OvAutoAttribute* copy = static_cast<OvAutoAttribute*>(a.clone());
  EXPECT_EQ(copy->getHandle(), 2u);
  EXPECT_TRUE(copy->isVertexAttribParamValid());
  EXPECT_EQ(copy->getVertexAttributeSemantic(), a.getVertexAttributeSemantic());
  copy->destroy();
}

TEST(OvStateTest, NamesIdsAndUserStates)
{
  // Built-in ids are compared as plain numbers, so a change that shifts them fails here and in the
  // tracked state table above.
  EXPECT_EQ(OvState::getStateId("LightBeamWidth"), 40);
  EXPECT_EQ(OvState::getStateId("LODFadeValue"), 94);
  EXPECT_EQ(OvState::getStateId("Nothing"), -1);
  OvAutoParameter intParameter(P::eInt, 1);
  // A state matches only a parameter of its own type; with no parameter to compare there is no
  // match either.
  EXPECT_EQ(OvState::checkAndGetStateId("FrameTime", &intParameter), -1);
  EXPECT_EQ(OvState::checkAndGetStateId("FrameTime", nullptr), -1);

  // User states get ids from 95 up. Repeating the same name, type and size returns the id already
  // given, while another size under that name is refused with -1 and leaves the state as it was.
  const int id = OvState::addUserState("OvStateTestTint", P::eVec3f, 2);
  EXPECT_GE(id, 95);
  EXPECT_EQ(OvState::addUserState("OvStateTestTint", P::eVec3f, 2), id);
  EXPECT_EQ(OvState::addUserState("OvStateTestTint", P::eVec3f, 3), -1);
  EXPECT_TRUE(OvState::setUserState(id, OvFoundation::OvVec3<float>(1, 2, 3), 1));
  EXPECT_FALSE(OvState::setUserState(id, OvFoundation::OvVec3<float>(1, 2, 3), 2)) << "past the state's size";
  EXPECT_FALSE(OvState::setUserState(id, 1.0f, 0)) << "another type";
  const int vec4 = OvState::addUserState("OvStateTestVec4", P::eVec4f, 1);
  EXPECT_GE(vec4, 95);
  // A state takes only values of its full type; a parameter of a float vector type would accept
  // this float as one word.
  EXPECT_FALSE(OvState::setUserState(vec4, 1.0f, 0));

  // Four elements against the state's two: element 0 was never set and is zero, element 1 holds 1
  // 2 3, and the last two keep their zeros.
  OvAutoParameter* parameter = makeParameter("u", P::eVec3f, 4, "tracked_state=OvStateTestTint;");
  ASSERT_EQ(parameter->getTrackedStateId(), id);
  OvState state;
  state.getStateById(id, parameter, 0);
  EXPECT_EQ(floats(*parameter), (std::vector<float>{0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0}))
      << "a parameter larger than the state takes what the state holds";
  parameter->destroy();
}

// A sub-parameter by index past the count is the caller's mistake; by name, null answers.
TEST(OvProgramParameterSetDeathTest, ASubParameterPastTheCountAsserts)
{
  OV_SKIP_WITHOUT_ASSERTIONS();
  OvStructParameter top;
  // With one entry, index 1 equals the count and is the smallest index that must assert.
  top.insertParameter(makeParameter("uPlain", P::eFloat, 1), 0);
  OvStructParameter* set = &top;
  // Each row holds a label, the call that has to fail and the assertion text expected from it.
  OvFoundation::expectAssertionFailures({
      {"get", [set] { static_cast<const OvStructParameter*>(set)->getParameter(1u); },
       "OvProgramParameterSet::getParameter: the index must be below the count"},
      {"edit", [set] { set->editParameter(1u); },
       "OvProgramParameterSet::editParameter: the index must be below the count"},
  });
  EXPECT_EQ(top.getParameter("uMissing"), nullptr);
}

// Scripts name any index: past the sub-parameters the published rows and the container calls
// fail without reaching the asserting members and change nothing.
TEST(OvProgramParameterSetTest, RowsByIndexFailPastTheSubParameters)
{
  OvProgramParameterSet set;
  OvAutoParameter* held = makeParameter("uPlain", P::eFloat, 1);
  ASSERT_TRUE(set.insertParameter(held, 0));
  // From the count itself up to the largest unsigned value, where adding one would wrap to 0.
  for (unsigned index : {1u, 2u, 1000000u, ~0u}) {
    SCOPED_TRACE(index);
    for (const char* row : {"getParameter", "editParameter"}) {
      // Starts with a known value, so a failing call that still writes its result is noticed.
      OvFoundation::OvField result(7);
      EXPECT_FALSE(set.invoke(row, result, {OvFoundation::OvField(index)})) << row;
      EXPECT_EQ(result.toInt(), 7) << row;
    }
    OvFoundation::OvField value;
    EXPECT_FALSE(set.getAttributeContainerValue("Parameters", value, index));
    EXPECT_FALSE(set.editAttributeContainerValue("Parameters", value, index));
    EXPECT_FALSE(set.removeAttributeContainerValue("Parameters", value, index, true));
    // Checked after each index, and fatal because reading index 0 needs an entry to be there.
    ASSERT_EQ(set.getNbParameters(), 1u);
    EXPECT_EQ(set.getParameter(0u), held);
  }
  // The same row works with a valid index, which shows that the failures above come from the index
  // and not from a wrong name or argument type.
  OvFoundation::OvField result;
  ASSERT_TRUE(set.invoke("getParameter", result, {OvFoundation::OvField(0u)}));
  EXPECT_EQ(result.toOvObject(), held);
}

} // namespace
