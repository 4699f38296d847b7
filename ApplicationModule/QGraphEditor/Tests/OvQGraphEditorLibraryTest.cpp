#include "QGraphEditor/OvQGraphEditorLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace OvApplication;
using OvFoundation::OvModuleManager;

TEST(OvQGraphEditorLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(OvQGraphEditorLibrary::msRegistered);
  EXPECT_NE(OvQGraphEditorLibrary::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule("OvApplication/OvQGraphEditor");
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->dependencies.empty());
  EXPECT_EQ(module->initializeFunction, &OvQGraphEditorLibrary::initialize);
  EXPECT_EQ(module->finalizeFunction, &OvQGraphEditorLibrary::finalize);

  OvQGraphEditorLibrary::registerModule();
  EXPECT_FALSE(OvQGraphEditorLibrary::msIsInitialized);
  OvFoundation::Engine::initialize();
  EXPECT_TRUE(OvQGraphEditorLibrary::msIsInitialized);
  OvQGraphEditorLibrary::unregisterModule();
  EXPECT_FALSE(OvQGraphEditorLibrary::msIsInitialized);
  EXPECT_EQ(OvModuleManager::get().getModule("OvApplication/OvQGraphEditor"), nullptr);
  EXPECT_TRUE(OvQGraphEditorLibrary::msRegistered);
  OvFoundation::Engine::finalize();
}
