/*
 * Checks the reflection data registered for the four texture-unit classes, and that using it by
 * name really changes the objects. A table of expected rows feeds one parameterized test per
 * class. The block tests then go the other way: they build objects, look up enumerators and write
 * attributes or container elements by name, and compare the outcome with the typed getters.
 * Objects made through the registry are heap objects that the tests release with destroy(true); a
 * unit state is usually kept in a small holder that also takes and drops one reference. The
 * remaining objects are locals.
 */
#include "AnimationPackage/OvActivationState.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvPlane.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvObject.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureCoordinateGenerator.h"
#include "ResourcePackage/OvTextureSemanticManager.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvActivationState;
using OvFoundation::OvColor;
using OvFoundation::OvField;
using OvFoundation::OvMat4;
using OvFoundation::OvObject;
using OvFoundation::OvPlane;
using OvFoundation::OvType;

namespace {

// Short names for the table and the tests. typeid looks through a typedef, so typeid(B*) in a row
// is the same as typeid(OvTextureBlender*).
typedef OvTextureBlender B;
typedef OvTextureCoordinateGenerator G;
typedef OvTextureTransformer T;
typedef OvTextureUnitState U;
typedef OvTextureSemantic OvSemantic;

// Expected registration, one row per class: class name, base name, two further settings, then
// methods, enumerations and attributes. A method entry without a third argument lists no return
// type, as the setters show. An attribute entry names getter, setter, editor and element counter
// in that order, so "Mode" passes nullptr for the editor to reach the counter, while "States"
// fills all of them. Enumerators run on from 0, which makes the closing eNb entry the count: eDot3
// 13, eSubtract 14, eNbBlendOps 15. typeid ignores a reference, so the & on editMatrix only
// documents the signature; const behind a pointer does count.
const std::vector<OvClassRows> gTextureUnitRows = {
    {"OvTextureBlender",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(B*)), method("setColorOperation", {&typeid(B::OvBlendOp)}),
      method("getColorOperation", {}, typeid(B::OvBlendOp)), method("setAlphaOperation", {&typeid(B::OvBlendOp)}),
      method("getAlphaOperation", {}, typeid(B::OvBlendOp)), method("setFirstAlphaArgument", {&typeid(B::OvBlendArg)}),
      method("getFirstAlphaArgument", {}, typeid(B::OvBlendArg)),
      method("setSecondAlphaArgument", {&typeid(B::OvBlendArg)}),
      method("getSecondAlphaArgument", {}, typeid(B::OvBlendArg)),
      method("setFirstColorArgument", {&typeid(B::OvBlendArg)}),
      method("getFirstColorArgument", {}, typeid(B::OvBlendArg)),
      method("setSecondColorArgument", {&typeid(B::OvBlendArg)}),
      method("getSecondColorArgument", {}, typeid(B::OvBlendArg)), method("setConstantColor", {&typeid(OvColor)}),
      method("getConstantColor", {}, typeid(OvColor)), method("deduceTextureSemantic", {}, typeid(OvSemantic))},
     {{"OvBlendOp",
       {{"eSelectArg1", 0},
        {"eSelectArg2", 1},
        {"eModulate", 2},
        {"eModulate2X", 3},
        {"eModulate4X", 4},
        {"eAdd", 5},
        {"eAddSigned", 6},
        {"eAddSigned2X", 7},
        {"eAddSmooth", 8},
        {"eBlendDiffuseAlpha", 9},
        {"eBlendTextureAlpha", 10},
        {"eBlendPreviousAlpha", 11},
        {"eBlendConstantAlpha", 12},
        {"eDot3", 13},
        {"eSubtract", 14},
        {"eNbBlendOps", 15}}},
      {"OvBlendArg", {{"eTexture", 0}, {"ePrevious", 1}, {"eDiffuse", 2}, {"eConstant", 3}, {"eNbBlendArgs", 4}}}},
     {{"ColorOperation", "getColorOperation", "setColorOperation"},
      {"AlphaOperation", "getAlphaOperation", "setAlphaOperation"},
      {"FirstAlphaArgument", "getFirstAlphaArgument", "setFirstAlphaArgument"},
      {"SecondAlphaArgument", "getSecondAlphaArgument", "setSecondAlphaArgument"},
      {"FirstColorArgument", "getFirstColorArgument", "setFirstColorArgument"},
      {"SecondColorArgument", "getSecondColorArgument", "setSecondColorArgument"},
      {"ConstantColor", "getConstantColor", "setConstantColor"}}},
    {"OvTextureCoordinateGenerator",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(G*)), method("getNbTexCoords", {}, typeid(unsigned int)),
      method("setMode", {&typeid(G::OvTexGenMode), &typeid(unsigned int)}),
      method("getMode", {&typeid(unsigned int)}, typeid(G::OvTexGenMode)),
      method("setPlane", {&typeid(OvPlane<float>), &typeid(unsigned int)}),
      method("getPlane", {&typeid(unsigned int)}, typeid(OvPlane<float>)),
      method("isCoordinateGenerationEnabled", {&typeid(unsigned int)}, typeid(bool)),
      method("setCoordinateGenerationEnabled", {&typeid(bool), &typeid(unsigned int)})},
     {{"OvTexCoord", {{"eS", 0}, {"eT", 1}, {"eR", 2}, {"eQ", 3}, {"eNbTexCoords", 4}}},
      {"OvTexGenMode",
       {{"eNormalMap", 0},
        {"eReflectionMap", 1},
        {"eSphereMap", 2},
        {"eObjectLinear", 3},
        {"eEyeLinear", 4},
        {"eNbTexGenModes", 5}}}},
     {{"Mode", "getMode", "setMode", nullptr, "getNbTexCoords"},
      {"Plane", "getPlane", "setPlane", nullptr, "getNbTexCoords"},
      {"GenerationEnabled", "isCoordinateGenerationEnabled", "setCoordinateGenerationEnabled", nullptr,
       "getNbTexCoords"}}},
    {"OvTextureTransformer",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(T*)), method("setMatrix", {&typeid(OvMat4<float>)}),
      method("getMatrix", {}, typeid(OvMat4<float>)), method("editMatrix", {}, typeid(OvMat4<float>&))},
     {},
     {{"Matrix", "getMatrix", "setMatrix", "editMatrix"}}},
    {"OvTextureUnitState",
     "OvGraphicsObject",
     1,
     true,
     {constructor({}, typeid(U*), "create"),
      method("clone", {}, typeid(U*)),
      method("getTextureSemantic", {}, typeid(OvSemantic)),
      method("setTextureSemantic", {&typeid(OvSemantic)}),
      method("getTextureChannel", {}, typeid(int)),
      method("setTextureChannel", {&typeid(int)}),
      method("setTexture", {&typeid(OvTexture*)}),
      method("getTexture", {}, typeid(const OvTexture*)),
      method("editTexture", {}, typeid(OvTexture*)),
      method("getNbStates", {}, typeid(unsigned int)),
      method("getState", {&typeid(unsigned int)}, typeid(const OvGraphicsObject*)),
      method("setState", {&typeid(unsigned int), &typeid(OvGraphicsObject*)}),
      method("editState", {&typeid(unsigned int)}, typeid(OvGraphicsObject*)),
      method("setTextureCoordinateGeneratorActivation", {&typeid(OvActivationState)}),
      method("getTextureCoordinateGeneratorActivation", {}, typeid(OvActivationState)),
      method("setTextureTransformerActivation", {&typeid(OvActivationState)}),
      method("getTextureTransformerActivation", {}, typeid(OvActivationState)),
      method("setTextureBlenderActivation", {&typeid(OvActivationState)}),
      method("getTextureBlenderActivation", {}, typeid(OvActivationState)),
      method("setFixedPipeActivation", {&typeid(OvActivationState)}),
      method("getFixedPipeActivation", {}, typeid(OvActivationState)),
      method("isFixedPipeActivation", {}, typeid(bool))},
     {},
     {{"BlenderActivation", "getTextureBlenderActivation", "setTextureBlenderActivation"},
      {"TransformerActivation", "getTextureTransformerActivation", "setTextureTransformerActivation"},
      {"CoordinateGeneratorActivation", "getTextureCoordinateGeneratorActivation",
       "setTextureCoordinateGeneratorActivation"},
      {"Texture", "getTexture", "setTexture", "editTexture"},
      {"TextureSemantic", "getTextureSemantic", "setTextureSemantic"},
      {"TextureChannel", "getTextureChannel", "setTextureChannel"},
      {"FixedPipeActivation", "getFixedPipeActivation", "setFixedPipeActivation"},
      {"States", "getState", "setState", "editState", "getNbStates"}}}};

// Empty fixture; it only ties the suite name to the row type that GetParam returns.
class OvTextureUnitRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvTextureUnitRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// Makes one test per row, four in all. googletest needs the names that classRowsName returns to be
// unique within the suite, so a class should have a single row.
INSTANTIATE_TEST_SUITE_P(TextureUnitClasses, OvTextureUnitRegistrationTest, ::testing::ValuesIn(gTextureUnitRows),
                         classRowsName);

// A unit state made by name, held with one reference as its holders hold it.
struct OvNamedUnitState
{
  // The type lookup is dereferenced at once, so "OvTextureUnitState" must be registered before a
  // holder is built.
  OvNamedUnitState()
    : state(U::cast(OvObject::create(*OvType::getType("OvTextureUnitState"))))
  {
    if (state != nullptr)
      state->addReference();
  }
  // Runs on an early return from a failed ASSERT as well, so a test needs no cleanup of its own
  // for the unit.
  ~OvNamedUnitState()
  {
    if (state == nullptr)
      return;
    // The reference goes first and destroy follows on the same pointer, so this order relies on
    // removeReference leaving the object alive.
    state->removeReference();
    state->destroy(true);
  }
  // Null when creation or the cast yields nothing. A constructor cannot use ASSERT macros, so each
  // test checks this right after making the holder.
  U* state;
};

// Makes each class in two ways, through its registered constructor entry and through
// OvObject::create, and expects the same type from both.
TEST(OvTextureUnitRegistrationBlockTest, ConstructorsAreFoundUnderTheirNamesAndMakeDefaultObjects)
{
  struct OvCase
  {
    const char* type;
    const char* constructorName;
  };
  // Three constructors are registered under the class name; the unit state's is registered as
  // "create", matching the third argument in its table row.
  const OvCase cases[] = {{"OvTextureBlender", "OvTextureBlender"},
                          {"OvTextureCoordinateGenerator", "OvTextureCoordinateGenerator"},
                          {"OvTextureTransformer", "OvTextureTransformer"},
                          {"OvTextureUnitState", "create"}};
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.type);
    const OvType* type = OvType::getType(c.type);
    ASSERT_NE(type, nullptr);
    OvType::OvNamedMethodVector constructors;
    // Must be fatal, because the lines below index element 0.
    ASSERT_EQ(type->getConstructors(constructors), 1u);
    EXPECT_EQ(constructors[0].first, c.constructorName);
    OvField made;
    // A constructor has no object to act on, hence the null target; the new object comes back in
    // the field.
    ASSERT_TRUE(constructors[0].second->invoke(nullptr, made, {}));
    OvObject* object = made.toOvObject();
    ASSERT_NE(object, nullptr);
    // Compares addresses, not names: both objects must refer to the very descriptor that the
    // lookup by name returned.
    EXPECT_EQ(&object->getObjectType(), type);
    OvObject* byName = OvObject::create(*type);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(&byName->getObjectType(), type);
    // The downcast holds because every class in the cases is tabled with OvGraphicsObject as its
    // base.
    static_cast<OvGraphicsObject*>(object)->destroy(true);
    static_cast<OvGraphicsObject*>(byName)->destroy(true);
  }

  // The loop above only checks types. Here the contents are compared too: a blender and a
  // generator made by type must equal default-constructed locals.
  const B blender;
  B* madeBlender = B::cast(OvObject::create(B::getType()));
  ASSERT_NE(madeBlender, nullptr);
  EXPECT_TRUE(*madeBlender == blender);
  madeBlender->destroy(true);
  const G generator;
  G* madeGenerator = G::cast(OvObject::create(G::getType()));
  ASSERT_NE(madeGenerator, nullptr);
  EXPECT_TRUE(*madeGenerator == generator);
  madeGenerator->destroy(true);
}

// Enumeration names are scoped by class: "OvBlendOp" exists in both the blender and
// OvBlendFunction, and "eAdd" is 5 in one and 2 in the other.
TEST(OvTextureUnitRegistrationBlockTest, EnumerationsAreLookedUpWithinTheirOwnType)
{
  struct OvCase
  {
    const OvType& type;
    const char* enumeration;
    const char* enumerator;
    int32_t value;
  };
  const OvCase cases[] = {
      {B::getType(), "OvBlendOp", "eAdd", 5},          {OvBlendFunction::getType(), "OvBlendOp", "eAdd", 2},
      {B::getType(), "OvBlendOp", "eNbBlendOps", 15},  {B::getType(), "OvBlendArg", "eNbBlendArgs", 4},
      {G::getType(), "OvTexCoord", "eNbTexCoords", 4}, {G::getType(), "OvTexGenMode", "eNbTexGenModes", 5},
      {G::getType(), "OvTexGenMode", "eEyeLinear", 4},
  };
  for (const OvCase& c : cases) {
    SCOPED_TRACE(std::string(c.type.getName()) + "::" + c.enumeration + "::" + c.enumerator);
    const OvType::OvEnumValueMap* values = c.type.getEnum(c.enumeration);
    ASSERT_NE(values, nullptr);
    const auto found = values->find(c.enumerator);
    ASSERT_NE(found, values->end());
    EXPECT_EQ(found->second, c.value);
  }
  // The null check is done by the loop: a missing "OvBlendArg" would have ended the test at its
  // ASSERT.
  EXPECT_EQ(B::getType().getEnum("OvBlendArg")->count("eZero"), 0u);
}

// Covers containers whose length is set by the class: four texture coordinates in a generator,
// three stages in a unit state. Elements can be replaced, but not added or removed.
TEST(OvTextureUnitRegistrationBlockTest, FixedContainersKeepTheirSizeAndRefuseWhatTheyCannotHold)
{
  G generator;
  // Marks coordinate 1 so that the last read of "Mode" below can show it came through the other
  // writes untouched.
  generator.setMode(G::eSphereMap, 1);
  OvNamedUnitState unit;
  ASSERT_NE(unit.state, nullptr);
  struct OvSizeCase
  {
    OvObject* object;
    const char* container;
    unsigned count;
  };
  const OvSizeCase sizes[] = {{&generator, "Mode", 4},
                              {&generator, "Plane", 4},
                              {&generator, "GenerationEnabled", 4},
                              {unit.state, "States", 3}};
  for (const OvSizeCase& c : sizes) {
    SCOPED_TRACE(c.container);
    EXPECT_EQ(c.object->getAttributeContainerNbValues(c.container), c.count);
    // A bool is a fitting element for "GenerationEnabled", so there the refusal cannot be put down
    // to a wrong type.
    EXPECT_FALSE(c.object->addAttributeContainerValue(c.container, OvField(true), 0));
    OvField removed;
    EXPECT_FALSE(c.object->removeAttributeContainerValue(c.container, removed, 0, true));
    EXPECT_EQ(c.object->getAttributeContainerNbValues(c.container), c.count);
    const OvFoundation::OvAttributeInterface* attribute = c.object->getAttribute(c.container);
    ASSERT_NE(attribute, nullptr);
    // The containers are expected to be transient yet writable, unlike the single-valued
    // attributes checked in the last test, which must not be transient.
    EXPECT_TRUE(attribute->isTransient());
    EXPECT_FALSE(attribute->isReadOnly());
  }

  // Generator elements by coordinate; past the last coordinate nothing is taken.
  EXPECT_TRUE(generator.setAttributeContainerValue("Mode", OvField(static_cast<int32_t>(G::eEyeLinear)), 3));
  // Index 3 is eQ, the last coordinate, so this is the highest index that is accepted.
  EXPECT_EQ(generator.getMode(3), G::eEyeLinear);
  EXPECT_TRUE(generator.setAttributeContainerValue("GenerationEnabled", OvField(true), 2));
  EXPECT_TRUE(generator.isCoordinateGenerationEnabled(2));
  // Snapshot for the three refused writes that follow: two at index 4, one past the end, and one
  // giving the enumerator's name as a string where its integer is expected.
  const G before(generator);
  EXPECT_FALSE(generator.setAttributeContainerValue("Mode", OvField(static_cast<int32_t>(G::eEyeLinear)), 4));
  EXPECT_FALSE(generator.setAttributeContainerValue("GenerationEnabled", OvField(true), 4));
  EXPECT_FALSE(generator.setAttributeContainerValue("Mode", OvField(std::string("eEyeLinear")), 0));
  EXPECT_TRUE(generator == before);
  EXPECT_EQ(generator.getAttributeContainerValue("Mode", 1).toInt(), G::eSphereMap);

  // "States" takes each stage only at its own index, called (index, element).
  T transformer;
  // One element is set by hand so that this matrix can be recognised again in the unit state.
  OvMat4<float> matrix;
  matrix(0, 3) = 2.5f;
  transformer.setMatrix(matrix);
  ASSERT_TRUE(unit.state->setAttributeContainerValue("States", OvField(static_cast<OvObject*>(&transformer)), 2));
  // The unit takes over the value but keeps its own transformer at another address, so the local
  // one stays owned by this test.
  EXPECT_TRUE(unit.state->getTextureTransformer().getMatrix() == matrix);
  EXPECT_NE(&unit.state->getTextureTransformer(), &transformer);

  B blender;
  blender.setColorOperation(B::eDot3);
  G otherGenerator;
  otherGenerator.setMode(G::eObjectLinear, 0);
  OvBlendFunction notAStage;
  struct OvRefusedCase
  {
    const char* name;
    OvField element;
    unsigned index;
  };
  // The stage order is blender 0, generator 1, transformer 2. The cases cover a right class at a
  // wrong index, a wrong class, a null object, an empty field and index 3, one past the end.
  const OvRefusedCase refused[] = {
      {"a blender at the transformer's index", OvField(static_cast<OvObject*>(&blender)), 2},
      {"a generator at the blender's index", OvField(static_cast<OvObject*>(&otherGenerator)), 0},
      {"a transformer at the generator's index", OvField(static_cast<OvObject*>(&transformer)), 1},
      {"another graphics class", OvField(static_cast<OvObject*>(&notAStage)), 0},
      {"no object", OvField(static_cast<OvObject*>(nullptr)), 1},
      {"an empty field", OvField(), 0},
      {"an index past the stages", OvField(static_cast<OvObject*>(&blender)), 3},
  };
  for (const OvRefusedCase& c : refused) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case: a refused write must leave the version as it was, not just the
    // contents.
    const uint32_t version = unit.state->getVersion();
    EXPECT_FALSE(unit.state->setAttributeContainerValue("States", c.element, c.index));
    EXPECT_EQ(unit.state->getVersion(), version);
    // Stages 0 and 1 must still equal defaults and stage 2 must still hold the matrix written
    // earlier. This is why the blender is only stored after the loop.
    EXPECT_TRUE(unit.state->getTextureBlender() == B());
    EXPECT_TRUE(unit.state->getTextureCoordinateGenerator() == G());
    EXPECT_TRUE(unit.state->getTextureTransformer().getMatrix() == matrix);
  }

  // The same blender that was refused at indices 2 and 3 is accepted at 0, so the index alone made
  // the difference.
  ASSERT_TRUE(unit.state->setAttributeContainerValue("States", OvField(static_cast<OvObject*>(&blender)), 0));
  EXPECT_EQ(unit.state->getTextureBlender().getColorOperation(), B::eDot3);
  // Reading an element gives a pointer to the unit's own blender, not to a copy.
  EXPECT_EQ(unit.state->getAttributeContainerValue("States", 0).toOvObject(),
            static_cast<const OvObject*>(&unit.state->getTextureBlender()));
}

// Writes single-valued attributes by name, then calls clone through its method entry and checks
// that the written values arrive in the copy.
TEST(OvTextureUnitRegistrationBlockTest, AttributesReachTheStateAndCloneReachesTheOverride)
{
  OvNamedUnitState unit;
  ASSERT_NE(unit.state, nullptr);
  // "States" is left out because, as a container, it is expected to be transient.
  for (const char* name : {"BlenderActivation", "TransformerActivation", "CoordinateGeneratorActivation", "Texture",
                           "TextureSemantic", "TextureChannel", "FixedPipeActivation"}) {
    SCOPED_TRACE(name);
    const OvFoundation::OvAttributeInterface* attribute = unit.state->getAttribute(name);
    ASSERT_NE(attribute, nullptr);
    EXPECT_FALSE(attribute->isReadOnly());
    EXPECT_FALSE(attribute->isWriteOnly());
    EXPECT_FALSE(attribute->isTransient());
  }
  EXPECT_TRUE(
      unit.state->setAttributeValue("TransformerActivation", OvField(static_cast<int32_t>(OvFoundation::eEnabled))));
  EXPECT_EQ(unit.state->getTextureTransformerActivation(), OvFoundation::eEnabled);
  EXPECT_TRUE(unit.state->setAttributeValue("TextureChannel", OvField(3)));
  EXPECT_EQ(unit.state->getTextureChannel(), 3);

  // Found on the class descriptor and invoked on the held unit; the result comes back as an object
  // field that has to be cast to the unit type.
  const OvFoundation::OvMethod* clone = U::getType().getMethod("clone");
  ASSERT_NE(clone, nullptr);
  OvField copy;
  ASSERT_TRUE(clone->invoke(unit.state, copy));
  U* copied = U::cast(copy.toOvObject());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, unit.state);
  EXPECT_EQ(&copied->getObjectType(), &U::getType());
  // Both values were set through attributes above, so a clone that merely built a default unit
  // would have to match them by chance.
  EXPECT_EQ(copied->getTextureChannel(), 3);
  EXPECT_EQ(copied->getTextureTransformerActivation(), OvFoundation::eEnabled);
  // The clone is a separate object on which this test took no reference, so it is destroyed
  // directly.
  copied->destroy(true);

  B blender;
  EXPECT_TRUE(blender.setAttributeValue("ColorOperation", OvField(static_cast<int32_t>(B::eAdd))));
  EXPECT_EQ(blender.getColorOperation(), B::eAdd);
  // These components are exact in binary floating point, so comparing the colors with == needs no
  // tolerance.
  EXPECT_TRUE(blender.setAttributeValue("ConstantColor", OvField(OvColor(0.5f, 0.25f, 1.0f, 1.0f))));
  EXPECT_TRUE(blender.getConstantColor() == OvColor(0.5f, 0.25f, 1.0f, 1.0f));
}

} // namespace
