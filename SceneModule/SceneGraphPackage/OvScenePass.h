#pragma once

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePipeline.h"

#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvPipeSharingPolicy.h"

#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvRCIPointer.h"

#include <map>
#include <string>
#include <vector>

namespace OvGraphics {
class OvCanvas;
class OvEnvironment;
} // namespace OvGraphics

namespace OvScene {

class OvNodeInterface;
class OvSceneManager;
class OvSceneNode;

// The pass that draws a scene graph: each frame it rebuilds the global environment, gives
// the device the scene's clock, prepares a renderer context and walks its root node through
// a scene pipeline into its graphics pipe.
//
// The root node and the canvases are pointed at, not owned (a destroyed root is cleared);
// the pass holds counted references on its pipelines and one reference on its environment.
// Scene pipe sharing: 0 a pipeline of its own per canvas, 1 shared with the policy-1 main
// scene passes of the canvas's multi-pass views, 2 only what setScenePipeline gives.
// Rendering thread only.
class OV_SCENE_API OvScenePass : public OvGraphics::OvGraphicsPipePass
{
public:
  typedef OvFoundation::OvRCIPointer<OvScenePipeline> OvScenePipelinePointer;

  static OvScenePass* create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                             OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  OvGraphics::OvGraphicsObject* clone() const override;

  virtual void setRootNode(OvNodeInterface* root);
  virtual const OvNodeInterface* getRootNode() const { return mRootNode; }
  OvNodeInterface* editRootNode() const { return mRootNode; }
  void rootNodeModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                        const std::string& name, unsigned index);
  // Null without a root or when the root's scene is not a scene node.
  OvSceneNode* getScene() const;
  OvSceneManager* getSceneManager() const;

  // Under policy 2 only; ignored otherwise.
  void setScenePipeline(const OvScenePipelinePointer& pipeline);
  OvScenePipelinePointer getScenePipeline() const { return mScenePipeline; }
  OvGraphics::OvPipeSharingPolicy getScenePipeSharingPolicy() const { return mScenePipeSharingPolicy; }
  unsigned getNbCanvasPipelines() const { return unsigned(mCanvasPipelines.size()); }
  // Forgets the pipeline of a canvas that is being destroyed.
  void canvasModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                          const std::string& name, unsigned index);

  void setUseCameraBackgroundColorAsClearColor(bool use) { mUseCameraBackgroundColorAsClearColor = use; }
  bool isUseCameraBackgroundColorAsClearColor() const { return mUseCameraBackgroundColorAsClearColor; }

  const OvGraphics::OvEnvironment& getEnvironment() const { return *mEnvironment; }
  const OvNodeRendererContext& getNodeRendererContext() const { return mNodeRendererContext; }

  // The scene's passes without this one, by ascending priority.
  std::vector<OvGraphics::OvBaseGraphicsPass*> getSubPasses() const override;
  OvGraphics::OvView* getViewSafe() const override { return OvGraphics::OvGraphicsPass::getViewSafe(); }

  static OvScenePass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvScenePass*>(object); }
  OV_GRAPHICS_CLASS_REGISTRATION()

protected:
  OvScenePass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
              OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  ~OvScenePass() override;
  OvScenePass& operator=(const OvScenePass& other);

  bool adaptView(unsigned width, unsigned height, bool relative, const OvFoundation::OvRect<float>& area,
                 const OvGraphics::OvGraphicsViewMultiPass* view) override;
  using OvGraphics::OvGraphicsPipePass::adaptView;
  void preRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  // Draws nothing without pipeline, root or graphics pipe; a root in no scene node draws
  // with scene time 0 and frame time 0.
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void postRender(OvGraphics::OvGraphicsPassRendererContext& context) override;
  void buildGlobalEnvironment();

private:
  OvScenePass(const OvScenePass&) = delete;

  static bool msIsClassInitialized;

  bool mUseCameraBackgroundColorAsClearColor = true;
  OvNodeInterface* mRootNode = nullptr;
  OvScenePipelinePointer mScenePipeline;
  std::map<const OvGraphics::OvCanvas*, OvScenePipelinePointer> mCanvasPipelines;
  OvNodeRendererContext mNodeRendererContext;
  OvGraphics::OvPipeSharingPolicy mScenePipeSharingPolicy;
  OvGraphics::OvEnvironment* mEnvironment = nullptr;
};

} // namespace OvScene
