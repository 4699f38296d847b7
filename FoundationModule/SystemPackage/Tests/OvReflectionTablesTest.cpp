#include "AnimationPackage/OvAnimationManager.h"
#include "AnimationPackage/OvController.h"
#include "AnimationPackage/OvSequence.h"
#include "AnimationPackage/OvTimeSource.h"
#include "FieldPackage/OvField.h"
#include "StreamPackage/OvFieldSet.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvApplicationSetting.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSignal2.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvCodec.h"
#include "SystemPackage/OvCounter.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvTask.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

// What the foundation classes publish to scripts, editors and the object streams once the
// library has started: their tables, checked row by row, and a few calls by name showing
// that each name reaches the function it stands for.

using namespace OvFoundation;

namespace {

// ---------------------------------------------------------------------------------------
// Expected tables.

struct OvSignature
{
  const std::type_info* result;
  std::vector<const std::type_info*> parameters;
};

template <typename R, typename... A> OvSignature signature()
{
  return {&typeid(R), {&typeid(A)...}};
}

enum OvMemberKind
{
  eConstructor,
  eMethod,
  eStaticMethod
};

struct OvMemberRow
{
  OvMemberKind kind;
  std::string name;
  OvSignature signature;
  // The reflected classes behind the result, then behind each parameter, by type name; ""
  // where the value is no reflected class. Empty when none is.
  std::vector<std::string> classes;
};

struct OvAttributeRow
{
  std::string name;
  OvAttributeInterface::OvAttributeType kind;
  const std::type_info* value;
  bool readOnly;
  // Method names, "" for none; the last three exist for containers only.
  std::string getter;
  std::string setter;
  std::string editor;
  std::string counter;
  std::string adder;
  std::string remover;
};

struct OvClassRow
{
  std::string name;
  std::string parent;
  int version;
  bool hasFactory;
  std::vector<OvMemberRow> members;
  std::vector<OvAttributeRow> attributes;
};

const OvAttributeInterface::OvAttributeType cSingle = OvAttributeInterface::eSingleAttribute;
const OvAttributeInterface::OvAttributeType cContainer = OvAttributeInterface::eContainerAttribute;

std::vector<OvMemberRow> withPropertyMethods(const OvMemberRow& constructor)
{
  return {
      constructor,
      {eMethod, "hasProperty", signature<bool, std::string>(), {}},
      {eMethod, "setPropertyValue", signature<void, std::string, OvField>(), {}},
      {eMethod, "getPropertyValue", signature<OvField, std::string>(), {}},
  };
}

std::vector<OvClassRow> classesWithTables()
{
  typedef OvSequence::OvMode OvMode;
  typedef std::vector<OvController*> OvControllers;
  return {
      {"OvSequence",
       "OvObject",
       0,
       true,
       {
           {eConstructor, "OvSequence", signature<OvSequence*, OvMode, float>(), {"OvSequence", "", ""}},
           {eMethod, "isEnabled", signature<bool>(), {}},
           {eMethod, "isPaused", signature<bool>(), {}},
           {eMethod, "getMode", signature<OvMode>(), {}},
           {eMethod, "setMode", signature<void, OvMode>(), {}},
           {eMethod, "getDuration", signature<float>(), {}},
           {eMethod, "setDuration", signature<void, float>(), {}},
           {eMethod, "getNbControllers", signature<unsigned int>(), {}},
           {eMethod, "getController", signature<const OvController*, unsigned int>(), {"OvController", ""}},
           {eMethod, "editController", signature<OvController*, unsigned int>(), {"OvController", ""}},
           {eMethod, "setController", signature<void, OvController*, unsigned int>(), {"", "OvController", ""}},
           {eMethod, "insertController", signature<void, OvController*, unsigned int>(), {"", "OvController", ""}},
           {eMethod, "insertControllers", signature<void, OvControllers, unsigned int>(), {}},
           {eMethod, "removeController", signature<OvController*, unsigned int, bool>(), {"OvController", "", ""}},
       },
       {
           {"Enabled", cSingle, &typeid(bool), true, "isEnabled", "", "", "", "", ""},
           {"Paused", cSingle, &typeid(bool), true, "isPaused", "", "", "", "", ""},
           {"Mode", cSingle, &typeid(OvMode), false, "getMode", "setMode", "", "", "", ""},
           {"Duration", cSingle, &typeid(float), false, "getDuration", "setDuration", "", "", "", ""},
           {"Controllers", cContainer, &typeid(OvController*), false, "getController", "setController",
            "editController", "getNbControllers", "insertController", "removeController"},
       }},
      {"OvController",
       "OvObject",
       0,
       false,
       {
           {eMethod, "getTimeRange", signature<OvVec2f>(), {}},
           {eMethod, "setTimeRange", signature<bool, OvVec2f>(), {}},
           {eMethod, "setIsEnabled", signature<void, bool>(), {}},
           {eMethod, "isEnabled", signature<bool>(), {}},
       },
       {
           {"Enabled", cSingle, &typeid(bool), false, "isEnabled", "setIsEnabled", "", "", "", ""},
           {"TimeRange", cSingle, &typeid(OvVec2f), false, "getTimeRange", "setTimeRange", "", "", "", ""},
       }},
      {"OvDynamicObject",
       "OvObject",
       1,
       true,
       {
           {eConstructor, "create", signature<OvDynamicObject*>(), {"OvDynamicObject"}},
           {eMethod, "getName", signature<std::string>(), {}},
           {eMethod, "setName", signature<void, std::string>(), {}},
           {eMethod, "hasNameAttribute", signature<bool>(), {}},
           {eMethod, "isDynamicAttribute", signature<bool, std::string>(), {}},
           {eMethod, "hasAttribute", signature<bool, std::string>(), {}},
           {eStaticMethod, "getDebugInt", signature<int>(), {}},
           {eStaticMethod, "setDebugInt", signature<void, int>(), {}},
       },
       {
           {"Name", cSingle, &typeid(std::string), false, "getName", "setName", "", "", "", ""},
       }},
      {"OvAnimationManager",
       "OvObject",
       0,
       false,
       {
           {eMethod, "start", signature<void>(), {}},
           {eMethod, "pause", signature<void>(), {}},
           {eMethod, "stop", signature<void>(), {}},
           {eMethod, "update", signature<void>(), {}},
       },
       {}},
      {"OvApplicationSettingsManager",
       "OvObject",
       0,
       false,
       {
           {eStaticMethod, "getSetting", signature<OvApplicationSetting, std::string>(), {}},
           {eStaticMethod, "addOrUpdateSetting", signature<void, std::string, int>(), {}},
           {eStaticMethod, "resetApplicationSettings", signature<void>(), {}},
           {eStaticMethod, "setAppName", signature<void, std::string>(), {}},
           {eStaticMethod, "getAppName", signature<std::string>(), {}},
       },
       {}},
      {"OvFieldSet",
       "OvObject",
       0,
       true,
       {
           {eConstructor, "OvFieldSet", signature<OvFieldSet*>(), {"OvFieldSet"}},
           {eConstructor, "OvFieldSet", signature<OvFieldSet*, OvFieldSet>(), {"OvFieldSet", "OvFieldSet"}},
       },
       {}},
      // One constructor named after the class, which is also the type's factory. The IO
      // manager adds the property functions of the two attribute classes for scripts.
      {"OvEventHandler",
       "OvObject",
       0,
       true,
       {{eConstructor, "OvEventHandler", signature<OvObject*>(), {"OvObject"}}},
       {}},
      {"OvLoadAttribute",
       "OvObject",
       0,
       true,
       withPropertyMethods({eConstructor, "OvLoadAttribute", signature<OvObject*>(), {"OvObject"}}),
       {}},
      {"OvSaveAttribute",
       "OvObject",
       0,
       true,
       withPropertyMethods({eConstructor, "OvSaveAttribute", signature<OvObject*>(), {"OvObject"}}),
       {}},
  };
}

// Classes that publish their type and nothing else.
std::vector<OvClassRow> classesWithTypeOnly()
{
  return {
      {"OvComponent", "OvDynamicObject", 0, true, {}, {}},
      {"OvError", "OvException", 0, false, {}, {}},
      {"OvCodec", "OvDynamicObject", 0, false, {}, {}},
      {"OvCounter", "OvObject", 0, false, {}, {}},
      {"OvPerformanceCounters", "OvObject", 0, false, {}, {}},
      {"OvPlugin", "OvObject", 0, false, {}, {}},
      {"OvTimeProfiler", "OvObject", 0, false, {}, {}},
      {"OvKOCodec", "OvCodec", 0, true, {}, {}},
      {"OvPluginCodec", "OvCodec", 0, true, {}, {}},
      {"OvArchiveBrowserInterface", "OvObject", 0, false, {}, {}},
      {"OvArchiveBrowserManager", "OvObject", 0, false, {}, {}},
      {"OvKOZCodec", "OvCodec", 0, true, {}, {}},
  };
}

// ---------------------------------------------------------------------------------------
// Checks.

std::string describe(const OvClassRow& row, const std::string& member)
{
  return row.name + " " + member;
}

void expectClass(const std::vector<std::string>& classes, std::size_t position, const OvType* actual)
{
  const std::string expected = position < classes.size() ? classes[position] : std::string();
  if (expected.empty()) {
    EXPECT_EQ(actual, nullptr) << "position " << position;
    return;
  }
  ASSERT_NE(actual, nullptr) << "position " << position;
  EXPECT_EQ(actual->getName(), expected) << "position " << position;
  EXPECT_EQ(actual, OvType::getType(expected)) << "position " << position;
}

void expectSignature(const OvMethod& method, const OvMemberRow& row)
{
  const OvSignature& expected = row.signature;
  ASSERT_EQ(method.getNbParameters(), expected.parameters.size());
  EXPECT_TRUE(method.getReturnType() == *expected.result)
      << method.getReturnType().name() << " instead of " << expected.result->name();
  EXPECT_EQ(method.getHasReturn(), *expected.result != typeid(void));
  for (unsigned i = 0; i < expected.parameters.size(); ++i)
    EXPECT_TRUE(method.getParameterType(i) == *expected.parameters[i])
        << "parameter " << i << ": " << method.getParameterType(i).name() << " instead of "
        << expected.parameters[i]->name();
  expectClass(row.classes, 0, method.getReturnOvType());
  for (unsigned i = 0; i < expected.parameters.size(); ++i)
    expectClass(row.classes, i + 1, method.getParameterOvType(i));
}

const OvMethod* findMethod(const OvType& type, const std::string& name)
{
  return name.empty() ? nullptr : type.getMethod(name);
}

void expectAttribute(const OvType& type, const OvAttributeRow& row)
{
  const OvAttributeInterface* attribute = type.getAttribute(row.name);
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(attribute->getType(), row.kind);
  EXPECT_TRUE(attribute->getValueRTTIType() == *row.value)
      << attribute->getValueRTTIType().name() << " instead of " << row.value->name();
  EXPECT_EQ(attribute->isReadOnly(), row.readOnly);
  if (row.kind == cSingle) {
    const OvClassAttribute* single = dynamic_cast<const OvClassAttribute*>(attribute);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getGetterMethod(), findMethod(type, row.getter));
    EXPECT_EQ(single->getSetterMethod(), findMethod(type, row.setter));
    EXPECT_EQ(single->getEditorMethod(), findMethod(type, row.editor));
    return;
  }
  const OvClassAttributeContainer* container = dynamic_cast<const OvClassAttributeContainer*>(attribute);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->getGetterMethod(), findMethod(type, row.getter));
  EXPECT_EQ(container->getSetterMethod(), findMethod(type, row.setter));
  EXPECT_EQ(container->getEditorMethod(), findMethod(type, row.editor));
  EXPECT_EQ(container->getCounterMethod(), findMethod(type, row.counter));
  EXPECT_EQ(container->getAdderMethod(), findMethod(type, row.adder));
  EXPECT_EQ(container->getRemoverMethod(), findMethod(type, row.remover));
}

void expectTables(const OvClassRow& row)
{
  SCOPED_TRACE(row.name);
  const OvType* type = OvType::getType(row.name);
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->getParent(), nullptr);
  EXPECT_EQ(type->getParent()->getName(), row.parent);
  EXPECT_EQ(type->getParent(), OvType::getType(row.parent));
  EXPECT_EQ(type->getVersion(), row.version);
  EXPECT_EQ(type->getObjectFactoryMethod() != nullptr, row.hasFactory);
  if (row.hasFactory && type->isA("OvObject")) {
    OvObject* object = OvObject::create(*type);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(&object->getObjectType(), type);
    object->destroy();
  }

  // Constructors keep their push order and may share a name.
  std::vector<const OvMemberRow*> constructors;
  std::map<std::string, const OvMemberRow*> methods;
  std::map<std::string, const OvMemberRow*> staticMethods;
  for (const OvMemberRow& member : row.members) {
    if (member.kind == eConstructor)
      constructors.push_back(&member);
    else
      (member.kind == eMethod ? methods : staticMethods)[member.name] = &member;
  }

  OvType::OvNamedMethodVector published;
  type->getConstructors(published);
  ASSERT_EQ(published.size(), constructors.size());
  for (std::size_t i = 0; i < constructors.size(); ++i) {
    SCOPED_TRACE(describe(row, "constructor " + std::to_string(i)));
    EXPECT_EQ(published[i].first, constructors[i]->name);
    ASSERT_NE(published[i].second, nullptr);
    expectSignature(*published[i].second, *constructors[i]);
  }

  published.clear();
  type->getAllMethods(published, false);
  EXPECT_EQ(published.size(), methods.size());
  for (const auto& entry : published)
    EXPECT_EQ(methods.count(entry.first), 1u) << describe(row, "publishes the method " + entry.first);
  for (const auto& entry : methods) {
    SCOPED_TRACE(describe(row, "method " + entry.first));
    const OvMethod* method = type->getMethod(entry.first);
    ASSERT_NE(method, nullptr);
    expectSignature(*method, *entry.second);
  }

  published.clear();
  type->getAllStaticMethods(published, false);
  EXPECT_EQ(published.size(), staticMethods.size());
  for (const auto& entry : published)
    EXPECT_EQ(staticMethods.count(entry.first), 1u) << describe(row, "publishes the static method " + entry.first);
  for (const auto& entry : staticMethods) {
    SCOPED_TRACE(describe(row, "static method " + entry.first));
    const OvMethod* method = type->getStaticMethod(entry.first);
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(type->getMethod(entry.first), nullptr) << "a static function is no member method";
    expectSignature(*method, *entry.second);
  }

  EXPECT_EQ(type->getNbAttributes(), row.attributes.size());
  for (const OvAttributeRow& attribute : row.attributes) {
    SCOPED_TRACE(describe(row, "attribute " + attribute.name));
    expectAttribute(*type, attribute);
  }

  // No foundation class names its enumerations through its type: the sequence modes are a
  // field type of the field manager.
  EXPECT_EQ(type->getNbEnums(), 0u);
}

// ---------------------------------------------------------------------------------------
// Fixture and helpers.

class OvReflectionTablesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The library's own start-up, so that the test holds whatever ran before it in the
    // process; the banner is not this test's concern.
    testing::internal::CaptureStdout();
    OvFoundationLibrary::initialize();
    testing::internal::GetCapturedStdout();
    // The counters' type is made by the first counter that asks for it.
    OvCounter::getType();
  }

  void TearDown() override { OvFoundationLibrary::finalize(); }

  static const OvType& type(const char* name)
  {
    const OvType* found = OvType::getType(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // Calls a static function by name; false when it is missing or refuses the call.
  static bool invokeStatic(const char* typeName, const std::string& name, OvField& result,
                           const std::vector<OvField>& arguments = {})
  {
    const OvMethod* method = type(typeName).getStaticMethod(name);
    return method != nullptr && method->invoke(nullptr, result, arguments);
  }

  static const OvMethod* constructor(const char* typeName, unsigned nbParameters)
  {
    OvType::OvNamedMethodVector constructors;
    type(typeName).getConstructors(constructors);
    for (const auto& entry : constructors)
      if (entry.second->getNbParameters() == nbParameters)
        return entry.second;
    return nullptr;
  }
};

// A controller with a time range of its own, to show that the published virtual functions
// reach the override.
class OvRangeController : public OvController
{
public:
  void update(float /*time*/) override {}
  OvVec2<float> getTimeRange() const override { return mRange; }
  bool setTimeRange(const OvVec2<float>& range) override
  {
    mRange = range;
    return true;
  }

  OvVec2<float> mRange{2.0f, 4.0f};
};

// A dynamic object whose name comes from elsewhere, for the same reason.
class OvRenamedObject : public OvDynamicObject
{
public:
  const std::string& getName() const override { return mAlias; }
  void setName(const std::string& name) override { mAlias = "alias of " + name; }

  std::string mAlias = "alias";
};

class OvCountingClock : public OvTimeSource
{
public:
  double getTime() const override
  {
    ++mNbCalls;
    return 1.0;
  }

  mutable int mNbCalls = 0;
};

// A codec that loads and saves nothing: enough to reach the signals every codec shares.
class OvSilentCodec : public OvCodec
{
public:
  OvSilentCodec()
    : OvCodec("Silent Codec", true, false, 1)
  {
  }

protected:
  bool internalSave(const OvURL& /*url*/, const std::vector<const OvObject*>& /*objects*/,
                    const OvSaveAttribute& /*attribute*/) override
  {
    return false;
  }
};

class OvProgressReceiver : public OvHasSlots
{
public:
  void onProgress(int id, float value) { mProgress.emplace_back(id, value); }

  std::vector<std::pair<int, float>> mProgress;
};

} // namespace

// ---------------------------------------------------------------------------------------
// Tables.

TEST_F(OvReflectionTablesTest, ClassesWithTablesPublishExactlyTheirRows)
{
  for (const OvClassRow& row : classesWithTables())
    expectTables(row);
}

TEST_F(OvReflectionTablesTest, ClassesWithTypeOnlyPublishNothingElse)
{
  for (const OvClassRow& row : classesWithTypeOnly())
    expectTables(row);
}

TEST_F(OvReflectionTablesTest, ConstructorsWithoutArgumentsMakeObjectsOfTheirClass)
{
  for (const char* name : {"OvDynamicObject", "OvFieldSet", "OvEventHandler", "OvLoadAttribute", "OvSaveAttribute"}) {
    SCOPED_TRACE(name);
    const OvMethod* make = constructor(name, 0);
    ASSERT_NE(make, nullptr);
    OvField result;
    ASSERT_TRUE(make->invoke(nullptr, result));
    OvObject* object = result.toOvObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(&object->getObjectType(), &type(name));
    object->destroy();
  }
}

// ---------------------------------------------------------------------------------------
// Calls by name.

TEST_F(OvReflectionTablesTest, SequenceNamesReachTheSequence)
{
  OvField result;
  ASSERT_TRUE(constructor("OvSequence", 2)->invoke(nullptr, result, {OvField(int32_t(2)), OvField(1.5f)}));
  OvSequence* sequence = OvSequence::cast(result.toOvObject());
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->getMode(), OvSequence::eLoop);
  EXPECT_EQ(sequence->getDuration(), 1.5f);

  // An integer converts to the float parameter; a text does not.
  EXPECT_TRUE(sequence->invoke("setDuration", {OvField(int32_t(3))}));
  ASSERT_TRUE(sequence->invoke("getDuration", result));
  EXPECT_EQ(result.toDouble(), 3.0);
  EXPECT_FALSE(sequence->invoke("setDuration", {OvField(std::string("4"))}));
  EXPECT_EQ(sequence->getDuration(), 3.0f);

  EXPECT_TRUE(sequence->invoke("setMode", {OvField(int32_t(1))}));
  ASSERT_TRUE(sequence->invoke("getMode", result));
  EXPECT_EQ(result.toInt(), 1);
  // The mode travels as the enumeration, which prints by its name.
  EXPECT_EQ(sequence->getAttributeValue("Mode").toString(), "PingPong");

  ASSERT_TRUE(sequence->invoke("isEnabled", result));
  EXPECT_EQ(result.toInt(), 1);
  ASSERT_TRUE(sequence->invoke("isPaused", result));
  EXPECT_EQ(result.toInt(), 0);
  sequence->pause();
  EXPECT_EQ(sequence->getAttributeValue("Paused").toInt(), 1);
  EXPECT_FALSE(sequence->setAttributeValue("Paused", OvField(false)));
  EXPECT_FALSE(sequence->setAttributeValue("Enabled", OvField(false)));
  EXPECT_TRUE(sequence->isEnabled());

  // The controllers, by method and through the container attribute.
  OvRangeController* first = new OvRangeController;
  OvRangeController* second = new OvRangeController;
  EXPECT_TRUE(sequence->invoke("insertController", {OvField(first), OvField(0u)}));
  EXPECT_TRUE(sequence->addAttributeContainerValue("Controllers", OvField(second), ~0u));
  ASSERT_TRUE(sequence->invoke("getNbControllers", result));
  EXPECT_EQ(result.toInt(), 2);
  EXPECT_EQ(sequence->getAttributeContainerNbValues("Controllers"), 2u);
  ASSERT_TRUE(sequence->invoke("getController", result, {OvField(1u)}));
  EXPECT_EQ(result.toOvObject(), second);
  ASSERT_TRUE(sequence->invoke("editController", result, {OvField(0u)}));
  EXPECT_EQ(result.toOvObject(), first);
  EXPECT_EQ(sequence->getAttributeContainerValue("Controllers", 1).toOvObject(), second);

  // Replacing hands nothing back: the replaced controller is the caller's again.
  OvRangeController* third = new OvRangeController;
  EXPECT_TRUE(sequence->invoke("setController", {OvField(third), OvField(0u)}));
  EXPECT_EQ(sequence->getController(0), third);
  first->destroy();

  // The remover hands the controller back when asked not to destroy it.
  const OvField removed = sequence->removeAttributeContainerValue("Controllers", 1);
  EXPECT_EQ(removed.toOvObject(), second);
  ASSERT_TRUE(sequence->invoke("removeController", result, {OvField(0u), OvField(false)}));
  EXPECT_EQ(result.toOvObject(), third);
  EXPECT_EQ(sequence->getNbControllers(), 0u);
  third->destroy();

  std::vector<OvController*> both = {new OvRangeController, second};
  EXPECT_TRUE(sequence->invoke("insertControllers", {OvField(both), OvField(0u)}));
  EXPECT_EQ(sequence->getController(0), both[0]);
  EXPECT_EQ(sequence->getController(1), second);

  // A call on an object of another class fails before anything runs.
  OvObject* other = OvObject::create("OvFieldSet");
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(type("OvSequence").getMethod("getController")->invoke(other, result, {OvField(0u)}));
  other->destroy();

  sequence->destroy();
}

TEST_F(OvReflectionTablesTest, ControllerNamesReachTheOverrides)
{
  OvRangeController* controller = new OvRangeController;
  OvField result;
  ASSERT_TRUE(controller->invoke("getTimeRange", result));
  ASSERT_TRUE(result.isOfType<OvVec2f>());
  EXPECT_EQ(result.getValue<OvVec2f>(), OvVec2f(2.0f, 4.0f));

  ASSERT_TRUE(controller->invoke("setTimeRange", result, {OvField(OvVec2f(1.0f, 5.0f))}));
  EXPECT_EQ(result.toInt(), 1);
  EXPECT_EQ(controller->mRange, OvVec2f(1.0f, 5.0f));
  EXPECT_EQ(controller->getAttributeValue("TimeRange").getValue<OvVec2f>(), OvVec2f(1.0f, 5.0f));

  // A bool parameter takes only a boolean.
  EXPECT_FALSE(controller->invoke("setIsEnabled", {OvField(int32_t(0))}));
  EXPECT_TRUE(controller->isEnabled());
  EXPECT_TRUE(controller->invoke("setIsEnabled", {OvField(false)}));
  EXPECT_FALSE(controller->isEnabled());
  ASSERT_TRUE(controller->invoke("isEnabled", result));
  EXPECT_EQ(result.toInt(), 0);
  EXPECT_TRUE(controller->setAttributeValue("Enabled", OvField(true)));
  EXPECT_TRUE(controller->isEnabled());
  controller->destroy();
}

TEST_F(OvReflectionTablesTest, DynamicObjectNamesReachTheObjectAndTheClass)
{
  OvField result;
  ASSERT_TRUE(constructor("OvDynamicObject", 0)->invoke(nullptr, result));
  OvDynamicObject* object = OvDynamicObject::cast(result.toOvObject());
  ASSERT_NE(object, nullptr);

  EXPECT_TRUE(object->invoke("setName", {OvField(std::string("probe"))}));
  ASSERT_TRUE(object->invoke("getName", result));
  EXPECT_EQ(result.toString(), "probe");
  EXPECT_EQ(object->getAttributeValue("Name").toString(), "probe");
  ASSERT_TRUE(object->invoke("hasNameAttribute", result));
  EXPECT_EQ(result.toInt(), 1);

  ASSERT_TRUE(object->addAttribute(false, "Weight", OvField(int32_t(7)), false, false));
  for (const char* name : {"Weight", "Name"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(object->invoke("hasAttribute", result, {OvField(std::string(name))}));
    EXPECT_EQ(result.toInt(), 1);
    ASSERT_TRUE(object->invoke("isDynamicAttribute", result, {OvField(std::string(name))}));
    EXPECT_EQ(result.toInt(), std::string(name) == "Weight" ? 1 : 0);
  }
  ASSERT_TRUE(object->invoke("hasAttribute", result, {OvField(std::string("Height"))}));
  EXPECT_EQ(result.toInt(), 0);
  object->destroy();

  // The name functions are virtual: the override answers.
  OvRenamedObject* renamed = new OvRenamedObject;
  EXPECT_TRUE(renamed->invoke("setName", {OvField(std::string("probe"))}));
  ASSERT_TRUE(renamed->invoke("getName", result));
  EXPECT_EQ(result.toString(), "alias of probe");
  renamed->destroy();

  // The debug integer belongs to the class: no object is needed.
  ASSERT_TRUE(invokeStatic("OvDynamicObject", "getDebugInt", result));
  const int64_t before = result.toInt();
  EXPECT_TRUE(invokeStatic("OvDynamicObject", "setDebugInt", result, {OvField(int32_t(before + 41))}));
  EXPECT_EQ(OvDynamicObject::getDebugInt(), before + 41);
  ASSERT_TRUE(invokeStatic("OvDynamicObject", "getDebugInt", result));
  EXPECT_EQ(result.toInt(), before + 41);
  OvDynamicObject::setDebugInt(static_cast<int>(before));
}

TEST_F(OvReflectionTablesTest, AnimationManagerNamesDriveTheManager)
{
  OvAnimationManager& manager = OvAnimationManager::get();
  OvTask& task = manager;
  OvSequence* sequence = new OvSequence(OvSequence::eSingle, 100.0f);
  OvCountingClock clock;
  manager.insertSequence(sequence, &clock, 0);

  OvField result;
  // The task's update, published through the task base, still runs the manager's tick.
  ASSERT_TRUE(manager.invoke("update", result));
  EXPECT_EQ(clock.mNbCalls, 1);

  ASSERT_TRUE(manager.invoke("pause", result));
  EXPECT_TRUE(sequence->isPaused());
  ASSERT_TRUE(manager.invoke("stop", result));
  EXPECT_FALSE(task.isEnabled());
  ASSERT_TRUE(manager.invoke("start", result));
  EXPECT_TRUE(task.isEnabled());

  manager.removeAnimation(sequence);
  sequence->destroy();
}

TEST_F(OvReflectionTablesTest, ApplicationSettingsNamesReachTheClassFunctions)
{
  const char* const manager = "OvApplicationSettingsManager";
  const std::string previousName = OvApplicationSettingsManager::getAppName();
  OvField result;
  EXPECT_TRUE(invokeStatic(manager, "setAppName", result, {OvField(std::string("Reflection Probe"))}));
  EXPECT_EQ(OvApplicationSettingsManager::getAppName(), "Reflection Probe");
  ASSERT_TRUE(invokeStatic(manager, "getAppName", result));
  EXPECT_TRUE(result.isOfType<std::string>());
  EXPECT_EQ(result.toString(), "Reflection Probe");
  // A name is a string, never a number.
  EXPECT_FALSE(invokeStatic(manager, "setAppName", result, {OvField(int32_t(5))}));

  EXPECT_TRUE(invokeStatic(manager, "addOrUpdateSetting", result,
                           {OvField(std::string("ReflectionProbe")), OvField(int32_t(42))}));
  ASSERT_TRUE(invokeStatic(manager, "getSetting", result, {OvField(std::string("ReflectionProbe"))}));
  ASSERT_TRUE(result.isOfType<OvApplicationSetting>());
  EXPECT_TRUE(result.getValue<OvApplicationSetting>().exist());
  EXPECT_EQ(result.getValue<OvApplicationSetting>().getValue(), 42);

  EXPECT_TRUE(invokeStatic(manager, "resetApplicationSettings", result));
  ASSERT_TRUE(invokeStatic(manager, "getSetting", result, {OvField(std::string("ReflectionProbe"))}));
  EXPECT_FALSE(result.getValue<OvApplicationSetting>().exist());

  OvApplicationSettingsManager::setAppName(previousName);
}

TEST_F(OvReflectionTablesTest, FieldSetConstructorsMakeEmptySetsAndCopies)
{
  OvFieldSet source;
  source.pushParameter("quality", OvField(int32_t(3)));

  OvField result;
  ASSERT_TRUE(constructor("OvFieldSet", 0)->invoke(nullptr, result));
  OvFieldSet* empty = dynamic_cast<OvFieldSet*>(result.toOvObject());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getNbParameters(), 0u);
  empty->destroy();

  const OvMethod* copy = constructor("OvFieldSet", 1);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->invoke(nullptr, result, {OvField(&source)}));
  OvFieldSet* copied = dynamic_cast<OvFieldSet*>(result.toOvObject());
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, &source);
  ASSERT_NE(copied->getValue("quality"), nullptr);
  EXPECT_EQ(copied->getValue("quality")->toInt(), 3);
  copied->destroy();

  // The copy takes a set by reference: nothing to copy is refused.
  EXPECT_FALSE(copy->invoke(nullptr, result, {OvField()}));
  EXPECT_FALSE(copy->invoke(nullptr, result, {OvField(static_cast<OvFieldSet*>(nullptr))}));

  // Creation by name picks the constructor whose parameters match.
  OvObject* created = OvObject::create("OvFieldSet", {OvField(&source)});
  OvFieldSet* createdSet = dynamic_cast<OvFieldSet*>(created);
  ASSERT_NE(createdSet, nullptr);
  EXPECT_EQ(createdSet->getNbParameters(), 1u);
  created->destroy();
}

TEST_F(OvReflectionTablesTest, SequenceModesPrintByTheirNames)
{
  const std::vector<std::pair<OvSequence::OvMode, std::string>> cases = {
      {OvSequence::eSingle, "Single"}, {OvSequence::ePingPong, "PingPong"}, {OvSequence::eLoop, "Loop"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    const OvField mode(c.first);
    EXPECT_EQ(mode.toString(), c.second);
    ASSERT_NE(mode.getEnumerationType(), nullptr);
    EXPECT_EQ(mode.getEnumerationType()->getNbValues(), 3u);
    ASSERT_NE(mode.getEnumerationType()->getValueName(c.first), nullptr);
    EXPECT_EQ(mode.getEnumerationType()->getValueName(c.first), c.second);
  }
}

// ---------------------------------------------------------------------------------------
// Signals of the codecs.

TEST_F(OvReflectionTablesTest, CodecsAddTheSharedProgressSignalAfterTheRootSignal)
{
  OvSilentCodec* codec = new OvSilentCodec;
  OvSilentCodec* other = new OvSilentCodec;
  OvSignal* progress = &OvCodec::ovsignal_progressLoading;
  OvSignal* modified = &codec->editModifiedSignal();

  EXPECT_EQ(codec->getNbSignals(true), 2u);
  EXPECT_EQ(codec->getNbSignals(false), 1u);

  const std::vector<std::pair<unsigned, OvSignal*>> byIndex = {
      {0, modified}, {1, progress}, {2, nullptr}, {7, nullptr}};
  for (const auto& c : byIndex) {
    EXPECT_EQ(codec->editSignal(c.first), c.second) << "index " << c.first;
    EXPECT_EQ(codec->getSignal(c.first), c.second) << "index " << c.first;
  }

  const std::vector<std::pair<std::string, OvSignal*>> byName = {{"progressLoading", progress},
                                                                 {"modifiedSignal", modified},
                                                                 {"ProgressLoading", nullptr},
                                                                 {"progressLoading ", nullptr},
                                                                 {"", nullptr}};
  for (const auto& c : byName)
    EXPECT_EQ(codec->editSignal(c.first), c.second) << "'" << c.first << "'";

  EXPECT_EQ(codec->getSignalName(*progress), "progressLoading");
  EXPECT_EQ(codec->getSignalName(*modified), "modifiedSignal");
  EXPECT_EQ(codec->getSignalName(other->editModifiedSignal()), "");
  EXPECT_EQ(codec->getSignalAccess(*progress), 2u);
  EXPECT_EQ(codec->getSignalAccess(*modified), 0u);
  EXPECT_EQ(codec->getSignalAccess(other->editModifiedSignal()), ~0u);

  // Every codec hands out the one signal, but each its own modification signal.
  EXPECT_EQ(other->editSignal("progressLoading"), progress);
  EXPECT_EQ(other->editSignal(1), progress);
  EXPECT_EQ(other->editSignal(0), &other->editModifiedSignal());

  // What the signal found by name carries is what the codecs report.
  OvCodec::OvProgressSignal* typed = dynamic_cast<OvCodec::OvProgressSignal*>(codec->editSignal("progressLoading"));
  ASSERT_NE(typed, nullptr);
  {
    OvProgressReceiver receiver;
    ASSERT_TRUE(typed->connect(OvSlot2<OvProgressReceiver, int, float>(&receiver, &OvProgressReceiver::onProgress)));
    OvCodec::progressLoading(3, 0.25f);
    ASSERT_EQ(receiver.mProgress.size(), 1u);
    EXPECT_EQ(receiver.mProgress[0], std::make_pair(3, 0.25f));
  }

  other->destroy();
  codec->destroy();
}
