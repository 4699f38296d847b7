#include "SmartLearningAtomEditor/TvsSmartLearningAtomEditorLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

TEST(TvsSmartLearningAtomEditorLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(TvsSmartLearningAtomEditorLibrary::msRegistered);
  EXPECT_NE(TvsSmartLearningAtomEditorLibrary::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule("Talvessa/TvsSmartLearningAtomEditor");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->dependencies.empty());
  EXPECT_EQ(module->initializeFunction, &TvsSmartLearningAtomEditorLibrary::initialize);
  EXPECT_EQ(module->finalizeFunction, &TvsSmartLearningAtomEditorLibrary::finalize);

  TvsSmartLearningAtomEditorLibrary::registerModule();
  EXPECT_FALSE(TvsSmartLearningAtomEditorLibrary::msIsInitialized);
  OvFoundation::Engine::initialize();
  EXPECT_TRUE(TvsSmartLearningAtomEditorLibrary::msIsInitialized);
  TvsSmartLearningAtomEditorLibrary::unregisterModule();
  EXPECT_FALSE(TvsSmartLearningAtomEditorLibrary::msIsInitialized);
  EXPECT_EQ(OvModuleManager::get().getModule("Talvessa/TvsSmartLearningAtomEditor"), nullptr);
  EXPECT_TRUE(TvsSmartLearningAtomEditorLibrary::msRegistered);
  OvFoundation::Engine::finalize();
}
