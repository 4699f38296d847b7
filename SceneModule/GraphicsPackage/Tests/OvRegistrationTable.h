#pragma once

#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

// Expected registrations of reflected classes, written as tables, and the check that reads a
// registered type back by name against its table: every constructor, method, static method,
// enumeration and attribute, and nothing more.

namespace OvGraphics {
namespace Testing {

enum class OvCallableKind
{
  eConstructor,
  eMethod,
  eStaticMethod
};

struct OvCallableRow
{
  OvCallableKind kind;
  std::string name;
  std::vector<const std::type_info*> parameters;
  const std::type_info* result;
};

// A single attribute when `counter` is null, else a container; a null name is an absent
// record. `completedSetter`: the attribute writes through a record of its own that calls the
// named setter with its last parameter filled in (the named one takes more than a write
// passes).
struct OvAttributeRow
{
  std::string name;
  const char* getter;
  const char* setter;
  const char* editor = nullptr;
  const char* counter = nullptr;
  const char* adder = nullptr;
  const char* remover = nullptr;
  bool completedSetter = false;
};

struct OvEnumRow
{
  std::string name;
  OvFoundation::OvType::OvEnumValueMap values;
};

struct OvClassRows
{
  std::string name;
  std::string parent;
  uint8_t version;
  bool hasFactory;
  std::vector<OvCallableRow> callables;
  std::vector<OvEnumRow> enumerations;
  std::vector<OvAttributeRow> attributes;
};

inline void PrintTo(const OvClassRows& rows, std::ostream* out)
{
  *out << rows.name;
}

inline std::string classRowsName(const ::testing::TestParamInfo<OvClassRows>& info)
{
  return info.param.name;
}

inline OvCallableRow constructor(std::vector<const std::type_info*> parameters, const std::type_info& result,
                                 std::string name = std::string())
{
  return {OvCallableKind::eConstructor, std::move(name), std::move(parameters), &result};
}

inline OvCallableRow method(std::string name, std::vector<const std::type_info*> parameters,
                            const std::type_info& result = typeid(void))
{
  return {OvCallableKind::eMethod, std::move(name), std::move(parameters), &result};
}

inline OvCallableRow staticMethod(std::string name, std::vector<const std::type_info*> parameters,
                                  const std::type_info& result = typeid(void))
{
  return {OvCallableKind::eStaticMethod, std::move(name), std::move(parameters), &result};
}

inline void expectSignature(const OvFoundation::OvMethod* record, const OvCallableRow& row)
{
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->getNbParameters(), row.parameters.size());
  for (unsigned index = 0; index < row.parameters.size(); ++index)
    EXPECT_EQ(record->getParameterType(index), *row.parameters[index]) << "parameter " << index;
  EXPECT_EQ(record->getParameterType(static_cast<unsigned>(row.parameters.size())), typeid(void));
  EXPECT_EQ(record->getReturnType(), *row.result) << "result";
}

inline const OvFoundation::OvMethod* findMethod(const OvFoundation::OvType& type, const char* name)
{
  return name == nullptr ? nullptr : type.getMethod(name);
}

// A registered type and whether its name makes an object (a factory).
struct OvCreationRow
{
  const char* name;
  bool creates;
};

// Each named type is registered, and the name makes an object of exactly that type where the
// row says it creates; `end` lets go of each object made (destroy when null).
inline void expectCreatesByName(const std::vector<OvCreationRow>& rows, void (*end)(OvFoundation::OvObject*) = nullptr)
{
  for (const OvCreationRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(OvFoundation::OvType::getType(row.name), nullptr);
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(row.name);
    EXPECT_EQ(made != nullptr, row.creates);
    if (made == nullptr)
      continue;
    EXPECT_EQ(made->getObjectType().getName(), row.name);
    if (end != nullptr)
      end(made);
    else
      made->destroy();
  }
}

// Reads the type named in `rows` back and compares it with every row.
inline void expectRegisteredAsTabled(const OvClassRows& rows)
{
  const OvFoundation::OvType* type = OvFoundation::OvType::getType(rows.name);
  ASSERT_NE(type, nullptr) << rows.name << " is not registered";
  ASSERT_NE(type->getParent(), nullptr);
  EXPECT_EQ(type->getParent()->getName(), rows.parent);
  EXPECT_EQ(type->getVersion(), rows.version);
  EXPECT_EQ(type->getObjectFactoryMethod() != nullptr, rows.hasFactory);

  OvFoundation::OvType::OvNamedMethodVector constructors;
  type->getConstructors(constructors);
  unsigned nbConstructors = 0, nbMethods = 0, nbStatics = 0;
  for (const OvCallableRow& row : rows.callables) {
    SCOPED_TRACE(rows.name + " row " + (row.name.empty() ? std::string("constructor") : row.name));
    switch (row.kind) {
    case OvCallableKind::eConstructor: {
      ASSERT_LT(nbConstructors, constructors.size()) << "missing constructor";
      const auto& pushed = constructors[nbConstructors++];
      EXPECT_EQ(pushed.first, row.name.empty() ? rows.name : row.name);
      expectSignature(pushed.second, row);
      break;
    }
    case OvCallableKind::eMethod: {
      ++nbMethods;
      OvFoundation::OvType::OvNamedMethodVector own;
      type->getAllMethods(own, false);
      const OvFoundation::OvMethod* found = nullptr;
      for (const auto& entry : own)
        if (entry.first == row.name)
          found = entry.second;
      expectSignature(found, row);
      break;
    }
    case OvCallableKind::eStaticMethod:
      ++nbStatics;
      expectSignature(type->getStaticMethod(row.name), row);
      break;
    }
  }
  EXPECT_EQ(constructors.size(), nbConstructors) << rows.name << ": constructors";
  EXPECT_EQ(type->getNbMethods(), nbMethods) << rows.name << ": methods";
  EXPECT_EQ(type->getNbStaticMethods(), nbStatics) << rows.name << ": static methods";

  EXPECT_EQ(type->getNbEnums(), rows.enumerations.size()) << rows.name << ": enumerations";
  for (const OvEnumRow& row : rows.enumerations) {
    const OvFoundation::OvType::OvEnumValueMap* values = type->getEnum(row.name);
    ASSERT_NE(values, nullptr) << rows.name << "::" << row.name;
    EXPECT_EQ(*values, row.values) << rows.name << "::" << row.name;
  }

  EXPECT_EQ(type->getNbAttributes(), rows.attributes.size()) << rows.name << ": attributes";
  for (const OvAttributeRow& row : rows.attributes) {
    SCOPED_TRACE(rows.name + " attribute " + row.name);
    const OvFoundation::OvAttributeInterface* attribute = type->getAttribute(row.name);
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->getGetterMethod(), findMethod(*type, row.getter));
    if (row.completedSetter) {
      const OvFoundation::OvMethod* named = findMethod(*type, row.setter);
      const OvFoundation::OvMethod* completed = attribute->getSetterMethod();
      ASSERT_NE(named, nullptr);
      ASSERT_NE(completed, nullptr);
      EXPECT_NE(completed, named);
      ASSERT_EQ(completed->getNbParameters() + 1, named->getNbParameters());
      for (unsigned index = 0; index < completed->getNbParameters(); ++index)
        EXPECT_EQ(completed->getParameterType(index), named->getParameterType(index)) << "parameter " << index;
    } else {
      EXPECT_EQ(attribute->getSetterMethod(), findMethod(*type, row.setter));
    }
    if (row.counter == nullptr) {
      // A single attribute without setter or editor is read-only; a container may still insert.
      EXPECT_EQ(attribute->isReadOnly(), row.setter == nullptr && row.editor == nullptr);
      const auto* single = dynamic_cast<const OvFoundation::OvClassAttribute*>(attribute);
      ASSERT_NE(single, nullptr) << "a single attribute";
      EXPECT_EQ(single->getEditorMethod(), findMethod(*type, row.editor));
    } else {
      const auto* container = dynamic_cast<const OvFoundation::OvClassAttributeContainer*>(attribute);
      ASSERT_NE(container, nullptr) << "a container";
      EXPECT_EQ(container->getEditorMethod(), findMethod(*type, row.editor));
      EXPECT_EQ(container->getCounterMethod(), findMethod(*type, row.counter));
      EXPECT_EQ(container->getAdderMethod(), findMethod(*type, row.adder));
      EXPECT_EQ(container->getRemoverMethod(), findMethod(*type, row.remover));
    }
  }
}

} // namespace Testing
} // namespace OvGraphics
