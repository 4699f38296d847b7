#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "SceneGraphPackage/OvHeldRootNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvScenePipeline.h"

#include "ViewPackage/OvGraphicsPipeView.h"
#include "ViewPackage/OvPipeSharingPolicy.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvRay.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvRCIPointer.h"

#include <string>
#include <vector>

namespace OvGraphics {
class OvEnvironment;
}

namespace OvScene {

class OvCameraNode;
class OvNodeInterface;
class OvSceneManager;
class OvSceneNode;

// A single-pass view that draws a scene graph through a camera node. Binding a camera gives
// the view the camera's viewpoint, projection and background and, by default, the camera's
// scene as root; the view then follows the camera's scene changes and its destruction. Each
// frame it gives the device the scene's clock and walks its root through a scene pipeline.
//
// Root and camera are pointed at, not owned; a root or camera that is destroyed is cleared.
// The view holds counted references on its pipeline and one reference on its environment.
// Scene pipe sharing: 0 a pipeline of its own, 1 shared with the canvas's other policy-1
// scene views, 2 only what setScenePipeline gives. Rendering thread only.
class OV_SCENE_API OvSceneView : public OvGraphics::OvGraphicsPipeView
{
public:
  typedef OvFoundation::OvRCIPointer<OvScenePipeline> OvScenePipelinePointer;

  static OvSceneView* create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                             OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  // The same policies, pipe-view settings, camera and root.
  OvGraphics::OvGraphicsView* clone() const override;

  // Unbinds the former camera (even when it is the same one), then binds this one: the root
  // becomes its scene unless the root is in it already.
  void setCameraNode(OvCameraNode* camera);
  OvCameraNode* getCameraNode() const { return mCameraNode; }
  // Refused, with an error, for a root of another scene than the bound camera's; null is
  // always stored.
  void setRootNode(OvNodeInterface* root);
  OvNodeInterface* getRootNode() const { return mRootNode.get(); }
  // Null without a camera or when the camera's scene is not a scene node.
  OvSceneNode* getScene() const;
  OvSceneManager* getSceneManager() const;

  void cameraDestroyed(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                       const std::string& name, unsigned index);
  void cameraSceneChanged(OvNodeInterface* previousScene);
  // The root's end (destroy request or destruction) leaves the view without a root.
  void rootNodeModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                        const std::string& name, unsigned index);

  // Under policy 2 only; ignored otherwise.
  void setScenePipeline(const OvScenePipelinePointer& pipeline);
  OvScenePipelinePointer getScenePipeline() const { return mScenePipeline; }
  OvGraphics::OvPipeSharingPolicy getScenePipeSharingPolicy() const { return mScenePipeSharingPolicy; }

  virtual bool activateEyeSeparationComputationForStereo() const { return mActivateEyeSeparation; }
  virtual void setActivateEyeSeparationComputationForStereo(bool activate) { mActivateEyeSeparation = activate; }

  void attachCanvas(OvGraphics::OvCanvas* canvas) override;
  // Drops the pipeline whatever the policy.
  void detachCanvas() override;
  // Brings the bound camera's viewpoint up to date first.
  OvGraphics::OvView* getViewSafe() const override;

  // Picking on the root node (nothing without one), with this view choosing the levels of
  // detail; the records are appended to `results`, nearest first, and belong to the caller.
  // The pixel form takes (x, y) from the top left of the canvas; the fraction form takes
  // fractions of the viewport, (0.5, 0.5) its centre; the pixel-rectangle form picks with
  // the frustum of the rectangle x - dx .. x + dx, y - dy .. y + dy.
  void pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;
  void pick(unsigned x, unsigned y, std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;
  void pick(float x, float y, std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;
  void pick(unsigned x, unsigned y, unsigned dx, unsigned dy, std::vector<OvGraphics::OvIntersected*>& results,
            const OvGraphics::OvIntersectionContext& context) override;

  const OvGraphics::OvEnvironment& getEnvironment() const { return *mEnvironment; }
  const OvNodeRendererContext& getNodeRendererContext() const { return mNodeRendererContext; }

  static OvSceneView* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSceneView*>(object); }
  OV_CLASS_REGISTRATION(OvSceneView)

  // Draws nothing without pipeline, camera, root or graphics pipe; a root in no scene node
  // draws with scene time 0 and frame time 0.
  void doRender() override;
  // Shifts each eye's frustum and position by the camera's stereo parameters (single
  // precision) while the canvas is in stereo, both eyes are drawn and the flag allows it.
  void computeStereoView() override;

protected:
  OvSceneView(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
              OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  ~OvSceneView() override;
  OvSceneView& operator=(const OvSceneView& other);

  void buildGlobalEnvironment();
  // The world-space frustum of the pixel rectangle [x - dx, x + dx] x [y - dy, y + dy] (top-left
  // origin): the view's near and far planes and four sides, through the eye for a perspective
  // projection and along the view direction for an orthographic one; marked finite.
  // Untouched without a view object.
  void computeRestrictedFrustum(unsigned x, unsigned y, unsigned dx, unsigned dy,
                                OvFoundation::OvFrustum<double>& frustum) const;

private:
  OvSceneView(const OvSceneView&) = delete;

  void unbindCamera(bool cameraAlive);

  bool mActivateEyeSeparation = true;
  OvHeldRootNode mRootNode;
  OvCameraNode* mCameraNode = nullptr;
  OvScenePipelinePointer mScenePipeline;
  OvNodeRendererContext mNodeRendererContext;
  OvGraphics::OvPipeSharingPolicy mScenePipeSharingPolicy;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvEnvironment> mEnvironment;
};

} // namespace OvScene
