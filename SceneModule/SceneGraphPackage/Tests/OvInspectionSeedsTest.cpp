#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvNodeInfoDecorator.h"
#include "SceneGraphPackage/OvOpacityShapeModifier.h"
#include "SceneGraphPackage/OvSwitchDecorator.h"
#include "ScenePassPackage/OvShapeNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace OvScene;

// With OV_SCENEGRAPH_CORPUS set to a folder, object files of a switch with presets over a
// group, a node information decorator over a shape and a shape whose chain holds an opacity
// modifier are written there, in K3 text and binary, as seeds of the scene-graph stream fuzz
// target.
TEST(OvSceneGraphSeeds, WritesTheSwitchInfoAndOpacitySeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEGRAPH_CORPUS is not set";
  std::vector<std::pair<std::string, OvNodeInterface*>> seeds;

  OvGroupNode* switched = OvGroupNode::create();
  for (unsigned i = 0; i < 3; ++i)
    switched->insertChild(OvShapeNode::create(), ~0u);
  OvSwitchDecorator* decorator =
      OvSwitchDecorator::cast(OvNodeDecorator::create(OvSwitchDecorator::getType(), switched));
  ASSERT_NE(decorator, nullptr);
  decorator->setPresets({OvSwitchDecorator::OvPreset(std::string("101")),
                         OvSwitchDecorator::OvPreset(std::string("010")), OvSwitchDecorator::OvPreset()});
  decorator->usePreset(1u);
  // The group record does not hold its decorators: the file holds the switch, over the group.
  seeds.emplace_back("switch-decorator", decorator);

  OvGroupNode* inspected = OvGroupNode::create();
  OvShapeNode* shape = OvShapeNode::create();
  inspected->insertChild(shape, ~0u);
  OvNodeInfoDecorator* info = OvNodeInfoDecorator::cast(OvNodeDecorator::create(OvNodeInfoDecorator::getType(), shape));
  ASSERT_NE(info, nullptr);
  info->setLocalBoundVisible(true);
  info->setLocalFrameVisible(true);
  seeds.emplace_back("node-info-decorator", inspected);

  OvGroupNode* faded = OvGroupNode::create();
  OvShapeNode* fading = OvShapeNode::create();
  faded->insertChild(fading, ~0u);
  OvOpacityShapeModifier* opacity = new OvOpacityShapeModifier;
  opacity->setOpacity(0.5f);
  ASSERT_TRUE(fading->editShapeModifier().connectModifier(opacity, 0));
  seeds.emplace_back("opacity-modifier", faded);

  for (const auto& seed : seeds) {
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3a", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(seed.second);
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3b", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(seed.second);
    seed.second->destroy(true);
  }
}
