#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvNodeRenderer.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"

#include <memory>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvNodeRendererContextTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;

TEST(OvNodeRendererContextTest, EachContextCountsOneUseOfItsPipe)
{
  OvGraphics::OvGraphicsPipeManager* manager = OvGraphics::OvGraphicsPipeManager::get();
  ASSERT_NE(manager, nullptr);
  const unsigned pipes = manager->getNbGraphicsPipes();
  OvGraphics::OvGraphicsPipe* pipe = manager->createGraphicsPipe(nullptr);
  {
    OvNodeRendererContext context;
    context.setGraphicsPipe(pipe);
    context.setGraphicsPipe(pipe);
    EXPECT_EQ(pipe->getNbReferences(), 1u) << "the same pipe again counts nothing";
    {
      OvNodeRendererContext copy(context);
      EXPECT_EQ(copy.getGraphicsPipe(), pipe);
      EXPECT_EQ(pipe->getNbReferences(), 2u);
      OvNodeRenderer renderer;
      renderer.setNodeRendererContext(context);
      EXPECT_EQ(pipe->getNbReferences(), 3u);
    }
    EXPECT_EQ(pipe->getNbReferences(), 1u) << "copies give their use back";
  }
  EXPECT_EQ(manager->getNbGraphicsPipes(), pipes) << "the last use ends the pipe";
}

TEST(OvNodeRendererContextTest, PassesViewsAndPipelinesFollowTheirRules)
{
  // Stand-ins: the context stores these pointers and never reads through them.
  const OvScenePass* pass = reinterpret_cast<const OvScenePass*>(0x10);
  const OvSceneView* view = reinterpret_cast<const OvSceneView*>(0x20);
  OvFoundation::OvPipeline<OvNodeInterface> pipeline;

  OvNodeRendererContext context;
  context.setScenePipeline(&pipeline);
  context.setScenePass(pass);
  context.setSceneView(nullptr);
  EXPECT_EQ(context.getScenePass(), pass) << "a null view leaves the pass";
  EXPECT_EQ(context.editScenePipeline(), nullptr) << "and clears the pipeline";

  context.setReferenceScenePass(pass);
  EXPECT_EQ(context.getReferenceScenePass(), pass) << "without a pipe the pass is only stored";
  context.setSceneView(view);
  EXPECT_EQ(context.getScenePass(), nullptr);
  EXPECT_EQ(context.getReferenceScenePass(), nullptr);
  EXPECT_EQ(context.getSceneView(), view);
  EXPECT_NE(context.getSceneViewObject(), nullptr) << "the view is kept as an object too";
  EXPECT_EQ(OvNodeRendererContext(context).getSceneViewObject(), context.getSceneViewObject());
  context.setScenePass(pass);
  EXPECT_EQ(context.getSceneView(), nullptr);
  EXPECT_EQ(context.getSceneViewObject(), nullptr) << "a pass clears the view's object with the view";

  const OvScene::OvScenePipelinePropagateParam& defaults = context.getPropagateParam();
  EXPECT_EQ(defaults.mTransitionMode, 0u);
  EXPECT_EQ(defaults.mTransitionValue, 1.0f);
}

TEST(OvNodeRendererContextTest, PixelSizeIsTheRadiusOverTheDistanceTerm)
{
  OvNodeRendererContext context;
  const float vector[4] = {0.0f, 0.0f, 0.5f, 1.0f};
  context.setPixelSizeVector(vector);
  float out[4] = {};
  context.getPixelSizeVector(out);
  EXPECT_EQ(out[2], 0.5f);
  EXPECT_FLOAT_EQ(context.getPixelSize(OvVec3<double>(3, 4, 2), 4.0), 2.0f);
  float reference[4] = {1, 1, 1, 1};
  context.getReferencePixelSizeVector(reference);
  EXPECT_EQ(reference[0], 0.0f) << "the reference vector starts at zero";
}

} // namespace OvNodeRendererContextTestCases
