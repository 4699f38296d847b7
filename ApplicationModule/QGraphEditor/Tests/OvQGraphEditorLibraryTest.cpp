#include "QGraphEditor/OvQGraphEditorLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace OvApplication;
using OvFoundation::OvModuleManager;

namespace {

using Library = OvQGraphEditorLibrary;
const char* const cName = "OvApplication/OvQGraphEditor";

} // namespace

TEST(OvQGraphEditorLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  const OvFoundation::Testing::OvLoadedRegistration restore(cName, &Library::initialize, &Library::finalize);
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(Library::msRegistered);
  EXPECT_NE(Library::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule(cName);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->dependencies.empty());
  EXPECT_EQ(module->initializeFunction, &Library::initialize);
  EXPECT_EQ(module->finalizeFunction, &Library::finalize);

  Library::registerModule();
  EXPECT_FALSE(Library::msIsInitialized);
  OvFoundation::Engine::initialize();
  EXPECT_TRUE(Library::msIsInitialized);
  Library::unregisterModule();
  EXPECT_FALSE(Library::msIsInitialized);
  EXPECT_EQ(OvModuleManager::get().getModule(cName), nullptr);
  // Registered once per load: a second call, also after unregistering, adds nothing.
  EXPECT_TRUE(Library::msRegistered);
  Library::registerModule();
  EXPECT_EQ(OvModuleManager::get().getModule(cName), nullptr);
  OvFoundation::Engine::finalize();
}
