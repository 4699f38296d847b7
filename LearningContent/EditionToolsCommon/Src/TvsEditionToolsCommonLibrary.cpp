#include "EditionToolsCommon/TvsEditionToolsCommonLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

using namespace Talvessa;

OvFoundation::Platform::OvModuleHandle TvsEditionToolsCommonLibrary::msHInstance = nullptr;
bool TvsEditionToolsCommonLibrary::msRegistered = false;
bool TvsEditionToolsCommonLibrary::msIsInitialized = false;

void TvsEditionToolsCommonLibrary::registerModule()
{
  if (msRegistered)
    return;
  // The foundation registers first, so that it is started before this module.
  OvFoundation::OvFoundationLibrary::registerModule();
  OvFoundation::OvModuleManager::get().registerModule("Talvessa/TvsEditionToolsCommon", nullptr, 0,
                                                      &TvsEditionToolsCommonLibrary::initialize,
                                                      &TvsEditionToolsCommonLibrary::finalize);
  msRegistered = true;
}

void TvsEditionToolsCommonLibrary::unregisterModule()
{
  OvFoundation::OvModuleManager::get().unregisterModule("Talvessa/TvsEditionToolsCommon");
}

void TvsEditionToolsCommonLibrary::initialize()
{
  msIsInitialized = true;
}

void TvsEditionToolsCommonLibrary::finalize()
{
  msIsInitialized = false;
}

OV_LIBRARY_ENTRY(Talvessa::TvsEditionToolsCommonLibrary)
