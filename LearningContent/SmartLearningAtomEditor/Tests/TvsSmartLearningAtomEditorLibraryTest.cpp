/*
 * Hands the module's name, its two module functions and a reader of msIsInitialized to the shared
 * registration helpers, which do the checking.
 */
#include "SmartLearningAtomEditor/TvsSmartLearningAtomEditorLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

namespace {

using Library = TvsSmartLearningAtomEditorLibrary;
const char* const cName = "Talvessa/TvsSmartLearningAtomEditor";

} // namespace

TEST(TvsSmartLearningAtomEditorLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  // Named so that it lives until the test ends; an unnamed temporary would be destroyed before the
  // check below runs.
  const OvFoundation::Testing::OvLoadedRegistration restore(cName, &Library::initialize, &Library::finalize);
  // Registered by the library's entry routine before main.
  OvFoundation::Testing::expectOneRegistrationPerLoad<Library>(cName, [] { return Library::msIsInitialized; });
}
