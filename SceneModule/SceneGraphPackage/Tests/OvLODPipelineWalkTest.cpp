#include "OvLODTestSupport.h"

#include "SceneGraphPackage/OvScenePipeline.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvPlane.h"
#include "ObjectPackage/OvPipeline.h"
#include "ObjectPackage/OvRCPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Random trees of level-of-detail groups (fixed seeds) walked by the scene pipeline through its
// own stages (the switcher queues each chosen level straight into the pipeline, which culls and
// renders without calls through the chain), read back against the plain breadth-first
// computation (each group's level chosen from its radius over the pixel-size term) and against
// the same pipeline with a stage of its own in the culling unit, where every node goes through
// the chain: the same nodes drawn in the same order with the same propagate parameters, frame
// after frame, with and without a frustum. Rows of plain groups side by side (a queue made
// only of them) alternate with drawing groups, groups of a derived switcher, ignored nodes and
// nested groups.

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLODPipelineWalkTestCases {

using namespace OvScene;
using namespace OvScene::Testing;

namespace {

// What the walk drew, in order: the node's name with the fade it carried.
typedef std::vector<std::string> OvDrawLog;

std::string drawRecord(const std::string& name, const OvNodeRendererContext& context)
{
  std::ostringstream text;
  text << name << ":" << context.getPropagateParam().mTransitionMode << "@"
       << context.getPropagateParam().mTransitionValue;
  return text.str();
}

class OvDrawnLeaf : public OvBoxNode
{
public:
  static OvDrawnLeaf* make(const std::string& name, const OvFoundation::OvVec3<double>& center, double size,
                           OvDrawLog*& log)
  {
    OvDrawnLeaf* leaf = new OvDrawnLeaf(center, size, log);
    leaf->setName(name);
    leaf->initialize();
    return leaf;
  }
  void render(OvNodeRendererContext& context) override { (*mLog)->push_back(drawRecord(getName(), context)); }

private:
  OvDrawnLeaf(const OvFoundation::OvVec3<double>& center, double size, OvDrawLog*& log)
    : OvBoxNode(center, size)
    , mLog(&log)
  {
  }
  OvDrawLog** mLog;
};

// A group that draws as well, between the nodes queued before its level and the level.
class OvDrawnGroup : public OvGroupNode
{
public:
  static OvDrawnGroup* make(const std::string& name, OvDrawLog*& log)
  {
    OvDrawnGroup* group = new OvDrawnGroup(log);
    group->setName(name);
    group->initialize();
    return group;
  }
  void render(OvNodeRendererContext& context) override { (*mLog)->push_back(drawRecord(getName(), context)); }

private:
  explicit OvDrawnGroup(OvDrawLog*& log)
    : mLog(&log)
  {
  }
  OvDrawLog** mLog;
};

// A switcher of a class of its own: its steps are reached through the switcher's virtual
// calls.
class OvOwnSwitcher : public OvLODSwitcher
{
public:
  static OvOwnSwitcher* make() { return new OvOwnSwitcher; }

protected:
  ~OvOwnSwitcher() override = default;
};

// Hands every node on: with it the culling unit is no longer the pipeline's own chain, and
// every node goes through the chain's calls.
class OvPassingStage : public OvFoundation::OvPipeline<OvNodeInterface>
{
};

OvFoundation::OvFrustum<double> cube(double half)
{
  const OvFoundation::OvPlane<double> planes[6] = {{1, 0, 0, -half},  {-1, 0, 0, -half}, {0, 1, 0, -half},
                                                   {0, -1, 0, -half}, {0, 0, 1, -half},  {0, 0, -1, -half}};
  return OvFoundation::OvFrustum<double>(planes);
}

class OvLODPipelineWalkTest : public ::testing::TestWithParam<unsigned>
{
protected:
  void SetUp() override
  {
    mRandom.seed(GetParam());
    mPlain = OvLODSwitcher::create();
    mPlain->setCanJumpLevel(true);
    mOwn = OvOwnSwitcher::make();
    mOwn->setCanJumpLevel(true);
    mThroughChain.editCullingUnit().insertPipeline(&mStage, ~0u);
    mRoot = OvGroupNode::create();
    // A first row of plain groups only, then, with some seeds, one that breaks the row.
    const unsigned row = 3 + pick(6);
    for (unsigned i = 0; i < row; ++i)
      mRoot->insertChild(makeLOD(2, true), ~0u);
    if (GetParam() % 3 == 0)
      mRoot->insertChild(makeNode(2), pick(row + 1));
  }
  void TearDown() override
  {
    mThroughChain.editCullingUnit().removePipeline(1);
    mRoot->destroy();
    for (OvScenePass* pass : mPasses)
      pass->destroy();
  }

  unsigned pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(mRandom); }
  double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(mRandom); }
  std::string nextName() { return "n" + std::to_string(mNames++); }

  OvNodeInterface* makeLeaf()
  {
    const OvFoundation::OvVec3<double> center(uniform(-40, 40), uniform(-40, 40), uniform(-40, 40));
    return OvDrawnLeaf::make(nextName(), center, uniform(0.5, 12), mLog);
  }
  // A level-of-detail group of 1 to 4 levels; a plain one is over a plain group with the
  // plain switcher.
  OvNodeInterface* makeLOD(unsigned depth, bool plain)
  {
    const unsigned kind = plain ? 0 : pick(3);
    OvGroupNode* group = kind == 1 ? OvDrawnGroup::make(nextName(), mLog) : OvGroupNode::create();
    const unsigned levels = 1 + pick(4);
    for (unsigned i = 0; i < levels; ++i)
      group->insertChild(depth == 0 || pick(2) == 0 ? makeLeaf() : makeNode(depth - 1), ~0u);
    // Now and then an ignored level: chosen, it draws nothing.
    if (pick(6) == 0)
      group->editChild(pick(levels))->setIgnored(true);
    OvLODGroupDecorator* lod =
        OvLODGroupDecorator::cast(OvNodeDecorator::create(OvLODGroupDecorator::getType(), group));
    lod->setMode(OvLODGroupDecorator::ePixelSize);
    lod->setHysteresis(pick(2) == 0 ? 0.0f : 0.2f);
    // As many thresholds as levels less one, or one more.
    const unsigned thresholds = levels - 1 + pick(2);
    float threshold = 0.0f;
    for (unsigned i = 0; i < thresholds; ++i)
      lod->insertLevel(threshold += float(uniform(0.2, 4.0)), ~0u);
    lod->setSwitcher(kind == 2 ? static_cast<OvLODSwitcher*>(mOwn.editPointer()) : mPlain.editPointer());
    mLODs.push_back(lod);
    return group;
  }
  OvNodeInterface* makeNode(unsigned depth)
  {
    switch (depth == 0 ? 0 : pick(5)) {
    case 0:
      return makeLeaf();
    case 1:
    case 2: {
      OvGroupNode* group = pick(2) == 0 ? OvDrawnGroup::make(nextName(), mLog) : OvGroupNode::create();
      const unsigned count = 1 + pick(4);
      for (unsigned i = 0; i < count; ++i) {
        OvNodeInterface* child = makeNode(depth - 1);
        group->insertChild(child, ~0u);
        if (pick(8) == 0)
          child->setIgnored(true);
      }
      return group;
    }
    case 3: {
      // A row of plain groups under a group, as the first row.
      OvGroupNode* group = OvGroupNode::create();
      const unsigned count = 2 + pick(4);
      for (unsigned i = 0; i < count; ++i)
        group->insertChild(makeLOD(depth - 1, true), ~0u);
      return group;
    }
    default:
      return makeLOD(depth - 1, false);
    }
  }

  // The level the switcher's first frame for a view shows: the count of thresholds below the
  // group's radius over the pixel-size term, within the thresholds and the children.
  static int firstLevel(OvLODGroupDecorator& lod, float pixelTerm)
  {
    const float value = float(lod.getBound().getRadius() / double(pixelTerm));
    int level = 0;
    for (unsigned i = 0; i < lod.getNbLevels(); ++i)
      if (value > lod.getLevel(i))
        level = int(i) + 1;
    const int byThresholds = int(lod.getNbLevels()) - 1;
    const int byChildren = int(lod.getNbChildren()) - 1;
    return std::max(0, std::min(level, std::min(byThresholds, byChildren)));
  }
  // The plain breadth-first walk of a first frame with every node inside: a node's children
  // (a group's chosen level) are queued, then it draws.
  OvDrawLog plainFirstFrame(float pixelTerm)
  {
    OvDrawLog drawn;
    OvDrawLog* saved = mLog;
    mLog = &drawn;
    OvNodeRendererContext context;
    std::deque<OvNodeInterface*> queue{mRoot};
    while (!queue.empty()) {
      OvNodeInterface* node = queue.front();
      queue.pop_front();
      if (OvLODGroupDecorator* lod = OvLODGroupDecorator::cast(node)) {
        OvNodeInterface* level = lod->editChild(unsigned(firstLevel(*lod, pixelTerm)));
        if (level != nullptr && !level->isIgnored())
          queue.push_back(level);
      } else {
        for (unsigned i = 0; i < node->getNbChildren(); ++i) {
          OvNodeInterface* child = node->editChild(i);
          if (child != nullptr && !child->isIgnored())
            queue.push_back(child);
        }
      }
      node->render(context);
    }
    mLog = saved;
    return drawn;
  }
  // One frame of the pipeline for the pass, with the pixel-size term and, when given, a
  // frustum for the culler.
  OvDrawLog walk(OvScenePipeline& pipeline, OvScenePass* pass, float pixelTerm, const double* frustumHalf)
  {
    OvDrawLog drawn;
    mLog = &drawn;
    OvNodeRendererContext context;
    context.setScenePass(pass);
    context.setScenePipeline(&pipeline);
    const float vector[4] = {0.0f, 0.0f, 0.0f, pixelTerm};
    context.setPixelSizeVector(vector);
    pipeline.setNodeRendererContext(context);
    OvNodeFrustumCuller& culler = pipeline.editCullingUnit().editNodeFrustumCuller();
    if (frustumHalf != nullptr) {
      culler.setFrustum(cube(*frustumHalf));
      culler.enable();
    } else {
      culler.disable();
    }
    pipeline.push(mRoot);
    pipeline.flush();
    pipeline.setNodeRendererContext(OvNodeRendererContext());
    mLog = nullptr;
    return drawn;
  }
  OvScenePass* makePass()
  {
    OvScenePass* pass = OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass"));
    mPasses.push_back(pass);
    return pass;
  }
  static std::string describe(const OvDrawLog& log)
  {
    std::string text;
    for (const std::string& record : log)
      text += record + " ";
    return text;
  }

  std::mt19937 mRandom;
  unsigned mNames = 0;
  OvDrawLog* mLog = nullptr;
  OvFoundation::OvRCPointer<OvLODSwitcher> mPlain;
  OvFoundation::OvRCPointer<OvOwnSwitcher> mOwn;
  OvGroupNode* mRoot = nullptr;
  std::vector<OvLODGroupDecorator*> mLODs;
  std::vector<OvScenePass*> mPasses;
  OvScenePipeline mOwnChain;
  OvPassingStage mStage;
  OvScenePipeline mThroughChain;
};

} // namespace

// The pixel-size terms of four views: most groups on their finest level, on their coarsest,
// and in between.
const float cPixelTerms[4] = {0.05f, 1.0f, 3.0f, 40.0f};

TEST_P(OvLODPipelineWalkTest, FirstFramesDrawAsThePlainBreadthFirstWalk)
{
  for (float term : cPixelTerms) {
    const OvDrawLog expected = plainFirstFrame(term);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(describe(walk(mOwnChain, makePass(), term, nullptr)), describe(expected)) << "own chain, term " << term;
    EXPECT_EQ(describe(walk(mThroughChain, makePass(), term, nullptr)), describe(expected))
        << "through the chain, term " << term;
  }
}

// Frames that follow one another in each view (the levels move with the hysteresis band and
// the switch waits a frame), with the frustum cutting the scene or not: the two walks agree
// frame by frame, and the frustum leaves some of the scene out.
TEST_P(OvLODPipelineWalkTest, LaterFramesAndCulledFramesDrawAsThroughTheChain)
{
  const double halves[3] = {1.0e6, 25.0, 8.0};
  for (const double& half : halves) {
    OvScenePass* ownChainPass = makePass();
    OvScenePass* chainPass = makePass();
    const float terms[6] = {1.0f, 1.1f, 0.3f, 0.3f, 6.0f, 1.0f};
    for (float term : terms) {
      const OvDrawLog throughChain = walk(mThroughChain, chainPass, term, &half);
      EXPECT_EQ(describe(walk(mOwnChain, ownChainPass, term, &half)), describe(throughChain))
          << "frustum half " << half << ", term " << term;
    }
    // Each group holds the same level in both views.
    for (OvLODGroupDecorator* lod : mLODs) {
      EXPECT_EQ(lod->getCurrentLevel(ownChainPass), lod->getCurrentLevel(chainPass));
      EXPECT_EQ(lod->getCurrentTransitionTargetLevel(ownChainPass), lod->getCurrentTransitionTargetLevel(chainPass));
    }
  }
  // The small frustum drops part of what the large one draws.
  const double small = 8.0;
  const double large = 1.0e6;
  EXPECT_LT(walk(mOwnChain, makePass(), 1.0f, &small).size(), walk(mOwnChain, makePass(), 1.0f, &large).size());
}

INSTANTIATE_TEST_SUITE_P(Seeds, OvLODPipelineWalkTest, ::testing::Range(1u, 13u));

} // namespace OvLODPipelineWalkTestCases
