// The library's entry: its module joins the registry when the plug-in manager loads it, and
// the plug-in manager takes the plug-in through "getPlugin".
#include "ArchiveReaders/Ov7zReader/Ov7zReaderPlugin.h"
#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

namespace {

struct Ov7zReaderLibrary
{
  static void registerModule()
  {
    OvFoundation::OvFoundationLibrary::registerModule();
    static const char* const dependencies[] = {"OvFoundation/OvFoundation"};
    OvFoundation::OvModuleManager::get().registerModule(OvFoundation::Ov7zReaderPlugin::cModuleName, dependencies,
                                                        1, nullptr, nullptr);
  }

  static void unregisterModule()
  {
    OvFoundation::OvModuleManager::get().unregisterModule(OvFoundation::Ov7zReaderPlugin::cModuleName);
  }

  static OvFoundation::Platform::OvModuleHandle msHInstance;
};

OvFoundation::Platform::OvModuleHandle Ov7zReaderLibrary::msHInstance = nullptr;

} // namespace

extern "C" __attribute__((visibility("default"))) OvFoundation::OvPlugin* getPlugin()
{
  return new OvFoundation::Ov7zReaderPlugin();
}

OV_LIBRARY_ENTRY(Ov7zReaderLibrary)
