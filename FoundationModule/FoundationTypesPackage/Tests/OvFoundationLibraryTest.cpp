#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "ObjectPackage/OvFieldManager.h"
#include "StreamPackage/OvFieldSet.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "ObjectPackage/Tests/OvGoneReaderChild.h"
#include "FoundationTypesPackage/Tests/OvLoadedRegistration.h"
#include "SystemPackage/OvModuleManager.h"
#include "ObjectPackage/OvURL.h"
#include "StreamPackage/OvCodec.h"
#include "StreamPackage/OvIOManager.h"

#include "ObjectPackage/Tests/OvTestCasesApart.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace OvFoundation;

// The first case reads the module registry as the program's start left it, before any start-up
// and end of the engine.
OV_TEST_CASES_APART(OvFoundationLibraryTest);

TEST(OvFoundationLibraryTest, EngineStartUpRegistersTheClassesAndPrintsTheBannerOnce)
{
  ASSERT_NE(OvModuleManager::get().getModule("OvFoundation/OvFoundation"), nullptr);
  // The engine's end below takes the registry with it: the later cases of the program start
  // the engine again and need the foundation's module as the load registered it.
  const OvFoundation::Testing::OvLoadedRegistration registration(
      "OvFoundation/OvFoundation", &OvFoundationLibrary::initialize, &OvFoundationLibrary::finalize);

  testing::internal::CaptureStdout();
  OvFoundation::Engine::initialize();
  OvFoundationLibrary::initialize();
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, "Orvelin 5.0.0.8208 alpha May 15 2018\n");

  const OvType* component = OvType::getType("OvComponent");
  ASSERT_NE(component, nullptr);
  ASSERT_NE(component->getParent(), nullptr);
  EXPECT_EQ(component->getParent()->getName(), "OvDynamicObject");
  EXPECT_TRUE(component->isA("OvObject"));
  EXPECT_NE(OvType::getType("OvFieldSet"), nullptr);
  for (const char* name : {"OvFloatCircularController", "OvColorLinearController", "OvQuatdSlerpController"}) {
    const OvType* controller = OvType::getType(name);
    ASSERT_NE(controller, nullptr) << name;
    EXPECT_EQ(controller->getParent(), OvType::getType("OvController")) << name;
  }
  EXPECT_EQ(OvType::getType("OvColorKochanekController"), nullptr);
  EXPECT_NE(OvType::getType("OvSequence"), nullptr);
  for (const char* name : {"OvCodec", "OvKOCodec", "OvKOZCodec", "OvPluginCodec", "OvEventHandler",
                           "OvApplicationSettingsManager", "OvPerformanceCounters", "OvLoadAttribute",
                           "OvSaveAttribute", "OvArchiveBrowserInterface", "OvArchiveBrowserManager"})
    EXPECT_NE(OvType::getType(name), nullptr) << name;
  EXPECT_NE(OvType::getType("OvAnimationManager"), nullptr);
  EXPECT_NE(OvFieldManager::get().getHolderPtrTableFromIdentifier("OvEasingFunctionField"), nullptr);
  EXPECT_NE(OvFieldManager::get().getHolderPtrTableFromIdentifier("OvDateTimeField"), nullptr);
  EXPECT_NE(OvFieldManager::get().getHolderPtrTableFromIdentifier("OvVec3dField"), nullptr);

  OvFoundation::Engine::finalize();
  EXPECT_EQ(OvType::getType("OvObject"), nullptr);

  // The registry went with the last finalize: a later start-up finds no module to start, and
  // says so (on the standard error stream, the report classes being down).
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  OvFoundation::Engine::initialize();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Exception : Ov::initialize() : No module is registered since the last Ov::finalize"),
            std::string::npos)
      << errors;
  OvFoundation::Engine::finalize();
}

// The banner goes to the standard output, often a pipe: a reader that has gone loses it, and
// the start goes on (SIGPIPE at its default would end the process). In a child whose standard
// output is a pipe with its reading end closed first.
TEST(OvFoundationLibraryTest, TheBannerToAGoneReaderLeavesTheStartGoingOn)
{
  OvFoundation::Testing::expectChildOutlivesGoneReader(1, [] {
    OvFoundation::Engine::initialize();
    const bool started = OvType::getType("OvComponent") != nullptr;
    OvFoundation::Engine::finalize();
    return started ? 0 : 2;
  });
}

TEST(OvFoundationLibraryTest, AfterStartUpObjectFilesSaveAndLoadByExtension)
{
  // The module's own start-up, so that the test holds whatever ran before it in the process.
  testing::internal::CaptureStdout();
  OvFoundationLibrary::initialize();
  testing::internal::GetCapturedStdout();

  std::string folder = OvFoundation::Testing::temporaryBase() + "/OvFoundationLibraryTest-XXXXXX";
  ASSERT_NE(mkdtemp(&folder[0]), nullptr);
  for (const char* extension : {"koa", "kob", "k3a", "k3b", "ova"}) {
    SCOPED_TRACE(extension);
    const OvURL url(std::string(folder) + "/options." + extension, OvURL::eLocalPath);
    OvFieldSet* options = static_cast<OvFieldSet*>(OvObject::create("OvFieldSet"));
    ASSERT_NE(options, nullptr);
    options->pushParameter("quality", OvField(int32_t(3)));
    options->pushParameter("label", OvField(std::string("draft")));
    ASSERT_TRUE(OvIOManager::get().saveObject(url, options, OvSaveAttribute::null()));
    options->destroy();

    std::vector<OvObject*> loaded;
    EXPECT_GE(OvIOManager::get().loadObjects(url, loaded, OvLoadAttribute::null()), 0);
    ASSERT_EQ(loaded.size(), 1u);
    const OvFieldSet* read = dynamic_cast<const OvFieldSet*>(loaded.front());
    ASSERT_NE(read, nullptr);
    const OvField* quality = read->getValue("quality");
    const OvField* label = read->getValue("label");
    ASSERT_TRUE(quality != nullptr && label != nullptr);
    EXPECT_EQ(quality->toInt(), 3);
    EXPECT_EQ(label->toString(), "draft");
    for (OvObject* object : loaded)
      object->destroy();
    std::remove(url.getLocalPath().c_str());
  }
  rmdir(folder.c_str());
  OvFoundationLibrary::finalize();
}

// In a process of its own, as the load left it: a start and a stop without fault write the
// banner and nothing else; the module functions run once per start, the stop before any start
// and the repeated start or stop doing nothing; a start after a stop registers the controller
// kinds and every field type again and writes the banner again.
TEST(OvFoundationLibraryTest, AStartAndStopWriteOnlyTheBannerAndAStartAfterAStopRegistersAgain)
{
  const OvFoundation::Testing::OvLoadedRegistration registration(
      "OvFoundation/OvFoundation", &OvFoundationLibrary::initialize, &OvFoundationLibrary::finalize);
  const std::string banner = "Orvelin 5.0.0.8208 alpha May 15 2018\n";
  const char* const controllers[] = {
      "OvFloatCircularController", "OvVec3fCubicController",     "OvVec2fCubicController",
      "OvFloatKochanekController", "OvVec3fKochanekController",  "OvVec2fKochanekController",
      "OvFloatLinearController",   "OvVec3fLinearController",    "OvVec2fLinearController",
      "OvQuatfSlerpController",    "OvFloatCubicController",     "OvBooleanStepController",
      "OvIntStepController",       "OvFloatStepController",      "OvDoubleStepController",
      "OvVec3fStepController",     "OvVec2fStepController",      "OvQuatfStepController",
      "OvDoubleCubicController",   "OvDoubleCircularController", "OvDoubleKochanekController",
      "OvVec3dKochanekController", "OvDoubleLinearController",   "OvVec3dLinearController",
      "OvQuatdSlerpController",    "OvColorLinearController"};
  const char* const fieldTypes[] = {"OvActivationStateField", "OvSequenceModeField", "OvEasingFunctionField",
                                    "OvEasingModeField",      "OvDateField",         "OvTimeField",
                                    "OvDateTimeField",        "OvVersionField"};
  struct Streams
  {
    std::string output, errors;
  };
  const auto captured = [](void (*run)()) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run();
    Streams streams;
    streams.output = testing::internal::GetCapturedStdout();
    streams.errors = testing::internal::GetCapturedStderr();
    return streams;
  };
  const auto expectStarted = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const char* name : controllers) {
      const OvType* controller = OvType::getType(name);
      ASSERT_NE(controller, nullptr) << name;
      EXPECT_EQ(controller->getParent(), OvType::getType("OvController")) << name;
      EXPECT_NE(controller->getObjectFactoryMethod(), nullptr) << name;
    }
    for (const char* identifier : fieldTypes)
      EXPECT_NE(OvFieldManager::get().getHolderPtrTableFromIdentifier(identifier), nullptr) << identifier;
  };

  Streams streams = captured([] { OvFoundationLibrary::finalize(); });
  EXPECT_EQ(streams.output + streams.errors, "") << "a stop before the start";
  EXPECT_FALSE(OvFoundationLibrary::isInitialized());

  streams = captured([] { OvFoundation::Engine::initialize(); });
  EXPECT_EQ(streams.output, banner);
  EXPECT_EQ(streams.errors, "");
  expectStarted("first start");
  streams = captured([] { OvFoundationLibrary::initialize(); });
  EXPECT_EQ(streams.output + streams.errors, "") << "a second start";

  streams = captured([] { OvFoundationLibrary::finalize(); });
  EXPECT_EQ(streams.output + streams.errors, "") << "the stop";
  for (const char* name : controllers)
    EXPECT_EQ(OvType::getType(name), nullptr) << name;
  EXPECT_EQ(OvType::getType("OvObject"), nullptr);
  streams = captured([] { OvFoundationLibrary::finalize(); });
  EXPECT_EQ(streams.output + streams.errors, "") << "a second stop";

  streams = captured([] { OvFoundationLibrary::initialize(); });
  EXPECT_EQ(streams.output, banner);
  EXPECT_EQ(streams.errors, "");
  expectStarted("start after the stop");

  streams = captured([] { OvFoundation::Engine::finalize(); });
  EXPECT_EQ(streams.output + streams.errors, "") << "the engine's end";
  EXPECT_EQ(OvType::getType("OvFloatCircularController"), nullptr);
}
