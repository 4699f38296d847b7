/*
 * Hands the library's registration name, its initialize and finalize routines and its initialised
 * flag to shared test helpers that check the registration made at load.
 */
#include "QGraphEditor/OvQGraphEditorLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace OvApplication;
using OvFoundation::OvModuleManager;

namespace {

using Library = OvQGraphEditorLibrary;
const char* const cName = "OvApplication/OvQGraphEditor";

} // namespace

TEST(OvQGraphEditorLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  // Must stay a named local: it then lives until the check below has run, where an unnamed
  // temporary would be destroyed at once.
  const OvFoundation::Testing::OvLoadedRegistration restore(cName, &Library::initialize, &Library::finalize);
  // Registered by the library's entry routine before main.
  OvFoundation::Testing::expectOneRegistrationPerLoad<Library>(cName, [] { return Library::msIsInitialized; });
}
