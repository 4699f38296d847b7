#include "ApplicationTypesPackage/OvApplicationLibrary.h"
#include "ApplicationTypesPackage/OvApplicationPackages.h"
#include "QtIntegration/OvFieldToQVariantConverter.h"
#include "QtIntegration/OvNetworkPasswordManager.h"
#include "QtIntegration/OvQSettingsEditor.h"

#include "QtIntegration/Tests/OvApplicationTestEnvironment.h"

#include "DeviceCorePackage/OvDeviceManager.h"
#include "PropertyEditors/OvQAttributeItemDelegate.h"
#include "PropertyEditors/OvStyleParameters.h"

#include "FontPackage/OvFontFormat.h"

#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvModuleManager.h"
#include "SystemPackage/OvResource.h"
#include "ObjectPackage/OvURL.h"

#include <istream>
#include <iterator>
#include <string>

namespace OvApplication {
namespace {

using OvFoundation::OvModuleManager;
using OvFoundation::OvResource;
using OvFoundation::OvURL;

class OvApplicationLibraryTest : public Testing::OvApplicationTest
{
};

TEST_F(OvApplicationLibraryTest, RegistersOnceAfterItsTwoDependencies)
{
  EXPECT_TRUE(OvApplicationLibrary::msRegistered);
  EXPECT_NE(OvApplicationLibrary::msHInstance, nullptr);
  const OvModuleManager::OvModule* module = OvModuleManager::get().getModule("OvApplication/OvApplication");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->dependencies, (std::vector<std::string>{"OvFoundation/OvFoundation", "OvScene/OvScene"}));
  EXPECT_EQ(module->initializeFunction, &OvApplicationLibrary::initialize);
  EXPECT_EQ(module->finalizeFunction, &OvApplicationLibrary::finalize);
  EXPECT_NE(OvModuleManager::get().getModule("OvScene/OvScene"), nullptr);
  OvApplicationLibrary::registerModule();
  EXPECT_EQ(OvModuleManager::get().getModule("OvApplication/OvApplication"), module);
}

TEST_F(OvApplicationLibraryTest, StartedByTheModulesWithItsEditorTypes)
{
  EXPECT_TRUE(OvApplicationLibrary::isInitialized());
  ASSERT_NE(OvStyleParameters::msType, nullptr);
  EXPECT_NE(OvSettingsEditorManager::get(), nullptr);
  EXPECT_NE(OvNetworkPasswordManager::msInstance, nullptr);
  EXPECT_NE(OvNetworkPasswordManager::msType, nullptr);
  // A repeated start changes nothing.
  OvApplicationLibrary::initialize();
  EXPECT_TRUE(OvApplicationLibrary::isInitialized());
  EXPECT_EQ(OvStyleParameters::getSupportedTypes().size(), 5u);
  // The font editor serves the font-format type and its subtypes.
  EXPECT_TRUE(OvQAttributeItemDelegate::editorRegistered(OvGraphics::OvFontFormat::getType()));
}

// What each start-up step leaves behind, in step order: the types it registers by name, or
// the singleton it makes.
struct OvStartUpStep
{
  const char* name;
  std::vector<const char*> types;
  bool (*alive)();
};

const OvStartUpStep cStartUpSteps[] = {
    {"QtWindowPackage", {"OvQGLWindow", "OvQOpenGLWindow", "OvQGLGraphicsView"}, nullptr},
    {"DeviceManager", {}, [] { return OvDeviceManager::isCreated(); }},
    {"ScriptingClasses", {"OvScriptEngine", "OvLuaBinder", "OvQtLuaBinding"}, nullptr},
    {"QtConverters", {}, [] { return OvFieldToQVariantConvertersRepository::get() != nullptr; }},
    {"ManipulatorTypes",
     {"OvManipulator", "OvCameraManipulator", "OvTrackballManipulator", "OvShapeManipulator",
      "OvManipulatorEventHandler"},
     nullptr},
    {"NetworkPasswordManager", {"OvNetworkPasswordManager"}, nullptr},
    {"EditorTypes", {"OvStyleParameters"}, [] { return OvSettingsEditorManager::get() != nullptr; }},
    {"DocumentationTypes", {"OvDoxygenXmlDocMgr", "OvDoxygenXmlDocReader"}, nullptr},
    {"2DPackage", {"Ov2DStyle", "Ov2DNode", "Ov2DScene", "Ov2DText", "Ov2DView"}, nullptr},
};

void expectStarted(bool started)
{
  for (const OvStartUpStep& step : cStartUpSteps) {
    SCOPED_TRACE(step.name);
    for (const char* type : step.types)
      EXPECT_EQ(OvFoundation::OvType::getType(type) != nullptr, started) << type;
    if (step.alive != nullptr) {
      EXPECT_EQ(step.alive(), started);
    }
  }
}

TEST_F(OvApplicationLibraryTest, FinalizeUndoesEveryStepAndInitializeRunsThemOnce)
{
  expectStarted(true);
  OvFoundation::OvType* node = OvFoundation::OvType::getType("Ov2DNode");
  OvApplicationLibrary::initialize();
  EXPECT_EQ(OvFoundation::OvType::getType("Ov2DNode"), node);

  OvApplicationLibrary::finalize();
  EXPECT_FALSE(OvApplicationLibrary::isInitialized());
  {
    SCOPED_TRACE("after finalize");
    expectStarted(false);
  }
  // Stopped already: nothing more happens.
  OvApplicationLibrary::finalize();
  expectStarted(false);

  OvApplicationLibrary::initialize();
  EXPECT_TRUE(OvApplicationLibrary::isInitialized());
  SCOPED_TRACE("after a new initialize");
  expectStarted(true);
  EXPECT_EQ(OvStyleParameters::getSupportedTypes().size(), 5u);
  takeReports();
}

std::string readAll(std::streambuf* buffer)
{
  std::istream stream(buffer);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

const char* const cSampleURL = "qrc:///data/Sample.txt";
const std::string cSampleText = "First line of the sample.\nSecond line, with an embedded \xc3\xa9.\n";

TEST_F(OvApplicationLibraryTest, QtResourcesOpenForReadingOnlyOnce)
{
  OvResource resource((OvURL(cSampleURL)));
  std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(getNbOpenQtResourceBuffers(), 1u);

  // A second open of the same resource is refused; the first buffer stays whole.
  EXPECT_EQ(qtStreamBufferCreator(resource, OvResource::eRead), nullptr);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"qtStreamBufferCreator(): OvResource already opened."});
  EXPECT_EQ(readAll(buffer), cSampleText);

  resource.closeStreamBuffer();
  EXPECT_EQ(getNbOpenQtResourceBuffers(), 0u);
  EXPECT_TRUE(takeReports().empty());
}

struct OvFailedOpenCase
{
  const char* name;
  const char* url;
  OvResource::OvOpenMode mode;
  const char* report;
};

class OvQtResourceFailureTest : public Testing::OvApplicationTest,
                                public ::testing::WithParamInterface<OvFailedOpenCase>
{
};

TEST_P(OvQtResourceFailureTest, FailedOpensAreReportedAndLeaveNoEntry)
{
  OvResource resource((OvURL(GetParam().url)));
  EXPECT_EQ(resource.openStreamBuffer(GetParam().mode), nullptr);
  EXPECT_EQ(takeReports(), std::vector<std::string>{GetParam().report});
  EXPECT_EQ(getNbOpenQtResourceBuffers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OvQtResourceFailureTest,
    ::testing::Values(OvFailedOpenCase{"WriteMode", cSampleURL, OvResource::eWrite,
                                       "qtStreamBufferCreator(): Qt resource files support Read mode only."},
                      OvFailedOpenCase{"AppendMode", cSampleURL, OvResource::eAppend,
                                       "qtStreamBufferCreator(): Qt resource files support Read mode only."},
                      OvFailedOpenCase{"MissingFile", "qrc:///data/Missing.txt", OvResource::eRead,
                                       "qtStreamBufferCreator(): Unable to open the file."}),
    [](const ::testing::TestParamInfo<OvFailedOpenCase>& info) { return info.param.name; });

TEST_F(OvApplicationLibraryTest, ClosingAResourceNeverOpenedChangesNothing)
{
  OvResource opened((OvURL(cSampleURL)));
  ASSERT_NE(opened.openStreamBuffer(OvResource::eRead), nullptr);
  OvResource other((OvURL(cSampleURL)));
  qtStreamBufferDestructor(other);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"qtStreamBufferDestructor(): OvResource not opened."});
  EXPECT_EQ(getNbOpenQtResourceBuffers(), 1u);
  opened.closeStreamBuffer();
}

TEST_F(OvApplicationLibraryTest, StoppingReleasesBuffersOfResourcesThatForgotThem)
{
  {
    // The second open nulls the resource's own pointer, so its end leaves the buffer open.
    OvResource resource((OvURL(cSampleURL)));
    ASSERT_NE(resource.openStreamBuffer(OvResource::eRead), nullptr);
    EXPECT_EQ(resource.openStreamBuffer(OvResource::eRead), nullptr);
  }
  EXPECT_EQ(getNbOpenQtResourceBuffers(), 1u);
  finalizeQtConverters();
  EXPECT_EQ(getNbOpenQtResourceBuffers(), 0u);
  initializeQtConverters();
  OvResource again((OvURL(cSampleURL)));
  EXPECT_NE(again.openStreamBuffer(OvResource::eRead), nullptr);
  again.closeStreamBuffer();
  takeReports();
}

} // namespace
} // namespace OvApplication
