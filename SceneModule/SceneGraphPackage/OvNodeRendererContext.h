#pragma once

#include "SceneGraphPackage/OvScenePipelinePropagateParam.h"

#include "MathPackage/OvVec3.h"
#include "ObjectPackage/OvConsumer.h"
#include "OvSceneExport.h"

namespace OvFoundation {
class OvObject;
}

namespace OvGraphics {
class OvEnvironment;
class OvGraphicsPipe;
class OvView;
} // namespace OvGraphics

namespace OvScene {

class OvNodeInterface;
class OvScenePass;
class OvScenePipeline;
class OvSceneView;

// The per-frame record handed to traverse and render: where commands go (the graphics
// pipe), where children are queued (the scene pipeline), which pass or view draws, the
// pixel-size vectors for screen-size tests, the environment, the scene time and the
// propagated transition record.
//
// The context counts one use of its graphics pipe and gives it back to the pipe manager when
// the pipe is replaced or the context destroyed. Scene passes, views and pipelines are
// neither owned nor counted. Rendering thread only.
class OV_SCENE_API OvNodeRendererContext
{
public:
  typedef OvFoundation::OvConsumer<OvNodeInterface> OvNodeConsumer;

  OvNodeRendererContext() = default;
  OvNodeRendererContext(const OvNodeRendererContext& other);
  OvNodeRendererContext& operator=(const OvNodeRendererContext& other);
  virtual ~OvNodeRendererContext();

  // Stores the pass; null clears the scene pipeline (the scene view stays). A pass clears
  // the scene view, gives the pixel-size vector of its view and its scene pipeline.
  void setScenePass(const OvScenePass* pass);
  // Stores the view; null clears the scene pipeline. A view clears both passes, gives the
  // pixel-size vector of its own view and its scene pipeline.
  void setSceneView(const OvSceneView* view);
  // Stores the pass. With a graphics pipe, a pass's view becomes the pipe's reference view and
  // gives the reference pixel-size vector; null clears both.
  void setReferenceScenePass(const OvScenePass* pass);
  // The scene view's view, else the scene pass's, else null.
  const OvGraphics::OvView* getView() const;
  // The scene view's view; else, with a scene pass, the reference pass's view when one is
  // set, the scene pass's otherwise; else null.
  const OvGraphics::OvView* getReferenceView() const;
  const OvScenePass* getScenePass() const { return mScenePass; }
  const OvScenePass* getReferenceScenePass() const { return mReferenceScenePass; }
  const OvSceneView* getSceneView() const { return mSceneView; }
  // The view as an object, the key of what is kept per view or pass (a level-of-detail
  // choice); null without view.
  const OvFoundation::OvObject* getSceneViewObject() const { return mSceneViewObject; }

  // Where traverse queues children; set by the pass or view that draws.
  void setScenePipeline(OvNodeConsumer* pipeline);
  OvNodeConsumer* editScenePipeline() const { return mScenePipeline; }
  // The same consumer when it is a scene pipeline, else null: traverse queues through it
  // without a second ignored test.
  OvScenePipeline* editOwnScenePipeline() const { return mOwnScenePipeline; }

  void setEnvironment(const OvGraphics::OvEnvironment* environment) { mEnvironment = environment; }
  const OvGraphics::OvEnvironment* getEnvironment() const { return mEnvironment; }
  // Counts one use of the new pipe and gives the former one back.
  void setGraphicsPipe(OvGraphics::OvGraphicsPipe* pipe);
  const OvGraphics::OvGraphicsPipe* getGraphicsPipe() const { return mGraphicsPipe; }
  OvGraphics::OvGraphicsPipe* editGraphicsPipe() const { return mGraphicsPipe; }

  void setSceneTime(double time) { mSceneTime = time; }
  double getSceneTime() const { return mSceneTime; }
  OvScene::OvScenePipelinePropagateParam& editPropagateParam() { return mPropagateParam; }
  const OvScene::OvScenePipelinePropagateParam& getPropagateParam() const { return mPropagateParam; }

  void getPixelSizeVector(float out[4]) const;
  void getReferencePixelSizeVector(float out[4]) const;
  void setPixelSizeVector(const float vector[4]);
  // Radius over the dot product of the centre with the pixel-size vector: the approximate
  // size in pixels of a sphere at that world position.
  float getPixelSize(const OvFoundation::OvVec3<double>& center, double radius) const;
  float getReferenceViewPixelSize(const OvFoundation::OvVec3<double>& center, double radius) const;

  // The screen-size coefficients of a view, from its projection, viewpoint and viewport.
  static void evaluatePixelSizeVector(float out[4], const OvGraphics::OvView& view);

private:
  void releaseGraphicsPipe();
  // The scene view's own view (kept beside the scene view class); null without scene view.
  const OvGraphics::OvView* sceneViewView() const;

  OvGraphics::OvGraphicsPipe* mGraphicsPipe = nullptr;
  const OvSceneView* mSceneView = nullptr;
  // mSceneView as an object, set with it.
  const OvFoundation::OvObject* mSceneViewObject = nullptr;
  const OvScenePass* mScenePass = nullptr;
  const OvScenePass* mReferenceScenePass = nullptr;
  OvNodeConsumer* mScenePipeline = nullptr;
  OvScenePipeline* mOwnScenePipeline = nullptr;
  const OvGraphics::OvEnvironment* mEnvironment = nullptr;
  float mPixelSizeVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float mReferencePixelSizeVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  double mSceneTime = 0.0;
  OvScene::OvScenePipelinePropagateParam mPropagateParam;
};

} // namespace OvScene
