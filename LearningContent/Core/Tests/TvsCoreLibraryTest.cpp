#include "Core/TvsCoreLibrary.h"

#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

TEST(TvsCoreLibraryTest, RegistersOnceAtLoadAndStartsWithTheFoundation)
{
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(TvsCoreLibrary::msRegistered);
  EXPECT_NE(TvsCoreLibrary::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule("Talvessa/TvsCore");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->dependencies.empty());
  EXPECT_EQ(module->initializeFunction, &TvsCoreLibrary::initialize);
  EXPECT_EQ(module->finalizeFunction, &TvsCoreLibrary::finalize);
  EXPECT_NE(OvModuleManager::get().getModule("OvFoundation/OvFoundation"), nullptr);

  TvsCoreLibrary::registerModule();
  TvsCoreLibrary::registerModule();

  EXPECT_FALSE(TvsCoreLibrary::msIsInitialized);
  OvFoundation::Engine::initialize();
  EXPECT_TRUE(TvsCoreLibrary::msIsInitialized);
  // Unregistering after start-up finalizes the module.
  TvsCoreLibrary::unregisterModule();
  EXPECT_FALSE(TvsCoreLibrary::msIsInitialized);
  EXPECT_EQ(OvModuleManager::get().getModule("Talvessa/TvsCore"), nullptr);
  OvFoundation::Engine::finalize();
}
