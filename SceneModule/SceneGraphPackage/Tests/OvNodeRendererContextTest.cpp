#include "OvSceneGraphTestSupport.h"

#include "SceneGraphPackage/OvNodeRenderer.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePass.h"
#include "ScenePassPackage/OvSceneView.h"

#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"

#include <array>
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
  // A pass and a view of policy 2 that were given no scene pipeline: the context's pipeline is
  // the one set after the pass.
  OvScenePass* pass = OvScenePass::create(OvGraphics::eExternalPipe, OvGraphics::eOwnPipe);
  OvSceneView* view = OvSceneView::create(OvGraphics::eExternalPipe, OvGraphics::eOwnPipe);
  OvFoundation::OvPipeline<OvNodeInterface> pipeline;

  OvNodeRendererContext context;
  context.setScenePass(pass);
  context.setScenePipeline(&pipeline);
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
  pass->destroy();
  view->destroy();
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

// A pass gives the context its view, the pixel-size vector of that view and its scene
// pipeline; a reference pass gives the reference view, to the graphics pipe as well when there
// is one, and the reference vector. Each vector is the one its view evaluates to.
TEST(OvNodeRendererContextTest, PassesGiveTheirViewsVectorsAndPipeline)
{
  auto makePass = [](double halfWidth, unsigned width, unsigned height) {
    OvScenePass* pass = OvScenePass::create(OvGraphics::eExternalPipe, OvGraphics::eOwnPipe);
    pass->editProjection().setPerspectiveFrustum(-halfWidth, halfWidth, -0.5, 0.5, 1.0, 100.0);
    OvGraphics::OvView* view = pass->getViewSafe();
    view->editViewport().setWidth(width);
    view->editViewport().setHeight(height);
    view->editViewpoint().lookAt(OvVec3<double>(0, 0, 10), OvVec3<double>(0, 0, 0), OvVec3<double>(0, 1, 0));
    return pass;
  };
  auto vectorOf = [](const OvGraphics::OvView& view) {
    std::array<float, 4> out{};
    OvNodeRendererContext::evaluatePixelSizeVector(out.data(), view);
    return out;
  };
  OvScenePass* pass = makePass(0.5, 64, 64);
  OvScenePass* reference = makePass(1.0, 320, 200);
  ASSERT_NE(pass->getViewSafe(), nullptr);
  ASSERT_NE(reference->getViewSafe(), nullptr);
  OvScenePass::OvScenePipelinePointer pipeline(new OvScenePipeline);
  pass->setScenePipeline(pipeline);
  const std::array<float, 4> passVector = vectorOf(*pass->getViewSafe());
  const std::array<float, 4> referenceVector = vectorOf(*reference->getViewSafe());
  ASSERT_NE(passVector, referenceVector);
  ASSERT_NE(passVector, (std::array<float, 4>{}));

  OvNodeRendererContext context;
  EXPECT_EQ(context.getView(), nullptr);
  EXPECT_EQ(context.getReferenceView(), nullptr);
  context.setScenePass(pass);
  EXPECT_EQ(context.getView(), pass->getViewSafe());
  EXPECT_EQ(context.getReferenceView(), pass->getViewSafe()) << "without reference pass, the pass's own view";
  EXPECT_EQ(context.editScenePipeline(), pipeline.getPointer());
  std::array<float, 4> read{};
  context.getPixelSizeVector(read.data());
  EXPECT_EQ(read, passVector);
  // A sphere of radius 1 at 10 units in front of the eye, through a view 1 unit wide at 1 unit
  // and 64 pixels across: radius over 10 k, with k = 0.70710677 / sqrt(2 (64² + 32²)).
  EXPECT_NEAR(context.getPixelSize(OvVec3<double>(0, 0, 0), 1.0), 14.31, 0.01);

  // Without a pipe the reference pass is only stored.
  context.setReferenceScenePass(reference);
  EXPECT_EQ(context.getReferenceView(), reference->getViewSafe());
  EXPECT_EQ(context.getView(), pass->getViewSafe());
  context.getReferencePixelSizeVector(read.data());
  EXPECT_EQ(read, (std::array<float, 4>{}));

  OvGraphics::OvGraphicsPipeManager* manager = OvGraphics::OvGraphicsPipeManager::get();
  ASSERT_NE(manager, nullptr);
  OvGraphics::OvGraphicsPipe* pipe = manager->createGraphicsPipe(nullptr);
  context.setGraphicsPipe(pipe);
  context.setReferenceScenePass(reference);
  EXPECT_EQ(pipe->getContext().getReferenceView(), reference->getViewSafe());
  context.getReferencePixelSizeVector(read.data());
  EXPECT_EQ(read, referenceVector);
  context.setReferenceScenePass(nullptr);
  EXPECT_NE(pipe->getContext().getReferenceView(), reference->getViewSafe()) << "the pipe's reference is cleared";
  context.getReferencePixelSizeVector(read.data());
  EXPECT_EQ(read, (std::array<float, 4>{}));
  context.setReferenceScenePass(reference);
  context.setGraphicsPipe(nullptr);

  // A null pass clears the pipeline; no view is left.
  context.setScenePass(nullptr);
  EXPECT_EQ(context.editScenePipeline(), nullptr);
  EXPECT_EQ(context.getView(), nullptr);
  pass->destroy();
  reference->destroy();
}

} // namespace OvNodeRendererContextTestCases
