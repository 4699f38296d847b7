#include "EditionToolsCommon/TvsEditionToolsCommonLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

TEST(TvsEditionToolsCommonLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(TvsEditionToolsCommonLibrary::msRegistered);
  EXPECT_NE(TvsEditionToolsCommonLibrary::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule("Talvessa/TvsEditionToolsCommon");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->dependencies.empty());
  EXPECT_EQ(module->initializeFunction, &TvsEditionToolsCommonLibrary::initialize);
  EXPECT_EQ(module->finalizeFunction, &TvsEditionToolsCommonLibrary::finalize);

  TvsEditionToolsCommonLibrary::registerModule();
  EXPECT_FALSE(TvsEditionToolsCommonLibrary::msIsInitialized);
  OvFoundation::Engine::initialize();
  EXPECT_TRUE(TvsEditionToolsCommonLibrary::msIsInitialized);
  TvsEditionToolsCommonLibrary::unregisterModule();
  EXPECT_FALSE(TvsEditionToolsCommonLibrary::msIsInitialized);
  EXPECT_EQ(OvModuleManager::get().getModule("Talvessa/TvsEditionToolsCommon"), nullptr);
  EXPECT_TRUE(TvsEditionToolsCommonLibrary::msRegistered);
  OvFoundation::Engine::finalize();
}
