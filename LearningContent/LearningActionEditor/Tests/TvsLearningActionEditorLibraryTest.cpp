/*
 * Checks that loading the editor library leaves one registration under its module name, with the
 * library's own initialized flag read through a callback.
 */
#include "LearningActionEditor/TvsLearningActionEditorLibrary.h"

#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

using namespace Talvessa;
using OvFoundation::OvModuleManager;

namespace {

using Library = TvsLearningActionEditorLibrary;
const char* const cName = "Talvessa/TvsLearningActionEditor";

} // namespace

TEST(TvsLearningActionEditorLibraryTest, RegistersOnceAtLoadAndStartsWithTheManager)
{
  // Named so that it lives until the test's closing brace; an unnamed temporary would be destroyed
  // before the check below runs.
  const OvFoundation::Testing::OvLoadedRegistration restore(cName, &Library::initialize, &Library::finalize);
  // Registered by the library's entry routine before main.
  OvFoundation::Testing::expectOneRegistrationPerLoad<Library>(cName, [] { return Library::isInitialized(); });
}
