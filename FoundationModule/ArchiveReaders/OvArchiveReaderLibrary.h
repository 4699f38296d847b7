#pragma once

#include "PlatformLayer/OvLibraryEntry.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvPlugin.h"

// The entry of a reader plug-in's library, once in its sources: its module (named by
// Plugin::cModuleName, after the foundation) joins the registry when the plug-in manager
// loads the library, and "getPlugin" hands the plug-in manager a new Plugin.
#define OV_ARCHIVE_READER_LIBRARY(Plugin)                                                                              \
  namespace {                                                                                                          \
  struct OvArchiveReaderLibrary                                                                                        \
  {                                                                                                                    \
    static void registerModule()                                                                                       \
    {                                                                                                                  \
      OvFoundation::OvFoundationLibrary::registerModule();                                                             \
      static const char* const dependencies[] = {"OvFoundation/OvFoundation"};                                         \
      OvFoundation::OvModuleManager::get().registerModule(Plugin::cModuleName, dependencies, 1, nullptr, nullptr);     \
    }                                                                                                                  \
    static void unregisterModule() { OvFoundation::OvModuleManager::get().unregisterModule(Plugin::cModuleName); }     \
    static OvFoundation::Platform::OvModuleHandle msHInstance;                                                         \
  };                                                                                                                   \
  OvFoundation::Platform::OvModuleHandle OvArchiveReaderLibrary::msHInstance = nullptr;                                \
  }                                                                                                                    \
  extern "C" __attribute__((visibility("default"))) OvFoundation::OvPlugin* getPlugin()                                \
  {                                                                                                                    \
    return new Plugin();                                                                                               \
  }                                                                                                                    \
  OV_LIBRARY_ENTRY(OvArchiveReaderLibrary)
