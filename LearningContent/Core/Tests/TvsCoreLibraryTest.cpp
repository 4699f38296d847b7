/*
 * Checks that the library's module is registered by loading alone, once for each load, and that
 * the foundation's module is registered beside it.
 */
#include "Core/TvsCoreLibrary.h"

#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

namespace {

using Library = TvsCoreLibrary;
const char* const cName = "Talvessa/TvsCore";

} // namespace

TEST(TvsCoreLibraryTest, RegistersOnceAtLoadAndStartsWithTheFoundation)
{
  // Held in a named variable, so it lives until the test ends, past both checks below.
  const OvFoundation::Testing::OvLoadedRegistration restore(cName, &Library::initialize, &Library::finalize);
  EXPECT_NE(OvModuleManager::get().getModule("OvFoundation/OvFoundation"), nullptr);
  // Registered by the library's entry routine before main.
  OvFoundation::Testing::expectOneRegistrationPerLoad<Library>(cName, [] { return Library::msIsInitialized; });
}
