/*
 * Follows one module through its life in the process-wide module manager: registered at load,
 * initialized when the engine starts, then finalized and removed by unregistering, with each check
 * relying on the calls before it.
 */
#include "LearningActionMaterializationEditor/TvsLearningActionMaterializationEditorLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

namespace {

using Library = TvsLearningActionMaterializationEditorLibrary;
const char* const cName = "Talvessa/TvsLearningActionMaterializationEditor";

} // namespace

TEST(TvsLearningActionMaterializationEditorLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  // Declared first, so its destructor runs after the rest of the test, also when the ASSERT below
  // returns early.
  const OvFoundation::Testing::OvLoadedRegistration restore(cName, &Library::initialize, &Library::finalize);
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(Library::msRegistered);
  EXPECT_NE(Library::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule(cName);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->dependencies.empty());
  EXPECT_EQ(module->initializeFunction, &Library::initialize);
  EXPECT_EQ(module->finalizeFunction, &Library::finalize);

  EXPECT_FALSE(Library::isInitialized());
  OvFoundation::Engine::initialize();
  EXPECT_TRUE(Library::isInitialized());
  // Called while the engine still runs, so the checks below show that unregistering by itself ends
  // the initialized state, without waiting for Engine::finalize.
  Library::unregisterModule();
  EXPECT_FALSE(Library::isInitialized());
  EXPECT_EQ(OvModuleManager::get().getModule(cName), nullptr);
  // Registered once per load: a second call, also after unregistering, adds nothing.
  EXPECT_TRUE(Library::msRegistered);
  Library::registerModule();
  EXPECT_EQ(OvModuleManager::get().getModule(cName), nullptr);
  OvFoundation::Engine::finalize();
}
