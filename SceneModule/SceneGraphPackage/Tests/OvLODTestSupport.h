#pragma once

#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/OvLODSwitcher.h"
#include "SceneGraphPackage/OvNodeCuller.h"
#include "SceneGraphPackage/OvScenePass.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvProgramState.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"

#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvConsumer.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace OvScene {
namespace Testing {

// What reached the pipeline or the renderer: the node's name with the fade it carried.
struct OvFadeRecord
{
  std::string name;
  uint32_t mode;
  float value;
};

inline std::string describe(const std::vector<OvFadeRecord>& records)
{
  std::ostringstream text;
  for (const OvFadeRecord& record : records)
    text << record.name << ":" << record.mode << "@" << record.value << " ";
  return text.str();
}

// A leaf that records the fade of the context it renders with (the culled walk).
class OvFadeLeaf : public OvBoxNode
{
public:
  static OvFadeLeaf* make(const std::string& name, std::vector<OvFadeRecord>& log)
  {
    OvFadeLeaf* leaf = new OvFadeLeaf;
    leaf->setName(name);
    leaf->mRecords = &log;
    leaf->initialize();
    return leaf;
  }
  void render(OvNodeRendererContext& context) override
  {
    mRecords->push_back(
        {getName(), context.getPropagateParam().mTransitionMode, context.getPropagateParam().mTransitionValue});
  }

private:
  OvFadeLeaf()
    : OvBoxNode(OvFoundation::OvVec3<double>(0, 0, 0), 1.0)
  {
  }
  std::vector<OvFadeRecord>* mRecords = nullptr;
};

// The scene pipeline of a plain traversal: records each pushed node with the fade the
// context holds at the push, as the real pipeline stores it.
class OvPushLog : public OvFoundation::OvConsumer<OvNodeInterface>
{
public:
  explicit OvPushLog(OvNodeRendererContext& context)
    : mContext(context)
  {
  }
  void push(OvNodeInterface* node) override
  {
    mRecords.push_back(
        {node->getName(), mContext.getPropagateParam().mTransitionMode, mContext.getPropagateParam().mTransitionValue});
  }
  void flush() override {}
  void remove(OvNodeInterface*) override {}
  void clear() override { mRecords.clear(); }
  std::vector<OvFadeRecord> take()
  {
    std::vector<OvFadeRecord> taken;
    taken.swap(mRecords);
    return taken;
  }

private:
  OvNodeRendererContext& mContext;
  std::vector<OvFadeRecord> mRecords;
};

// A level-of-detail group in pixel-size mode with thresholds (1, 2, 3) and no hysteresis over
// three levels, each a group "Li" holding a leaf "Li", drawn for one scene pass on a real EGL device whose default program
// state has the high quality (so that transitions are drawn). wantLevel sets the pixel-size
// vector so that the group measures inside the band of the level.
class OvLODFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    using OvFoundation::OvApplicationSettingsManager;
    mDevice = std::make_unique<OvGraphics::Testing::OvOffScreenDevice>(OvGraphics::Testing::OvPlatform::eEGL,
                                                                       OvGraphics::Testing::makeFormat(8, 8));
    ASSERT_NE(mDevice->get(), nullptr);
    OvApplicationSettingsManager::addOrUpdateSetting(OvApplicationSettingsManager::scHighRenderingState, 1);
    mDevice->get()->editProgramSection().setDefaultProgramStateQuality(OvGraphics::OvProgramState::eHighQuality);
    ASSERT_NE(mDevice->get()->getDefaultProgramStateQuality(), 0);
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
    mContext.setGraphicsPipe(mPipe);
    mPass = OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass"));
    ASSERT_NE(mPass, nullptr);
    mContext.setScenePass(mPass);
    mLog = std::make_unique<OvPushLog>(mContext);
    mContext.setScenePipeline(mLog.get());
    mGroup = OvGroupNode::create();
    for (const char* name : {"L0", "L1", "L2"}) {
      OvGroupNode* level = OvGroupNode::create();
      level->setName(name);
      level->insertChild(OvFadeLeaf::make(name, mRendered), ~0u);
      mGroup->insertChild(level, ~0u);
    }
    mLOD = OvLODGroupDecorator::cast(OvNodeDecorator::create(OvLODGroupDecorator::getType(), mGroup));
    ASSERT_NE(mLOD, nullptr);
    mLOD->setMode(OvLODGroupDecorator::ePixelSize);
    mLOD->setHysteresis(0.0f);
    for (float threshold : {1.0f, 2.0f, 3.0f})
      mLOD->insertLevel(threshold, ~0u);
    mSwitcher = OvLODSwitcher::create();
    mSwitcher->setReferenceTransitionLength(0.5);
    mLOD->setSwitcher(mSwitcher);
  }
  void TearDown() override
  {
    if (mGroup != nullptr)
      mGroup->destroy();
    mContext.setScenePipeline(nullptr);
    if (mPass != nullptr)
      mPass->destroy();
    if (mPipe != nullptr)
      mContext.setGraphicsPipe(nullptr);
    mDevice.reset();
  }
  // Draws through the pass from now on, as a drawing pass sets itself up: the pass, then the
  // pipeline its nodes are queued into (the pass's own pipeline, which setScenePass takes,
  // is none here).
  void drawThrough(const OvScenePass* pass)
  {
    mContext.setScenePass(pass);
    mContext.setScenePipeline(mLog.get());
  }
  // The radius of the leaves' bound over the fourth term gives the pixel size.
  void wantLevel(int level)
  {
    const double radius = mLOD->getBound().getRadius();
    const float value = 0.5f + float(level);
    const float vector[4] = {0.0f, 0.0f, 0.0f, float(radius / value)};
    mContext.setPixelSizeVector(vector);
  }
  // One plain traversal at the scene time; what it pushed.
  std::vector<OvFadeRecord> frame(double time)
  {
    mContext.setSceneTime(time);
    mLOD->traverse(mContext);
    return mLog->take();
  }
  int current() const { return mLOD->getCurrentLevel(mPass); }
  int target() const { return mLOD->getCurrentTransitionTargetLevel(mPass); }
  // A level holding a cache group without content is not loaded until loadLevel.
  void unloadLevel(unsigned level)
  {
    OvCacheGroupNode* pending = OvCacheGroupNode::create();
    pending->setLocalBound(
        OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(0, 0, 0), OvFoundation::OvVec3<double>(1, 1, 1)));
    mGroup->editChild(level)->insertChild(pending, ~0u);
    mPending[level] = pending;
  }
  void loadLevel(unsigned level)
  {
    mPending[level]->destroy();
    mPending[level] = nullptr;
  }

  std::unique_ptr<OvGraphics::Testing::OvOffScreenDevice> mDevice;
  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  OvNodeRendererContext mContext;
  OvScenePass* mPass = nullptr;
  std::unique_ptr<OvPushLog> mLog;
  std::vector<OvFadeRecord> mRendered;
  OvGroupNode* mGroup = nullptr;
  OvLODGroupDecorator* mLOD = nullptr;
  OvLODSwitcher* mSwitcher = nullptr;
  OvCacheGroupNode* mPending[3] = {nullptr, nullptr, nullptr};
};

} // namespace Testing
} // namespace OvScene
