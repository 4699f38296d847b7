/*
 * Checks how foundation classes enter and leave the type registry, looking types up by name and
 * reading back their parent, version, factory and constructor count. The fixture sets up the type,
 * exception and field manager classes before a test and takes them down in reverse order. One test
 * drives a table of classes through repeated set-up and finalising; the other starts without a
 * root type and lets a derived class create it. Both must end with the root's type gone, because
 * the types are static state that the next test would see.
 */
#include "ObjectPackage/OvFieldManager.h"
#include "StreamPackage/OvFieldSet.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvTimeProfiler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace OvFoundation;

namespace {

// Reaches the root's protected type functions, which only derived classes call.
struct OvRootTypeAccess : OvObject
{
  using OvObject::finalizeType;
};

class OvClassRegistrationTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    OvFieldManager::initializeClass();
  }

  void TearDown() override
  {
    OvFieldManager::finalizeClass();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }
};

} // namespace

// What each registered foundation class publishes at its own level, and that its
// initializeClass and finalizeClass can be repeated.
TEST_F(OvClassRegistrationTest, ClassesRegisterTheirTypeOnceAndAgainAfterFinalizing)
{
  typedef void (*OvClassFunction)();
  struct Case
  {
    const char* name;
    OvClassFunction initializeClass;
    OvClassFunction finalizeClass;
    const char* parent;
    unsigned version;
    bool hasFactory;
    // Counts only the class's own constructors: OvComponent expects 0 although its parent
    // OvDynamicObject expects 1.
    unsigned nbConstructors;
  };
  const std::vector<Case> cases = {
      {"OvError", &OvError::initializeClass, &OvError::finalizeClass, "OvException", 0, false, 0},
      {"OvDynamicObject", &OvDynamicObject::initializeClass, &OvDynamicObject::finalizeClass, "OvObject", 1, true, 1},
      {"OvComponent", &OvComponent::initializeClass, &OvComponent::finalizeClass, "OvDynamicObject", 0, true, 0},
      {"OvLoadAttribute", &OvLoadAttribute::initializeClass, &OvLoadAttribute::finalizeClass, "OvObject", 0, true, 1},
      {"OvSaveAttribute", &OvSaveAttribute::initializeClass, &OvSaveAttribute::finalizeClass, "OvObject", 0, true, 1},
      {"OvFieldSet", &OvFieldSet::initializeClass, &OvFieldSet::finalizeClass, "OvObject", 0, true, 2},
      {"OvTimeProfiler", &OvTimeProfiler::initializeClass, &OvTimeProfiler::finalizeClass, "OvObject", 0, false, 0},
  };
  // Setting the root up explicitly lets its finalizeClass clear the type at the end; a root
  // created only on demand would survive that call.
  OvObject::initializeClass();
  for (const Case& c : cases) {
    c.initializeClass();
    const OvType* type = OvType::getType(c.name);
    ASSERT_NE(nullptr, type) << c.name;
    c.initializeClass();
    // Comparing pointers, not just presence, shows that the second initialisation kept the
    // existing type.
    EXPECT_EQ(type, OvType::getType(c.name)) << c.name;
    ASSERT_NE(nullptr, type->getParent()) << c.name;
    EXPECT_EQ(c.parent, type->getParent()->getName()) << c.name;
    EXPECT_EQ(c.version, type->getVersion()) << c.name;
    EXPECT_EQ(c.hasFactory, type->getObjectFactoryMethod() != nullptr) << c.name;
    EXPECT_EQ(c.nbConstructors, type->getNbConstructors()) << c.name;

    c.finalizeClass();
    EXPECT_EQ(nullptr, OvType::getType(c.name)) << c.name;
    // Finalising a class that is already gone must do nothing and must not stop the initialisation
    // after it.
    c.finalizeClass();
    c.initializeClass();
    EXPECT_NE(nullptr, OvType::getType(c.name)) << c.name;
    c.finalizeClass();
  }
  // OvComponent made its parent's type again on demand; the parent's own finalizeClass ends it.
  OvDynamicObject::finalizeClass();
  EXPECT_EQ(nullptr, OvType::getType("OvDynamicObject"));
  OvObject::finalizeClass();
  EXPECT_EQ(nullptr, OvType::getType("OvObject"));
}

TEST_F(OvClassRegistrationTest, AMissingParentTypeIsCreatedFirst)
{
  // Without a null root here, the creation on demand would not be exercised.
  ASSERT_EQ(nullptr, OvObject::msType);
  OvLoadAttribute::initializeClass();
  ASSERT_NE(nullptr, OvObject::msType);
  EXPECT_EQ(OvObject::msType, OvType::getType("OvObject"));
  EXPECT_EQ(OvObject::msType, OvLoadAttribute::msType->getParent());
  // The root created on demand is not the root's class set-up: its finalizeClass leaves it.
  OvObject::finalizeClass();
  EXPECT_NE(nullptr, OvObject::msType);
  OvLoadAttribute::finalizeClass();
  // Clears the root pointer that finalizeClass left set, once the derived type naming it as parent
  // is gone.
  OvRootTypeAccess::finalizeType();
  EXPECT_EQ(nullptr, OvObject::msType);
}
