#include "SmartLearningAtomEditor/TvsSmartLearningAtomEditorLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

namespace {

using Library = TvsSmartLearningAtomEditorLibrary;
const char* const cName = "Talvessa/TvsSmartLearningAtomEditor";

// The test unregisters the module, which the library registers once per load: on leaving, the
// module is put back with the manager as the load left it, so that a run of the test again in
// the same process finds what the load made.
struct LoadedRegistration
{
  ~LoadedRegistration()
  {
    if (OvModuleManager::get().getModule(cName) == nullptr)
      OvModuleManager::get().registerModule(cName, nullptr, 0, &Library::initialize, &Library::finalize);
  }
};

} // namespace

TEST(TvsSmartLearningAtomEditorLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  const LoadedRegistration restore;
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
