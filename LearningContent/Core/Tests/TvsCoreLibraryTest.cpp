#include "Core/TvsCoreLibrary.h"

#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

namespace {

using Library = TvsCoreLibrary;
const char* const cName = "Talvessa/TvsCore";

} // namespace

TEST(TvsCoreLibraryTest, RegistersOnceAtLoadAndStartsWithTheFoundation)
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
  EXPECT_NE(OvModuleManager::get().getModule("OvFoundation/OvFoundation"), nullptr);

  Library::registerModule();
  Library::registerModule();

  EXPECT_FALSE(Library::msIsInitialized);
  OvFoundation::Engine::initialize();
  EXPECT_TRUE(Library::msIsInitialized);
  // Unregistering after start-up finalizes the module.
  Library::unregisterModule();
  EXPECT_FALSE(Library::msIsInitialized);
  EXPECT_EQ(OvModuleManager::get().getModule(cName), nullptr);
  // Registered once per load: a second call, also after unregistering, adds nothing.
  EXPECT_TRUE(Library::msRegistered);
  Library::registerModule();
  EXPECT_EQ(OvModuleManager::get().getModule(cName), nullptr);
  OvFoundation::Engine::finalize();
}
