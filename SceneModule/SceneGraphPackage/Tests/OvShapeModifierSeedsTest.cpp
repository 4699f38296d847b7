#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvBillboardModifier.h"
#include "SceneGraphPackage/OvDepthOffsetModifier.h"
#include "SceneGraphPackage/OvFixedSizeModifier.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

// With OV_SCENEGRAPH_CORPUS set to a folder, the object file of a group holding shapes with a
// billboard, a depth-offset and a fixed-size modifier chain is written there, in K3 text and
// binary, as seeds of the scene-graph stream fuzz target.
TEST(OvSceneGraphSeeds, WritesTheShapeModifierSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEGRAPH_CORPUS is not set";
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  auto shapeWith = [&](OvScene::OvShapeModifier* modifier) {
    OvScene::OvShapeNode* shape = OvScene::OvShapeNode::create();
    group->insertChild(shape, ~0u);
    shape->editShapeModifier().connectModifier(modifier, 0);
  };
  OvScene::OvBillboardModifier* billboard = new OvScene::OvBillboardModifier;
  billboard->setAxisOfRotation(OvScene::OvBillboardModifier::eAxisZ);
  shapeWith(billboard);
  shapeWith(new OvScene::OvDepthOffsetModifier(0.5f));
  OvScene::OvFixedSizeModifier* fixedSize = new OvScene::OvFixedSizeModifier(true);
  fixedSize->setFixedSizeDistance(20.0);
  fixedSize->setIgnoreViewSize(true);
  fixedSize->setAdjustScale(2.0);
  // A chain: the fixed-size modifier above a billboard.
  fixedSize->connectModifier(new OvScene::OvBillboardModifier, 0);
  shapeWith(fixedSize);
  const std::string name = std::string(folder) + "/shape-modifiers";
  std::ofstream(name + ".k3a", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(group);
  std::ofstream(name + ".k3b", std::ios::binary)
      << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(group);
  group->destroy(true);
}
