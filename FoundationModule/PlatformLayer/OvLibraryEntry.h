#pragma once

#include "PlatformLayer/OvPlatformLibrary.h"

// The entry routine of a library of the engine family, in one source file of each library:
//
//   OV_LIBRARY_ENTRY(OvFoundationLibrary)
//
// When the library file is loaded, its handle is stored in LibraryClass::msHInstance and
// LibraryClass::registerModule() is called. When the library is unloaded explicitly through
// OvFoundation::Platform::unloadLibrary, LibraryClass::unregisterModule() is called; at
// process end nothing is unregistered, so no module's finalize function runs then.
#define OV_LIBRARY_ENTRY(LibraryClass)                                                                                 \
  namespace {                                                                                                          \
  __attribute__((constructor)) void ovLibraryEntryAttach()                                                             \
  {                                                                                                                    \
    LibraryClass::msHInstance =                                                                                        \
        ::OvFoundation::Platform::getModuleHandleOfAddress(reinterpret_cast<const void*>(&ovLibraryEntryAttach));      \
    LibraryClass::registerModule();                                                                                    \
  }                                                                                                                    \
  __attribute__((destructor)) void ovLibraryEntryDetach()                                                              \
  {                                                                                                                    \
    if (::OvFoundation::Platform::isExplicitUnload())                                                                  \
      LibraryClass::unregisterModule();                                                                                \
  }                                                                                                                    \
  }
