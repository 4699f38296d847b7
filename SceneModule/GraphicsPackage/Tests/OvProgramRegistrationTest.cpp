/*
 * Checks what the program classes publish to the reflection. A table gives each class its base,
 * constructors, methods and attributes, and a parameterized test holds the registered class
 * against its row. The other tests work through the published interface, creating objects by type
 * and reading, setting or invoking by name, to cover behaviour the table cannot express: which
 * classes refuse creation, which attributes refuse replacement and when a call fails without
 * touching its result. Adding, renaming or retyping a published member means changing its row as
 * well.
 */
#include "GraphicsPackage/OvAutoAttribute.h"
#include "GraphicsPackage/OvAutoParameter.h"
#include "GraphicsPackage/OvAutoParameterSet.h"
#include "GraphicsPackage/OvMetaProgram.h"
#include "GraphicsPackage/OvProgram.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvProgramParameter.h"
#include "GraphicsPackage/OvProgramSourceManager.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/OvStructParameter.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

namespace {

// One entry for each class. The flag is false for the two classes that cannot be created,
// OvProgramLabelManager and OvProgramParameter. An attribute row names the attribute and then the
// methods that read, set and edit it; containers go on with those that count, insert and remove. A
// nullptr in the setter's place means that the value cannot be replaced, as with Defines,
// Attributes and the Parameters of OvProgramParameterSet. Storing addresses of typeid results is
// sound because type_info objects live until the program ends.
const std::vector<OvClassRows> gProgramRows = {
    {"OvAutoAttribute", "OvProgramParameter", 0, true, {}, {}, {}},
    {"OvAutoParameter", "OvProgramParameter", 1, true, {}, {}, {}},
    {"OvAutoParameterSet",
     "OvDynamicObject",
     0,
     true,
     {constructor({}, typeid(OvAutoParameterSet*)),
      method("getDefineObject", {}, typeid(const OvFoundation::OvDynamicObject*)),
      method("clone", {}, typeid(OvAutoParameterSet*))},
     {},
     {{"Defines", "getDefineObject", nullptr}}},
    {"OvMetaProgram",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvMetaProgram*), "create"),
      constructor({&typeid(OvProgramLabelState*)}, typeid(OvMetaProgram*), "create"),
      method("getAttributeParameter", {&typeid(unsigned int)}, typeid(const OvAutoAttribute*)),
      method("editAttributeParameter", {&typeid(unsigned int)}, typeid(OvAutoAttribute*)),
      method("getNbAttributeParameters", {}, typeid(unsigned int)),
      method("insertAttributeParameter", {&typeid(OvAutoAttribute*), &typeid(unsigned int)}, typeid(bool)),
      method("removeAttributeParameter", {&typeid(unsigned int), &typeid(bool)}, typeid(OvAutoAttribute*)),
      method("getLabel", {}, typeid(std::string)),
      method("setVertexProgram", {&typeid(OvProgram*)}),
      method("getVertexProgram", {}, typeid(const OvProgram*)),
      method("editVertexProgram", {}, typeid(OvProgram*)),
      method("setFragmentProgram", {&typeid(OvProgram*)}),
      method("getFragmentProgram", {}, typeid(const OvProgram*)),
      method("editFragmentProgram", {}, typeid(OvProgram*)),
      method("setGeometryProgram", {&typeid(OvProgram*)}),
      method("getGeometryProgram", {}, typeid(const OvProgram*)),
      method("editGeometryProgram", {}, typeid(OvProgram*)),
      method("getParameter", {}, typeid(const OvStructParameter*)),
      method("setParameter", {&typeid(OvStructParameter*)}),
      method("setAutoDefineString", {&typeid(std::string)}),
      method("getAutoDefineString", {}, typeid(std::string))},
     {},
     {{"VertexProgram", "getVertexProgram", "setVertexProgram", "editVertexProgram"},
      {"FragmentProgram", "getFragmentProgram", "setFragmentProgram", "editFragmentProgram"},
      {"GeometryProgram", "getGeometryProgram", "setGeometryProgram", "editGeometryProgram"},
      {"Parameters", "getParameter", "setParameter"},
      {"Attributes", "getAttributeParameter", nullptr, "editAttributeParameter", "getNbAttributeParameters",
       "insertAttributeParameter", "removeAttributeParameter"}}},
    {"OvProgram",
     "OvGraphicsObject",
     1,
     true,
     {constructor({&typeid(OvProgramType), &typeid(OvMetaProgram*)}, typeid(OvProgram*), "create")},
     {},
     {}},
    {"OvProgramLabelManager", "OvObject", 0, false, {}, {}, {}},
    {"OvProgramLabelState",
     "OvGraphicsObject",
     0,
     true,
     {constructor({}, typeid(OvProgramLabelState*), "create"),
      constructor({&typeid(std::string), &typeid(std::string), &typeid(int)}, typeid(OvProgramLabelState*), "create"),
      constructor({&typeid(OvFoundation::OvURL), &typeid(OvFoundation::OvURL), &typeid(int)},
                  typeid(OvProgramLabelState*), "create"),
      method("getDefineParameter", {&typeid(unsigned int)}, typeid(const OvAutoParameter*)),
      method("editDefineParameter", {&typeid(unsigned int)}, typeid(OvAutoParameter*)),
      method("getNbDefineParameters", {}, typeid(unsigned int)),
      method("insertDefineParameter", {&typeid(OvAutoParameter*), &typeid(unsigned int)}, typeid(bool)),
      method("removeDefineParameter", {&typeid(unsigned int), &typeid(bool)}, typeid(OvAutoParameter*)),
      method("setLabel", {&typeid(std::string)}), method("getLabel", {}, typeid(std::string))},
     {},
     {{"Label", "getLabel", "setLabel"},
      {"Defines", "getDefineParameter", nullptr, "editDefineParameter", "getNbDefineParameters",
       "insertDefineParameter", "removeDefineParameter"}}},
    {"OvProgramParameter",
     "OvGraphicsObject",
     0,
     false,
     {method("setParameterName", {&typeid(std::string)}), method("getParameterName", {}, typeid(std::string))},
     {},
     {{"Name", "getParameterName", "setParameterName"}}},
    {"OvProgramParameterSet",
     "OvProgramParameter",
     0,
     true,
     {constructor({}, typeid(OvProgramParameterSet*)),
      constructor({&typeid(OvProgramParameterSet)}, typeid(OvProgramParameterSet*)),
      method("insertParameter", {&typeid(OvProgramParameter*), &typeid(unsigned int)}, typeid(bool)),
      method("removeParameter", {&typeid(unsigned int), &typeid(bool)}, typeid(OvProgramParameter*)),
      method("getParameter", {&typeid(unsigned int)}, typeid(const OvProgramParameter*)),
      method("editParameter", {&typeid(unsigned int)}, typeid(OvProgramParameter*)),
      method("getNbParameters", {}, typeid(unsigned int))},
     {},
     {{"Parameters", "getParameter", nullptr, "editParameter", "getNbParameters", "insertParameter",
       "removeParameter"}}},
    {"OvProgramState",
     "OvGraphicsObject",
     2,
     true,
     {constructor({}, typeid(OvProgramState*), "create"),
      method("getNbProgramLabelState", {}, typeid(unsigned int)),
      method("insertProgramLabelState", {&typeid(OvProgramLabelState*), &typeid(unsigned int)}, typeid(bool)),
      method("removeProgramLabelStateByIndex", {&typeid(unsigned int), &typeid(bool)}, typeid(OvProgramLabelState*)),
      method("removeAllProgramProgramLabelStates", {&typeid(bool)}, typeid(std::vector<OvProgramLabelState*>)),
      method("setProgramLabelStateByIndex", {&typeid(OvProgramLabelState*), &typeid(unsigned int)},
             typeid(OvProgramLabelState*)),
      method("getProgramLabelStateByIndex", {&typeid(unsigned int)}, typeid(const OvProgramLabelState*)),
      method("editProgramLabelStateByIndex", {&typeid(unsigned int)}, typeid(OvProgramLabelState*)),
      method("addProgramsAsString", {&typeid(std::string), &typeid(std::string), &typeid(int)}, typeid(bool)),
      method("addProgramsAsURL", {&typeid(OvFoundation::OvURL), &typeid(OvFoundation::OvURL), &typeid(int)},
             typeid(bool)),
      method("addOrReplaceProgramsAsString", {&typeid(std::string), &typeid(std::string), &typeid(int)}, typeid(bool)),
      method("addOrReplaceProgramsAsURL", {&typeid(OvFoundation::OvURL), &typeid(OvFoundation::OvURL), &typeid(int)},
             typeid(bool)),
      method("setProgramAsString", {&typeid(OvProgramType), &typeid(std::string), &typeid(int)}),
      method("setProgramAsURL", {&typeid(OvProgramType), &typeid(OvFoundation::OvURL), &typeid(int)}),
      method("setProgramLabelState", {&typeid(OvProgramLabelState*)}, typeid(bool)),
      method("getProgramLabelStateById", {&typeid(int), &typeid(bool)}, typeid(const OvProgramLabelState*)),
      method("editProgramLabelStateById", {&typeid(int), &typeid(bool)}, typeid(OvProgramLabelState*)),
      method("removeProgramLabelStateById", {&typeid(int)}, typeid(bool)),
      method("getParent", {}, typeid(const OvProgramState*)),
      method("setParent", {&typeid(OvProgramState*)}),
      method("inherits", {&typeid(const OvProgramState*)}, typeid(bool))},
     {},
     {{"Parent", "getParent", "setParent"},
      {"ProgramLabelState", "getProgramLabelStateByIndex", "setProgramLabelStateByIndex",
       "editProgramLabelStateByIndex", "getNbProgramLabelState", "insertProgramLabelState",
       "removeProgramLabelStateByIndex"}}},
    {"OvStructParameter",
     "OvProgramParameterSet",
     0,
     true,
     {constructor({}, typeid(OvStructParameter*)),
      constructor({&typeid(OvStructParameter)}, typeid(OvStructParameter*))},
     {},
     {}}};

// Carries one class entry into the test and keeps no state of its own.
class OvProgramRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

// Runs once for each class, so a mismatch in one class does not hide the results of the others.
TEST_P(OvProgramRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

// classRowsName supplies the name of each instance, so a failure can be told apart by its class
// entry.
INSTANTIATE_TEST_SUITE_P(Programs, OvProgramRegistrationTest, ::testing::ValuesIn(gProgramRows), classRowsName);

TEST(OvProgramRegistrationBlockTest, BuiltInLabelsComeInOrder)
{
  const OvProgramLabelManager* labels = OvProgramLabelManager::get();
  ASSERT_NE(labels, nullptr);
  // The position in this array is the expected id, so the order matters: Default is 0 and
  // LinearDepth is 3. The loop checks both directions, from name to id and from id to name.
  const char* const names[] = {"Default", "Shadow", "Particle", "LinearDepth"};
  for (int id = 0; id < 4; ++id) {
    SCOPED_TRACE(names[id]);
    EXPECT_EQ(labels->getId(names[id]), id);
    EXPECT_EQ(labels->getLabel(id), names[id]);
  }
}

TEST(OvProgramRegistrationBlockTest, ManagersAndAbstractParametersAreNotCreatedByName)
{
  // Both types are known to the registry, so the lookup succeeds; it is the creation that answers
  // null. A caller that creates by type has to check the result even when the type exists.
  for (const char* name : {"OvProgramParameter", "OvProgramLabelManager"}) {
    SCOPED_TRACE(name);
    const OvType* type = OvType::getType(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(OvObject::create(*type), nullptr);
  }
  // Unlike the label manager, the source manager has no registered type at all and is reached only
  // through its own get.
  EXPECT_EQ(OvType::getType("OvProgramSourceManager"), nullptr);
  // The address is kept so that it can be compared after initializeClass runs again. Replacing the
  // manager there would leave references obtained earlier pointing at the old one.
  OvProgramSourceManager* sources = &OvProgramSourceManager::get();
  OvProgramSourceManager::initializeClass();
  EXPECT_EQ(&OvProgramSourceManager::get(), sources) << "a second start keeps the one manager";

  // These can be created from their type alone, even OvProgram, whose only constructor in the
  // table takes arguments.
  for (const char* name : {"OvMetaProgram", "OvProgramLabelState", "OvProgramState", "OvProgram"}) {
    SCOPED_TRACE(name);
    OvObject* made = OvObject::create(*OvType::getType(name));
    ASSERT_NE(made, nullptr);
    // The object must report exactly the type asked for, not one of its bases.
    EXPECT_EQ(made->getObjectType().getName(), name);
    made->destroy();
  }
  // The table publishes these two as removeAllProgramProgramLabelStates and
  // getNbProgramLabelState. Lookup goes by exact spelling, so the more regular names have to stay
  // unknown, and correcting a published name would break callers that use it.
  EXPECT_EQ(OvProgramState::getType().getMethod("removeAllProgramLabelStates"), nullptr);
  EXPECT_EQ(OvProgramState::getType().getMethod("getNbProgramLabelStates"), nullptr);
}

TEST(OvProgramRegistrationBlockTest, ContainersWithoutSetterInsertButNeverReplace)
{
  OvProgramParameterSet* set = static_cast<OvProgramParameterSet*>(OvObject::create(OvProgramParameterSet::getType()));
  ASSERT_NE(set, nullptr);
  OvObject* first = OvObject::create(OvAutoParameter::getType());
  ASSERT_NE(first, nullptr);
  // The name is set before the insert because a parameter set sorts its entries by name and
  // refuses a name it already holds.
  ASSERT_TRUE(first->setAttributeValue("Name", OvField(std::string("first"))));
  ASSERT_TRUE(set->addAttributeContainerValue("Parameters", OvField(first), 0));
  EXPECT_EQ(set->getAttributeContainerNbValues("Parameters"), 1u);
  OvObject* second = OvObject::create(OvAutoParameter::getType());
  // Index 0 is valid and the value has a fitting type, so what makes this fail is the missing
  // setter. Adding works because it goes through insertParameter.
  EXPECT_FALSE(set->setAttributeContainerValue("Parameters", OvField(second), 0));
  // The cast brings both sides to the same pointer type. Together with the name read below, it
  // shows that the refused call neither swapped the entry nor altered it.
  EXPECT_EQ(static_cast<const OvObject*>(set->getParameter(0u)), first);
  OvField named;
  ASSERT_TRUE(set->getParameter(0u)->getAttributeValue("Name", named));
  EXPECT_EQ(named, OvField(std::string("first")));
  // The refused object still belongs to the test, while the first one is left to the set that
  // accepted it.
  second->destroy();
  set->destroy();

  OvAutoParameterSet* defines = static_cast<OvAutoParameterSet*>(OvObject::create(OvAutoParameterSet::getType()));
  ASSERT_NE(defines, nullptr);
  // Kept for a second comparison at the end, after the attempt to replace the value.
  const OvField before = defines->getAttributeValue("Defines");
  // Read as the set's own define object, which the reflection hands out unchangeable.
  bool isObject = false;
  // Two null pointers would also compare equal, so the flag and the null check below are needed to
  // show that a real object was read. The call fills the flag, which is why it is tested
  // afterwards.
  EXPECT_EQ(before.toOvObject(&isObject), static_cast<const OvObject*>(defines->getDefineObject()));
  EXPECT_TRUE(isObject);
  EXPECT_NE(defines->getDefineObject(), nullptr);
  // The published value type is the getter's return type, pointer to const included, and has to
  // match the table.
  EXPECT_EQ(OvAutoParameterSet::getType().getAttribute("Defines")->getValueRTTIType(),
            typeid(const OvFoundation::OvDynamicObject*));
  // There is no setter, so even a null object is refused and a second read gives the same value as
  // before.
  EXPECT_FALSE(defines->setAttributeValue("Defines", OvField(static_cast<OvObject*>(nullptr))));
  EXPECT_EQ(defines->getAttributeValue("Defines"), before);
  defines->destroy();
}

// A meta program made by name has no label state: "getLabel" fails there and keeps the result
// field, and answers the label state's label once the meta program has one.
TEST(OvProgramRegistrationBlockTest, TheMetaProgramLabelNeedsALabelState)
{
  // Looked up once and invoked on two objects, so the different outcomes come from the objects and
  // not from the lookup.
  const OvFoundation::OvMethod* getLabel = OvMetaProgram::getType().getMethod("getLabel");
  ASSERT_NE(getLabel, nullptr);
  OvObject* made = OvObject::create("OvMetaProgram");
  ASSERT_NE(made, nullptr);
  // Filled beforehand: a failing call that cleared or overwrote the field would be caught by the
  // two checks after it.
  OvField label(std::string("kept"));
  EXPECT_FALSE(getLabel->invoke(made, label));
  ASSERT_TRUE(label.isOfType<std::string>());
  EXPECT_EQ(label.getValue<std::string>(), "kept");
  made->destroy();

  OvProgramLabelState* state = OvProgramLabelState::create("void main() {}", "void main() {}", 0);
  // The test's own reference keeps the label state alive beyond the meta program that uses it.
  state->addReference();
  state->setLabel("OvLabelledByItsState");
  OvMetaProgram* labelled = OvMetaProgram::create(state);
  // Reuses the field that still holds "kept", so success also shows that an earlier value is
  // replaced.
  ASSERT_TRUE(getLabel->invoke(labelled, label));
  ASSERT_TRUE(label.isOfType<std::string>());
  EXPECT_EQ(label.getValue<std::string>(), "OvLabelledByItsState");
  // The meta program goes first, while the label state it was made from still exists. Only then
  // does the test give up its reference and destroy the state.
  labelled->destroy();
  state->removeReference();
  state->destroy(true);
}

} // namespace
