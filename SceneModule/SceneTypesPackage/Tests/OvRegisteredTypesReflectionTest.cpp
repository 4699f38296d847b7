#include "SceneTypesPackage/OvSceneLibrary.h"

#include "FieldPackage/OvField.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <typeinfo>
#include <vector>

// What a user of the reflection relies on, over every type that the scene library's start
// registers: a type that makes objects by name makes one of its own type, which ends without
// a report; a read-only attribute refuses a write and keeps its value; a number or flag
// written through an attribute is read back through it.

namespace OvRegisteredTypesReflectionTest {

using OvFoundation::OvAttributeInterface;
using OvFoundation::OvField;
using OvFoundation::OvObject;
using OvFoundation::OvType;

// What the checks found, written out once the libraries have stopped.
std::string gFound;

void found(const std::string& line)
{
  gFound += line + "\n";
}

__attribute__((format(printf, 1, 2))) std::string say(const char* format, ...)
{
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  return line;
}

// The types that make objects by name, in registry order.
std::vector<const OvType*> creatableTypes()
{
  std::vector<OvType*> all;
  OvType::getTypes(all);
  std::vector<const OvType*> creatable;
  for (const OvType* type : all)
    if (type->getObjectFactoryMethod() != nullptr)
      creatable.push_back(type);
  return creatable;
}

// Every single (not container) attribute of the type, inherited ones included.
std::vector<std::pair<std::string, const OvAttributeInterface*>> singleAttributes(const OvType& type)
{
  OvType::OvNamedAttributeVector attributes;
  type.getAllAttributes(attributes, true);
  std::vector<std::pair<std::string, const OvAttributeInterface*>> singles;
  for (const auto& attribute : attributes)
    if (dynamic_cast<const OvFoundation::OvClassAttribute*>(attribute.second) != nullptr)
      singles.emplace_back(attribute.first, attribute.second);
  return singles;
}

// Runs `check` with the scene library started and reports collected; 0 when it found nothing
// and no report was made (or reports are `expected`, as of bad input), else its bits or 64
// for a report.
int withTheLibraryStarted(int (*check)(), bool expected = false)
{
  OvFoundation::Engine::initialize();
  OvScene::OvSceneLibrary::initialize();
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(64);
  int failures = check();
  for (const std::string& report : reports.take()) {
    // A sound made by name opens the audio output, which a machine without one reports.
    if (expected || report.rfind("OvSoundDevice::initialize() :", 0) == 0)
      continue;
    found(say("report: %s", report.c_str()));
    failures |= 64;
  }
  reports.uninstall();
  OvScene::OvSceneLibrary::finalize();
  OvFoundation::Engine::finalize();
  std::fputs(gFound.c_str(), stderr);
  return failures;
}

// Calls `check` with each type made by name and a new object of it, then ends the object.
template <class Check> void forEachNewObject(Check check)
{
  for (const OvType* type : creatableTypes()) {
    OvObject* object = OvObject::create(type->getName().c_str());
    if (object == nullptr)
      continue;
    check(type, object);
    object->destroy();
  }
}

// Calls `check` with each method (its name and record, inherited ones too) of a new object of
// each type made by name.
template <class Check> void forEachMethodOfANewObject(Check check)
{
  forEachNewObject([&](const OvType* type, OvObject* object) {
    OvType::OvNamedMethodVector methods;
    type->getAllMethods(methods, true);
    for (const auto& named : methods)
      check(type, object, named);
  });
}

// 1 a type made nothing, 2 it made an object of another type.
int makeAndEndEveryCreatableType()
{
  int failures = 0;
  const std::vector<const OvType*> types = creatableTypes();
  // A graphics and a scene class, so that an empty walk does not pass.
  for (const char* name : {"OvAlphaFunction", "OvGroupNode"}) {
    const OvType* known = OvType::getType(name);
    if (known == nullptr || std::find(types.begin(), types.end(), known) == types.end()) {
      found(say("%s is not among the types made by name", name));
      failures |= 1;
    }
  }
  for (const OvType* type : types) {
    OvObject* made = OvObject::create(type->getName().c_str());
    if (made == nullptr) {
      found(say("%s made nothing", type->getName().c_str()));
      failures |= 1;
      continue;
    }
    if (&made->getObjectType() != type) {
      found(say("%s made a %s", type->getName().c_str(), made->getObjectType().getName().c_str()));
      failures |= 2;
    }
    made->destroy();
  }
  return failures;
}

// 1 a read-only attribute took a write or an edit, 2 its value changed, 4 none was found.
int writeEveryReadOnlyAttribute()
{
  int failures = 0;
  unsigned checked = 0;
  forEachNewObject([&](const OvType* type, OvObject* object) {
    for (const auto& named : singleAttributes(*type)) {
      const OvAttributeInterface& attribute = *named.second;
      if (!attribute.isReadOnly() || attribute.getGetterMethod() == nullptr)
        continue;
      ++checked;
      const std::string where = type->getName() + "::" + named.first;
      OvField before;
      attribute.getValue(object, before, 0);
      // The value just read, and a number, which every numeric setter would take.
      for (const OvField& written : {before, OvField(int32_t(1))})
        if (attribute.setValue(object, written, 0)) {
          found(say("%s took a write", where.c_str()));
          failures |= 1;
        }
      OvField edited;
      if (attribute.editValue(object, edited, 0)) {
        found(say("%s gave a changeable value", where.c_str()));
        failures |= 1;
      }
      OvField after;
      attribute.getValue(object, after, 0);
      if (after.toString() != before.toString()) {
        found(say("%s changed from %s to %s", where.c_str(), before.toString().c_str(), after.toString().c_str()));
        failures |= 2;
      }
    }
  });
  if (checked == 0)
    failures |= 4;
  return failures;
}

// Attributes whose written value is, on purpose, not read back from an object just made by
// name: the type (or a base of it), the attribute, and why.
struct OvNotReadBackRow
{
  const char* type;
  const char* attribute;
  const char* why;
};

const OvNotReadBackRow gNotReadBack[] = {
    {"OvNodeDecorator", "Enabled", "a decorator answers the flags from its decorated node; a new one has none"},
    {"OvNodeDecorator", "Ignored", "as above"},
    {"OvNodeDecorator", "Pickable", "as above"},
    {"OvLight", "ShadowCaster", "a light casts shadows only with a shadow frame buffer that has a depth texture"},
    {"OvLightNode", "ShadowCaster", "as above, through the node's light"},
    {"OvSwitchDecorator", "Preset", "an index that names no preset leaves the current one"},
    {"OvFxSkyNode", "Turbidity", "the sky model's turbidity is fixed; the accessors keep nothing"},
    {"OvFxSkyNode", "CloudsEnabled", "as above: the accessors keep nothing"},
    {"OvIntervisibilityNode", "AlphaLinearOnNbHits",
     "held by the group's compose pass, which a node outside a scene lacks"},
    {"OvLightPointsNode", "DirectionnalModeEnabled", "the accessors ignore the value and answer false"},
};

bool notReadBack(const OvType& type, const std::string& attribute)
{
  for (const OvNotReadBackRow& row : gNotReadBack) {
    const OvType* base = OvType::getType(row.type);
    if (base != nullptr && type.isA(*base) && attribute == row.attribute)
      return true;
  }
  return false;
}

// A value other than `read`, of the same kind, that a setter of that kind takes: the other
// flag, the next integer, a number a quarter away; an empty field for any other kind.
OvField anotherValue(const OvField& read)
{
  if (read.isOfType<bool>())
    return OvField(!read.getValue<bool>());
  if (read.isOfType<int32_t>())
    return OvField(int32_t(read.getValue<int32_t>() + 1));
  if (read.isOfType<uint32_t>())
    return OvField(uint32_t(read.getValue<uint32_t>() + 1));
  if (read.isOfType<float>())
    return OvField(float(read.getValue<float>() + 0.25f));
  if (read.isOfType<double>())
    return OvField(read.getValue<double>() + 0.25);
  return OvField();
}

// 1 a write failed, 2 the value read back is not the one written, 4 none was found.
int writeEveryNumberAttribute()
{
  int failures = 0;
  unsigned checked = 0;
  forEachNewObject([&](const OvType* type, OvObject* object) {
    for (const auto& named : singleAttributes(*type)) {
      const OvAttributeInterface& attribute = *named.second;
      if (attribute.getGetterMethod() == nullptr || attribute.getSetterMethod() == nullptr)
        continue;
      OvField read;
      if (!attribute.getValue(object, read, 0))
        continue;
      const OvField written = anotherValue(read);
      if (written.isEmpty() || notReadBack(*type, named.first))
        continue;
      ++checked;
      const std::string where = type->getName() + "::" + named.first;
      if (!attribute.setValue(object, written, 0)) {
        found(say("%s refused %s", where.c_str(), written.toString().c_str()));
        failures |= 1;
        continue;
      }
      OvField back;
      attribute.getValue(object, back, 0);
      if (back.toString() != written.toString()) {
        found(say("%s: wrote %s, read %s", where.c_str(), written.toString().c_str(), back.toString().c_str()));
        failures |= 2;
      }
    }
  });
  if (checked == 0)
    failures |= 4;
  return failures;
}

// 1 a method ran on no object or on an object of another class, or a callable ran with one
// argument too few, 2 it changed the result field, 4 nothing was checked.
int callEveryMethodOnTheWrongObject()
{
  int failures = 0;
  unsigned checked = 0;
  // Two objects of unrelated classes: a method of any type that neither is a kind of gets
  // both, a method of a type that one is a kind of gets the other.
  OvObject* const strangers[] = {OvObject::create("OvAlphaFunction"), OvObject::create("OvFxContext")};
  if (strangers[0] == nullptr || strangers[1] == nullptr)
    return 4;
  std::vector<OvType*> types;
  OvType::getTypes(types);
  for (const OvType* type : types) {
    OvType::OvNamedMethodVector methods;
    type->getAllMethods(methods, false);
    for (const auto& named : methods) {
      const std::string where = type->getName() + "::" + named.first;
      const std::vector<OvField> arguments(named.second->getNbParameters());
      std::vector<OvObject*> targets = {nullptr};
      for (OvObject* stranger : strangers)
        if (!stranger->getObjectType().isA(*type))
          targets.push_back(stranger);
      for (OvObject* target : targets) {
        ++checked;
        OvField result(std::string("untouched"));
        if (named.second->invoke(target, result, arguments)) {
          found(say("%s ran on %s", where.c_str(),
                    target == nullptr ? "no object" : target->getObjectType().getName().c_str()));
          failures |= 1;
        }
        if (!result.isOfType<std::string>() || result.getValue<std::string>() != "untouched") {
          found(say("%s changed the result field", where.c_str()));
          failures |= 2;
        }
      }
    }
    // Constructors and static methods, one argument short.
    OvType::OvNamedMethodVector callables;
    type->getConstructors(callables);
    type->getAllStaticMethods(callables, false);
    for (const auto& named : callables) {
      if (named.second->getNbParameters() == 0)
        continue;
      ++checked;
      const std::string where = type->getName() + "::" + named.first;
      const std::vector<OvField> arguments(named.second->getNbParameters() - 1);
      OvField result(std::string("untouched"));
      if (named.second->invoke(nullptr, result, arguments)) {
        found(say("%s ran with %zu arguments", where.c_str(), arguments.size()));
        failures |= 1;
      }
      if (!result.isOfType<std::string>() || result.getValue<std::string>() != "untouched") {
        found(say("%s changed the result field", where.c_str()));
        failures |= 2;
      }
    }
  }
  for (OvObject* stranger : strangers)
    stranger->destroy();
  if (checked == 0)
    failures |= 4;
  return failures;
}

// Parameter types that take only a field holding exactly that type: a field holding an
// integer converts to none of them.
bool takesOnlyItsOwnType(const std::type_info& type)
{
  const std::type_info* const exact[] = {&typeid(bool),
                                         &typeid(std::string),
                                         &typeid(OvFoundation::OvURL),
                                         &typeid(OvFoundation::OvColor),
                                         &typeid(OvFoundation::OvVec2<int>),
                                         &typeid(OvFoundation::OvVec2<float>),
                                         &typeid(OvFoundation::OvVec3<float>),
                                         &typeid(OvFoundation::OvVec3<double>)};
  for (const std::type_info* candidate : exact)
    if (type == *candidate)
      return true;
  return false;
}

// 1 a method whose parameters all take only their own type ran with integer fields, 2 it
// changed the result field, 4 nothing was checked.
int callEveryExactTypeMethodWithIntegers()
{
  int failures = 0;
  unsigned checked = 0;
  forEachMethodOfANewObject([&](const OvType* type, OvObject* object, const auto& named) {
    const unsigned count = named.second->getNbParameters();
    bool exactOnly = count > 0;
    for (unsigned index = 0; exactOnly && index < count; ++index)
      exactOnly = takesOnlyItsOwnType(named.second->getParameterType(index));
    if (!exactOnly)
      return;
    ++checked;
    const std::string where = type->getName() + "::" + named.first;
    OvField result(std::string("untouched"));
    if (named.second->invoke(object, result, std::vector<OvField>(count, OvField(int32_t(1))))) {
      found(say("%s ran with integer fields", where.c_str()));
      failures |= 1;
    }
    if (!result.isOfType<std::string>() || result.getValue<std::string>() != "untouched") {
      found(say("%s changed the result field", where.c_str()));
      failures |= 2;
    }
  });
  if (checked == 0)
    failures |= 4;
  return failures;
}

// 1 an edit accessor and the get accessor of the same name, both without parameters or both
// taking an index (given 0), reached two different objects, 4 nothing was checked. The edit accessor runs first, so that a get/edit
// pair that makes the object on first edit answers the one it made.
int compareEveryGetAndEditPair()
{
  int failures = 0;
  unsigned checked = 0;
  forEachMethodOfANewObject([&](const OvType* type, OvObject* object, const auto& named) {
    const unsigned count = named.second->getNbParameters();
    if (named.first.rfind("edit", 0) != 0 || count > 1 ||
        (count == 1 && named.second->getParameterType(0) != typeid(unsigned)))
      return;
    const OvFoundation::OvMethod* getter = type->getMethod("get" + named.first.substr(4));
    if (getter == nullptr || getter->getNbParameters() != count ||
        (count == 1 && getter->getParameterType(0) != typeid(unsigned)))
      return;
    const std::vector<OvField> index(count, OvField(0u));
    OvField edited, read;
    if (!named.second->invoke(object, edited, index) || !getter->invoke(object, read, index))
      return;
    bool editedIsObject = false, readIsObject = false;
    OvObject* editedObject = edited.toOvObject(&editedIsObject);
    OvObject* readObject = read.toOvObject(&readIsObject);
    if (!editedIsObject || !readIsObject)
      return;
    ++checked;
    if (editedObject != readObject) {
      found(say("%s::%s and get%s reach different objects", type->getName().c_str(), named.first.c_str(),
                named.first.substr(4).c_str()));
      failures |= 1;
    }
  });
  if (checked == 0)
    failures |= 4;
  return failures;
}

// The class a native type names, when it is a class or a pointer to one (not a template):
// "OvShader" for OvGraphics::OvShader const*; empty otherwise.
std::string namedClass(const std::type_info& type)
{
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  const std::string text = demangled != nullptr ? demangled : "";
  std::free(demangled);
  static const std::regex cClass("^(?:\\w+::)*(\\w+)(?: const)?\\*?$");
  std::smatch match;
  return std::regex_match(text, match, cClass) ? match[1].str() : std::string();
}

// Whether a native type is a pointer (const or not).
bool isPointer(const std::type_info& type)
{
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  const bool pointer = demangled != nullptr && demangled[0] != '\0' && demangled[std::strlen(demangled) - 1] == '*';
  std::free(demangled);
  return pointer;
}

// Checks the two type functions of one record: past the last parameter both answer nothing,
// and a parameter or result of a registered class carries that class's type. 1 a fault.
int checkTypeFunctions(const std::string& where, const OvFoundation::OvMethod& record)
{
  int failures = 0;
  const unsigned count = record.getNbParameters();
  for (unsigned index : {count, count + 1, count + 7})
    if (record.getParameterType(index) != typeid(void) || record.getParameterOvType(index) != nullptr) {
      found(say("%s answers a type for parameter %u of %u", where.c_str(), index, count));
      failures |= 1;
    }
  auto expect = [&](const std::type_info& native, const OvType* reflected, const std::string& which) {
    const std::string name = namedClass(native);
    const OvType* registered = name.empty() ? nullptr : OvType::getType(name);
    if (registered != nullptr && reflected != registered) {
      found(say("%s: the %s of class %s carries %s", where.c_str(), which.c_str(), name.c_str(),
                reflected != nullptr ? reflected->getName().c_str() : "no type"));
      failures |= 1;
    }
  };
  for (unsigned index = 0; index < count; ++index)
    expect(record.getParameterType(index), record.getParameterOvType(index), "parameter " + std::to_string(index));
  expect(record.getReturnType(), record.getReturnOvType(), "result");
  return failures;
}

// 1 a record's type functions answer wrongly, 4 nothing was checked.
int checkEveryRecordsTypeFunctions()
{
  int failures = 0;
  unsigned checked = 0;
  std::vector<OvType*> types;
  OvType::getTypes(types);
  for (const OvType* type : types) {
    OvType::OvNamedMethodVector records;
    type->getConstructors(records);
    type->getAllMethods(records, false);
    type->getAllStaticMethods(records, false);
    for (const auto& named : records) {
      ++checked;
      failures |= checkTypeFunctions(type->getName() + "::" + named.first, *named.second);
    }
  }
  if (checked == 0)
    failures |= 4;
  return failures;
}

// A by-value element past the count comes back as the class's default value (a getter by value
// has no "none" to give); an element held by pointer comes back as none. The fog effect node
// answers its one fog node for every index, on purpose.
bool answersEveryIndex(const OvType& type, const std::string& attributeOrAccessor)
{
  const OvType* fog = OvType::getType("OvFxFogNode");
  return fog != nullptr && type.isA(*fog) &&
         (attributeOrAccessor == "Children" || attributeOrAccessor == "getChild" || attributeOrAccessor == "editChild");
}

// 1 a container answered an object past its count, 2 a write, edit or removal past the count
// changed the count, 4 nothing was checked.
int reachPastEveryContainer()
{
  int failures = 0;
  unsigned checked = 0;
  forEachNewObject([&](const OvType* type, OvObject* object) {
    OvType::OvNamedAttributeVector attributes;
    type->getAllAttributes(attributes, true);
    for (const auto& named : attributes) {
      const auto* container = dynamic_cast<const OvFoundation::OvClassAttributeContainer*>(named.second);
      unsigned count = 0;
      if (container == nullptr || !container->getNbValues(object, count))
        continue;
      const std::string where = type->getName() + "::" + named.first;
      for (unsigned index : {count, count + 1, count + 1000}) {
        ++checked;
        auto answered = [&](const char* how, bool invoked, const OvField& value) {
          bool isObject = false;
          const OvObject* element = value.isEmpty() ? nullptr : value.toOvObject(&isObject);
          if (invoked && isObject && element != nullptr && !answersEveryIndex(*type, named.first)) {
            found(
                say("%s: %s of element %u of %u gave %s", where.c_str(), how, index, count, value.toString().c_str()));
            failures |= 1;
          }
        };
        OvField read;
        answered("reading", container->getValue(object, read, index), read);
        OvField edited;
        answered("editing", container->editValue(object, edited, index), edited);
        container->setValue(object, OvField(), index);
        OvField removed;
        answered("removing", container->removeValue(object, removed, index, true), removed);
        unsigned after = 0;
        container->getNbValues(object, after);
        if (after != count) {
          found(say("%s: reaching element %u changed the count from %u to %u", where.c_str(), index, count, after));
          failures |= 2;
          count = after;
        }
      }
    }
  });
  if (checked == 0)
    failures |= 4;
  return failures;
}

// An accessor by its name: get..., is..., has... or edit....
bool isAccessor(const std::string& name)
{
  for (const char* prefix : {"get", "is", "has", "edit"})
    if (name.rfind(prefix, 0) == 0)
      return true;
  return false;
}

// 1 an accessor without parameters (get..., is..., has..., edit...) answered otherwise when
// given a surplus argument, which every call ignores; 4 nothing was checked. A crash ends
// the child.
int callEveryGetterWithASurplusArgument()
{
  int failures = 0;
  unsigned checked = 0;
  forEachMethodOfANewObject([&](const OvType* type, OvObject* object, const auto& named) {
    const std::string& name = named.first;
    if (named.second->getNbParameters() != 0 || !isAccessor(name))
      return;
    ++checked;
    OvField plain, surplus;
    const bool plainRan = named.second->invoke(object, plain);
    const bool surplusRan = named.second->invoke(object, surplus, {OvField(std::string("surplus"))});
    if (plainRan != surplusRan || plain.toString() != surplus.toString()) {
      found(say("%s::%s answered %s without and %s with a surplus argument", type->getName().c_str(), name.c_str(),
                plain.toString().c_str(), surplus.toString().c_str()));
      failures |= 1;
    }
  });
  if (checked == 0)
    failures |= 4;
  return failures;
}

// Every accessor of an object made by name that takes one number (an index, a stage, a
// kind), called with 0, 1 and a number far past any count: it answers or fails, and a pointer
// it answers for the far number is none. 1 such a pointer was answered, 4 nothing checked; a
// crash ends the child.
int callEveryIndexedAccessorOfANewObject()
{
  int failures = 0;
  unsigned checked = 0;
  forEachMethodOfANewObject([&](const OvType* type, OvObject* object, const auto& named) {
    const OvFoundation::OvMethod& record = *named.second;
    if (!isAccessor(named.first) || record.getNbParameters() != 1)
      return;
    const std::type_info& parameter = record.getParameterType(0);
    if (parameter != typeid(unsigned) && parameter != typeid(int))
      return;
    for (int32_t number : {0, 1, 100000}) {
      ++checked;
      OvField result;
      const bool answered = record.invoke(object, result, {OvField(number)});
      bool isObject = false;
      const OvObject* element = result.isEmpty() ? nullptr : result.toOvObject(&isObject);
      if (number == 100000 && answered && isObject && element != nullptr && !answersEveryIndex(*type, named.first)) {
        found(say("%s::%s(%d) answered an object", type->getName().c_str(), named.first.c_str(), number));
        failures |= 1;
      }
    }
  });
  if (checked == 0)
    failures |= 4;
  return failures;
}

// Arguments for a record whose parameters are all object pointers, numbers or flags: none for
// each pointer, 0 for each number, false for each flag. Whether it takes an object pointer;
// `arguments` is short of the count when a parameter is of another kind.
bool noObjectArguments(const OvFoundation::OvMethod& record, std::vector<OvField>& arguments)
{
  bool takesAnObject = false;
  for (unsigned index = 0; index < record.getNbParameters(); ++index) {
    const std::type_info& parameter = record.getParameterType(index);
    if (record.getParameterOvType(index) != nullptr && isPointer(parameter)) {
      takesAnObject = true;
      arguments.emplace_back();
    } else if (parameter == typeid(unsigned) || parameter == typeid(int)) {
      arguments.emplace_back(int32_t(0));
    } else if (parameter == typeid(bool)) {
      arguments.emplace_back(false);
    } else {
      break;
    }
  }
  return takesAnObject;
}

// Every constructor and static method that takes at least one object pointer, called without
// an object as above: what a constructor makes is ended again. A crash ends the child; 4
// nothing was checked.
int callEveryCreatorWithNoObjects()
{
  unsigned checked = 0;
  std::vector<OvType*> types;
  OvType::getTypes(types);
  for (const OvType* type : types) {
    OvType::OvNamedMethodVector constructors, statics;
    type->getConstructors(constructors);
    type->getAllStaticMethods(statics, false);
    for (const auto* list : {&constructors, &statics})
      for (const auto& named : *list) {
        std::vector<OvField> arguments;
        if (!noObjectArguments(*named.second, arguments) || arguments.size() != named.second->getNbParameters())
          continue;
        ++checked;
        OvField result;
        if (named.second->invoke(nullptr, result, arguments) && list == &constructors) {
          bool isObject = false;
          if (OvObject* made = result.isEmpty() ? nullptr : result.toOvObject(&isObject))
            made->destroy();
        }
      }
  }
  return checked == 0 ? 4 : 0;
}

// Every method of an object made by name that takes at least one object pointer, called with
// none for each pointer and 0 for each number or flag: a script's nil reaches the member,
// which must take it. A crash ends the child; 4 nothing was checked.
int callEveryMethodWithNoObjects()
{
  unsigned checked = 0;
  forEachMethodOfANewObject([&](const OvType*, OvObject* object, const auto& named) {
    const OvFoundation::OvMethod& record = *named.second;
    const unsigned count = record.getNbParameters();
    std::vector<OvField> arguments;
    const bool takesAnObject = noObjectArguments(record, arguments);
    if (!takesAnObject || arguments.size() != count)
      return;
    ++checked;
    OvField result;
    record.invoke(object, result, arguments);
  });
  return checked == 0 ? 4 : 0;
}

TEST(OvRegisteredTypesReflectionTest, EveryTypeThatMakesObjectsByNameMakesOneOfItsOwnTypeThatEndsQuietly)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&makeAndEndEveryCreatableType)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryReadOnlyAttributeRefusesWritesAndEditsAndKeepsItsValue)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&writeEveryReadOnlyAttribute)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryNumberOrFlagWrittenThroughAnAttributeIsReadBack)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&writeEveryNumberAttribute)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryCallableRefusesTheWrongObjectOrTooFewArgumentsAndKeepsTheResult)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&callEveryMethodOnTheWrongObject)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryFlagTextOrValueParameterRefusesAnIntegerField)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&callEveryExactTypeMethodWithIntegers)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryGetAndEditPairReachesTheSameObject)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&compareEveryGetAndEditPair)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryRecordNamesTheRegisteredClassesOfItsParametersAndResult)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&checkEveryRecordsTypeFunctions)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryContainerRefusesElementsPastItsCount)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&reachPastEveryContainer)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryAccessorOfAnObjectMadeByNameAnswersAndIgnoresASurplusArgument)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&callEveryGetterWithASurplusArgument)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryIndexedAccessorOfAnObjectMadeByNameAnswersNoObjectFarPastItsCount)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&callEveryIndexedAccessorOfANewObject)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryMethodOfAnObjectMadeByNameTakesNoObjectForItsPointers)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&callEveryMethodWithNoObjects, true)), ::testing::ExitedWithCode(0), "");
}

TEST(OvRegisteredTypesReflectionTest, EveryConstructorAndStaticMethodTakesNoObjectForItsPointers)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(withTheLibraryStarted(&callEveryCreatorWithNoObjects, true)), ::testing::ExitedWithCode(0), "");
}

} // namespace OvRegisteredTypesReflectionTest
