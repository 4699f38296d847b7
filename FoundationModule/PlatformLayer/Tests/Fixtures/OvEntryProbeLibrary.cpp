// A library that registers a module from its entry routine, loaded by the platform tests.
#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

namespace {

struct OvEntryProbeLibrary
{
  static void registerModule()
  {
    // Foundation comes first because the module registered below names it as a dependency.
    OvFoundation::OvFoundationLibrary::registerModule();
    static const char* const dependencies[] = {"OvFoundation/OvFoundation"};
    // The 1 is the length of dependencies and must grow with it.
    OvFoundation::OvModuleManager::get().registerModule("Test/OvEntryProbe", dependencies, 1, nullptr, nullptr);
  }
  static void unregisterModule() { OvFoundation::OvModuleManager::get().unregisterModule("Test/OvEntryProbe"); }

  static OvFoundation::Platform::OvModuleHandle msHInstance;
};

OvFoundation::Platform::OvModuleHandle OvEntryProbeLibrary::msHInstance = nullptr;

} // namespace

// Unmangled and exported so that the test can find it by name; the test expects the handle of the
// library holding this function, not the foundation's.
extern "C" __attribute__((visibility("default"))) void* ovEntryProbeHandle()
{
  return OvEntryProbeLibrary::msHInstance;
}

OV_LIBRARY_ENTRY(OvEntryProbeLibrary)
