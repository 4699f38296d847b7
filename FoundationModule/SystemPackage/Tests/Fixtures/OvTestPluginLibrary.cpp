// A plug-in library for the plug-in manager tests, built several times with different
// definitions: OV_TEST_PLUGIN_NAME, OV_TEST_PLUGIN_MODULE, OV_TEST_PLUGIN_DEPENDENCY (a module
// name), OV_TEST_PLUGIN_INITIALIZATION (what initialize() answers) and OV_TEST_PLUGIN_USES_BASE
// (calls into the base plug-in library, so that the loader must bring that one in first) and
// OV_TEST_PLUGIN_ENTRY (1: "getPlugin" answers null; 2: the library exports no "getPlugin").
// Every step is appended to the environment variable "OV_TEST_PLUGIN_EVENTS", which outlives
// the library.
#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvPlugin.h"

#include <cstdlib>
#include <string>

namespace {

void record(const std::string& event)
{
  const char* previous = std::getenv("OV_TEST_PLUGIN_EVENTS");
  const std::string events = std::string(previous != nullptr ? previous : "") + event + ";";
  setenv("OV_TEST_PLUGIN_EVENTS", events.c_str(), 1);
}

} // namespace

#ifdef OV_TEST_PLUGIN_USES_BASE
extern "C" int ovTestPluginBaseValue();
#else
extern "C" __attribute__((visibility("default"))) int ovTestPluginBaseValue()
{
  return 7;
}
#endif

namespace {

class OvTestPlugin : public OvFoundation::OvPlugin
{
public:
  OvTestPlugin()
    : OvPlugin(OV_TEST_PLUGIN_NAME, OvFoundation::OvVersion(1, 2, 3, 4), OV_TEST_PLUGIN_MODULE)
  {
  }

protected:
  ~OvTestPlugin() override { record(std::string("delete:") + OV_TEST_PLUGIN_NAME); }

  OvInitialization initialize() override
  {
    record(std::string("initialize:") + OV_TEST_PLUGIN_NAME + ":" + std::to_string(ovTestPluginBaseValue()));
    return static_cast<OvInitialization>(OV_TEST_PLUGIN_INITIALIZATION);
  }

  void finalize() override { record(std::string("finalize:") + OV_TEST_PLUGIN_NAME); }
};

struct OvTestPluginLibrary
{
  static void registerModule()
  {
    OvFoundation::OvFoundationLibrary::registerModule();
    static const char* const dependencies[] = {OV_TEST_PLUGIN_DEPENDENCY};
    OvFoundation::OvModuleManager::get().registerModule(OV_TEST_PLUGIN_MODULE, dependencies, 1, nullptr, nullptr);
    record(std::string("attach:") + OV_TEST_PLUGIN_NAME);
  }

  static void unregisterModule()
  {
    OvFoundation::OvModuleManager::get().unregisterModule(OV_TEST_PLUGIN_MODULE);
    record(std::string("detach:") + OV_TEST_PLUGIN_NAME);
  }

  static OvFoundation::Platform::OvModuleHandle msHInstance;
};

OvFoundation::Platform::OvModuleHandle OvTestPluginLibrary::msHInstance = nullptr;

} // namespace

#ifndef OV_TEST_PLUGIN_ENTRY
#define OV_TEST_PLUGIN_ENTRY 0
#endif

#if OV_TEST_PLUGIN_ENTRY != 2
extern "C" __attribute__((visibility("default"))) OvFoundation::OvPlugin* getPlugin()
{
#if OV_TEST_PLUGIN_ENTRY == 1
  record(std::string("getPlugin:") + OV_TEST_PLUGIN_NAME);
  return nullptr;
#else
  return new OvTestPlugin();
#endif
}
#endif

OV_LIBRARY_ENTRY(OvTestPluginLibrary)
