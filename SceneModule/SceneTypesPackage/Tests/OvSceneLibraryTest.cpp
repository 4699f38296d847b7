#include "SceneTypesPackage/OvSceneLibrary.h"

#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using OvFoundation::OvModuleManager;
using OvScene::OvSceneLibrary;

TEST(OvSceneLibraryTest, RegistersAfterTheFoundationAndStartsOnce)
{
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(OvSceneLibrary::msRegistered);
  EXPECT_NE(OvSceneLibrary::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule("OvScene/OvScene");
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(module->dependencies.size(), 1u);
  EXPECT_EQ(module->dependencies[0], "OvFoundation/OvFoundation");
  EXPECT_EQ(module->initializeFunction, &OvSceneLibrary::initialize);
  EXPECT_EQ(module->finalizeFunction, &OvSceneLibrary::finalize);
  OvSceneLibrary::registerModule();

  EXPECT_FALSE(OvSceneLibrary::isInitialized());
  Ov::initialize();
  EXPECT_TRUE(OvSceneLibrary::isInitialized());
  Ov::finalize();
  EXPECT_FALSE(OvSceneLibrary::isInitialized());
}
