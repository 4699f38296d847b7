/*
 * Takes the engine through one complete start-up and shut-down and checks what each step leaves
 * behind. Types and field tables can be looked up only between the initialize and finalize calls,
 * so the order of the steps is part of the test. The closing restart shows that finalize emptied
 * the module registry as well.
 */
#include "FieldPackage/OvFieldManager.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvFoundationLibrary.h"
#include "SystemPackage/OvModuleManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace OvFoundation;

TEST(OvFoundationLibraryTest, EngineStartUpRegistersTheClassesAndPrintsTheBannerOnce)
{
  ASSERT_NE(OvModuleManager::get().getModule("OvFoundation/OvFoundation"), nullptr);

  // Both start-up calls share one capture, so the exact comparison fails if the banner is missing
  // or is printed a second time.
  testing::internal::CaptureStdout();
  Ov::initialize();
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
  EXPECT_NE(OvType::getType("OvAnimationManager"), nullptr);
  EXPECT_NE(OvFieldManager::get().getHolderPtrTableFromIdentifier("OvEasingFunctionField"), nullptr);
  EXPECT_NE(OvFieldManager::get().getHolderPtrTableFromIdentifier("OvDateTimeField"), nullptr);
  EXPECT_NE(OvFieldManager::get().getHolderPtrTableFromIdentifier("OvVec3dField"), nullptr);

  Ov::finalize();
  // Even the root type is gone now, so the type pointers fetched above must not be used from here
  // on.
  EXPECT_EQ(OvType::getType("OvObject"), nullptr);

  // The registry went with the last finalize: a later start-up finds no module to start.
  testing::internal::CaptureStdout();
  Ov::initialize();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  Ov::finalize();
}
