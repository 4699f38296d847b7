#include "SystemPackage/OvFoundationLibrary.h"

#include "PlatformLayer/OvLibraryEntry.h"
#include "SystemPackage/OvModuleManager.h"

using namespace OvFoundation;

Platform::OvModuleHandle OvFoundationLibrary::msHInstance = nullptr;
bool OvFoundationLibrary::msRegistered = false;
bool OvFoundationLibrary::msIsInitialized = false;

void OvFoundationLibrary::registerModule()
{
  if (msRegistered)
    return;
  OvModuleManager::get().registerModule("OvFoundation/OvFoundation", nullptr, 0,
                                        &OvFoundationLibrary::initialize, &OvFoundationLibrary::finalize);
  msRegistered = true;
}

void OvFoundationLibrary::unregisterModule()
{
  OvModuleManager::get().unregisterModule("OvFoundation/OvFoundation");
}

void OvFoundationLibrary::initialize()
{
  if (msIsInitialized)
    return;
  msIsInitialized = true;
  // The foundation's classes register here, in their fixed order, as they join the library.
}

void OvFoundationLibrary::finalize()
{
  if (!msIsInitialized)
    return;
  msIsInitialized = false;
}

OV_LIBRARY_ENTRY(OvFoundationLibrary)
