#pragma once

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace OvFoundation {
namespace Testing {

// A library registers its module once per load, after the foundation's, and the engine's last
// finalize destroys the registry. A test that unregisters a library's module or ends the engine
// holds one of these: on leaving, whatever the outcome, the foundation's module and the
// library's are put back with the manager as the load left them, so that a run of the test again
// in the same process (--gtest_repeat) finds what the load made.
class OvLoadedRegistration
{
public:
  OvLoadedRegistration(std::string name, OvModuleManager::OvModuleFunction initialize,
                       OvModuleManager::OvModuleFunction finalize)
    : mName(std::move(name))
    , mInitialize(initialize)
    , mFinalize(finalize)
  {
  }
  OvLoadedRegistration(const OvLoadedRegistration&) = delete;
  OvLoadedRegistration& operator=(const OvLoadedRegistration&) = delete;

  ~OvLoadedRegistration()
  {
    restore("OvFoundation/OvFoundation", &OvFoundationLibrary::initialize, &OvFoundationLibrary::finalize);
    restore(mName, mInitialize, mFinalize);
  }

private:
  static void restore(const std::string& name, OvModuleManager::OvModuleFunction initialize,
                      OvModuleManager::OvModuleFunction finalize)
  {
    if (OvModuleManager::get().getModule(name) == nullptr)
      OvModuleManager::get().registerModule(name, nullptr, 0, initialize, finalize);
  }

  std::string mName;
  OvModuleManager::OvModuleFunction mInitialize;
  OvModuleManager::OvModuleFunction mFinalize;
};

// The life of a library's module as its load left it: registered before main with the library's
// functions and no dependencies; registering again changes nothing; the engine's start
// initializes it (`initialized` tells); unregistering finalizes it and takes it off the manager;
// registering after that adds nothing, the load having registered it once. Ends the engine: the
// caller holds an OvLoadedRegistration, which puts the modules back.
template <class Library, class Initialized>
void expectOneRegistrationPerLoad(const std::string& name, Initialized initialized)
{
  EXPECT_TRUE(Library::msRegistered);
  EXPECT_NE(Library::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule(name);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(module->dependencies.empty());
  EXPECT_EQ(module->initializeFunction, &Library::initialize);
  EXPECT_EQ(module->finalizeFunction, &Library::finalize);
  Library::registerModule();
  EXPECT_FALSE(initialized());
  Engine::initialize();
  EXPECT_TRUE(initialized());
  Library::unregisterModule();
  EXPECT_FALSE(initialized());
  EXPECT_EQ(OvModuleManager::get().getModule(name), nullptr);
  EXPECT_TRUE(Library::msRegistered);
  Library::registerModule();
  EXPECT_EQ(OvModuleManager::get().getModule(name), nullptr);
  Engine::finalize();
}

} // namespace Testing
} // namespace OvFoundation
