/*
 * Hands the library's module name, its start and stop functions and its initialized flag to shared
 * helpers that check its registration at load.
 */
#include "EditionToolsCommon/TvsEditionToolsCommonLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

namespace {

using Library = TvsEditionToolsCommonLibrary;
const char* const cName = "Talvessa/TvsEditionToolsCommon";

} // namespace

TEST(TvsEditionToolsCommonLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  // Named so that it lives until the check below is done; an unnamed temporary would be destroyed
  // at the end of this statement.
  const OvFoundation::Testing::OvLoadedRegistration restore(cName, &Library::initialize, &Library::finalize);
  // Registered by the library's entry routine before main.
  OvFoundation::Testing::expectOneRegistrationPerLoad<Library>(cName, [] { return Library::msIsInitialized; });
}
