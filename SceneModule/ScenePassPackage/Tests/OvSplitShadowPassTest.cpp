#include "ScenePassPackage/OvLightNode.h"
#include "ScenePassPackage/OvShadowPass.h"
#include "ScenePassPackage/OvSplitShadowPass.h"
#include "ScenePassPackage/OvSunLightNode.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSplitShadowPassTestCases {

using OvScene::OvShadowPass;
using OvScene::OvSplitShadowPass;

::testing::Environment* const gSplitShadowEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// The group carries the record's name and priority; both sub-passes every value of it, and the
// light when the root is a light node.
TEST(OvSplitShadowPassTest, HoldsTwoShadowPassesMadeFromOneRecord)
{
  OvScene::OvLightNode* light = OvScene::OvLightNode::create();
  OvScene::OvTransformNode* other = OvScene::OvTransformNode::create();
  const OvGraphics::OvBaseGraphicsPass::OvPassParameters custom(
      "Split", 2.5f, 256, 128, "Shadow", true, false, 1, OvGraphics::OvPixelFormat::create("R8G8B8"),
      OvGraphics::OvPixelFormat::create("D32"), nullptr, 0, OvGraphics::OvBaseGraphicsPass::OvResizeMode(0));
  const struct
  {
    const char* name;
    OvSplitShadowPass* pass;
    const OvScene::OvLightNode* light;
    std::string passName;
    float priority;
    OvFoundation::OvVec2<int> size;
  } cases[] = {
      {"defaults for a light", OvSplitShadowPass::createSplitShadowPass(light), light, "Shadow", -5.0f, {512, 512}},
      {"defaults for another node",
       OvSplitShadowPass::createSplitShadowPass(other),
       nullptr,
       "Shadow",
       -5.0f,
       {512, 512}},
      {"a record of its own",
       OvSplitShadowPass::createSplitShadowPass(light, custom),
       light,
       "Split",
       2.5f,
       {256, 128}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.pass, nullptr);
    EXPECT_EQ(c.pass->getName(), c.passName);
    EXPECT_EQ(c.pass->getPriority(), c.priority);
    ASSERT_EQ(c.pass->getNbGraphicsPasses(), 2u);
    EXPECT_NE(c.pass->getGraphicsPass(0), c.pass->getGraphicsPass(1));
    for (unsigned i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const OvShadowPass* shadow = dynamic_cast<const OvShadowPass*>(c.pass->getGraphicsPass(i));
      ASSERT_NE(shadow, nullptr);
      EXPECT_EQ(shadow->getName(), c.passName);
      EXPECT_EQ(shadow->getPriority(), c.priority);
      EXPECT_EQ(shadow->getSize(), c.size);
      EXPECT_EQ(shadow->getProgramLabelId(), int(OvGraphics::OvProgramLabelManager::cShadowLabelId));
      EXPECT_EQ(shadow->getFrameBufferFormat().getColorBufferPixelFormat()->getFormatName(), "R8G8B8");
      EXPECT_EQ(shadow->getFrameBufferFormat().getZBufferPixelFormat()->getFormatName(), "D32");
      EXPECT_EQ(shadow->getLightNode(), c.light);
    }
    EXPECT_EQ(c.pass->getSubPasses().size(), 2u);
    c.pass->destroy(true);
  }
  other->destroy();
  light->destroy();
}

// The shadow passes of a split pass are the group's, not the light's: a light that ends while
// they live leaves them without light (they render nothing for it), and a later end of the
// group reaches nothing of the ended light. A sun light node follows the same road.
TEST(OvSplitShadowPassTest, PassesThatOutliveTheirLightAreLeftWithoutIt)
{
  const struct
  {
    const char* name;
    OvScene::OvLightNode* (*make)();
  } cases[] = {
      {"light node", [] { return OvScene::OvLightNode::create(); }},
      {"sun light node", [] { return static_cast<OvScene::OvLightNode*>(OvScene::OvSunLightNode::create()); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvScene::OvLightNode* light = c.make();
    OvSplitShadowPass* pass = OvSplitShadowPass::createSplitShadowPass(light);
    OvSplitShadowPass* kept = OvSplitShadowPass::createSplitShadowPass(light);
    ASSERT_EQ(pass->getNbGraphicsPasses(), 2u);
    // A group that ends first leaves the light whole and its other passes bound.
    kept->destroy(true);
    EXPECT_EQ(static_cast<const OvShadowPass*>(pass->getGraphicsPass(0))->getLightNode(), light);
    light->destroy();
    for (unsigned i = 0; i < 2; ++i)
      EXPECT_EQ(static_cast<const OvShadowPass*>(pass->getGraphicsPass(i))->getLightNode(), nullptr) << i;
    // Rebinding after the end counts the new light only.
    OvScene::OvLightNode* next = OvScene::OvLightNode::create();
    OvShadowPass* shadow = static_cast<OvShadowPass*>(pass->editGraphicsPass(0));
    shadow->setLightNode(next);
    next->destroy();
    EXPECT_EQ(shadow->getLightNode(), nullptr);
    pass->destroy(true);
  }
}

TEST(OvSplitShadowPassTest, UpdateWritesOneLineEachCall)
{
  OvSplitShadowPass* pass = OvSplitShadowPass::createSplitShadowPass(nullptr);
  std::ostringstream captured;
  std::streambuf* former = std::cout.rdbuf(captured.rdbuf());
  pass->update();
  pass->update();
  std::cout.rdbuf(former);
  EXPECT_EQ(captured.str(), "OvSplitShadowPass::update()\nOvSplitShadowPass::update()\n");
  pass->destroy(true);
}

TEST(OvSplitShadowPassTest, TheCopyIsAnEmptySplitPassOfTheSameNameAndPriority)
{
  OvSplitShadowPass* pass = OvSplitShadowPass::createSplitShadowPass(nullptr);
  pass->setEnabled(false);
  OvSplitShadowPass* copy = OvSplitShadowPass::cast(pass->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getName(), "Shadow");
  EXPECT_EQ(copy->getPriority(), -5.0f);
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_EQ(copy->getNbGraphicsPasses(), 0u);
  copy->destroy(true);
  pass->destroy(true);

  OvSplitShadowPass* empty = OvSplitShadowPass::create();
  EXPECT_EQ(empty->getNbGraphicsPasses(), 0u);
  empty->destroy(true);
}

TEST(OvSplitShadowPassTest, IsRegisteredAsAPassGroupMadeByName)
{
  OvGraphics::Testing::expectRegisteredAsTabled({"OvSplitShadowPass", "OvGraphicsPassGroup", 0, true, {}, {}, {}});
  OvFoundation::OvObject* made = OvFoundation::OvObject::create("OvSplitShadowPass");
  ASSERT_NE(OvSplitShadowPass::cast(made), nullptr);
  EXPECT_EQ(OvSplitShadowPass::cast(made)->getNbGraphicsPasses(), 0u);
  OvSplitShadowPass::cast(made)->destroy(true);
}

} // namespace OvSplitShadowPassTestCases
