#include "SceneTypesPackage/OvSceneLibrary.h"

#include "FieldPackage/OvField.h"
#include "FieldPackage/OvFieldManager.h"
#include "FontPackage/OvFontManager.h"
#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvGraphicsLibrary.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

using OvFoundation::OvField;
using OvFoundation::OvFieldManager;
using OvFoundation::OvModuleManager;
using OvFoundation::OvType;
using OvScene::OvSceneLibrary;

TEST(OvSceneLibraryTest, RegistersAfterTheFoundationAndStartsOnce)
{
  // Registered by the library's entry routine before main.
  EXPECT_TRUE(OvSceneLibrary::msRegistered);
  EXPECT_NE(OvSceneLibrary::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule("OvScene/OvScene");
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(module->dependencies.size(), 1u);
  EXPECT_EQ(module->dependencies[0], "OvFoundation/OvFoundation");
  EXPECT_EQ(module->initializeFunction, &OvSceneLibrary::initialize);
  EXPECT_EQ(module->finalizeFunction, &OvSceneLibrary::finalize);
  OvSceneLibrary::registerModule();

  EXPECT_FALSE(OvSceneLibrary::isInitialized());
  Ov::initialize();
  EXPECT_TRUE(OvSceneLibrary::isInitialized());
  Ov::finalize();
  EXPECT_FALSE(OvSceneLibrary::isInitialized());
}

namespace {

// Stops the scene library inside a started foundation and starts it again; answers 0, or
// the bits of what went wrong: 1 a class stayed registered, 2 a field type was lost or
// replaced, 4 a class or default object did not come back, 8 a report was made, 16 the
// graphics start alone registered a class it leaves to the scene library or a caller.
int checkARestart()
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  const char* const identifiers[] = {"OvAlphaFuncField",
                                     "OvLightTypeField",
                                     "OvDephFuncField",
                                     "OvTexGenModeField",
                                     "OvGraphicsViewStereoCameraState",
                                     "OvTextureSemanticField"};
  const OvFieldManager& fields = OvFieldManager::get();
  std::vector<const OvFoundation::OvHolderPtrTable*> tables;
  for (const char* identifier : identifiers)
    tables.push_back(fields.getHolderPtrTableFromIdentifier(identifier));
  const OvField madeBefore(OvGraphics::OvAlphaFunction::eGreaterEqual);
  const char* const classes[] = {
      "OvShader",          "OvAlphaFunction", "OvFontManager", "OvFreeTypeFontLoader", "OvTextureSemanticManager",
      "OvResourceManager", "OvViewpoint"};

  OvSceneLibrary::finalize();
  bool stopped = !OvSceneLibrary::isInitialized();
  for (const char* name : classes)
    stopped = stopped && OvType::getType(name) == nullptr;
  // The field types stay, and so does what a field made before can say.
  bool kept = madeBefore.toString() == "GreaterEqual";
  for (size_t i = 0; i < tables.size(); ++i)
    kept = kept && tables[i] != nullptr && fields.getHolderPtrTableFromIdentifier(identifiers[i]) == tables[i];

  // The graphics start alone registers the graphics classes but none of the pipe, the
  // utilities or the codecs.
  OvGraphics::initializeLibrary();
  bool alone = OvType::getType("OvShader") != nullptr && OvType::getType("OvFontManager") != nullptr;
  for (const char* name : {"OvImageCodecs", "OvFreeTypeFontLoader", "OvTextureConverter", "OvTextBatcherCommand",
                           "OvSorter", "OvGraphicsCommand", "OvShape2DView", "OvTootlelizer", "OvFrameBufferManager"})
    alone = alone && OvType::getType(name) == nullptr;
  OvGraphics::finalizeLibrary();
  alone = alone && OvType::getType("OvShader") == nullptr;

  OvSceneLibrary::initialize();
  bool started = OvSceneLibrary::isInitialized() && OvGraphics::OvShader::getDefault() != nullptr &&
                 OvGraphics::OvFontManager::get().getNbFontLoaders() == 1;
  for (const char* name : classes)
    started = started && OvType::getType(name) != nullptr;
  // Started again, the field types are the first ones, not replaced.
  for (size_t i = 0; i < tables.size(); ++i)
    kept = kept && fields.getHolderPtrTableFromIdentifier(identifiers[i]) == tables[i];
  const bool quiet = reports.take().empty();
  reports.uninstall();
  return (stopped ? 0 : 1) | (kept ? 0 : 2) | (started ? 0 : 4) | (quiet ? 0 : 8) | (alone ? 0 : 16);
}

// Inside a started foundation, whose stop ends the field types: fields made by the check
// end before it.
int restartTheSceneLibrary()
{
  Ov::initialize();
  const int failures = checkARestart();
  Ov::finalize();
  return failures;
}

} // namespace

TEST(OvSceneLibraryTest, AStopKeepsTheFieldTypesAndAStartAfterItRegistersEveryClassAgain)
{
  // In a child process: the libraries stop and start there and nowhere else.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(::_exit(restartTheSceneLibrary()), ::testing::ExitedWithCode(0), "");
}
