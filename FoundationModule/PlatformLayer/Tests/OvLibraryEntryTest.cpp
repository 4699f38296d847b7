#include "PlatformLayer/OvPlatformLibrary.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace OvFoundation;

#ifndef OV_ENTRY_PROBE_LIBRARY
#error "the build gives the path of the probe library"
#endif

TEST(OvLibraryEntryTest, FoundationRegisteredItselfWhenLoaded)
{
  EXPECT_TRUE(OvFoundationLibrary::msRegistered);
  ASSERT_NE(OvFoundationLibrary::msHInstance, nullptr);
  const std::string file = Platform::getModuleFileName(OvFoundationLibrary::msHInstance);
  EXPECT_NE(file.find("libOvFoundation.so"), std::string::npos) << file;
  EXPECT_NE(OvModuleManager::get().getModule("OvFoundation/OvFoundation"), nullptr);
}

TEST(OvLibraryEntryTest, ExplicitUnloadUnregistersTheModule)
{
  std::string error;
  Platform::OvLibraryHandle library = Platform::loadLibrary(OV_ENTRY_PROBE_LIBRARY, &error);
  ASSERT_NE(library, nullptr) << error;
  ASSERT_NE(OvModuleManager::get().getModule("Test/OvEntryProbe"), nullptr);

  auto handleOf = reinterpret_cast<void* (*)()>(Platform::getLibrarySymbol(library, "ovEntryProbeHandle"));
  ASSERT_NE(handleOf, nullptr);
  // The stored handle is the probe's own module, at full pointer width.
  EXPECT_EQ(handleOf(), Platform::getModuleHandleOfAddress(reinterpret_cast<const void*>(handleOf)));
  EXPECT_NE(handleOf(), OvFoundationLibrary::msHInstance);

  EXPECT_FALSE(Platform::isExplicitUnload());
  EXPECT_TRUE(Platform::unloadLibrary(library));
  EXPECT_FALSE(Platform::isExplicitUnload());
  EXPECT_EQ(OvModuleManager::get().getModule("Test/OvEntryProbe"), nullptr);
  EXPECT_NE(OvModuleManager::get().getModule("OvFoundation/OvFoundation"), nullptr);
}

TEST(OvLibraryEntryTest, LoadFailureReportsTheLoaderMessage)
{
  std::string error;
  EXPECT_EQ(Platform::loadLibrary("/nonexistent/libNothing.so", &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Platform::unloadLibrary(nullptr));
}
