#pragma once

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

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

} // namespace Testing
} // namespace OvFoundation
