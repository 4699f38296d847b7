// The library's entry: its module joins the registry when the plug-in manager loads it, and
// the plug-in manager takes the plug-in through "getPlugin".
#include "ArchiveReaders/OvZipReader/OvZipReaderPlugin.h"
#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

namespace {

struct OvZipReaderLibrary
{
  static void registerModule()
  {
    OvFoundation::OvFoundationLibrary::registerModule();
    static const char* const dependencies[] = {"OvFoundation/OvFoundation"};
    OvFoundation::OvModuleManager::get().registerModule(OvFoundation::OvZipReaderPlugin::cModuleName, dependencies,
                                                        1, nullptr, nullptr);
  }

  static void unregisterModule()
  {
    OvFoundation::OvModuleManager::get().unregisterModule(OvFoundation::OvZipReaderPlugin::cModuleName);
  }

  static OvFoundation::Platform::OvModuleHandle msHInstance;
};

OvFoundation::Platform::OvModuleHandle OvZipReaderLibrary::msHInstance = nullptr;

} // namespace

extern "C" __attribute__((visibility("default"))) OvFoundation::OvPlugin* getPlugin()
{
  return new OvFoundation::OvZipReaderPlugin();
}

OV_LIBRARY_ENTRY(OvZipReaderLibrary)
