#include "LearningActionMaterializationEditor/TvsLearningActionMaterializationEditorLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

TEST(TvsLearningActionMaterializationEditorLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  using Library = TvsLearningActionMaterializationEditorLibrary;
  const char* name = "Talvessa/TvsLearningActionMaterializationEditor";
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(Library::msRegistered);
  EXPECT_NE(Library::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule(name);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->dependencies.empty());
  EXPECT_EQ(module->initializeFunction, &Library::initialize);
  EXPECT_EQ(module->finalizeFunction, &Library::finalize);

  EXPECT_FALSE(Library::isInitialized());
  OvFoundation::Engine::initialize();
  EXPECT_TRUE(Library::isInitialized());
  Library::unregisterModule();
  EXPECT_FALSE(Library::isInitialized());
  EXPECT_EQ(OvModuleManager::get().getModule(name), nullptr);
  // Registered once per load: a second call, also after unregistering, adds nothing.
  EXPECT_TRUE(Library::msRegistered);
  Library::registerModule();
  EXPECT_EQ(OvModuleManager::get().getModule(name), nullptr);
  OvFoundation::Engine::finalize();
}
