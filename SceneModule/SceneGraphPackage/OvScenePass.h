#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvHeldRootNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePipeline.h"

#include "ViewPackage/OvGraphicsPipePass.h"
#include "ViewPackage/OvPipeSharingPolicy.h"

#include "MathPackage/OvFrustum.h"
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

class OvFxContext;
class OvNodeInterface;
class OvSceneManager;
class OvSceneNode;

// The pass that draws a scene graph: each frame it rebuilds the global environment, gives
// the device the scene's clock, prepares a renderer context and walks its root node through
// a scene pipeline into its graphics pipe.
//
// The root node and the canvases are pointed at, not owned (a root that ends is let go of,
// then setRootNode(nullptr) is called, so that a derived pass may hold another one);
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
  virtual const OvNodeInterface* getRootNode() const { return mRootNode.get(); }
  OvNodeInterface* editRootNode() const { return mRootNode.get(); }
  // The root's end (destroy request or destruction) lets go of it, then calls
  // setRootNode(nullptr); other kinds are ignored.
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

  // Picking on the root node (nothing without one); the records are appended to `results`
  // and belong to the caller. Window points have their origin at the top left; the float
  // form takes fractions of the view's area, (0.5, 0.5) its centre.
  void pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;
  void pick(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned x, unsigned y,
            std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;
  void pick(const OvGraphics::OvGraphicsViewMultiPass* view, float x, float y,
            std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;
  // The frustum of the window rectangle x - dx .. x + dx, y - dy .. y + dy (below).
  void pick(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned x, unsigned y, unsigned dx, unsigned dy,
            std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;
  // The view's world frustum narrowed to the window rectangle x - dx .. x + dx, y - dy ..
  // y + dy (origin at the top left): near and far planes stay, the four side planes pass
  // through the eye (perspective) or run along the view direction (orthographic) and the
  // rectangle's corners on the near plane; any other projection keeps the view's sides.
  void computeRestrictedFrustum(const OvGraphics::OvGraphicsViewMultiPass* view, unsigned x, unsigned y, unsigned dx,
                                unsigned dy, OvFoundation::OvFrustum<double>& frustum) const;

  // The effects context that the pass offers its nodes: during a frame under a scene pass,
  // the context of that parent pass (so the sub-passes of a camera pass offer its camera's);
  // null outside a frame and under any other parent. Not owned by the pass.
  virtual OvFxContext* getFxContext() const { return mFxContext; }
  OvFxContext* editFxContext() const { return getFxContext(); }

  // The scene's passes without this one, by ascending priority.
  std::vector<OvGraphics::OvBaseGraphicsPass*> getSubPasses() const override;
  OvGraphics::OvView* getViewSafe() const override { return OvGraphics::OvGraphicsPass::getViewSafe(); }

  static OvScenePass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvScenePass*>(object); }
  OV_CLASS_REGISTRATION(OvScenePass)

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
  OvGraphics::OvEnvironment* editEnvironment() const { return mEnvironment.editPointer(); }
  OvNodeRendererContext& editNodeRendererContext() { return mNodeRendererContext; }

private:
  OvScenePass(const OvScenePass&) = delete;

  bool mUseCameraBackgroundColorAsClearColor = true;
  OvFxContext* mFxContext = nullptr;
  OvHeldRootNode mRootNode;
  OvScenePipelinePointer mScenePipeline;
  std::map<const OvGraphics::OvCanvas*, OvScenePipelinePointer> mCanvasPipelines;
  OvNodeRendererContext mNodeRendererContext;
  OvGraphics::OvPipeSharingPolicy mScenePipeSharingPolicy;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvEnvironment> mEnvironment;
};

} // namespace OvScene
