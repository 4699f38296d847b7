#include "OvSceneGraphTestSupport.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvCacheGroupLoaderItem.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLODSwitcher.h"
#include "SceneGraphPackage/OvLODTileSwitcher.h"

#include "FieldPackage/OvField.h"
#include "FieldPackage/OvFieldManager.h"
#include "MathPackage/OvBox.h"
#include "SystemPackage/OvURL.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceManagerPool.h"

#include <gtest/gtest.h>

#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLODRegistrationTestCases {

using namespace OvGraphics::Testing;
using OvScene::OvLODDecorator;
using OvScene::OvLODGroupDecorator;
using OvScene::OvLODSwitcher;
using OvScene::OvLODSwitcherInterface;

const std::vector<OvClassRows> gLODRows = {
    {"OvLODDecorator",
     "OvNodeDecorator",
     1,
     true,
     {method("getMode", {}, typeid(OvLODDecorator::OvMode)), method("setMode", {&typeid(OvLODDecorator::OvMode)}),
      method("getRange", {}, typeid(OvFoundation::OvVec2<double>)),
      method("setRange", {&typeid(OvFoundation::OvVec2<double>)}),
      method("getCenter", {}, typeid(OvFoundation::OvVec3<double>)),
      method("setCenter", {&typeid(OvFoundation::OvVec3<double>)})},
     {},
     {{"Mode", "getMode", "setMode"}, {"Range", "getRange", "setRange"}, {"Center", "getCenter", "setCenter"}}},
    {"OvLODGroupDecorator",
     "OvNodeDecorator",
     2,
     true,
     {staticMethod("setGlobalFactor", {&typeid(float)}), staticMethod("getGlobalFactor", {}, typeid(float)),
      method("getSwitcher", {}, typeid(const OvLODSwitcherInterface*)),
      method("editSwitcher", {}, typeid(OvLODSwitcherInterface*)),
      method("setSwitcher", {&typeid(OvLODSwitcherInterface*)}),
      method("setMode", {&typeid(OvLODGroupDecorator::OvLODMode)}),
      method("getMode", {}, typeid(OvLODGroupDecorator::OvLODMode)), method("setHysteresis", {&typeid(float)}),
      method("getHysteresis", {}, typeid(float)), method("insertLevel", {&typeid(float), &typeid(unsigned int)}),
      method("setLevel", {&typeid(float), &typeid(unsigned int)}), method("getNbLevels", {}, typeid(unsigned int)),
      method("getLevel", {&typeid(unsigned int)}, typeid(float)),
      method("editLevel", {&typeid(unsigned int)}, typeid(float&)), method("removeLevel", {&typeid(unsigned int)}),
      method("getBestResolutionLevel", {}, typeid(int)), method("getLowerResolutionLevel", {}, typeid(int))},
     {},
     {{"LODMode", "getMode", "setMode"},
      {"Hysteresis", "getHysteresis", "setHysteresis"},
      {"Switcher", "getSwitcher", "setSwitcher"},
      {"Levels", "getLevel", "setLevel", "editLevel", "getNbLevels", "insertLevel", nullptr}}},
    {"OvLODSwitcherInterface",
     "OvObject",
     0,
     false,
     {staticMethod("setDefault", {&typeid(OvLODSwitcherInterface*)}),
      staticMethod("getDefault", {}, typeid(OvLODSwitcherInterface*))},
     {},
     {}},
    {"OvLODSwitcher",
     "OvLODSwitcherInterface",
     0,
     true,
     {constructor({}, typeid(OvLODSwitcher*), "create"), staticMethod("setGlobalTransitionEnabled", {&typeid(bool)}),
      staticMethod("isGlobalTransitionEnabled", {}, typeid(bool)), method("setTransitionEnabled", {&typeid(bool)}),
      method("isTransitionEnabled", {}, typeid(bool)), method("setMaxCacheGroupDepth", {&typeid(unsigned int)}),
      method("getMaxCacheGroupDepth", {}, typeid(unsigned int)), method("setMaxLODDepth", {&typeid(unsigned int)}),
      method("getMaxLODDepth", {}, typeid(unsigned int)), method("setCanJumpLevel", {&typeid(bool)}),
      method("canJumpLevel", {}, typeid(bool)), method("getReferenceTransitionLength", {}, typeid(double)),
      method("setReferenceTransitionLength", {&typeid(double)}),
      method("isWaitForCommittedResources", {}, typeid(bool)), method("setWaitForCommittedResources", {&typeid(bool)})},
     {},
     {{"TransitionEnabled", "isTransitionEnabled", "setTransitionEnabled"},
      {"TransitionLength", "getReferenceTransitionLength", "setReferenceTransitionLength"},
      {"WaitForCommittedResources", "isWaitForCommittedResources", "setWaitForCommittedResources"},
      {"CanJumpLevel", "canJumpLevel", "setCanJumpLevel"},
      {"MaxCacheGroupDepth", "getMaxCacheGroupDepth", "setMaxCacheGroupDepth"},
      {"MaxLODDepth", "getMaxLODDepth", "setMaxLODDepth"}}},
    {"OvLODTileSwitcher",
     "OvLODSwitcher",
     0,
     true,
     {constructor({}, typeid(OvScene::OvLODTileSwitcher*), "create")},
     {},
     {}},
    {"OvCacheGroupNode",
     "OvGroupNode",
     1,
     true,
     {constructor({}, typeid(OvScene::OvCacheGroupNode*), "create"),
      constructor({&typeid(OvFoundation::OvURL)}, typeid(OvScene::OvCacheGroupNode*), "create"),
      constructor({&typeid(OvFoundation::OvURL), &typeid(OvFoundation::OvBox<double>)},
                  typeid(OvScene::OvCacheGroupNode*), "create"),
      staticMethod("getCacheGroupPoolIndex", {}, typeid(int)),
      staticMethod("getDefaultLoadingPriority", {}, typeid(int)),
      staticMethod("setDefaultLoadingPriority", {&typeid(int)}),
      method("getResourceCacheData", {}, typeid(OvGraphics::OvObjectResourceCacheData*)),
      method("setResourceCacheData", {&typeid(OvGraphics::OvObjectResourceCacheData*)}),
      method("setLocalBound", {&typeid(OvFoundation::OvBox<double>)}), method("unload", {}),
      staticMethod("isDebugProxyBoundEnabled", {}, typeid(bool)),
      staticMethod("setDebugProxyBoundEnabled", {&typeid(bool)}),
      staticMethod("setComputeDistanceToCameraMode", {&typeid(OvScene::OvCacheGroupNode::OvComputeDistanceMode)}),
      staticMethod("getComputeDistanceToCameraMode", {}, typeid(OvScene::OvCacheGroupNode::OvComputeDistanceMode))},
     {},
     {{"ResourceCacheData", "getResourceCacheData", "setResourceCacheData"}}},
    {"OvCacheGroupLoaderItem",
     "OvCacheDataLoaderItem",
     0,
     true,
     {constructor({}, typeid(OvScene::OvCacheGroupLoaderItem*))},
     {},
     {}},
};

class OvLODRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvLODRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(LODAndCacheClasses, OvLODRegistrationTest, ::testing::ValuesIn(gLODRows), classRowsName);

TEST(OvLODStartTest, TheLibraryInstallsATileSwitcherAndTheModeFieldType)
{
  OvLODSwitcherInterface* installed = OvLODSwitcherInterface::getDefault();
  const OvScene::OvLODTileSwitcher* tile = OvScene::OvLODTileSwitcher::cast(installed);
  ASSERT_NE(tile, nullptr);
  EXPECT_FALSE(tile->canJumpLevel());
  EXPECT_EQ(tile->getMaxCacheGroupDepth(), 2u);
  EXPECT_NE(OvFoundation::OvFieldManager::get().getHolderPtrTableFromIdentifier("OvLODModeField"), nullptr);
  // The decorator registry offers both decorators for a group, only the LOD decorator for a leaf.
  const auto forGroups = OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvGroupNode::getType());
  EXPECT_NE(std::find(forGroups.begin(), forGroups.end(), &OvLODGroupDecorator::getType()), forGroups.end());
  EXPECT_NE(std::find(forGroups.begin(), forGroups.end(), &OvLODDecorator::getType()), forGroups.end());
  const auto forLeaves = OvScene::OvNodeDecorator::getAvailableDecoratorTypes(OvScene::OvNode::getType());
  EXPECT_EQ(std::find(forLeaves.begin(), forLeaves.end(), &OvLODGroupDecorator::getType()), forLeaves.end());
}

// The cache-group node's constructors are told apart by their argument count, its statics
// answer without object, and it writes and creates itself through its own stream functions.
TEST(OvCacheGroupTypeTest, ConstructorsStaticsAndStreamFunctionsByName)
{
  using OvFoundation::OvField;
  using OvScene::OvCacheGroupNode;
  const OvFoundation::OvType& type = OvCacheGroupNode::getType();
  OvFoundation::OvType::OvNamedMethodVector constructors;
  type.getConstructors(constructors);
  ASSERT_EQ(constructors.size(), 3u);

  struct TooFew
  {
    const char* label;
    unsigned record;
    std::vector<OvField> arguments;
  };
  const TooFew tooFew[] = {
      {"the URL form without fields", 1, {}},
      {"the bounded form without fields", 2, {}},
      {"the bounded form with the URL alone", 2, {OvField(OvFoundation::OvURL("file:///none.k3a"))}},
  };
  for (const TooFew& c : tooFew) {
    SCOPED_TRACE(c.label);
    OvField made(5);
    EXPECT_FALSE(constructors[c.record].second->invoke(nullptr, made, c.arguments));
    EXPECT_EQ(made.toInt(), 5) << "nothing is made";
  }
  OvField made;
  ASSERT_TRUE(constructors[0].second->invoke(nullptr, made, {}));
  OvCacheGroupNode* node = OvCacheGroupNode::cast(made.toOvObject());
  ASSERT_NE(node, nullptr);
  node->destroy();

  OvField index;
  ASSERT_TRUE(type.getStaticMethod("getCacheGroupPoolIndex")->invoke(nullptr, index));
  EXPECT_EQ(index.toInt(), OvCacheGroupNode::getCacheGroupPoolIndex());
  OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->getPoolIndex(OvScene::OvCacheGroupLoaderItem::getType()), index.toInt());
  ASSERT_NE(manager->getPool(unsigned(index.toInt())), nullptr);
  EXPECT_EQ(manager->getPool(unsigned(index.toInt()))->getMaxMemory(), 134217728);

  // The distance mode travels as its integer; the class-wide setting is put back.
  const OvCacheGroupNode::OvComputeDistanceMode before = OvCacheGroupNode::getComputeDistanceToCameraMode();
  const int other = before == OvCacheGroupNode::eDistanceToViewAxis ? 0 : 1;
  EXPECT_TRUE(type.getStaticMethod("setComputeDistanceToCameraMode")->invoke(nullptr, {OvField(other)}));
  EXPECT_EQ(int(OvCacheGroupNode::getComputeDistanceToCameraMode()), other);
  OvField mode;
  ASSERT_TRUE(type.getStaticMethod("getComputeDistanceToCameraMode")->invoke(nullptr, mode));
  EXPECT_EQ(mode.toInt(), other);
  OvCacheGroupNode::setComputeDistanceToCameraMode(before);

  EXPECT_EQ(type.getWriteObjectMethod(), &OvCacheGroupNode::writeObject);
  EXPECT_EQ(type.getCreateObjectMethod(), &OvCacheGroupNode::createCacheGroupFromStream);
  EXPECT_EQ(type.getReadObjectMethod(), &OvFoundation::OvObject::readObject);
  EXPECT_EQ(type.getLoadObjectFromURLMethod(), &OvCacheGroupNode::loadNodeInCache);
  EXPECT_NE(OvScene::OvGroupNode::getType().getWriteObjectMethod(), &OvCacheGroupNode::writeObject)
      << "the parent keeps its own";
}

} // namespace OvLODRegistrationTestCases
